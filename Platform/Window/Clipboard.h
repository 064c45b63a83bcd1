#pragma once
// The system clipboard as program text (GB2312); converted to and from
// UTF-8 here. Video drivers without a clipboard of their own (offscreen)
// keep the text inside the process, so copy and paste still work within the
// game. Called from the game thread only, like every SDL call.
#include <string>
#include <string_view>

namespace Wnd {

// Replaces the clipboard's content with the text. False when the clipboard
// cannot be reached (no video subsystem).
bool SetClipboardText(std::string_view gbk);

// True when the clipboard holds non-empty text.
bool HasClipboardText();

// The clipboard's text; false (text untouched) when it holds none.
bool GetClipboardText(std::string* gbk);

} // namespace Wnd
