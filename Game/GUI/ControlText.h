#pragma once
// A text shown by a text control of a layout (an edit, a static text or a
// rich edit): the window text every control keeps, and for a rich edit
// (static texts are rich edits) its content laid out again from the text as
// markup. Null is ignored. Game thread only.
#include <string>
#include <string_view>

class RDWndBaseCL;

void ShowControlText(RDWndBaseCL* control, const std::string& text);

// The text with every two-character sequence '\' 'n' turned into a line
// feed, as the tables and the server write line breaks. Double-byte
// characters are stepped over whole, so a trail byte '\' is no escape.
std::string WithLineBreaks(std::string_view text);
