#pragma once
// A message box of the dialog toolkit: a text, a caption, an icon and one OK
// button, modal over its owner window (or alone), shown until the user
// answers it. Texts are program text (GB2312). Dialog thread only.
#include <string_view>

namespace Dialog {

class SkinWindow;

enum class MessageBoxIcon { Error, Warning, Information };

void ShowMessageBox(const SkinWindow* owner, std::string_view text, std::string_view caption, MessageBoxIcon icon);

} // namespace Dialog
