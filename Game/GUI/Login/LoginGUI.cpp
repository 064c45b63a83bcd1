/*
 * Runs the account screen from typing to the opening door. Login is the hub, reached from the
 * button, from Enter and, for a login held back until the random code comes, from UpDatedataM. It
 * builds proof_ from the typed text, sends the request and raises the shared loginCounter, which
 * blocks further sends and disables the button while it is above 0. StartOpenDoor begins a timed
 * exit that UpDatedataM plays and finishes by showing the role selection and closing this window.
 * Child controls are found by name, and missing ones are skipped.
 */
#include "Game/GUI/Login/LoginGUI.h"

#include <algorithm>
#include <cstring>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "Core/Pack/MD5.h"
#include "Core/Util/LogicClock.h"
#include "Core/Util/WipeBytes.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Login/LoginKeyboard.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GameToServer/CClientDB.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Seams/LoginWindowSeam.h"
#include "Game/Seams/WebBoxCallbacks.h"
#include "Game/Seams/WebViewSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "Platform/Socket/AdapterAddress.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

constexpr int kLoginSoundKind = 6;
constexpr uintptr_t kEnterKey = 13;
// How long a login confirmed before the gate's random code came waits for
// it; a gate that sends none gets the proof without one after that.
constexpr uint32_t kCodeWaitMs = 5000;

// The button style and closing by ESC are separate choices, so a caller that wants ESC to work has
// to ask for it.
void OpenLoginBox(const std::string& text, int32_t buttonStyle, bool closeByEsc) {
  auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, buttonStyle);
  box->SetMessageText(text);
  if (closeByEsc)
    box->SetCloseByESCM(true);
}

} // namespace

std::string GetAdapterMacText() { return Sock::AdapterText(); }

