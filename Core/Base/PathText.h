#pragma once
// Text operations on program paths (GB2312, backslashes). They step over
// two-byte characters, whose second byte may look like '\' or a letter.
#include <string>
#include <string_view>

// The parts of a path: drive ("X:" or empty), folder part up to and with its
// last separator ('\' or '/'), file name without extension, and the extension
// from the last dot of the file name on (with the dot).
struct PathParts {
  std::string drive;
  std::string dir;
  std::string name;
  std::string ext;
};
PathParts SplitPath(std::string_view path);

// ASCII letters lower-cased; bytes of two-byte characters left as they are.
std::string LowerPathText(std::string_view text);

// Case-insensitive match of a file name against a wildcard pattern as the
// folder listings of the original system understood it: '*' any run of
// characters, '?' exactly one character (a two-byte character is one),
// "*" and "*.*" match every name, a pattern ending in ".*" also matches a
// name without a dot, and one ending in a lone '.' matches names without one.
bool MatchWildcard(std::string_view name, std::string_view pattern);
