/*
 * Passes plain text between the program's strings and the platform clipboard; a paste without a
 * target string fails at once.
 */
#include "Core/Util/Clipboard.h"

#include "Platform/Window/Clipboard.h"

#include <cstring>

void CopyToClipboard(std::string text) {
  // The clipboard takes a NUL-terminated text.
  Wnd::SetClipboardText(std::string_view(text.c_str(), std::strlen(text.c_str())));
}

bool PasteFromClipboard(std::string* text) {
  if (!text)
    return false;
  return Wnd::GetClipboardText(text);
}