LoginGUI::LoginGUI(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  ClientEnvCL& env = ClientEnvCL::Instance();
  // Login refuses to send while this count is 1 or more, so a value left over from an earlier
  // window would block the new one.
  env.loginCounter = 0;
  env.roleSelectionShown = 0;
  LoadLayout("LoginGUI");

  for (const char* button : {"Confirm", "Back", "Register", "ChangePassWord", "Keyboard"})
    if (auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(button))) {
      using Handler = void (LoginGUI::*)(EventDataD);
      // The last branch takes every name not compared above it, so a button added to the list
      // needs its own comparison or it will open the password change.
      const Handler handler = std::strcmp(button, "Confirm") == 0    ? &LoginGUI::OnConfirm
                              : std::strcmp(button, "Back") == 0     ? &LoginGUI::OnBack
                              : std::strcmp(button, "Register") == 0 ? &LoginGUI::OnRegister
                              : std::strcmp(button, "Keyboard") == 0 ? &LoginGUI::OnKeyboard
                                                                     : &LoginGUI::OnChangePassWord;
      wnd->AddLButtonUpCB(WndEventCB(this, handler));
    }
  if (RDWnd2DEditCL* edit = Edit("LoginName")) {
    edit->SetMaxCharNum(32);
    edit->AdjustPosToScreen(true, true);
    // Enter inside an edit arrives as an edit event, bound here and for the password below, so
    // both fields can start the login.
    edit->RegistEventM(GuiEvent::kEditEnter, WndEventCB(this, &LoginGUI::OnEditEnter));
  }
  if (RDWnd2DEditCL* edit = Edit("LoginPassWord")) {
    edit->AdjustPosToScreen(true, true);
    edit->SetIsPassWord(true);
    edit->SetMaxCharNum(16);
    edit->RegistEventM(GuiEvent::kEditEnter, WndEventCB(this, &LoginGUI::OnEditEnter));
  }
  auto* remember = dynamic_cast<RDWnd2DCheckCL*>(TryFindChildM("SaveLoginName"));
  if (remember != nullptr)
    remember->AdjustPosToScreen(true, false);

  // With a remembered name the focus goes to the first field still to be filled: the password, or
  // the name if the stored one is empty. Without the setting no field is activated here.
  if (const GameStartSetting* start = CGameSettingMgr::Instance()->GetStartSetting();
      start != nullptr && start->m_SaveLoginName) {
    if (RDWnd2DEditCL* edit = Edit("LoginName"))
      edit->SetTextM(start->m_LoginName);
    if (remember != nullptr)
      remember->SetCheckM(1);
    if (RDWnd2DEditCL* edit = Edit(start->m_LoginName.empty() ? "LoginName" : "LoginPassWord"))
      edit->SetActiveM(true);
  }

  const LogicalScreen screen = LogicalScreen::Get();
  if (auto* back = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("BackImage"))) {
    back->SetSizeM(screen.width, screen.height);
    back->SetFitSize(1);
    back->SetCheckPoint(0);
  }
  // This full-screen size holds if the texture can't be loaded; otherwise the loop below sizes the
  // image again from its texture.
  if (auto* burst = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("Effect3"))) {
    burst->SetSizeM(screen.width, screen.height);
    burst->SetFitSize(1);
  }
  ICanvas* canvas = RDGetUICanvas();
  for (const char* name : {"BackImage1", "BackImage2", "Effect0", "Effect1", "Effect2", "Effect3", "GUI_4"}) {
    auto* image = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(name));
    if (image == nullptr)
      continue;
    image->SetCheckPoint(0);
    if (std::strncmp(name, "Effect", 6) == 0)
      image->SetAddBlend(1);
    RDSmartPtr<ITexture> texture = canvas != nullptr ? canvas->GetTexture(image->GetImageID()) : RDSmartPtr<ITexture>();
    if (!texture)
      continue;
    image->AdjustPosToScreen(false, false);
    // Scales the picture from a 1024 x 768 design to the real canvas, multiplying first so that
    // the integer division loses less. A 512 x 384 texture on a 1280 x 960 canvas becomes 640 x
    // 480.
    image->SetSizeM(texture->GetWidth() * screen.width / 1024, texture->GetHeight() * screen.height / 768);
    image->SetFitSize(1);
  }

  proof_.fill(0);
  // The handle is kept for the destructor, which takes 0 to mean that there is no sound to stop.
  flameSound_ = static_cast<uint16_t>(CSoundManagerCL::Instance()->PlaySound(kFlameSound, kLoginSoundKind, 0, 0));
}

// Leaves nothing of the attempt behind: the shared count returns to 0, both sounds stop and the
// proof is wiped from memory.
LoginGUI::~LoginGUI() {
  ClientEnvCL::Instance().loginCounter = 0;
  CSoundManagerCL* sounds = CSoundManagerCL::Instance();
  if (flameSound_ != 0)
    sounds->StopSound(flameSound_);
  if (doorSound_ != 0)
    sounds->StopSound(doorSound_);
  WipeBytes(proof_.data(), proof_.size());
}

void LoginGUI::CloseM() { RDWnd2DBaseCL::CloseM(); }

RDWnd2DEditCL* LoginGUI::Edit(const char* name) { return dynamic_cast<RDWnd2DEditCL*>(TryFindChildM(name)); }

// Lowers only the ASCII letters, so "Abc12" becomes "abc12" and other bytes pass unchanged. Login
// and MakePasswordDigest both use it, which keeps the account in the request the same as the one
// inside the proof.
std::string LoginGUI::AccountName() {
  RDWnd2DEditCL* edit = Edit("LoginName");
  std::string account = edit != nullptr ? edit->GetTextM() : std::string();
  for (char& c : account)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return account;
}

