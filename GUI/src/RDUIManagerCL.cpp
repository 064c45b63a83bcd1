#include "GUI/src/RDUIManagerCL.h"

#include <algorithm>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWndBaseCL.h"

namespace {

RDUIManagerCL* g_manager = nullptr;
bool g_exiting = false;

// Makes the manager before the program's entry runs and deletes it at exit.
struct ManagerOwner {
  ManagerOwner() { RDGetUIManager(); }
  ~ManagerOwner() {
    // While the tree goes, its windows still reach the manager to leave it.
    delete g_manager;
    g_manager = nullptr;
    g_exiting = true;
  }
} g_owner;

} // namespace

RDUIManagerCL* RDGetUIManager() {
  if (g_manager == nullptr && !g_exiting)
    g_manager = new RDUIManagerCL();
  return g_manager;
}

void RDUIManagerCL::ResetForTest() {
  delete g_manager; // the old tree leaves the old manager while it goes
  g_manager = nullptr;
  g_manager = new RDUIManagerCL();
}

RDUIManagerCL::RDUIManagerCL() {
  RD_TRY
  desktop_ = new RDWndBaseCL("UIManager_DeskTop", nullptr, 0);
  RD_CATCH("RDUIManagerCL::RDUIManagerCL")
}

RDUIManagerCL::~RDUIManagerCL() { DestroyDeskTopM(); }

void RDUIManagerCL::DestroyDeskTopM() {
  RDWndBaseCL* desktop = desktop_;
  delete desktop; // its destructor clears desktop_ through ForgetWindowM
  desktop_ = nullptr;
}

bool RDUIManagerCL::SetActiveWndM(RDWndBaseCL* wnd) {
  RD_TRY
  if (wnd != nullptr) {
    if (wnd == active_)
      return true;
    if (active_ != nullptr)
      active_->SetActiveM(false);
    active_ = wnd;
    wnd->SetActiveM(true);
  } else {
    if (active_ != nullptr)
      active_->SetActiveM(false);
    active_ = nullptr;
  }
  return true;
  RD_CATCH("RDUIManagerCL::SetActiveWndM")
}

std::string RDUIManagerCL::GetActiveWndIDM() {
  RD_TRY
  return active_ != nullptr ? active_->GetNameM() : std::string();
  RD_CATCH("RDUIManagerCL::GetActiveWndIDM")
}

std::string RDUIManagerCL::GetFocusWndIDM() {
  RD_TRY
  return focus_ != nullptr ? focus_->GetNameM() : std::string();
  RD_CATCH("RDUIManagerCL::GetFocusWndIDM")
}

RDWndBaseCL* RDUIManagerCL::GetCurMouseInWndM() {
  RD_TRY
  return mouseIn_ == desktop_ ? nullptr : mouseIn_;
  RD_CATCH("RDUIManagerCL::GetCurMouseInWndM")
}

std::string RDUIManagerCL::GetMouseInWndIDM() { return mouseIn_ != nullptr ? mouseIn_->GetNameM() : std::string(); }

bool RDUIManagerCL::PushPopUpDialogM(RDWndBaseCL* wnd) {
  RD_TRY
  if (wnd != nullptr && std::find(popUpDialogs_.begin(), popUpDialogs_.end(), wnd) == popUpDialogs_.end())
    popUpDialogs_.push_back(wnd);
  return true;
  RD_CATCH("RDUIManagerCL::PushPopUpDialogM")
}

bool RDUIManagerCL::PopPopUpDialogM(RDWndBaseCL* wnd) {
  RD_TRY
  const auto it = std::find(popUpDialogs_.begin(), popUpDialogs_.end(), wnd);
  if (it == popUpDialogs_.end())
    return false;
  popUpDialogs_.erase(it);
  return true;
  RD_CATCH("RDUIManagerCL::PopPopUpDialogM")
}

RDWndBaseCL* RDUIManagerCL::GetCurPopUpDialogM() {
  RD_TRY
  return popUpDialogs_.empty() ? nullptr : popUpDialogs_.back();
  RD_CATCH("RDUIManagerCL::GetCurPopUpDialogM")
}

void RDUIManagerCL::ForgetWindowM(RDWndBaseCL* wnd) {
  if (wnd == nullptr)
    return;
  for (RDWndBaseCL** field : {&active_, &focus_, &keyFocus_, &mouseIn_, &desktop_})
    if (*field == wnd)
      *field = nullptr;
  std::erase(popUpDialogs_, wnd);
}
