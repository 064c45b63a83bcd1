/*
 * Carries an animated sprite part round a path of stamped way-points, driven by the logic clock.
 * Read and SetRecord take the record, note whether its path can be travelled and build the part.
 * Draw and GetPos both call Update first, which settles the standing or moving phase, advances the
 * path position and interpolates the map point from it. The phase number doubles as the animation
 * action.
 */
#include "GameBaseLib/Terrain/TerrainMoveObjectCL.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Core/Util/LogicClock.h"
#include "GameBaseLib/Terrain/MapSectionReader.h"

TerrainMoveObjectCL::TerrainMoveObjectCL(ICanvas* canvas, const std::string& name, uint32_t partId)
    : m_pCanvas(canvas) {
  m_record.name = name;
  SetPart(partId);
}

TerrainMoveObjectCL::~TerrainMoveObjectCL() = default;

// A failed read still refreshes the path flag and the part, so both match whatever the record now
// holds.
bool TerrainMoveObjectCL::Read(MapSectionReader& in) {
  const bool ok = m_record.Read(in);
  m_bHasLength = PathHasLength();
  SetPart(m_record.partId);
  return ok;
}

void TerrainMoveObjectCL::SetRecord(const TerrainMoveObjectRecord& record) {
  m_record = record;
  m_bHasLength = PathHasLength();
  SetPart(m_record.partId);
}

void TerrainMoveObjectCL::SetPart(uint32_t partId) {
  // The id is stored in the record too, so a later Write gives the part in use.
  m_record.partId = partId;
  m_part = nullptr;
  m_part = new AvatarPartCL(int32_t(partId), m_pCanvas);
  m_part->Load();
}

bool TerrainMoveObjectCL::PathHasLength() const { return IsPathValid(m_record.wayPoints); }

bool TerrainMoveObjectCL::IsPathValid(const std::vector<TerrainMovePoint>& p) {
  // The position is looked up by stamp and taken modulo the last one.
  if (p.size() < 2 || p.back().stamp <= 0)
    return false;
  // Strict growth keeps the divisor between neighbouring stamps in Update above zero.
  for (size_t i = 1; i < p.size(); ++i)
    if (p[i].stamp <= p[i - 1].stamp)
      return false;
  return true;
}

