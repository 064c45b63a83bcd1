#pragma once
// A text shown by a text control of a layout (an edit, a static text or a
// rich edit): the window text every control keeps, and for a rich edit
// (static texts are rich edits) its content laid out again from the text as
// markup. Null is ignored. Game thread only.
#include <string>

class RDWndBaseCL;

void ShowControlText(RDWndBaseCL* control, const std::string& text);
