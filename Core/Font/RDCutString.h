#pragma once
// Splitting a text at a pixel width measured with a font: `head` gets the
// longest run of whole characters (a two-byte character is never split)
// whose widths add up to at most `maxWidth`, `rest` the remainder. When not
// even the first character fits, `head` is empty and `rest` the whole text:
// callers that wrap text in a loop must then take that character on a line
// of its own (RDWrapText does).
#include <cstdint>
#include <string>
#include <vector>

class IRDFont;

// Nothing happens (outputs untouched) when the font is null.
void RDCutString(IRDFont* font, const char* text, int32_t maxWidth, std::string& head, std::string& rest);

// The whole text as lines of at most `maxWidth` pixels; a character wider
// than that gets a line of its own. Nothing for a null font.
std::vector<std::string> RDWrapText(IRDFont* font, const char* text, int32_t maxWidth);
