/*
 * Connects the main window and the tree of interface windows: each message, logic step and drawing
 * enters through the free functions at the end and is passed to whichever window holds the
 * matching role. The roles are plain pointers shared by all the methods, and a window being
 * destroyed must be taken out of them through ForgetWindowM. Handlers called from here may close,
 * delete or activate windows, so code that goes on after such a call reads the fields again or
 * looks the window up by its handle. Device events arrive from another thread as bits and reach
 * the tree at the start of the next update or drawing. Mouse and key messages follow separate
 * routes, and both are offered to the transient windows first.
 */
#include "GUI/src/RDUIManagerCL.h"

#include <algorithm>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/RDWndBaseCL.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/VirtualKey.h"
#include "Platform/Window/WindowMessage.h"

namespace {

// Null before the first RDGetUIManager call, so a static initializer elsewhere that runs earlier
// than g_owner simply makes the manager sooner and g_owner finds it there.
RDUIManagerCL* g_manager = nullptr;
// Set once the manager is deleted at exit; from then on RDGetUIManager answers null instead of
// making a second manager that nobody would delete.
bool g_exiting = false;

// Makes the manager before the program's entry runs and deletes it at exit.
struct ManagerOwner {
  ManagerOwner() { RDGetUIManager(); }
  ~ManagerOwner() {
    // While the tree goes, its windows still reach the manager to leave it.
    delete g_manager;
    // Cleared only after the delete: until then RDGetUIManager still returns the manager being
    // destroyed, which the departing windows need for ForgetWindowM.
    g_manager = nullptr;
    g_exiting = true;
  }
} g_owner;

// Handles of a window list, taken before a walk whose handlers may close or
// delete windows: each is looked up again when its turn comes.
std::vector<uint32_t> HandlesOf(const std::vector<RDWndBaseCL*>& list) {
  // Null entries are left out, so a position in the result need not match the position in the
  // list; the order is kept.
  std::vector<uint32_t> handles;
  handles.reserve(list.size());
  for (RDWndBaseCL* wnd : list)
    if (wnd != nullptr)
      handles.push_back(wnd->GetHandle());
  return handles;
}

} // namespace

RDUIManagerCL* RDGetUIManager() {
  // Creation on demand is not locked; the first call has to come from the thread that owns the
  // interface or from static initialization.
  if (g_manager == nullptr && !g_exiting)
    g_manager = new RDUIManagerCL();
  return g_manager;
}

void RDUIManagerCL::ResetForTest() {
  delete g_manager; // the old tree leaves the old manager while it goes
  // Cleared before the new one is made, so that a constructor that throws leaves no pointer to the
  // deleted manager.
  g_manager = nullptr;
  g_manager = new RDUIManagerCL();
}

RDUIManagerCL::RDUIManagerCL() {
  RD_TRY
  desktop_ = new RDWnd2DBaseCL("UIManager_DeskTop", nullptr, 0);
  RD_CATCH("RDUIManagerCL::RDUIManagerCL")
}

RDUIManagerCL::~RDUIManagerCL() {
  // Uses registeredCanvas_, not canvas_: RenderM may have put a different canvas into canvas_, one
  // the manager never registered with. Leaving comes first, so no device event arrives while the
  // tree is being deleted.
  if (registeredCanvas_ != nullptr)
    registeredCanvas_->RemoveLostDeviceReceiver(this);
  // Must run here, in the body, while the members still exist: the windows that go call
  // ForgetWindowM, which reads the role fields and the dialog stack. From a destructor the virtual
  // call reaches this class's version.
  DestroyDeskTopM();
}

void RDUIManagerCL::DestroyDeskTopM() {
  RDWnd2DBaseCL* desktop = desktop_;
  delete desktop; // its destructor clears desktop_ through ForgetWindowM
  desktop_ = nullptr;
}

// ---- device ---------------------------------------------------------------

bool RDUIManagerCL::LostDevice() {
  // Bits are added, not stored, so a reset that follows before delivery does not hide the loss:
  // lost gives 1, then reset gives 3, and both are delivered. Repeated events of one kind merge
  // into one.
  deviceEvents_.fetch_or(kDeviceLost);
  return true;
}

bool RDUIManagerCL::ResetDevice() {
  deviceEvents_.fetch_or(kDeviceReset);
  return true;
}

