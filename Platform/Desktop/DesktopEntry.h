#pragma once
// Desktop entry files (".desktop", freedesktop Desktop Entry format), the
// shortcuts of this system: what a shell link was to the original one.
//
// An entry is written as
//   [Desktop Entry]
//   Type=Application
//   Name=<name>
//   Exec=<target> <arguments...>
//   Path=<working folder>     Comment=<comment>     Icon=<icon>
// (the last three only when not empty), UTF-8, mode 0755. Exec quotes each
// word that needs it as the format says (double quotes, with '"', '`', '$'
// and '\' escaped inside), doubles every '%' so no word is taken for a field
// code, and the whole value then gets the format's string escapes ("\\",
// "\n", "\t", "\r"), so any target or argument reads back as it was.
//
// The fields of DesktopEntry are program text: GB2312, paths in program
// form (backslashes). Paths are converted with the Os path layer, other
// texts between GB2312 and UTF-8, at this boundary only.
//
// Reading takes the first "[Desktop Entry]" group (other groups, comments,
// localised keys and unknown keys are passed over); field codes such as %f
// in Exec are dropped. Files larger than 1 MiB are not read. Parsers never
// read outside their text.
#include <string>
#include <string_view>
#include <vector>

namespace Desktop {

struct DesktopEntry {
  std::string name;
  std::string target; // program path of the program to start
  std::vector<std::string> arguments;
  std::string workingFolder; // program path, may be empty
  std::string comment;
  std::string icon; // program path of an image, or an icon name
};

// The file's text for the entry. Empty when the target is empty.
std::string FormatDesktopEntry(const DesktopEntry& entry);
// Reads an entry from a file's text. False when the text holds no
// "[Desktop Entry]" group; keys it lacks leave their fields empty.
bool ParseDesktopEntry(std::string_view text, DesktopEntry& entry);

// Exec's words (system text) <-> the Exec value before the string escapes.
std::string JoinExecWords(const std::vector<std::string>& words);
std::vector<std::string> SplitExecWords(std::string_view value);

// Writes the file at a program path, replacing one that is there: the text
// goes to a new file beside it that is then renamed over it, so a failed
// write never leaves a half shortcut. False when the target is empty or the
// file cannot be written.
bool WriteDesktopEntry(std::string_view programPath, const DesktopEntry& entry);
// Reads the file at a program path. False, with the entry untouched, when
// it cannot be read or is no desktop entry.
bool ReadDesktopEntry(std::string_view programPath, DesktopEntry& entry);

// True when a file name ends in ".desktop", in any case.
bool HasDesktopEntryName(std::string_view fileName);
// Program paths of the files (plain files or links to them, not folders)
// directly inside a folder whose names end in ".desktop", in name order.
std::vector<std::string> ListDesktopEntries(std::string_view programFolder);

} // namespace Desktop