namespace {

// A phase length: base + (now mod range) when there is a range, held within
// the 32-bit range for bases from the file near its ends.
int32_t Drawn(int32_t base, int32_t range, uint32_t now) {
  // For example, base 1000 and range 500 at clock 12345 give 1000 + 345 = 1345; a range of 0 or
  // less adds nothing.
  const int64_t sum = int64_t(base) + (range > 0 ? int64_t(now % uint32_t(range)) : 0);
  return int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

} // namespace

void TerrainMoveObjectCL::DrawDurations(uint32_t now) {
  m_nStandDuration = Drawn(m_record.standBase, m_record.standRandom, now);
  m_nMoveDuration = Drawn(m_record.moveBase, m_record.moveRandom, now);
}

void TerrainMoveObjectCL::Update() {
  const auto& points = m_record.wayPoints;
  if (points.size() < 2)
    return;
  if (!m_bHasLength) {
    // Nothing to move along (the stamps would divide by zero).
    m_fX = float(points[0].x);
    m_fY = float(points[0].y);
    return;
  }
  const uint32_t clock = GetLogicClock();
  const int32_t now = int32_t(clock);
  // Zero means no update has run yet; starting from now makes the first step zero instead of the
  // whole clock value.
  if (m_nLastUpdate == 0)
    m_nLastUpdate = now;
  // A duration of 0 has not been drawn yet.
  if (m_nStandDuration == 0)
    m_nStandDuration = Drawn(m_record.standBase, m_record.standRandom, clock);
  if (m_nMoveDuration == 0)
    m_nMoveDuration = Drawn(m_record.moveBase, m_record.moveRandom, clock);
  // Such an object is put in the moving phase on each update, and the same test on standBase below
  // keeps it from leaving.
  if (m_record.standBase <= 0)
    m_nState = 1;
  // Differences of the wrapping clock, as the clock counts them.
  const auto since = [now](int32_t then) { return int32_t(uint32_t(now) - uint32_t(then)); };
  if (m_nState == 0) {
    // Following the clock while standing keeps the standing time from counting as travel. On the
    // update that starts a move, the code below therefore runs with a zero step.
    m_nLastUpdate = now;
    if (since(m_nPhaseStart) > m_nStandDuration) {
      m_nPhaseStart = now;
      m_nState = 1;
      DrawDurations(clock);
    }
  }
  if (m_nState != 1)
    return;
  // Ending the phase does not return: the travel since the last update is still applied, and
  // standing takes effect from the next update.
  if (since(m_nPhaseStart) > m_nMoveDuration && m_record.standBase > 0) {
    m_nPhaseStart = now;
    m_nState = 0;
    DrawDurations(clock);
  }
  // Any speed and any time between updates: the step is reduced to one lap
  // in doubles, so the position is always on the path.
  const double lap = double(points.back().stamp);
  // Elapsed milliseconds become seconds, times speed in stamp units: 50 ms at speed 200 adds 10,
  // so position 995 on a lap of 1000 wraps to 5.
  double step = double(since(m_nLastUpdate)) * double(0.001f) * double(m_record.speed) + double(m_nPosition);
  step = std::fmod(step, lap);
  // fmod keeps the sign of its dividend, so a negative speed can leave a negative remainder; one
  // lap more brings it back into range.
  if (step < 0)
    step += lap;
  // Rounding can make the sum equal a whole lap; the clamp keeps the position below the last
  // stamp, so the search below finds a segment.
  m_nPosition = std::clamp(int32_t(step), 0, points.back().stamp - 1);
  m_nLastUpdate = now;

  size_t i = 1;
  while (i < points.size() && points[i].stamp <= m_nPosition)
    ++i;
  if (i == points.size())
    return;
  const TerrainMovePoint& a = points[i - 1];
  const TerrainMovePoint& b = points[i];
  // The fraction of the segment covered: between stamps 100 and 300, position 150 gives 0.25, so x
  // going from 40 to 80 becomes 50.
  const double f = (double(m_nPosition) - double(a.stamp)) / (double(b.stamp) - double(a.stamp));
  // Subtracting in 64 bits avoids overflow when the two coordinates lie far apart in the 32-bit
  // range.
  const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
  m_fX = float(double(a.x) + double(dx) * f);
  m_fY = float(double(a.y) + double(dy) * f);
  const auto held = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  m_nDirection = DirectionOf(held(dx), held(dy));
}

int32_t TerrainMoveObjectCL::DirectionOf(int32_t dx, int32_t dy) {
  // Widened first, because the absolute value of INT32_MIN does not fit in 32 bits.
  const int64_t ax = std::llabs(int64_t(dx)), ay = std::llabs(int64_t(dy));
  if (dx != 0 && dy != 0) {
    const double q = double(ax) / double(ay);
    // The limits are close to reciprocals, so both axes are treated alike: (2, -1) has ratio 2 and
    // gives 1, while (3, -1) has ratio 3 and falls through to 2.
    if (q >= 0.38 && q <= 2.632) {
      if (dx > 0)
        return dy < 0 ? 1 : 3;
      return dy > 0 ? 5 : 7;
    }
  }
  if (dx > 0 && ax >= ay)
    return 2;
  if (dy > 0 && ay >= ax)
    return 4;
  if (dx < 0 && ax >= ay)
    return 6;
  // Reached by a mainly upward move as well as by no move at all.
  return 0;
}

void TerrainMoveObjectCL::Draw(int, int, uint32_t) {
  if (!m_part)
    return;
  Update();
  const uint32_t now = GetLogicClock();
  const int32_t action = m_nState;
  const int32_t duration = m_record.GetFrameMs(action);
  // The frame comes from the shared clock, not from the phase start: at clock 1000 with 80 ms
  // frames, step 12 of an 8-frame action shows frame 4.
  uint32_t frame = duration > 0 ? now / uint32_t(duration) : now;
  const int32_t count = m_part->FrameCount(action);
  if (count > 0)
    frame %= uint32_t(count);
  AvatarPartDrawParam param;
  param.x = int32_t(m_fX) - kDrawOffset;
  param.y = int32_t(m_fY) - kDrawOffset;
  param.action = action;
  param.direction = m_nDirection;
  param.frame = int32_t(frame);
  m_part->Draw(param);
}

void TerrainMoveObjectCL::GetPos(float& x, float& y) {
  Update();
  x = m_fX;
  y = m_fY;
}
