/*
 * Classifies the line as mostly horizontal, mostly vertical or too short, derives how many starts
 * fit, then steps along the aim angle pairing each start with one shared far point. A count of
 * zero or less makes no pair.
 */
#include "GameBaseLib/Magic/CMagicStyleOneLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "GameBaseLib/Magic/CMagicCL.h"
#include "GameBaseLib/Magic/MagicPixel.h"
#include "GameBaseLib/Magic/MagicStyleSupport.h"

int32_t CMagicStyleOneLine::BuildPoints(MagicStyleContext& context) {
  if (context.m_Points.size() < 2)
    return -1;
  int32_t params[2];
  ReadStyleParams(context.m_CreateParam, params);
  const Point s = context.m_Points[0], t = context.m_Points[1];
  const int64_t adx = std::llabs(int64_t(t.x) - s.x);
  // Doubling puts both axes on a scale of 64 per cell: 20 across and 40 down compare as 20 and 80,
  // so the line counts as vertical.
  const int64_t ady2 = (std::llabs(int64_t(t.y) - s.y) * 64) / 32;
  const bool horizontal = adx >= ady2 && adx >= 64;
  const bool vertical = adx < ady2 && ady2 >= 64;
  if (!horizontal && !vertical) {
    AddStylePair(context, s, t);
    return 0;
  }
  const double len = double(params[0]) * 64.0;
  const double a = StyleDirectionAngle(s, t);
  // One effect per cell column (or row) the line spans.
  const double spanned = horizontal ? std::trunc(std::fabs(std::cos(a) * len) * 0.015625)
                                    : std::trunc(std::fabs(std::sin(a) * len * 0.5) * 0.03125);
  // A horizontal line with L = 5 is 320 pixels long and spans 5 columns, allowing 6 starts; N = 3
  // lowers that to 3, at 0, 160 and 320.
  const int64_t count = int64_t(std::min(double(params[1]), spanned + 1));
  const Point far =
      MagicTrunc(CMagicCL::ExtendLine(CMagicCL::FlightLength(), {float(s.x), float(s.y)}, {float(t.x), float(t.y)}));
  const double step = count > 1 ? len / double(count - 1) : 0.0;
  for (int64_t i = 0; i < count; ++i) {
    const Point from = {MagicTrunc(double(i) * step * std::cos(a) + s.x),
                        MagicTrunc(double(i) * step * std::sin(a) * 0.5 + s.y)};
    if (!AddStylePair(context, from, far))
      break;
  }
  return 0;
}