void RDUIManagerCL::DeliverDeviceEvents() {
  // Takes and clears the bits in one atomic step; an event marked while the tree is handling these
  // stays for the next call. Without a desktop the taken events are dropped.
  const uint32_t events = deviceEvents_.exchange(0);
  if (events == 0 || desktop_ == nullptr)
    return;
  if ((events & kDeviceLost) != 0)
    desktop_->LostDevice();
  // The desktop is read again because the windows' LostDevice handlers run in between and may have
  // destroyed it.
  if ((events & kDeviceReset) != 0 && desktop_ != nullptr)
    desktop_->ResetDevice();
}

void RDUIManagerCL::SetCanvas(ICanvas* canvas) {
  RD_TRY
  if (registeredCanvas_ != nullptr && registeredCanvas_ != canvas)
    registeredCanvas_->RemoveLostDeviceReceiver(this);
  // Background images live on the canvas they were made on.
  if (canvas_ != nullptr && canvas_ != canvas)
    RDWnd2DBaseCL::ReleaseAllBkBuffers();
  // Setting the same canvas twice registers only once, which keeps one RemoveLostDeviceReceiver
  // enough to leave it.
  if (canvas != nullptr && canvas != registeredCanvas_)
    canvas->AddLostDeviceReceiver(this);
  registeredCanvas_ = canvas;
  canvas_ = canvas;
  RD_CATCH("RDUIManagerCL::SetCanvas")
}

// ---- roles ----------------------------------------------------------------

