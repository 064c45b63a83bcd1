/*
 * Shared helpers of the create styles: one parses the parameter text, one gives the aim angle, and
 * one appends output pairs up to a fixed cap.
 */
#include "GameBaseLib/Magic/MagicStyleSupport.h"

#include <cmath>
#include <set>
#include <vector>

#include "Core/Log/RDLogCL.h"
#include "Core/Util/StrToNum.h"
#include "Core/Util/StringHelpers.h"

// Clearing first means missing trailing fields read as 0: "2" into three values gives 2, 0, 0.
// Surplus fields are ignored.
void ReadStyleParams(const std::string& text, std::span<int32_t> values) {
  for (int32_t& v : values)
    v = 0;
  std::vector<std::string> parts;
  SplitString(text, &parts, '|', true);
  for (size_t i = 0; i < parts.size() && i < values.size(); ++i)
    values[i] = AtoiSaturated(parts[i]);
}

double StyleDirectionAngle(Point s, Point t) {
  const int64_t dx = int64_t(t.x) - s.x;
  // Doubled in 64 bits so distant points cannot overflow; 100 right and 50 down gives 45 degrees.
  const int64_t dy2 = ((int64_t(t.y) - s.y) * 64) / 32;
  return std::atan2(double(dy2), double(dx));
}

bool AddStylePair(MagicStyleContext& context, Point source, Point target) {
  // The cap counts pairs already in the context; false tells the caller's loop to stop.
  if (context.m_PointPairs.size() >= kMaxStylePairs) {
    // Once per template: a template that keeps asking would fill the log.
    static std::set<int32_t> reported;
    if (reported.insert(context.m_MagicID).second)
      RDLogCL::Instance()->LogF("magic %d: create style %d asks for more than %zu effects; the rest are not made",
                                context.m_MagicID, context.m_CreateStyle, kMaxStylePairs);
    return false;
  }
  context.m_PointPairs.push_back({source, target});
  return true;
}