// Checks the fields, then either holds the login until the random code is there or sends it. It
// can be called again at any time: an open request or the opening door makes it return at once.
void LoginGUI::Login() {
  RD_TRY
  ClientEnvCL& env = ClientEnvCL::Instance();
  // Accepted already: the door is opening, and Enter would send the
  // account again.
  if (env.loginCounter >= 1 || doorOpening_)
    return;
  // Answers nobody asked for may have pushed the count below 0: one request
  // stays one request.
  env.loginCounter = 0;
  const std::string account = AccountName();
  if (account.empty()) {
    OpenLoginBox("用户名不能为空", MessageBoxCL::kOkCancel, false);
    return;
  }
  if (RDWnd2DEditCL* passwordEdit = Edit("LoginPassWord")) {
    // This copy serves just the test for emptiness and is wiped right after; MakePasswordDigest
    // reads the edit again for itself.
    std::string password = passwordEdit->GetTextM();
    const bool empty = password.empty();
    WipeString(password);
    if (empty) {
      OpenLoginBox("密码不能为空", MessageBoxCL::kOkOnly, true);
    } else if (env.randomCode.empty() && !CodeWaitOver()) {
      // Confirmed before this connection's code came: a proof without it
      // would be refused as a wrong password. The login goes when it comes.
      if (!heldForCode_) {
        // The start time is taken once per hold, so pressing Enter again doesn't push the end of
        // the wait further away.
        heldForCode_ = true;
        heldSince_ = GetLogicClock();
      }
    } else {
      // Cleared before sending, or UpDatedataM would see a held login and call Login again.
      heldForCode_ = false;
      MakePasswordDigest();
      CClientDB::LoginReq request{};
      // The request is zeroed and the copy leaves its last byte alone, so the name always ends in
      // a zero, cut if it is too long.
      std::strncpy(request.accountName, account.c_str(), sizeof(request.accountName) - 1);
      request.reserved = 0;
      request.digestLength = static_cast<uint32_t>(proof_.size());
      static_assert(sizeof(request.digest) >= sizeof(proof_));
      std::memcpy(request.digest, proof_.data(), proof_.size());
      std::memset(request.macAddress, 0, sizeof(request.macAddress));
      const std::string adapter = GetAdapterMacText();
      // At most 32 characters are taken, fewer if the field is smaller, and the cleared field
      // keeps a zero after them.
      std::strncpy(request.macAddress, adapter.c_str(), std::min<size_t>(32, sizeof(request.macAddress) - 1));
      CNetMgr::GetInstance()->SendPkg(&request);
      // The request holds a copy of the proof, so the stack memory is cleared as soon as SendPkg
      // returns.
      WipeBytes(&request, sizeof(request));
      // Marks one request as under way, which closes Login to further calls and disables the
      // button at the next update.
      ++env.loginCounter;
    }
  }
  // Also reached when the password is empty or the login is held, so the name and the checkbox are
  // saved before any answer. An empty account name has returned earlier and saves nothing.
  StoreLoginName();
  RD_CATCH("LoginGUI::Login")
}

// False unless a login is held, so the first attempt without a code always starts a wait. Held at
// 1000 ms, it is over from 6000 ms on.
bool LoginGUI::CodeWaitOver() const { return heldForCode_ && GetLogicClock() - heldSince_ >= kCodeWaitMs; }

// Computes the MD5 of account and password, then a second MD5 over those 16 raw bytes followed by
// the random code, and leaves the result in proof_. With no code the second pass covers the 16
// bytes alone.
void LoginGUI::MakePasswordDigest() {
  RD_TRY
  uint8_t buffer[256] = {};
  const std::string account = AccountName();
  RDWnd2DEditCL* passwordEdit = Edit("LoginPassWord");
  std::string password = passwordEdit != nullptr ? passwordEdit->GetTextM() : std::string();
  // Both as C strings, within the buffer (a terminator always fits).
  size_t used = 0;
  // The parts are joined without a separator, so "ab" and "12" are hashed as "ab12". Each part
  // ends at its first zero byte, and bytes beyond 255 in total are dropped.
  for (const std::string* part : {&account, static_cast<const std::string*>(&password)})
    for (size_t i = 0; i < part->size() && (*part)[i] != 0 && used < sizeof(buffer) - 1; ++i)
      buffer[used++] = static_cast<uint8_t>((*part)[i]);
  WipeString(password);
  // With nothing to hash, proof_ keeps its former content.
  if (used == 0)
    return;
  uint8_t digestA[16];
  MD5::DigestBuffer(buffer, static_cast<uint32_t>(used), digestA);
  // The first digest would cover just 16 of the 256 bytes, so the plain text is wiped before the
  // buffer is used again.
  WipeBytes(buffer, sizeof(buffer));
  std::memcpy(buffer, digestA, sizeof(digestA));
  const std::string& code = ClientEnvCL::Instance().randomCode;
  // After the digest there is room for 240 bytes of code; a longer code is cut to fit.
  const size_t codeLength = std::min(code.size(), sizeof(buffer) - sizeof(digestA));
  std::memcpy(buffer + sizeof(digestA), code.data(), codeLength);
  MD5::DigestBuffer(buffer, static_cast<uint32_t>(sizeof(digestA) + codeLength), proof_.data());
  WipeBytes(digestA, sizeof(digestA));
  WipeBytes(buffer, sizeof(buffer));
  RD_CATCH("LoginGUI::MakePasswordDigest")
}

