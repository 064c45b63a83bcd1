#pragma once
// Coded tags of display text, #NAME<KEY:VALUE,KEY:VALUE>#: reading one into
// its name and a table of keys and values, recognising a tag by name, and
// building the data part of a quest transfer link. The rich edit reads its
// markup with them and keeps the parsed code with each link, so that the
// window owning the text can read a clicked link's keys.
//
// Grammar (byte-wise; no byte is interpreted beyond these): "#", then every
// byte up to the next "#", which closes the tag (without it the tag takes
// the rest of the text). Outside angle brackets the bytes form the name; "<"
// switches to the data, ">" back to the name. Data: pairs separated by ",";
// the first ":" of a pair separates key and value, a later ":" is dropped;
// a pair without ":" has an empty value; a pair with an empty key is
// dropped, but the value it collected is put in front of the next pair's
// value. A later pair with the same key replaces the earlier one. Nothing in
// the grammar is an error: malformed text yields fewer or odd pairs.
//
// Stateless free functions; any thread. Reading never goes past the NUL of
// a text; a null text is empty. Failures: the catch-all convention
// ("GUIStringParse::<function>", int 0 thrown on) around the two readers.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace GUIStringParse {

// One parsed tag: its name and its keys and values (in key order).
struct ControlCode {
  std::string name;
  std::map<std::string, std::string> data;
};

// True when the text starts with "#" and then the whole name; a "#" or the
// end of the text before the name is complete means false. An empty name
// matches any text that starts with "#".
bool IsLinkControl(const char* text, const char* name);
// 0 when the text is empty or does not start with "#". Otherwise the code
// is replaced by the tag's name and pairs and the result is the tag's length
// in bytes, both "#" included (the rest of the text when it is not closed).
int32_t ParseControlCode(const char* text, ControlCode& code);
// Adds the pairs of the data text (a null or empty text adds nothing).
void ParseControlDataCode(std::string_view data, ControlCode& code);
// When the code's MOVE reads as a number other than 0: "<STR:传送", then
// ",KEY:VALUE" for every pair but STR in key order, then
// ",QUESTID:<quest>,INDEX:<2 with the flag, else 1>,TRANSFER:1>". Otherwise
// the empty string. Callers put the tag's name and "#" around it.
std::string MakeTransferLink(const ControlCode& code, int32_t questId, bool flag);

// A whole text that is a decimal number: an optional sign and at least one
// digit, nothing else, within the 32-bit signed range. False (value
// untouched) for anything else.
bool ReadNumber(std::string_view text, int32_t* value);

} // namespace GUIStringParse
