#pragma once
// A create style: turns a request's source and target point into the point
// pairs (source, target) the magic effect manager makes one effect each
// for. Styles are found by the template's m_CreateStyle in the style table
// (MagicStyleTable.h).
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "GameBaseLib/Magic/MagicRequest.h"

// One use of a style, built by its caller.
struct MagicStyleContext {
  int32_t m_MagicID = 0;
  int32_t m_CreateStyle = 0;
  std::string m_CreateParam;                        // a copy of the template's; a style may rewrite it
  std::vector<Point> m_Points;                      // source, target
  std::vector<RDSmartPtr<AttacAbleObject>> m_Roles; // source, target
  std::list<std::vector<Point>> m_PointPairs;       // the output: {source, target} each
};

// A float position for the motion code.
struct MagicPointF {
  float x = 0;
  float y = 0;
};

class IMagicStyle {
public:
  virtual ~IMagicStyle() = default;
  // Appends the style's point pairs; 0, or -1 when its parameters are
  // unusable. The caller looks only at the pairs.
  virtual int32_t BuildPoints(MagicStyleContext& context) = 0;
  // Moves the source of a single effect before its motion starts; only the
  // offset-point style does anything. 0.
  virtual int32_t AdjustPoints(MagicStyleContext& context, MagicPointF& source, MagicPointF& destination) { return 0; }
};
