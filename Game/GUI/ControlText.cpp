#include "Game/GUI/ControlText.h"

#include "GUI/src/RDWnd2DRichEditCL.h"

void ShowControlText(RDWndBaseCL* control, const std::string& text) {
  if (control == nullptr)
    return;
  if (auto* rich = dynamic_cast<RDWnd2DRichEditCL*>(control)) {
    rich->Clear();
    rich->AppendString(text.c_str());
  }
  control->SetTextM(text);
}
