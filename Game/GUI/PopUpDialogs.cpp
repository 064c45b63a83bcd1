/*
 * Searches the UI manager's pop-up list by window name and closes what it finds. Close relies on
 * Find skipping boxes that are already closing, so each round meets the next open one.
 */
#include "Game/GUI/PopUpDialogs.h"

#include <vector>

#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"

namespace PopUpDialogs {

namespace {
bool OpenDialogNamed(RDWndBaseCL* dialog, const std::string& name) {
  auto* window = dynamic_cast<RDWnd2DBaseCL*>(dialog);
  return window != nullptr && !window->IsClosingM() && window->GetNameM() == name;
}
} // namespace

RDWndBaseCL* Find(const std::string& name) {
  RDUIManagerCL* ui = RDGetUIManager();
  if (ui == nullptr)
    return nullptr;
  const std::vector<RDWndBaseCL*>& dialogs = ui->GetPopUpDialogList();
  for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it)
    if (OpenDialogNamed(*it, name))
      return *it;
  return nullptr;
}

void Close(const std::string& name) {
  // Closing a box takes it off the list: look again after each.
  for (RDWndBaseCL* dialog = Find(name); dialog != nullptr; dialog = Find(name)) {
    dialog->CloseM();
    // Meeting the same box again means CloseM did not take effect; without this break the loop
    // would never end.
    if (Find(name) == dialog)
      break;
  }
}

} // namespace PopUpDialogs
