/*
 * Appends the first two points unchanged as one pair, without AddStylePair's cap.
 */
#include "GameBaseLib/Magic/CMagicStyleOnePoint.h"

int32_t CMagicStyleOnePoint::BuildPoints(MagicStyleContext& context) {
  if (context.m_Points.size() < 2)
    return -1;
  context.m_PointPairs.push_back({context.m_Points[0], context.m_Points[1]});
  return 0;
}
