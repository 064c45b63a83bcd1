#pragma once
// Sample text the text controls' tests share (one definition for the whole
// suite, whose files may be compiled together).
#include <string>

// "中" in the program's code page.
inline const std::string kZhong = "\xD6\xD0";
