// A create style's parameter text (from a magic template file) and any two
// points through the style table: every style lays out at most 4,096 point
// pairs, whatever sizes, counts and coordinates it is given, and the offset
// point moves only the source. The first byte picks the style, the next 16
// the two points; the rest is the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "GameBaseLib/Magic/MagicStyleSupport.h"
#include "GameBaseLib/Magic/MagicStyleTable.h"

namespace {

int32_t StyleFuzzWord(const uint8_t* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, 4);
  return int32_t(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 17)
    return 0;
  MagicStyleContext context;
  context.m_MagicID = 1;
  context.m_CreateStyle = data[0] % 9;
  context.m_Points = {{StyleFuzzWord(data + 1), StyleFuzzWord(data + 5)},
                      {StyleFuzzWord(data + 9), StyleFuzzWord(data + 13)}};
  context.m_Roles.resize(2);
  context.m_CreateParam.assign(reinterpret_cast<const char*>(data + 17), size - 17);
  IMagicStyle* style = MagicStyleTable::Instance().Find(context.m_CreateStyle);
  if (!style)
    return 0;
  const std::string param = context.m_CreateParam;
  style->BuildPoints(context);
  if (context.m_PointPairs.size() > kMaxStylePairs)
    std::abort();
  for (const auto& pair : context.m_PointPairs)
    if (pair.size() != 2)
      std::abort();
  context.m_CreateParam = param;
  MagicPointF source = {float(context.m_Points[0].x), float(context.m_Points[0].y)};
  MagicPointF destination = {float(context.m_Points[1].x), float(context.m_Points[1].y)};
  const MagicPointF before = destination;
  style->AdjustPoints(context, source, destination);
  if (destination.x != before.x || destination.y != before.y)
    std::abort();
  return 0;
}
