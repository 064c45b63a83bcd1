#include "GameBaseLib/Magic/CMagicStyleOneCircle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Core/Util/StringHelpers.h"
#include "GameBaseLib/Magic/MagicPixel.h"
#include "GameBaseLib/Magic/MagicStyleSupport.h"
#include "Platform/Os/CrtRand.h"

namespace {

// A point of the ring, kept only on an odd draw when the rings are thinned.
bool AddRingPoint(MagicStyleContext& context, bool thinned, Point source, int64_t x, int64_t y) {
  if (thinned && (Os::Rand() & 1) == 0)
    return true;
  return AddStylePair(context, source, {MagicTrunc(double(x)), MagicTrunc(double(y))});
}

} // namespace

int32_t CMagicStyleOneCircle::BuildPoints(MagicStyleContext& context) {
  if (context.m_Points.size() < 2)
    return -1;
  int32_t params[3];
  ReadStyleParams(context.m_CreateParam, params);
  int64_t radius = params[0];
  const int32_t thin = params[1], rings = params[2];
  const Point s = context.m_Points[0], t = context.m_Points[1];
  const bool thinned = thin < 0;
  // The rings one inside the other, each as one more expansion of the same
  // context; a loop rather than a call per ring, so a huge R cannot exhaust
  // the stack.
  for (;;) {
    if (radius == 0) {
      AddStylePair(context, s, t);
      return 0;
    }
    const int64_t r = std::llabs(radius);
    const int64_t span = 64 * r;
    const double span2 = double(span) * double(span);
    for (int64_t x = int64_t(t.x) - span; x <= int64_t(t.x) + span; x += 64) {
      const double d = double(int64_t(t.x) - x);
      const int64_t h = int64_t(std::sqrt(std::max(span2 - d * d, 0.0))) / 2;
      if (!AddRingPoint(context, thinned, s, x, int64_t(t.y) - h))
        return 0;
      if (h != 0 && radius > 0 && !AddRingPoint(context, thinned, s, x, int64_t(t.y) + h))
        return 0;
    }
    if (rings != 1)
      return 0;
    radius = (radius / r) * (r - 1);
    context.m_CreateParam = IntToString(int32_t(radius)) + "|" + IntToString(thin) + "|" + IntToString(rings);
  }
}