// Keeps the name as typed, not in the lower case that is sent. The running client gets it in any
// case, while the saved setting gets it only with the box checked and is emptied otherwise.
void LoginGUI::StoreLoginName() {
  RD_TRY
  RDWnd2DEditCL* nameEdit = Edit("LoginName");
  const std::string typed = nameEdit != nullptr ? nameEdit->GetTextM() : std::string();
  ClientEnvCL::Instance().loginName = typed;
  CGameSettingMgr* settings = CGameSettingMgr::Instance();
  if (GameStartSetting* start = settings->GetStartSetting()) {
    auto* remember = dynamic_cast<RDWnd2DCheckCL*>(TryFindChildM("SaveLoginName"));
    const bool checked = remember != nullptr && remember->GetCheckM();
    start->m_SaveLoginName = checked;
    start->m_LoginName = checked ? typed : std::string();
    settings->SaveStartSetting(start);
  }
  RD_CATCH("LoginGUI::StoreLoginName")
}

// Enter logs in only while no dialog is open, so a key meant for a message box doesn't send the
// account too. True is returned just for the key used here.
bool LoginGUI::OnKeyDownM(uintptr_t key, intptr_t lparam) {
  RD_TRY
  if (key == kEnterKey) {
    RDUIManagerCL* manager = RDGetUIManager();
    if (manager == nullptr || manager->GetPopUpDialogList().empty()) {
      Login();
      return true;
    }
  }
  return false;
  RD_CATCH("LoginGUI::OnKeyDownM")
}

void LoginGUI::OnConfirm(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  Login();
  RD_CATCH("LoginGUI::OnConfirm")
}

// The sender gives up the focus after Login returns, whether a request went out or not.
void LoginGUI::OnEditEnter(EventDataD event) {
  RD_TRY
  Login();
  if (event.sender != nullptr)
    event.sender->SetActiveM(false);
  RD_CATCH("LoginGUI::OnEditEnter")
}

// Works as a toggle: a live keyboard is closed, otherwise a new one is made. One that is found but
// no longer alive counts as closed.
void LoginGUI::OnKeyboard(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  RDWndBaseCL* open = TryFindChildM("LoginKeyboard");
  if (open != nullptr && open->IsAliveM()) {
    open->CloseM();
    return;
  }
  auto* keyboard = new LoginKeyboard("LoginKeyboard", this);
  // The keyboard gets the edit's handle, not a pointer. Without a password edit it still opens,
  // but no target is set.
  if (RDWnd2DEditCL* passwordEdit = Edit("LoginPassWord"))
    keyboard->SetParam(passwordEdit->GetHandle());
  RD_CATCH("LoginGUI::OnKeyboard")
}

void LoginGUI::CloseKeyboard() {
  RD_TRY
  RDWndBaseCL* open = TryFindChildM("LoginKeyboard");
  if (open != nullptr && open->IsAliveM())
    open->CloseM();
  RD_CATCH("LoginGUI::CloseKeyboard")
}

