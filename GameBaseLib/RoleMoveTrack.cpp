#include "GameBaseLib/RoleMoveTrack.h"

#include <cmath>
#include <limits>

#include "Core/Util/LogicClock.h"
#include "GameBaseLib/CellGeometry.h"
#include "Platform/Os/Tick.h"

namespace {

// A logic clock further behind the system tick than this is pulled up when a
// path starts, so a role does not replay time the game loop never stepped.
constexpr int32_t kMaxClockLag = 100;

float Distance(float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  return std::sqrt(dx * dx + dy * dy);
}

} // namespace

void RoleMoveTrack::ResetPath() {
  m_fTotal = 0;
  m_points.clear();
  m_dwStartTick = 0;
  m_dwLastFrame = 0;
  m_dwRestartWord = 0;
  CopyToPlace();
}

void RoleMoveTrack::SetPixelPos(int x, int y) {
  m_points.clear();
  m_fX = static_cast<float>(x);
  m_fY = static_cast<float>(y);
  CopyToPlace();
}

void RoleMoveTrack::SetGridPos(int cellX, int cellY) { SetPixelPos(CellCenterX(cellX), CellCenterY(cellY)); }

void RoleMoveTrack::AddGridPoint(int pixelX, int pixelY) {
  WayPoint p;
  p.cellX = CellOfPixelX(pixelX);
  p.cellY = CellOfPixelY(pixelY);
  if (m_points.empty()) {
    p.x = m_fX;
    p.y = m_fY;
  } else {
    p.x = static_cast<float>(CellCenterX(p.cellX));
    p.y = static_cast<float>(CellCenterY(p.cellY));
  }
  m_points.push_back(p);
  CopyToPlace();
}

void RoleMoveTrack::ComputeDurations(bool angleMode) {
  if (m_points.size() < 2) {
    ResetPath();
    return;
  }
  m_fTotal = 0;
  for (size_t i = 0; i + 1 < m_points.size(); ++i) {
    const float dx = m_points[i + 1].x - m_points[i].x;
    const float dy = m_points[i + 1].y - m_points[i].y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Whole pixels, kept as floats: points near the ends of the range are
    // further apart than an int holds.
    const float ax = std::trunc(std::fabs(dx));
    const float ay = std::trunc(std::fabs(dy));
    // Milliseconds per pixel: a cell is 32 pixels high and 64 wide, so one
    // step to any of the eight neighbours takes the cell time.
    float perPixel;
    if (ax == 0) {
      perPixel = m_fCellTime * 0.03125f;
    } else if (ay == 0) {
      perPixel = m_fCellTime * 0.015625f;
    } else if (angleMode) {
      const float slope = std::atan(ay / ax) / 1.5707963f;
      perPixel = m_fCellTime / ((((1.0f - slope) * 0.5f) + 0.5f) * 64.0f);
    } else {
      const float vertical = (ay / d) * 32.0f;
      const float horizontal = (ax / d) * 64.0f;
      perPixel = m_fCellTime / (vertical + horizontal);
    }
    m_points[i].duration = (perPixel / m_fSpeedFactor) * d;
    m_fTotal += m_points[i].duration;
  }
  if (m_dwStartTick == 0) {
    m_dwLastFrame = 0;
    m_dwRestartWord = 0;
  }
}

void RoleMoveTrack::GetCurPos(float& x, float& y) {
  if (!m_points.empty() && m_dwLastFrame != GetLogicFrame()) {
    if (m_dwLastFrame == 0) {
      const uint32_t tick = Os::GetTickCount();
      // Signed: a logic clock ahead of the tick is not a lag and is never
      // pulled back.
      if (static_cast<int32_t>(tick - GetLogicClock()) > kMaxClockLag)
        SetLogicClock(tick);
      m_dwStartTick = GetLogicClock();
    }
    const float elapsed = static_cast<float>(GetLogicClock() - m_dwStartTick);
    m_dwLastFrame = GetLogicFrame();
    if (elapsed > 0) {
      m_nDirection = GetDirAt(elapsed);
      GetPosAt(elapsed);
      if (m_fTotal < elapsed)
        m_points.clear();
    }
    CopyToPlace();
  }
  x = m_fX;
  y = m_fY;
}

