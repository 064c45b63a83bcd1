/*
 * Validates the block sizes, finds the centre of the top left block and walks the grid from there,
 * stopping early once AddStylePair refuses a pair.
 */
#include "GameBaseLib/Magic/CMagicStyleRegion.h"

#include "GameBaseLib/Magic/MagicPixel.h"
#include "GameBaseLib/Magic/MagicStyleSupport.h"

int32_t CMagicStyleRegion::BuildPoints(MagicStyleContext& context) {
  if (context.m_Points.size() < 2)
    return -1;
  int32_t params[3];
  ReadStyleParams(context.m_CreateParam, params);
  const int64_t w = params[0], h = params[1], cells = params[2];
  // The zero test also protects the divisions by cells below.
  if (w == 0 || h == 0 || cells == 0 || w < cells || h < cells)
    return -1;
  const Point s = context.m_Points[0], t = context.m_Points[1];
  // Half a block in from the left edge: W = 4, S = 2 gives t.x - 64, and the next column lands at
  // t.x + 64.
  const int64_t left = int64_t(t.x) + cells * 32 - (w * 64) / 2;
  const int64_t top = int64_t(t.y) + cells * 16 - (h * 32) / 2;
  if (left < 0 || top < 0)
    return -1;
  const int64_t columns = w / cells, rows = h / cells;
  for (int64_t c = 0; c < columns; ++c)
    for (int64_t j = 0; j < rows; ++j)
      if (!AddStylePair(context, s,
                        {MagicTrunc(double(left + c * cells * 64)), MagicTrunc(double(top + j * cells * 32))}))
        return 0;
  return 0;
}
