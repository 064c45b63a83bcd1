/*
 * Shows a text in a control of any kind, and turns written line breaks into line feeds.
 */
#include "Game/GUI/ControlText.h"

#include <cstdint>

#include "GUI/src/RDWnd2DRichEditCL.h"

void ShowControlText(RDWndBaseCL* control, const std::string& text) {
  if (control == nullptr)
    return;
  if (auto* rich = dynamic_cast<RDWnd2DRichEditCL*>(control)) {
    rich->Clear();
    rich->AppendString(text.c_str());
  }
  // Reached by rich edits too, so their window text matches the markup.
  control->SetTextM(text);
}

std::string WithLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<uint8_t>(text[i]);
    // A lead byte that ends the text has no partner and is copied alone.
    if (lead >= 0x80 && i + 1 < text.size()) {
      out.append(text.substr(i, 2));
      i += 2;
    } else if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      i += 2;
    } else {
      out += text[i++];
    }
  }
  return out;
}
