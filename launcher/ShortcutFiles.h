#pragma once
// The launcher's shortcuts: desktop entry files (".desktop") in the user's
// desktop folder, read and written as the shell links of the original
// system were, through the Desktop layer. Paths are program form.
//
// A shortcut keeps target, working folder, description, arguments and icon;
// there is no hot key or icon index in a desktop entry: both read as 0 and
// are not written. The arguments are one text as a command line gives them
// (blanks between words, double quotes around a word with blanks,
// backslash-escaped quotes) and are stored as the entry's separate words.
//
// There is no desktop shared by all users: the all-users desktop and the
// user's own are the same one folder.
#include <cstdint>
#include <string>
#include <vector>

struct ShortcutInfo {
  std::string linkPath; // the ".desktop" file itself
  std::string targetPath;
  std::string workingFolder;
  uint16_t hotKey = 0;
  std::string description;
  std::string arguments;
  std::string iconPath;
  int32_t iconIndex = 0;
};

// Shell folder ids the launcher asks for.
constexpr int CSIDL_DESKTOPDIRECTORY = 16;
constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 25;

// Appends the full path of every shortcut file (a name ending in ".desktop"
// in any case; folders are not shortcuts) directly inside the desktop
// folder, in name order. Other folder ids, or no desktop folder: nothing.
void ListShortcutFiles(std::vector<std::string>& list, int folderId);

// The desktop folder without a trailing backslash; empty when there is
// none (it is never created here). Callers must not build a path on an
// empty answer.
std::string GetCommonDesktopPath();

// Fills the record from the file at its link path. False, with the record
// untouched, when the link path is empty or the file cannot be read as a
// desktop entry.
bool ReadShortcut(ShortcutInfo& info);
// Writes the record to its link path (replacing the file there). False,
// writing nothing, when the link path or the target is empty, or the file
// cannot be written. The entry's name is the link file's name without
// ".desktop".
bool WriteShortcut(const ShortcutInfo& info);

// The command-line text <-> words of the arguments.
std::vector<std::string> SplitArgumentText(const std::string& text);
std::string JoinArgumentWords(const std::vector<std::string>& words);