bool RDUIManagerCL::SetActiveWndM(RDWndBaseCL* wnd) {
  RD_TRY
  if (wnd != nullptr && wnd == active_)
    return true;
  // Taken while the window is surely alive; after the handlers below have run, the pointer alone
  // could no longer tell whether it still exists.
  const uint32_t handle = wnd != nullptr ? wnd->GetHandle() : 0;
  constexpr int kActivationRounds = 8;
  // Each 1016 handler may delete the window being activated or activate
  // another one: whatever holds the role when it returns gives it up too,
  // so that one window at a time is active. Bounded: handlers that keep
  // activating windows from their deactivation cannot hold the loop.
  for (int round = 0; active_ != nullptr && active_ != wnd && round < kActivationRounds; ++round) {
    RDWndBaseCL* old = active_;
    // Emptied before the call, so a window found here afterwards was put there by the handler.
    // Example: A is active and B is wanted; A's handler activates C, the next round deactivates C,
    // and then B takes the role.
    active_ = nullptr;
    old->SetActiveM(false);
  }
  if (active_ != nullptr && active_ != wnd)
    return true; // the handlers won: their window keeps the role
  // The handle must still lead to the same object. A window deleted by one of the handlers is not
  // touched again, and the role stays empty.
  if (wnd == nullptr || RDWndBaseCL::FromHandle(handle) != wnd) {
    active_ = nullptr;
    return true;
  }
  // Stored before the call, so that the window's own handler already sees itself as the active
  // one.
  active_ = wnd;
  wnd->SetActiveM(true);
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

// Unlike GetCurMouseInWndM this does not hide the desktop: over bare desktop it returns the
// desktop's name.
std::string RDUIManagerCL::GetMouseInWndIDM() { return mouseIn_ != nullptr ? mouseIn_->GetNameM() : std::string(); }

// A window already on the stack keeps its place; pushing it again does not bring it to the top.
// Null is ignored but still answers true.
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

// Searches from the end, the top of the stack. It differs from GetCurPopUpDialogM, which returns
// the last entry even when that dialog has already closed; input uses this one, drawing the other.
RDWndBaseCL* RDUIManagerCL::LiveModalDialog() {
  for (auto it = popUpDialogs_.rbegin(); it != popUpDialogs_.rend(); ++it)
    if (*it != nullptr && (*it)->IsAliveM())
      return *it;
  return nullptr;
}

RDWndBaseCL* RDUIManagerCL::GetCurPopUpDialogM() {
  RD_TRY
  return popUpDialogs_.empty() ? nullptr : popUpDialogs_.back();
  RD_CATCH("RDUIManagerCL::GetCurPopUpDialogM")
}

void RDUIManagerCL::SetDeskTopSizeM(int32_t width, int32_t height) {
  RD_TRY
  if (desktop_ != nullptr)
    desktop_->SetSizeM(width, height);
  RD_CATCH("RDUIManagerCL::SetDeskTopSizeM")
}

void RDUIManagerCL::SetUITypeM(const std::string& type) {
  RD_TRY
  uiType_ = type;
  RD_CATCH("RDUIManagerCL::SetUITypeM")
}

std::string RDUIManagerCL::GetUITypeM() {
  RD_TRY
  return uiType_;
  RD_CATCH("RDUIManagerCL::GetUITypeM")
}

// Moves the window left or up just enough to end at the desktop's edge. With a desktop 800 wide, a
// window 200 wide and the mouse at x = 700, the right end would be 900, so x becomes 600. A window
// wider than the desktop gets a negative x.
RDPoint RDUIManagerCL::PlaceAtMouse(RDWnd2DBaseCL* wnd) {
  const RDSize size = wnd->GetSizeM();
  const RDSize desk = desktop_ != nullptr ? desktop_->GetSizeM() : RDSize{};
  RDPoint p{mouseX_, mouseY_};
  if (p.x + size.width > desk.width)
    p.x = desk.width - size.width;
  if (p.y + size.height > desk.height)
    p.y = desk.height - size.height;
  return p;
}

void RDUIManagerCL::SetDragDownBox(RDWnd2DBaseCL* wnd, bool place) {
  RD_TRY
  dragDownBox_ = wnd;
  // Counts every call, also one that sets null or the same window again. The button-down case in
  // PostMessageM compares the count, not the pointer, so reopening the same box is noticed.
  ++dragDownBoxSets_;
  if (wnd != nullptr && place) {
    const RDPoint p = PlaceAtMouse(wnd);
    wnd->SetPosM(p.x, p.y);
  }
  RD_CATCH("RDUIManagerCL::SetDragDownBox")
}

void RDUIManagerCL::SetPopupMenu(RDWnd2DBaseCL* wnd, bool place) {
  RD_TRY
  popupMenu_ = wnd;
  ++popupMenuSets_;
  if (wnd != nullptr && place) {
    const RDPoint p = PlaceAtMouse(wnd);
    // The pixel is taken off after the pull-back, so a menu pushed against the right or bottom
    // edge ends one pixel before it.
    wnd->SetPosM(p.x - 1, p.y - 1);
  }
  RD_CATCH("RDUIManagerCL::SetPopupMenu")
}

// Runs while the window is being destroyed, so pointers are only compared and nothing is called on
// it. A new field that holds a window has to be added to one of the two lists below, or it will
// dangle.
void RDUIManagerCL::ForgetWindowM(RDWndBaseCL* wnd) {
  if (wnd == nullptr)
    return;
  for (RDWndBaseCL** field : {&active_, &activeEdit_, &focus_, &keyFocus_, &mouseIn_})
    if (*field == wnd)
      *field = nullptr;
  // The transient windows live outside the tree: a menu or list destroyed
  // while shown must not be drawn or asked again.
  for (RDWnd2DBaseCL** field : {&desktop_, &dragDownBox_, &popupMenu_, &activeItemCtrl_})
    if (*field != nullptr && static_cast<RDWndBaseCL*>(*field) == wnd)
      *field = nullptr;
  std::erase(popUpDialogs_, wnd);
}

// ---- frame ----------------------------------------------------------------

void RDUIManagerCL::UpDatedataM() {
  RD_TRY
  DeliverDeviceEvents();
  if (desktop_ != nullptr)
    desktop_->UpDatedataM();
  RD_CATCH("RDUIManagerCL::UpDatedataM")
}

bool RDUIManagerCL::RenderM(ICanvas* canvas) {
  RD_TRY
  DeliverDeviceEvents();
  // Only the drawing canvas changes here; registration for device events is left to SetCanvas.
  // GetCanvas answers this canvas until the next drawing or SetCanvas.
  canvas_ = canvas;
  if (desktop_ != nullptr)
    desktop_->RenderM(canvas);
  // Drawn after the tree because later drawing covers earlier: the transients lie over the
  // windows, the dialog over them, the hint over that.
  if (dragDownBox_ != nullptr)
    dragDownBox_->RenderM(canvas);
  if (popupMenu_ != nullptr)
    popupMenu_->RenderM(canvas);
  if (RDWndBaseCL* dialog = GetCurPopUpDialogM())
    dialog->RenderM(canvas);
  RenderHintM(canvas);
  if (debugMode_) {
    if (RDWndBaseCL* under = GetCurMouseInWndM())
      under->DrawDebugInfoM(canvas, 0xFF99CCFFu);
    if (active_ != nullptr)
      active_->DrawDebugInfoM(canvas, 0x96245DDBu);
  }
  return imeCtrl_.DrawM(canvas);
  RD_CATCH("RDUIManagerCL::RenderM")
}

void RDUIManagerCL::RenderHintM(ICanvas* canvas) {
  RD_TRY
  if (RDWndBaseCL* under = GetCurMouseInWndM(); under != nullptr && under->IsVisibleM())
    under->RenderHintM(canvas);
  RD_CATCH("RDUIManagerCL::RenderHintM")
}

// ---- messages ---------------------------------------------------------------

bool RDUIManagerCL::RouteMouse(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  // The focus window comes even before a modal dialog: a window that was pressed must receive the
  // moves and the release although its handler opened a dialog meanwhile.
  if (focus_ != nullptr)
    return focus_->PostMessageM(hwnd, msg, wparam, lparam);
  // A dialog closed earlier in the same pass is skipped, as for keys: the
  // press belongs to whatever is under it.
  if (RDWndBaseCL* dialog = LiveModalDialog()) {
    // A modal dialog swallows all mouse input.
    dialog->PostMessageM(hwnd, msg, wparam, lparam);
    // The dialog's own answer is dropped, so the game does not act on a click beside the dialog.
    return false;
  }
  return desktop_ != nullptr ? desktop_->PostMessageM(hwnd, msg, wparam, lparam) : true;
}

bool RDUIManagerCL::PostMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  RD_TRY
  if (hwnd != nullptr)
    mainWindow_ = hwnd;
  // A false from either transient ends the routing; when the box consumes the message, the menu is
  // not asked. Both get every kind of message here, sizes and characters included.
  if ((dragDownBox_ != nullptr && !dragDownBox_->PostMessageM(hwnd, msg, wparam, lparam)) ||
      (popupMenu_ != nullptr && !popupMenu_->PostMessageM(hwnd, msg, wparam, lparam))) {
    // The window the button went down on still gets its release, so that it
    // lets the mouse go (a transient opened by that press took the release).
    if (focus_ != nullptr && (msg == Wnd::kMsgLButtonUp || msg == Wnd::kMsgRButtonUp))
      focus_->PostMessageM(hwnd, msg, wparam, lparam);
    return false;
  }
  bool result = true;
  switch (msg) {
  case Wnd::kMsgSize:
    // The message packs the width in the low word and the height in the high word: an lparam of
    // 0x02580320 gives 800 by 600.
    if (desktop_ != nullptr) {
      // Without a main window the message's own size stands for its client area.
      const Wnd::Rect client = hwnd != nullptr ? hwnd->ClientRect()
                                               : Wnd::Rect{0, 0, int32_t(Wnd::LowWord(uintptr_t(lparam))),
                                                           int32_t(Wnd::HighWord(uintptr_t(lparam)))};
      SetDeskTopSizeM(client.Width(), client.Height());
    }
    return true;
  case Wnd::kMsgKeyDown:
    // In debug mode an arrow key shifts the active window by one pixel and is then routed like any
    // other key, so the window receives it too. An active window that is not 2D has no position
    // and is not moved.
    if (debugMode_) {
      if (auto* active = dynamic_cast<RDWnd2DBaseCL*>(active_)) {
        const RDPoint p = active->GetPosM();
        switch (wparam) {
        case Wnd::kVkLeft: active->SetPosM(p.x - 1, p.y); break;
        case Wnd::kVkUp: active->SetPosM(p.x, p.y - 1); break;
        case Wnd::kVkRight: active->SetPosM(p.x + 1, p.y); break;
        case Wnd::kVkDown: active->SetPosM(p.x, p.y + 1); break;
        default: break;
        }
      }
    }
    [[fallthrough]];
  case Wnd::kMsgKeyUp:
    // Key down and key up end the transients, a character does not: kMsgChar enters below this
    // line.
    ForgetTransients();
    // Asked before TAB and ESC are treated, so that with a dialog up these keys cannot switch or
    // close windows behind it.
    if (RDWndBaseCL* dialog = LiveModalDialog())
      return RouteKeyToDialog(dialog, hwnd, msg, wparam, lparam);
    if (msg == Wnd::kMsgKeyUp) {
      if (wparam == Wnd::kVkTab && active_ != nullptr) {
        // When the activation moved, the TAB ends here and neither window gets it. With no sibling
        // to go to, it goes on as an ordinary key.
        if (TabToNextSibling())
          return true;
      } else if (wparam == Wnd::kVkEscape) {
        // The result is not used: after closing a window the ESC release still travels on to the
        // key-focus or active window.
        CloseWindowByESC();
      }
    }
    [[fallthrough]];
  case Wnd::kMsgChar:
    // Needed for characters, which start here, and again for a key release, because closing a
    // window by ESC runs handlers that may have opened a dialog.
    if (RDWndBaseCL* dialog = LiveModalDialog())
      return RouteKeyToDialog(dialog, hwnd, msg, wparam, lparam);
    // The key-focus window's answer is ignored and the message counts as consumed, so text typed
    // into it does not also trigger the game's keys. The active window, by contrast, decides with
    // its answer.
    if (keyFocus_ != nullptr) {
      keyFocus_->PostMessageM(hwnd, msg, wparam, lparam);
      result = false;
    } else if (active_ != nullptr) {
      result = active_->PostMessageM(hwnd, msg, wparam, lparam);
    } else if (desktop_ != nullptr) {
      result = desktop_->PostMessageM(hwnd, msg, wparam, lparam);
    } else if (RDWndBaseCL* dialog = GetCurPopUpDialogM()) {
      dialog->PostMessageM(hwnd, msg, wparam, lparam);
      result = false;
    }
    return result;
  case Wnd::kMsgMouseMove:
    mouseX_ = Wnd::SignedLowWord(lparam);
    mouseY_ = Wnd::SignedHighWord(lparam);
    // Only the stored position is limited: with a desktop 800 wide, x = -5 is kept as 0 and x =
    // 900 as 800. The windows still get the raw lparam, so a drag can follow the mouse beyond the
    // edge.
    if (desktop_ != nullptr) {
      const RDSize desk = desktop_->GetSizeM();
      mouseX_ = std::min(std::max(mouseX_, 0), desk.width);
      mouseY_ = std::min(std::max(mouseY_, 0), desk.height);
    }
    return RouteMouse(hwnd, msg, wparam, lparam);
  case Wnd::kMsgLButtonDown:
  case Wnd::kMsgRButtonDown: {
    // A press elsewhere ends the transients that were open; one that the
    // press itself opened (or opened again) stays and gets the next messages.
    const uint32_t boxSets = dragDownBoxSets_;
    // Example: the count is 4 before the press. A handler that calls SetPopupMenu makes it 5 and
    // the menu stays; if it is still 4 afterwards, the menu was open before the press and is
    // dropped.
    const uint32_t menuSets = popupMenuSets_;
    result = RouteMouse(hwnd, msg, wparam, lparam);
    if (dragDownBoxSets_ == boxSets)
      dragDownBox_ = nullptr;
    if (popupMenuSets_ == menuSets)
      popupMenu_ = nullptr;
    return result;
  }
  case Wnd::kMsgLButtonUp:
  case Wnd::kMsgLButtonDblClk:
  case Wnd::kMsgRButtonUp:
  case Wnd::kMsgRButtonDblClk: ForgetTransients(); return RouteMouse(hwnd, msg, wparam, lparam);
  // The wheel goes by the window last recorded under the mouse; neither the focus window nor the
  // dialog stack is consulted. With no such window the answer stays true.
  case Wnd::kMsgMouseWheel:
    ForgetTransients();
    // Over the bare desktop the wheel is the game's.
    if (RDWndBaseCL* under = GetCurMouseInWndM())
      result = under->PostMessageM(hwnd, msg, wparam, lparam);
    return result;
  default:
    // Input-method messages and everything else: the active window's.
    return active_ != nullptr ? active_->PostMessageM(hwnd, msg, wparam, lparam) : true;
  }
  RD_CATCH("RDUIManagerCL::PostMessageM")
}

