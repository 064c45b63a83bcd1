#pragma once
// The guard every XML reader runs before parsing: TinyXML's parser recurses
// once per nested element, so a file of a hundred thousand nested elements
// overflows the stack of whatever thread reads it. The scan follows the
// parser's own reading of markup (comments, CDATA, declarations, quoted
// attribute values, self-closed and end tags) far enough that it never
// counts less nesting than the parser would enter; it allocates nothing and
// reads the text once (twice when it holds byte-order marks, which the
// parser reads as white space in one of its modes).
//
// It also refuses text the parser would read beyond: in its UTF-8 mode
// (a byte-order mark, or a declaration naming UTF-8 or no encoding) the
// parser steps over a whole character from its first byte (0xC2 to 0xF4
// open 2 to 4 bytes) even when the text's terminating NUL lies inside, and
// reads on past the end of the buffer. So no such first byte may stand that
// close to a NUL or the end, as the text stands or as a file load reads it
// (CR LF as one byte). Well-formed text never does: it ends with markup.
#include <cstdio>
#include <string_view>

namespace Os {

// Deeper than any file the game reads (tables, settings and layouts nest a
// handful of levels), shallow enough for the smallest thread stack.
constexpr int kXmlDepthLimit = 256;

// True when the text nests elements no deeper than `limit` and no character
// runs into a NUL or the end; text that is not XML at all passes (the
// parser refuses it as usual).
bool XmlNestingWithin(std::string_view text, int limit = kXmlDepthLimit);

// The same for the rest of an open file: reads it from the current
// position and puts the position back, so the caller parses it as before.
// False when the file cannot be read or fails the checks above.
bool XmlFileNestingWithin(std::FILE* file, int limit = kXmlDepthLimit);

} // namespace Os
