#pragma once
// Copy and paste of plain text (GB2312) for the text controls.
#include <string>

// Puts the text (up to its first NUL) on the clipboard; nothing is reported.
void CopyToClipboard(std::string text);

// False (text untouched) when the clipboard holds no text or cannot be
// reached; otherwise the text is assigned and the result is true.
bool PasteFromClipboard(std::string* text);