// Example: with siblings A, B, C the order is A to B, B to C and C back to A. An active window
// missing from its parent's list also leads to the first one. The list is read completely before
// SetActiveWndM runs handlers that may change it.
bool RDUIManagerCL::TabToNextSibling() {
  RDWndBaseCL* parent = active_ != nullptr ? active_->GetParentM() : nullptr;
  if (parent == nullptr || parent->GetChildListM().size() <= 1)
    return false;
  const std::vector<RDWndBaseCL*>& list = parent->GetChildListM();
  auto it = std::find(list.begin(), list.end(), active_);
  if (it != list.end())
    ++it;
  SetActiveWndM(it != list.end() ? *it : list.front());
  return true;
}

bool RDUIManagerCL::RouteKeyToDialog(RDWndBaseCL* dialog, Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam,
                                     intptr_t lparam) {
  // TAB and ESC act on release only; their key-down messages and all characters fall through to
  // the dialog. A TAB while the active window lies outside the dialog is passed to it as an
  // ordinary key.
  if (msg == Wnd::kMsgKeyUp) {
    if (wparam == Wnd::kVkTab && active_ != nullptr && (active_ == dialog || dialog->IsHaveChildM(active_))) {
      // TAB moves among the dialog's own windows only.
      if (TabToNextSibling())
        return false;
    } else if (wparam == Wnd::kVkEscape && dialog->IsCloseByESCM() && dialog->IsAliveM()) {
      dialog->CloseM();
      return false;
    }
  }
  // A key focus outside the dialog is passed over but not cleared, so it receives keys again once
  // the dialog is gone.
  RDWndBaseCL* target = keyFocus_ != nullptr && dialog->IsHaveChildM(keyFocus_) ? keyFocus_ : dialog;
  target->PostMessageM(hwnd, msg, wparam, lparam);
  return false;
}

