/*
 * Builds a modal box on the desktop, routes its buttons and Enter to an action chosen by type_,
 * and remembers the check box answer per type. The constructor registers the box as live and
 * pushes it on the pop-up stack; CloseM and the destructor take it off. Enter and the OK button,
 * except for type 6, end in DoOkAction, while OnCancelButton raises its own event and adds steps
 * for types 1 and 8. The live set and the type table are shared by all boxes, and sessionTold_
 * keeps the destructor from repeating the report CloseM made.
 */
#include "Game/GUI/Notices/MessageBoxCL.h"

#include <set>

#include "Core/Canvas/ICanvas.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Hud/GameMainBar.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/GameToServer/SessionScreens.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Window/VirtualKey.h"

namespace {

// Filled by the constructor and emptied by the destructor, so a closed box still counts as live
// until it is destroyed. The static is built on first use.
std::set<const MessageBoxCL*>& LiveBoxes() {
  static std::set<const MessageBoxCL*> boxes;
  return boxes;
}

std::map<int32_t, int32_t>& TypeTable() {
  static std::map<int32_t, int32_t> table;
  return table;
}

constexpr const char* kOkName = "MessageBox_OK";
constexpr const char* kCancelName = "MessageBox_Cancle";
constexpr const char* kCheckName = "GUICheck";
constexpr const char* kTextName = "MessageText";

// Searches the pending children as well as the current ones, so a window still waiting to join the
// desktop also blocks its name. A window that is no longer alive does not.
bool NameTaken(RDWndBaseCL* desktop, const std::string& name) {
  const std::vector<RDWndBaseCL*>* lists[] = {&desktop->GetChildListM(), &desktop->GetPendingChildList()};
  for (const auto* list : lists)
    for (RDWndBaseCL* wnd : *list)
      if (wnd != nullptr && wnd->IsAliveM() && wnd->GetNameM() == name)
        return true;
  return false;
}

// The desktop refuses a second live window of one name; a second box asked
// for while one is up gets "<name>_<n>" instead of being lost.
std::string FreeBoxName(const std::string& name) {
  RDWndBaseCL* desktop = RDGetDeskTop();
  if (desktop == nullptr || !NameTaken(desktop, name))
    return name;
  // Counting starts at 2 because the plain name stands for the first box: with "Tip" and "Tip_2"
  // both up, the next box becomes "Tip_3".
  for (int n = 2;; ++n) {
    std::string candidate = name + "_" + std::to_string(n);
    if (!NameTaken(desktop, candidate))
      return candidate;
  }
}

} // namespace

// FreeBoxName runs before the base class is constructed, so the new box cannot find itself in the
// desktop's lists and clash with its own name.
MessageBoxCL::MessageBoxCL(const std::string& name, int32_t type, int32_t buttonStyle)
    : RDWnd2DBaseCL(FreeBoxName(name), RDGetDeskTop(), 0), type_(type), style_(buttonStyle) {
  // Type 0 needs its own case: GetCheckState(0) returns 1, which would show a check box whose
  // answer StoreCheckAnswer never keeps.
  checkFlag_ = type == 0 ? 0 : GetCheckState(type);
  LiveBoxes().insert(this);
  LoadLayout(kLayout);
  CalSize();
  auto* ok = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM(kOkName));
  auto* cancel = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM(kCancelName));
  if (cancel != nullptr)
    cancel->AddLButtonUpCB(WndEventCB(this, &MessageBoxCL::OnCancelButton));
  if (ok != nullptr)
    ok->AddLButtonUpCB(WndEventCB(this, &MessageBoxCL::OnOkButton));
  // Must come before the check box is set up below, which reads checkFlag_: clearing it here hides
  // the check box for type 6 whatever the table says.
  if (type == 6) {
    if (ok != nullptr)
      ok->SetImageID(kPayOkImage);
    checkFlag_ = 0;
  }
  // Cancel is hidden but its position is still read, so a lone OK button takes over Cancel's
  // place. SetButtonStyle does not repeat this move.
  if (buttonStyle == kOkOnly) {
    if (cancel != nullptr) {
      cancel->SetVisibleM(false);
      if (ok != nullptr)
        ok->SetPosM(cancel->GetPosM().x, cancel->GetPosM().y);
    }
  } else if (buttonStyle == kNoButtons) {
    if (ok != nullptr)
      ok->SetVisibleM(false);
    if (cancel != nullptr)
      cancel->SetVisibleM(false);
  }
  if (auto* check = dynamic_cast<RDWnd2DCheckCL*>(TryFindChildM(kCheckName))) {
    check->SetTitleM("下次不再显示");
    check->SetTextColorM(kCheckCaptionColour);
    check->SetVisibleM(checkFlag_ != 0);
    check->SetCheckM(0);
  }
  if (auto* text = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM(kTextName)))
    text->SetEnable(false);
  // Centring needs the final size, so it follows LoadLayout and CalSize. A box 400 wide on a
  // screen 1024 wide gets x = (1024 - 400) / 2 = 312.
  const LogicalScreen screen = LogicalScreen::Get();
  SetPosM((screen.width - width_) / 2, (screen.height - height_) / 2);
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PushPopUpDialogM(this);
  userData_ = nullptr;
}

