#pragma once
// Byte-wise text helpers on std::string. A "set" is a string of single bytes.
// They know nothing of double-byte characters: callers use them on texts
// whose bytes of interest are ASCII.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Removes every byte equal to c.
std::string& RemoveChar(std::string& text, char c);
// The C run time's tolower on every byte.
std::string& ToLowerInPlace(std::string& text);
// ASCII letters compared without case; every other byte (GB2312 ones
// included) compared as it is.
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
// Byte order with ASCII letters lowered: an ordering of names without case.
bool LessNoCase(std::string_view a, std::string_view b);

// The text without the spaces and tabs at its ends (a view into it).
std::string_view TrimBlanks(std::string_view text);
// Removes the leading / trailing / both bytes that belong to the set.
std::string& TrimLeft(std::string& text, std::string set);
std::string& TrimRight(std::string& text, std::string set);
std::string& Trim(std::string& text, std::string set);

// Replaces from by to until no from is left, so replacements that join into
// a new from are replaced too. An empty from changes nothing; a to that
// contains from is replaced in one forward pass (it would never end).
std::string& ReplaceAll(std::string& text, const std::string& from, const std::string& to);
// One pass from left to right; the search goes on behind each inserted to.
std::string& ReplaceAllForward(std::string& text, const std::string& from, const std::string& to);

// Splits at the first / last byte c: left gets the text before it, right
// the text after it. Without c, left gets the whole text and right becomes
// empty. Null outputs are skipped. True when c was found.
bool SplitAtFirst(const std::string& text, char c, std::string* left, std::string* right);
bool SplitAtLast(const std::string& text, char c, std::string* left, std::string* right);

// Clears parts, drops every blank first when removeSpaces, and appends each
// piece ended by a separator (the last one may be unended); a separator at
// the very end adds no empty part. Returns the number of parts (0 for an
// empty text).
int SplitString(std::string text, std::vector<std::string>* parts, char separator, bool removeSpaces);
// Appends (without clearing) every piece between separators, the piece after
// the last one included even when empty. An empty text adds nothing.
void SplitByChar(const std::string& text, std::vector<std::string>* parts, char separator);

// Decimal text of the value, "-" before a negative one; with hex, lower-case
// hexadecimal digits without prefix or padding, a negative value written as
// its 32-bit two's complement (-1 gives "ffffffff").
std::string IntToString(int32_t value, bool hex = false);