// ---- ESC ----------------------------------------------------------------------

bool RDUIManagerCL::CloseChildByESC(RDWndBaseCL* wnd) {
  RD_TRY
  if (wnd == nullptr)
    return false;
  // Handles are copied because the calls in the loop can change the child list. The walk runs
  // backwards, as the last child is the topmost, and stops after one CloseM.
  const std::vector<uint32_t> children = HandlesOf(wnd->GetChildListM());
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    RDWndBaseCL* child = RDWndBaseCL::FromHandle(*it);
    if (child != nullptr && child->IsCloseByESCM() && child->IsAliveM() && child->IsVisibleM()) {
      child->CloseM();
      return true;
    }
  }
  return false;
  RD_CATCH("RDUIManagerCL::CloseChildByESC")
}

// One call closes one window at most, from the front to the back: dialogs, then for each desktop
// child its own children before itself. With a closable child in a closable window, the first ESC
// takes the child and leaves the window for a later one.
bool RDUIManagerCL::CloseWindowByESC() {
  RD_TRY
  const std::vector<uint32_t> dialogs = HandlesOf(popUpDialogs_);
  for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
    RDWndBaseCL* dialog = RDWndBaseCL::FromHandle(*it);
    if (dialog != nullptr && dialog->IsCloseByESCM() && dialog->IsAliveM()) {
      dialog->CloseM();
      return true;
    }
  }
  if (desktop_ == nullptr)
    return false;
  const std::vector<uint32_t> tops = HandlesOf(desktop_->GetChildListM());
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    RDWndBaseCL* top = RDWndBaseCL::FromHandle(*it);
    if (top == nullptr)
      continue;
    if (CloseChildByESC(top))
      return true;
    // Looked up again, since the calls made on the children may have removed the window. Unlike
    // the children, it is not required to be visible.
    if (RDWndBaseCL::FromHandle(*it) == top && top->IsCloseByESCM() && top->IsAliveM()) {
      top->CloseM();
      return true;
    }
  }
  return false;
  RD_CATCH("RDUIManagerCL::CloseWindowByESC")
}

