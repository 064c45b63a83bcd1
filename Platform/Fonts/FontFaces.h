#pragma once
// Finding fonts on this system, in place of the registry's fonts folder and
// the face names Windows resolves by itself. Names arrive in the program's
// text (GB2312) and are converted to UTF-8 for fontconfig here.
//
// Face names that name an installed family resolve to it. Names the game's
// content uses for Chinese faces ("宋体", "SIMLI18", "system", any name
// with Chinese characters) resolve to an installed CJK face; other unknown
// names go to fontconfig's usual substitute (a Latin face). Every name
// resolves to a chain: the face first, then a face of the other script for
// the characters the first one lacks.
#include <string>
#include <string_view>
#include <vector>

namespace Gfx {

struct FontFaceFile {
  std::string path;   // program path (GB2312, backslashes)
  int index = 0;      // face inside a collection file (.ttc)
  std::string family; // UTF-8, as fontconfig names it
};

// The first folder fontconfig scans for fonts, in program form
// ("\usr\share\fonts"), without a trailing backslash; empty when fontconfig
// knows none.
std::string SystemFontsFolder();

// The faces that draw `faceName` (GB2312), best first; empty when this
// system has no usable font at all.
std::vector<FontFaceFile> FindFaceChain(std::string_view faceName);

// Whether `faceName` is one of the names that stand for a Chinese face.
bool IsChineseFaceKey(std::string_view faceName);

// A font file by its file name ("simli.ttf", compared without case)
// anywhere among the system's fonts; empty when there is none. A name with
// a path separator or ".." never matches.
std::string FindSystemFontFile(std::string_view fileName);

} // namespace Gfx
