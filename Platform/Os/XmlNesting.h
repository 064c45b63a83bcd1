#pragma once
// The guard every XML reader runs before parsing: TinyXML's parser recurses
// once per nested element, so a file of a hundred thousand nested elements
// overflows the stack of whatever thread reads it. The scan follows the
// parser's own reading of markup (comments, CDATA, declarations, quoted
// attribute values, self-closed and end tags) far enough that it never
// counts less nesting than the parser would enter; it allocates nothing and
// reads the text once (twice when it holds byte-order marks, which the
// parser reads as white space in one of its modes).
#include <cstdio>
#include <string_view>

namespace Os {

// Deeper than any file the game reads (tables, settings and layouts nest a
// handful of levels), shallow enough for the smallest thread stack.
constexpr int kXmlDepthLimit = 256;

// True when the text nests elements no deeper than `limit`; text that is
// not XML at all passes (the parser refuses it as usual).
bool XmlNestingWithin(std::string_view text, int limit = kXmlDepthLimit);

// The same for the rest of an open file: reads it from the current
// position and puts the position back, so the caller parses it as before.
// False when the file cannot be read or nests too deep.
bool XmlFileNestingWithin(std::FILE* file, int limit = kXmlDepthLimit);

} // namespace Os