// Repeats the clean-up of CloseM for a box destroyed without being closed first. User data still
// held at this point, for example after Cancel, is freed here.
MessageBoxCL::~MessageBoxCL() {
  LiveBoxes().erase(this);
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PopPopUpDialogM(this);
  FreeUserData();
  if (!sessionTold_)
    OnSessionBoxClosed(this);
}

bool MessageBoxCL::DrawM(ICanvas* canvas) { return RDWnd2DBaseCL::DrawM(canvas); }

void MessageBoxCL::CloseM() {
  // The session manager's slot never names a box that is going.
  if (!sessionTold_) {
    // Set before the call, so a nested CloseM or the later destructor does not report the box a
    // second time.
    sessionTold_ = true;
    OnSessionBoxClosed(this);
  }
  // A closed box takes no more input, though it is released only after the
  // next frame.
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PopPopUpDialogM(this);
  RDWnd2DBaseCL::CloseM();
}

// Enter goes straight to DoOkAction and skips OnOkButton, so it raises no event and opens no
// address. The result is false whether or not the key was used.
bool MessageBoxCL::OnKeyDownM(uintptr_t key, intptr_t lparam) {
  RD_TRY
  // A box without buttons belongs to its holder, which closes it itself.
  if (key == Wnd::kVkReturn && style_ != kNoButtons && IsAliveM() && !IsClosingM())
    DoOkAction();
  Invalidate();
  return false;
  RD_CATCH("MessageBoxCL::OnKeyDownM")
}

// ---- settings ----

void MessageBoxCL::SetMessageText(const std::string& text) {
  RD_TRY
  text_ = text;
  // The old content is cleared first, so the new text replaces it. text_ is kept even when the
  // layout has no rich edit.
  if (auto* rich = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM(kTextName))) {
    rich->Clear();
    rich->AppendString(text.c_str());
  }
  RD_CATCH("MessageBoxCL::SetMessageText")
}

void MessageBoxCL::SetTypeAndData(int32_t type, void* record) {
  type_ = type;
  // The box owns the record from here on. Passing the pointer it already holds must not free it,
  // or userData_ would be left pointing at released memory.
  if (record != userData_) {
    FreeUserData();
    userData_ = record;
  }
}

void MessageBoxCL::SetUserData(void* record) {
  if (record != userData_) {
    FreeUserData();
    userData_ = record;
  }
}

void MessageBoxCL::SetBoxType(int32_t type) {
  type_ = type;
  if (RDWndBaseCL* check = TryFindChildM(kCheckName))
    check->SetVisibleM(GetCheckState(type) != 0);
}

void MessageBoxCL::SetButtonStyle(int32_t style) {
  style_ = style;
  if (RDWndBaseCL* cancel = TryFindChildM(kCancelName))
    cancel->SetVisibleM(style == kOkCancel);
  if (RDWndBaseCL* ok = TryFindChildM(kOkName))
    ok->SetVisibleM(style == kOkOnly || style == kOkCancel);
}

void MessageBoxCL::SetCheckVisible(int32_t visible) {
  checkFlag_ = visible;
  if (RDWndBaseCL* check = TryFindChildM(kCheckName))
    check->SetVisibleM(visible != 0);
}

// A type without an entry reads as 1, meaning the box may still be shown. The lookup uses find, so
// asking about a type adds nothing to the table.
int32_t MessageBoxCL::GetCheckState(int32_t type) {
  if (type == 0)
    return 1;
  const auto it = TypeTable().find(type);
  return it == TypeTable().end() ? 1 : it->second;
}

void MessageBoxCL::SetCheckState(int32_t type, int32_t flag) {
  if (type != 0)
    TypeTable()[type] = flag;
}

void MessageBoxCL::ResetCheckStatesForTest() { TypeTable().clear(); }

bool MessageBoxCL::IsLiveBox(const MessageBoxCL* box) { return box != nullptr && LiveBoxes().count(box) != 0; }

// ---- answers ----

