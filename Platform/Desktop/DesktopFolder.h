#pragma once
// The user's desktop folder, where the launcher keeps its shortcut.
//
// It is XDG_DESKTOP_DIR of "$XDG_CONFIG_HOME/user-dirs.dirs" (the config
// home defaulting to "$HOME/.config"), else "$HOME/Desktop". There is no
// desktop shared by all users on this system: that one and the user's own
// are this same folder. The folder is never created here.
#include <string>
#include <string_view>

namespace Desktop {

// The desktop folder in program form (GB2312, backslashes), without a
// trailing backslash; empty when there is no home folder or the folder does
// not exist.
std::string DesktopFolder();

// The XDG_DESKTOP_DIR value of a user-dirs.dirs text as a system path
// ("$HOME/..." or an absolute path, double-quoted, backslash escapes);
// empty when the text sets none or sets it to something else (a relative
// path). Reads only inside the text.
std::string DesktopDirFromUserDirs(std::string_view text, std::string_view home);

} // namespace Desktop