void RoleMoveTrack::GetCurGrid(int& cellX, int& cellY) {
  float x = 0, y = 0;
  GetCurPos(x, y);
  cellX = CellOfPixelX(static_cast<int>(x));
  cellY = CellOfPixelY(static_cast<int>(y));
}

void RoleMoveTrack::GetPosAt(float elapsed) {
  const float t = elapsed < m_fTotal ? elapsed : m_fTotal;
  float c = 0;
  for (size_t i = 0; i + 1 < m_points.size(); ++i) {
    const WayPoint& a = m_points[i];
    if (c <= t && t < c + a.duration) {
      const WayPoint& b = m_points[i + 1];
      const float f = (t - c) / a.duration;
      m_fX = a.x + (b.x - a.x) * f;
      m_fY = a.y + (b.y - a.y) * f;
      return;
    }
    c += a.duration;
  }
}

int RoleMoveTrack::GetDirAt(float elapsed) const {
  if (m_nDirectionUpdate == 0 || m_points.empty())
    return m_nDirection;
  float c = 0;
  for (size_t i = 0; i + 1 < m_points.size(); ++i) {
    const WayPoint& a = m_points[i];
    if (c <= elapsed && elapsed <= c + a.duration) {
      const float dx = m_points[i + 1].x - a.x;
      const float dy = m_points[i + 1].y - a.y;
      if (dx == 0 && dy == 0)
        return m_nDirection;
      const float q = dy == 0 ? std::numeric_limits<float>::infinity() : std::fabs(dx / dy);
      // A wider diagonal band than the attack direction's 0.414 .. 2.414.
      if (q >= 0.38 && q <= 2.632) {
        if (dx > 0 && dy < 0)
          return 1;
        if (dx > 0 && dy > 0)
          return 3;
        if (dx < 0 && dy > 0)
          return 5;
        if (dx < 0 && dy < 0)
          return 7;
      }
      const float adx = std::fabs(dx), ady = std::fabs(dy);
      if (dx > 0 && ady <= adx)
        return 2;
      if (dy > 0 && ady >= adx)
        return 4;
      if (dx < 0 && ady <= adx)
        return 6;
      if (dy < 0 && ady >= adx)
        return 0;
      return m_nDirection;
    }
    c += a.duration;
  }
  return m_nDirection;
}

void RoleMoveTrack::Rebase(bool reset) {
  if (reset || m_points.size() < 2) {
    ResetPath();
    return;
  }
  const uint32_t elapsed = GetLogicClock() - m_dwStartTick;
  float x = 0, y = 0;
  GetCurPos(x, y);
  m_dwStartTick = 0;
  // The evaluation drops every point once the path is over: the track then
  // ends empty where the evaluation left it.
  if (m_points.size() < 2)
    return;

  size_t under = m_points.size();
  int32_t sum = 0;
  for (size_t i = 0; i + 1 < m_points.size(); ++i) {
    sum = static_cast<int32_t>(static_cast<float>(sum) + m_points[i].duration);
    if (static_cast<int64_t>(elapsed) <= sum) {
      under = i;
      break;
    }
  }
  if (under == m_points.size())
    return;

  const WayPoint first = m_points[under];
  const WayPoint second = m_points[under + 1];
  m_points.assign({first, second});
  m_fTotal = 0;
  const float length = Distance(first.x, first.y, second.x, second.y);
  const float covered = Distance(first.x, first.y, m_fX, m_fY);
  if (length > 0) {
    // Start the kept segment as far back as the part already covered takes.
    const double back = static_cast<double>(covered) / length * first.duration;
    m_dwStartTick = static_cast<uint32_t>(static_cast<int64_t>(static_cast<double>(GetLogicClock()) - back));
  }
  CopyToPlace();
}

void RoleMoveTrack::GetServerCell(int& cellX, int& cellY) const {
  cellX = m_nServerCellX;
  cellY = m_nServerCellY;
}

void RoleMoveTrack::SetServerCell(int cellX, int cellY) {
  m_nServerCellX = cellX;
  m_nServerCellY = cellY;
}