void MessageBoxCL::OnOkButton(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || !IsAliveM() || IsClosingM())
    return;
  // The event goes out before CloseM and before DoOkAction frees the user data, so a listener can
  // still read both the box and its record. DoOkAction has no case for type 0 and only does its
  // common ending.
  if (type_ == 0) {
    RaiseEventM(GuiEvent::kMsgBoxOK, EventDataD(this, 1, 0, 0));
    CloseM();
    DoOkAction();
  } else if (type_ == 6) {
    // This branch skips DoOkAction, so no check box answer is stored and any user data waits for
    // the destructor.
    LuaHelp::OpenUrlByType(3);
    CloseM();
  } else {
    DoOkAction();
  }
  RD_CATCH("MessageBoxCL::OnOkButton")
}

void MessageBoxCL::OnCancelButton(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || !IsAliveM() || IsClosingM())
    return;
  RaiseEventM(GuiEvent::kMsgBoxCancel, EventDataD(this, 0, 0, 0));
  CloseM();
  if (type_ == 1) {
    // The item windows refresh.
    Seams::State().GameItemData_SetNeedUpdate();
  } else if (type_ == 8) {
    // The player gives up on the connection: the world is left as the main
    // bar leaves it for the role list, and the server selection follows.
    WindowManagerSeam& windows = Seams::WindowManager();
    if (GameMainInterface* hud = windows.GUIFormManager_GetGameMainInterface())
      if (GameMainBar* bar = windows.GameMainInterface_GetGameMainBar(hud))
        bar->QuitToLogin(EventDataD());
    OnSessionBoxClosed(this);
    windows.GUIFormManager_ShowServerSelect();
  }
  // Works after CloseM because the box and its children are released only later. Cancel stores the
  // answer just as OK does.
  StoreCheckAnswer();
  RD_CATCH("MessageBoxCL::OnCancelButton")
}

// Runs the action for type_, then the common ending: free the record, store the answer, close.
// Types without a case get only that ending, and a repeated CloseM does not tell the session
// manager again.
void MessageBoxCL::DoOkAction() {
  RD_TRY
  switch (type_) {
  case 1:
    if (userData_ != nullptr) {
      CClientGS::ItemDestroyReq request{};
      // The record must hold at least sizeof itemId bytes; anything after them is ignored. Copying
      // the bytes puts no alignment demand on the record.
      std::memcpy(&request.itemId, userData_, sizeof request.itemId);
      CNetMgr::GetInstance()->SendPkg(&request);
    }
    CloseM();
    break;
  case 2: LeaveWorld(); break;
  case 4:
  case 5:
    // The record itself is the message, so it must be complete when handed to the box, and it is
    // sent before the common ending frees it.
    if (userData_ != nullptr)
      CNetMgr::GetInstance()->SendPkg(userData_);
    break;
  case 8: OnSessionBoxOk(kSessionBoxNoNetwork); break;
  default: break;
  }
  FreeUserData();
  StoreCheckAnswer();
  CloseM();
  RD_CATCH("MessageBoxCL::DoOkAction")
}

// Tears the world down before the session manager shows the server selection: item data, magic and
// sounds first, then the player if there is one, then the scene windows. The session call stays
// last so the new screen is not opened ahead of CloseAllSenceGUI.
void MessageBoxCL::LeaveWorld() {
  Seams::State().ItemGUIDataStore_ResetAll(false);
  CMagicManagerCL::GetManager().Clear();
  CSoundManagerCL::Instance()->StopAllSounds();
  if (RDSmartPtr<CPlayerSelf> self = GameSence::Instance()->GetPlayerSelf())
    self->OnQuiteGame();
  GUIFormManager::GetInstance()->CloseAllSenceGUI();
  ClientEnvCL::Instance().exitPending = 1;
  // Clears the in-game and reconnect flags and shows the server selection.
  OnSessionBoxOk(kSessionBoxLinkLost);
}

void MessageBoxCL::StoreCheckAnswer() {
  if (type_ == 0)
    return;
  // The stored flag is the reverse of the tick: ticked stores 0, so GetCheckState later tells a
  // creator to skip the box, and unticked stores 1.
  if (auto* check = dynamic_cast<RDWnd2DCheckCL*>(TryFindChildM(kCheckName)))
    SetCheckState(type_, check->GetCheckM() ? 0 : 1);
}

// Frees raw memory without running a destructor, so records must be plain data from ::operator
// new. Null is allowed, and clearing the pointer makes a second call, such as the destructor's
// after OK, do nothing.
void MessageBoxCL::FreeUserData() {
  ::operator delete(userData_);
  userData_ = nullptr;
}