void LoginGUI::OnBack(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // Goes off before the disconnect, so the flag is already clear when the connection drops.
  ClientEnvCL::Instance().autoReconnect = 0;
  CNetMgr* net = CNetMgr::GetInstance();
  net->Disconnect(nullptr);
  net->Run();
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->CloseLoginGUI();
  forms->ShowServerSelect();
  RD_CATCH("LoginGUI::OnBack")
}

void LoginGUI::OnChangePassWord(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  CloseKeyboard();
  LuaHelp::OpenUrlByType(2);
  RD_CATCH("LoginGUI::OnChangePassWord")
}

// With no registration address in the server list it opens the general page and leaves the window
// usable. Otherwise input is blocked first, then the web box opens, and OnWebBoxEvent lifts the
// block.
void LoginGUI::OnRegister(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  CloseKeyboard();
  const GameServerList* list = CGameSettingMgr::Instance()->GetServerList();
  if (list == nullptr || list->m_WndRegisterUrl.empty()) {
    LuaHelp::OpenUrlByType(1);
    return;
  }
  EnableLoginGUIBtns(false);
  // The options are one string parted by bars. Register returns the text by which the box names
  // its callback.
  const std::string options = std::string("ResizeOnce|NoCtxMenu|WebBoxNoMove|WebBoxNoMini") +
                              "|EventCallBack=" + WebBoxCallbacks::Register(&LoginGUI::OnWebBoxEvent) +
                              "|UIType=" + "1";
  WebViewSeam& web = Seams::WebView();
  // A box already open under this name is kept, so no second one is made.
  if (!web.GWebBoxMgr_FindWebBox(kRegisterBoxName))
    web.GWebBoxMgr_NewWebBox(kRegisterBoxName, 0, 0, 400, 400, list->m_WndRegisterUrl, options, nullptr);
  RD_CATCH("LoginGUI::OnRegister")
}

// Only event 1 frees the input. The window is asked for through the form manager, since it may be
// gone by the time the event comes.
void LoginGUI::OnWebBoxEvent(int event, int, const std::string&, const std::string&) {
  RD_TRY
  if (event != 1)
    return;
  if (LoginGUI* login = GUIFormManager::GetInstance()->GetLoginGUI())
    login->EnableLoginGUIBtns(true);
  RD_CATCH("LoginGUI::OnWebBoxEvent")
}

// Blocks input with a cover on the desktop, not with the buttons themselves. Repeated calls are
// harmless: a live cover is not doubled, and enabling without one does nothing.
void LoginGUI::EnableLoginGUIBtns(bool enable) {
  RD_TRY
  RDWnd2DBaseCL* desktop = RDGetDeskTop();
  if (desktop == nullptr)
    return;
  RDWndBaseCL* blocker = desktop->TryFindChildM(kBlockerName);
  // A cover that is closing may still be found by name; treating it as absent lets a new block
  // start straight away.
  if (blocker != nullptr && !blocker->IsAliveM())
    blocker = nullptr;
  if (enable) {
    if (blocker != nullptr) {
      // Input is free again at once, not only when the blocker is released.
      if (RDUIManagerCL* manager = RDGetUIManager())
        manager->PopPopUpDialogM(blocker);
      blocker->CloseM();
    }
    return;
  }
  if (blocker != nullptr)
    return;
  const RDSize size = desktop->GetSizeM();
  auto* cover = new RDWnd2DRichEditCL(kBlockerName, desktop, 0, 0, size.width, size.height, 0, 0);
  cover->SetEnable(false);
  // Being on the dialog list also makes OnKeyDownM ignore Enter while the cover is up.
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PushPopUpDialogM(cover);
  RD_CATCH("LoginGUI::EnableLoginGUIBtns")
}

