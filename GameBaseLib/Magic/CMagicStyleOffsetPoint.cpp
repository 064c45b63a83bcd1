/*
 * BuildPoints emits the plain pair, and AdjustPoints works out the shifted start separately from
 * the same context, which it only reads. Its early returns leave the passed source untouched,
 * fraction included.
 */
#include "GameBaseLib/Magic/CMagicStyleOffsetPoint.h"

#include <cmath>

#include "GameBaseLib/Magic/MagicPixel.h"
#include "GameBaseLib/Magic/MagicStyleSupport.h"

int32_t CMagicStyleOffsetPoint::BuildPoints(MagicStyleContext& context) {
  if (context.m_Points.size() < 2)
    return -1;
  AddStylePair(context, context.m_Points[0], context.m_Points[1]);
  return 0;
}

int32_t CMagicStyleOffsetPoint::AdjustPoints(MagicStyleContext& context, MagicPointF& source, MagicPointF&) {
  if (context.m_Points.size() < 2)
    return 0;
  int32_t params[3];
  ReadStyleParams(context.m_CreateParam, params);
  const int32_t forward = params[1], right = params[2];
  if (forward == 0 && right == 0)
    return 0;
  const Point s = context.m_Points[0], t = context.m_Points[1];
  int64_t dir = params[0];
  if (dir == -1) {
    if (s == t) {
      dir = 0;
    } else {
      // Up is 0, clockwise; the eighth of a turn centred on each direction.
      double a = StyleDirectionAngle(s, t) + 1.5707963 + 0.39269906;
      // Brings a negative angle into one full turn, so the cast gives 0 to 7: straight up yields
      // 0.5 and so 0, right yields 2.5 and so 2, up-left wraps to 7.5 and so 7.
      if (a < 0)
        a += 6.283185;
      dir = int64_t(a * 8 / 6.283185);
    }
  }
  Point moved = s;
  if (dir >= 0 && dir <= 7) {
    const double theta = -double(dir) * 6.283185 * 0.125;
    const double c = std::cos(theta), n = std::sin(theta);
    // With y pointing down, the negative theta turns forward clockwise: D = 2 sends it to the
    // right. Halving undoes the doubled vertical scale.
    moved.x = MagicTrunc(double(s.x) + double(MagicTrunc(right * c - forward * n)));
    moved.y = MagicTrunc(double(s.y) - double(MagicTrunc(forward * c + right * n)) * 0.5);
  }
  source = {float(moved.x), float(moved.y)};
  return 0;
}