void RDUIManagerCL::CloseAllESCWindow() {
  RD_TRY
  std::vector<uint32_t> handles = HandlesOf(popUpDialogs_);
  // Reversed to close the top dialog first; the desktop children are then added from the top as
  // well. Their own children are not searched, unlike in CloseWindowByESC.
  std::reverse(handles.begin(), handles.end());
  if (desktop_ != nullptr) {
    std::vector<uint32_t> tops = HandlesOf(desktop_->GetChildListM());
    handles.insert(handles.end(), tops.rbegin(), tops.rend());
  }
  // Each handle is resolved just before use, as an earlier CloseM may have deleted later windows.
  // A window in both lists comes up twice, and the alive test skips it once it has closed.
  for (const uint32_t handle : handles)
    if (RDWndBaseCL* wnd = RDWndBaseCL::FromHandle(handle); wnd != nullptr && wnd->IsCloseByESCM() && wnd->IsAliveM())
      wnd->CloseM();
  RD_CATCH("RDUIManagerCL::CloseAllESCWindow")
}

int32_t RDUIManagerCL::GetESCCloseWndNum() {
  RD_TRY
  if (desktop_ == nullptr)
    return 0;
  const std::vector<RDWndBaseCL*>& tops = desktop_->GetChildListM();
  // Counts by the flag alone: hidden or closed children are included, and pop-up dialogs and
  // deeper windows are not.
  return static_cast<int32_t>(
      std::count_if(tops.begin(), tops.end(), [](RDWndBaseCL* w) { return w != nullptr && w->IsCloseByESCM(); }));
  RD_CATCH("RDUIManagerCL::GetESCCloseWndNum")
}

