#pragma once
// Where a moving thing is and the path it follows: a list of timed way-points
// in scene pixels and a start tick on the logic clock. The position at any
// moment is interpolated along the way-points by the time elapsed since the
// start tick, and the facing direction comes from the segment under way.
// Every role and every live magic effect owns one as a plain member.
//
// A track is idle (no way-points: the position stays put), armed (timed, not
// started: the next evaluation starts the clock) or running. It is evaluated
// at most once per logic frame, on the logic clock and frame counter; the
// first evaluation of a path pulls a logic clock that lags the system tick by
// more than 100 ms up to the tick. Game thread only.
//
// Directions: 0 up (y decreasing), then clockwise to 7 up-left.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GameBaseLib/CellGeometry.h"

// A copy of where a track's owner stands, for a reader that visits many of
// them in one walk (the scene's role places): the track writes the stored
// position whenever it changes, and whether a path is under way (then the
// position at the logic clock needs the track's own evaluation); the owner
// writes the rest.
struct TrackPlace {
  float x = 0;
  float y = 0;
  int32_t cellX = 0; // the cell of the stored position
  int32_t cellY = 0;
  bool moving = false;
  bool alive = true;
  // New whenever the text the owner shows beside itself changes: a reader
  // that keeps something made from the text compares stamps.
  uint64_t stamp = 0;
};

struct WayPoint {
  float x = 0;
  float y = 0;
  float duration = 0; // ms from this point to the next; 0 for the last
  int32_t cellX = 0;  // the cell the point was made from
  int32_t cellY = 0;
};

class RoleMoveTrack {
public:
  static constexpr float kDefaultCellTime = 440.0f;

  RoleMoveTrack() = default;
  // A track writes one place: copies would write it too.
  RoleMoveTrack(const RoleMoveTrack&) = delete;
  RoleMoveTrack& operator=(const RoleMoveTrack&) = delete;

  // The place this track copies its position into from now on (written at
  // once); null stops the copying.
  void SetPlaceCopy(TrackPlace* place) {
    m_place = place;
    CopyToPlace();
  }
  TrackPlace* GetPlaceCopy() const { return m_place; }

  // Drop the way-points and stand at the pixel / at the cell's centre.
  void SetPixelPos(int x, int y);
  void SetGridPos(int cellX, int cellY);
  // Appends the centre of the cell holding the pixel; on an empty track the
  // point is the current position instead (its cell fields still name the
  // computed cell). Untimed until ComputeDurations.
  void AddGridPoint(int pixelX, int pixelY);
  // Times every segment from the cell time and the speed factor; in angle
  // mode diagonal steps take longer. Fewer than two points reset the track.
  void ComputeDurations(bool angleMode);
  // The position at the logic clock (see the class comment).
  void GetCurPos(float& x, float& y);
  // The current position's cell.
  void GetCurGrid(int& cellX, int& cellY);
  int GetPointCount() const { return static_cast<int>(m_points.size()); }
  // Reset the track (reset, or fewer than two points), or cut it down to the
  // segment under way, timed so that the next evaluation continues from where
  // the position stands. The caller times the track again before the next
  // evaluation (the total is 0 after a cut).
  void Rebase(bool reset);
  // The direction of the segment under way at `elapsed` ms into the path;
  // the stored direction when updates are off, for a segment of length 0 and
  // past the path.
  int GetDirAt(float elapsed) const;

  // The cell the server last reported for the role; the track only keeps it.
  void GetServerCell(int& cellX, int& cellY) const;
  void SetServerCell(int cellX, int cellY);

  int GetDirection() const { return m_nDirection; }
  void SetDirection(int direction) { m_nDirection = direction; }
  // 0 freezes the direction.
  void SetDirectionUpdate(int on) { m_nDirectionUpdate = on; }
  float GetCellTime() const { return m_fCellTime; }
  void SetCellTime(float ms) { m_fCellTime = ms; }
  float GetSpeedFactor() const { return m_fSpeedFactor; }
  void SetSpeedFactor(float factor) { m_fSpeedFactor = factor; }

  // Read-only views for callers and tests.
  const WayPoint& GetPoint(int i) const { return m_points[static_cast<std::size_t>(i)]; }
  float GetTotal() const { return m_fTotal; }
  uint32_t GetStartTick() const { return m_dwStartTick; }
  // The stored position, without evaluating.
  float GetX() const { return m_fX; }
  float GetY() const { return m_fY; }

private:
  void CopyToPlace() {
    if (m_place) {
      m_place->x = m_fX;
      m_place->y = m_fY;
      m_place->cellX = CellOfPixelX(static_cast<int>(m_fX));
      m_place->cellY = CellOfPixelY(static_cast<int>(m_fY));
      m_place->moving = !m_points.empty();
    }
  }
  // Moves the stored position to where the path is at `elapsed` ms; keeps it
  // when no segment holds that time.
  void GetPosAt(float elapsed);
  void ResetPath();

  std::vector<WayPoint> m_points;
  float m_fX = 0;
  float m_fY = 0;
  int32_t m_nServerCellX = 0;
  int32_t m_nServerCellY = 0;
  uint32_t m_dwStartTick = 0; // 0: not started
  int32_t m_nDirection = 4;
  float m_fCellTime = kDefaultCellTime;
  float m_fTotal = 0;
  uint32_t m_dwLastFrame = 0;   // frame of the last evaluation; 0: never
  uint32_t m_dwRestartWord = 0; // cleared with the last frame
  int32_t m_nDirectionUpdate = 1;
  float m_fSpeedFactor = 1.0f;
  TrackPlace* m_place = nullptr;
};
