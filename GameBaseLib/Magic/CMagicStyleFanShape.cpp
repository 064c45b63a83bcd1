/*
 * Parses R, A and N, rejects a reach that is not positive, then pairs the source with points
 * stepped across the arc; AddStylePair caps how many are stored.
 */
#include "GameBaseLib/Magic/CMagicStyleFanShape.h"

#include <cmath>

#include "GameBaseLib/Magic/MagicPixel.h"
#include "GameBaseLib/Magic/MagicStyleSupport.h"

int32_t CMagicStyleFanShape::BuildPoints(MagicStyleContext& context) {
  if (context.m_Points.size() < 2)
    return -1;
  int32_t params[3];
  ReadStyleParams(context.m_CreateParam, params);
  const double r = double(params[0]) * 64.0;
  if (r <= 0)
    return -1;
  const Point s = context.m_Points[0], t = context.m_Points[1];
  const double a = StyleDirectionAngle(s, t);
  const double spread = double(params[1]) / 180.0 * 3.1415925;
  const int64_t n = params[2];
  const auto add = [&](double b) {
    return AddStylePair(context, s, {MagicTrunc(std::cos(b) * r + s.x), MagicTrunc(std::sin(b) * r + s.y)});
  };
  if (n == 1) {
    add(a);
  } else if (n > 1) {
    // Both edges are included: 90 degrees with N = 3 gives offsets -45, 0 and +45. N = 1 is
    // handled above because n - 1 would be a zero divisor.
    for (int64_t i = 0; i < n; ++i)
      if (!add(a - spread * 0.5 + double(i) * spread / double(n - 1)))
        break;
  }
  return 0;
}
