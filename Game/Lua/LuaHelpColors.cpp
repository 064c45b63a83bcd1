/*
 * Maps a camp's exact name to a fixed 32-bit colour by a linear search of a small constant table,
 * with 0xFFFFFFFF for any other name.
 */
#include <string_view>

#include "Game/Lua/LuaHelp.h"

namespace {

struct CampColour {
  std::string_view name;
  uint32_t colour;
};
constexpr CampColour kCampColours[] = {
    {"攻城战我方", 0xFF2943F3u}, {"攻城战敌方", 0xFFF96C0Fu}, {"攻城战第三方", 0xFF48F91Cu},
    {"行会战我方", 0xFF2943F3u}, {"行会战敌方", 0xFFF96C0Fu}, {"行会战第三方", 0xFF48F91Cu},
};

} // namespace

uint32_t LuaHelp::GetColorByName(const std::string& name) {
  for (const CampColour& entry : kCampColours)
    if (entry.name == name)
      return entry.colour;
  return 0xFFFFFFFFu;
}