// ---- mouse over the interface ---------------------------------------------------

bool RDUIManagerCL::MouseInUIWidge(RDWndBaseCL* wnd, int32_t x, int32_t y) {
  RD_TRY
  if (wnd == nullptr || !wnd->IsVisibleM() || !wnd->IsMsgEnableM())
    return false;
  auto* wnd2D = dynamic_cast<RDWnd2DBaseCL*>(wnd);
  const RDPoint pos = wnd2D != nullptr ? wnd2D->GetPosM() : RDPoint{};
  // Children are tried before the window itself, in index order, and the first hit wins. Their
  // coordinates start at this window's corner: with the window at (100, 50), the point (130, 70)
  // is passed down as (30, 20).
  for (int32_t i = 0; RDWndBaseCL* child = wnd->GetChildByIndexM(i); ++i)
    if (MouseInUIWidge(child, x - pos.x, y - pos.y))
      return true;
  if (wnd != desktop_ && wnd->IsEnableM() && wnd->PtInWindowM(x - pos.x, y - pos.y)) {
    SetCurMouseInWndM(wnd);
    return true;
  }
  return false;
  RD_CATCH("RDUIManagerCL::MouseInUIWidge")
}

// More than a query: a hit also changes the window that hints, the wheel and GetCurMouseInWndM
// refer to.
bool RDUIManagerCL::IsMouseOnUI() {
  // From the desktop, whose parent's coordinates are the mouse position's.
  return desktop_ != nullptr && MouseInUIWidge(desktop_, mouseX_, mouseY_);
}

// ---- entry functions ---------------------------------------------------------

bool RDGuiRender(ICanvas* canvas) {
  RD_TRY
  RDUIManagerCL* manager = RDGetUIManager();
  return manager != nullptr && manager->RenderM(canvas);
  RD_CATCH("RDGuiRender")
}

bool RDPostMessageGUI(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  RD_TRY
  RDUIManagerCL* manager = RDGetUIManager();
  // With no manager, while the program exits, the answer is true, so the game keeps handling its
  // messages.
  return manager == nullptr || manager->PostMessageM(hwnd, msg, wparam, lparam);
  RD_CATCH("RDPostMessageGUI")
}

void RDGuiUpDatedataM() {
  RD_TRY
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->UpDatedataM();
  RD_CATCH("RDGuiUpDatedataM")
}

RDWnd2DBaseCL* RDGetDeskTop() {
  RDUIManagerCL* manager = RDGetUIManager();
  // Null also after DestroyDeskTopM, when the manager lives on without a desktop; callers have to
  // test it.
  return manager != nullptr ? manager->GetDeskTopM() : nullptr;
}

ICanvas* RDGetUICanvas() {
  RDUIManagerCL* manager = RDGetUIManager();
  return manager != nullptr ? manager->GetCanvas() : nullptr;
}
