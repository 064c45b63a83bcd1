#pragma once
// Reading the world's small XML files (draw orders, action frames, model
// rectangles): the file's bytes go to TinyXML unconverted, so GB2312 text
// stays as it is, and integer attributes read as the game always read them.
#include <cstdint>
#include <string>

class TiXmlDocument;
class TiXmlElement;

// Loads and parses the file at a program path. False when the file cannot
// be opened or does not parse.
bool LoadWorldXmlFile(const std::string& programPath, TiXmlDocument& document);

// The leading decimal number of the attribute's text (white space and a
// sign allowed), held to the 32-bit range; 0 when the attribute is missing
// or holds no number.
int32_t WorldXmlInt(const TiXmlElement* element, const char* name);
