#pragma once
// The boundary between the program's paths and the file system.
//
// Inside the program a path is GB2312 text with backslashes, in whatever
// case the caller built it ("\Setting\A.xml"). At the system-call boundary it
// becomes a UTF-8 path with slashes; when a component does not exist with
// its exact name, an entry of the same name in another case is used.
//
// Every file-system call of the program goes through these functions.
#include <cstdio>
#include <string>
#include <string_view>

namespace Os {

// The folder of the running executable, in program form (backslashes,
// GB2312), without a trailing backslash: "\opt\game".
const std::string& ExecutableDirectory();

// Program path -> system path (UTF-8, '/'), resolving each component
// case-insensitively when the exact name is missing.
std::string ToSystemPath(std::string_view programPath);

// System path (UTF-8, '/') -> program path (GB2312, '\').
std::string FromSystemPath(std::string_view systemPath);

// fopen of a program path; mode as for fopen ("rb", "wt", ...).
FILE* OpenFile(std::string_view programPath, const char* mode);

} // namespace Os
