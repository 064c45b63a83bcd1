#pragma once
// What the settings windows say when a save did not reach its file (a
// folder that cannot be written, a full disk): one system line naming the
// file, so a failure never passes for success. The window keeps the values
// it shows, and the store the values it holds. Game thread only.
#include <string>

namespace SettingSaveNotice {

// True when `saved`; else the system line "设置未能保存到 <file>" and false.
bool Check(bool saved, const std::string& file);

} // namespace SettingSaveNotice