// With true it notes the start time and hides the controls, and UpDatedataM does the moving. With
// false it stops the movement and the sound, and brings no control back.
void LoginGUI::StartOpenDoor(bool open) {
  RD_TRY
  doorOpening_ = open;
  doorStart_ = GetLogicClock();
  CSoundManagerCL* sounds = CSoundManagerCL::Instance();
  if (!open) {
    if (doorSound_ != 0)
      sounds->StopSound(doorSound_);
    return;
  }
  // A handle other than 0 means the sound was started before, so a repeated call doesn't lay a
  // second one over it.
  if (doorSound_ == 0)
    doorSound_ = static_cast<uint16_t>(sounds->PlaySound(kDoorSound, kLoginSoundKind, 0, 0));
  // Every later position is worked out from this point and the elapsed time, so uneven updates add
  // up no error.
  if (auto* door = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("BackImage2")))
    doorFrom_ = door->GetPosM();
  if (RDWndBaseCL* title = TryFindChildM("GUI_4"))
    title->SetVisibleM(false);
  CloseKeyboard();
  for (const char* name : {"LoginName", "LoginPassWord", "Keyboard"})
    if (RDWndBaseCL* wnd = TryFindChildM(name)) {
      wnd->SetVisibleM(false);
      wnd->SetEnableM(false);
    }
  for (const char* name : {"Confirm", "SaveLoginName", "Register", "Back", "ChangePassWord"})
    if (RDWndBaseCL* wnd = TryFindChildM(name))
      wnd->SetVisibleM(false);
  RD_CATCH("LoginGUI::StartOpenDoor")
}

void LoginGUI::UpDatedataM() {
  RD_TRY
  const uint32_t now = GetLogicClock();
  if (doorOpening_) {
    // The door moves during the first second, rests until 2000 ms and then hands over. At 400 ms
    // it is 400 * 275 / 1000 = 110 units down, and the burst shows image 400 * 25 / 1000 = 10 of
    // its run.
    const uint32_t t = now - doorStart_;
    if (t < 1000) {
      if (auto* door = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("BackImage2")))
        door->SetPosM(doorFrom_.x, doorFrom_.y + static_cast<int32_t>(t * 275 / 1000));
      if (RDWndBaseCL* burst = TryFindChildM("Effect3"))
        burst->SetImageID(kDoorFirstImage + t * 25 / 1000);
    } else if (t > 2000) {
      // Cleared first, so the hand-over to the role selection happens once.
      doorOpening_ = false;
      WindowManagerSeam& windows = Seams::WindowManager();
      windows.GUIFormManager_ShowSelectRole();
      // The role list may never have come: a missing selection is skipped.
      if (SelectRole* selection = windows.GUIFormManager_GetSelectRole())
        Seams::LoginWindows().SelectRole_SetVisibleM(selection, true);
      ClientEnvCL::Instance().roleSelectionShown = 1;
      GUIFormManager::GetInstance()->CloseLoginGUI();
    }
  }
  if (now - flameLast_ > flameInterval_) {
    const int32_t frame = flameCounter_ % 25;
    if (RDWndBaseCL* flame = TryFindChildM("Effect2"))
      flame->SetImageID(kFlameFirstImage + static_cast<uint32_t>(frame));
    flameCounter_ = frame + 1;
    // Frame 23 sets the counter to 24 and so stays for over 3000 ms. Frame 24 then follows at the
    // usual pace, and its counter of 25 wraps to frame 0.
    flameInterval_ = flameCounter_ == 24 ? 3000 : 100;
    flameLast_ = now;
  }
  // Sends a held login once the code is there or the wait has run out. It comes before the
  // button's state is set, so the new count already shows in this update.
  if (heldForCode_ && (!ClientEnvCL::Instance().randomCode.empty() || CodeWaitOver()))
    Login();
  if (RDWndBaseCL* confirm = TryFindChildM("Confirm")) {
    // The button is off while a request is open or held, and comes back when neither is true. The
    // state is compared first, so SetEnableM is called only on a change.
    const bool waiting = ClientEnvCL::Instance().loginCounter > 0 || heldForCode_;
    if (waiting && confirm->IsEnableM())
      confirm->SetEnableM(false);
    else if (!waiting && !confirm->IsEnableM())
      confirm->SetEnableM(true);
  }
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("LoginGUI::UpDatedataM")
}
