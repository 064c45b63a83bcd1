// Narrow string and character literals of a C or C++ translation unit,
// written in UTF-8, rewritten as the GB18030 bytes the program means them to
// hold. The game's text is GB2312 (whose characters GB18030 encodes with the
// same bytes); g++ converts its literals itself (-fexec-charset), clang has
// no such option, so its builds compile the unit after this rewrite.
#pragma once

#include <string>
#include <string_view>

namespace GbClang {

struct NarrowLiteralsResult {
  bool ok = true;
  bool changed = false; // false: text is the input unchanged
  std::string text;
  std::string error; // "<file>:<line>: <what>" when !ok
};

// `unit` is a unit with its includes written into it (clang's
// -frewrite-includes) or fully preprocessed. Every narrow literal (no
// prefix, or R) holding a byte past ASCII gets those bytes as octal escapes
// of their GB18030 encoding; a raw one becomes an ordinary literal followed
// by the line breaks it spanned, so every later line keeps its number. u8,
// u, U and L literals, comments, preprocessor line markers and #include
// lines stay as they are. `name` names the unit in errors until the first
// line marker names a file.
NarrowLiteralsResult ConvertNarrowLiterals(std::string_view unit, std::string_view name);

} // namespace GbClang
