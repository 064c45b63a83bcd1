#pragma once
// File, path and folder helpers of the engine. Paths are program form:
// GB2312 text with backslashes; the Os layer converts them at the system-call
// boundary.
#include <string>

// The folder the program runs from, program form, no trailing backslash
// ("\opt\game"). Relative paths of the program are taken against it.
const std::string& GetExePath();
