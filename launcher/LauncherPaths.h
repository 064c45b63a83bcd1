#pragma once
// The launcher's folders and files, and the path helpers every launcher
// step uses. Paths are program form (GB2312, backslashes). Nothing is
// cached: each call answers from the program folder as it is now (tests
// move it with SetProgramFolder).
//
//   module path       the running program file: "\opt\portico\Portico"
//   program folder    its folder, with the trailing backslash
//   temporary folder  program folder + "PorticoTemp\"
//   log file          program folder + "PorticoLog.txt"
//
// The temporary program of a self-update runs from the temporary folder,
// so its own program folder, temporary folder and log lie inside it.
#include <string>
#include <string_view>

std::string GetModulePath();
// The path up to and with its last '\' or '/'; empty when it has neither.
std::string DirectoryOfPath(std::string_view path);
// The path after its last '\' or '/'; empty when it has neither. On an
// address this is its last segment, query part included.
std::string FileNameOfPath(std::string_view path);
// The path without the '\' or '/' it ends with (a root stays).
std::string WithoutTrailingSeparator(std::string path);
std::string GetExeFolder();
std::string GetTempFolder();
std::string GetLogFilePath();
