/*
 * Passes a save's result straight through, adding a system line on failure, so callers can return
 * it directly.
 */
#include "Game/GUI/Settings/SettingSaveNotice.h"

#include "Game/Data/Tools.h"

namespace SettingSaveNotice {

bool Check(bool saved, const std::string& file) {
  if (!saved)
    Tools::AddTempSystemInfo("设置未能保存到 " + file, 0xFFFFFFFF, 0xFFD10108);
  return saved;
}

} // namespace SettingSaveNotice
