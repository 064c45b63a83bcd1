/*
 * Asks the server for the account's roles, shows them in a fixed number of slots and sends the
 * requests to enter, delete or recover one. roles_ is in slot order, so an index into it is also
 * the slot number used in control names; deletedRoles_ feeds the recover list. SelectSlot is the
 * centre: it sets the pictures and effects and copies the chosen record into selectedRole_, which
 * the enter and delete handlers use. The server's answers change the two lists through the OnRole
 * methods, while UpDatedataM ends finished animations and times out an unanswered enter request.
 */
#include "Game/GUI/Login/SelectRole.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "Core/Texture/IAnimTexture.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Login/RecoverRoleList.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/Notices/ProgressBarBox.h"
#include "Game/GameToServer/CClientDB.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/WindowMessage.h"

namespace {

constexpr uint8_t kStateDeleted = 2;
constexpr uint8_t kStateHidden = 3;
constexpr uint8_t kStateDeletedLate = 4;

// The recover list filters by the same two states, so both places must change together. State 3
// gets the same still picture in SelectSlot but does not count as recoverable.
bool IsRecoverable(const RoleSummary& role) { return role.state == kStateDeleted || role.state == kStateDeletedLate; }

const char* JobText(uint8_t job) {
  switch (job) {
  case 1: return "战士";
  case 2: return "法师";
  case 3: return "道士";
  // Null makes ShowRoleInSlot leave the slot's job text as it was.
  default: return nullptr;
  }
}

std::string SlotName(const char* format, int32_t slot) {
  char name[32];
  std::snprintf(name, sizeof name, format, slot);
  return name;
}

// The frame interface of the animation the image shows now; null when its
// picture does not animate (or there is no canvas).
IAnimTexture* AnimationOf(RDWnd2DImageCL* image) {
  ICanvas* canvas = RDGetUICanvas();
  if (image == nullptr || canvas == nullptr || image->GetImageID() == 0)
    return nullptr;
  RDSmartPtr<ITexture> texture = canvas->GetTexture(image->GetImageID());
  return texture ? texture->GetAnimTexture() : nullptr;
}

// The texture and the image control are rewound separately. The texture is found by the image's
// current id, so this has to run before the id is changed.
void RewindAnimationOf(RDWnd2DImageCL* image) {
  if (IAnimTexture* anim = AnimationOf(image))
    anim->SetFrameCounter(0);
  if (image != nullptr)
    image->RewindAnimation();
}

} // namespace

SelectRole::SelectRole(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  LoadLayout("SelectRole");
  // Id 0 means no role is selected; the enter and delete handlers test for it.
  selectedRole_.roleId = 0;
  CClientDB::RoleListReq request{};
  CNetMgr::GetInstance()->SendPkg(&request);

  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    for (const char* format : {"Player%dName", "Player%dLevel", "Player%dJob"})
      if (auto* text = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(SlotName(format, slot)))) {
        text->SetEnableM(false);
        text->AdjustPosToScreen(true, false);
        text->SetTextColor(kNameColour);
      }
    if (RDWnd2DImageCL* picture = SlotImage("RoleImage%d", slot)) {
      // Stays hidden until ShowRoleInSlot gives the slot a role.
      picture->SetVisibleM(false);
      picture->AdjustPosToScreen(true, false);
      picture->SetCheckPoint(RDWnd2DImageCL::kHitBounds);
      // OnRoleImage reads the slot number back from this parameter.
      picture->SetParam(slot);
      picture->AddLButtonUpCB(WndEventCB(this, &SelectRole::OnRoleImage));
    }
    if (RDWnd2DImageCL* effect = SlotImage("RoleEffect%d", slot)) {
      effect->SetVisibleM(true);
      effect->AdjustPosToScreen(true, false);
      effect->SetCheckPoint(RDWnd2DImageCL::kHitRectangle);
      effect->SetAddBlend(1);
      // The effect is decoration: it takes no messages, so it does not catch clicks meant for the
      // role's picture.
      effect->SetMsgEnableM(false);
      effect->SetEnableM(false);
    }
    if (auto* create = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(SlotName("CreateRole%d", slot)))) {
      create->AdjustPosToScreen(true, false);
      create->AddLButtonUpCB(WndEventCB(this, &SelectRole::OnCreateRole));
    }
  }
  using Handler = void (SelectRole::*)(EventDataD);
  const std::pair<const char*, Handler> buttons[] = {
      {"Back", &SelectRole::OnBack},           {"DeleteRole", &SelectRole::OnDeleteRole},
      {"EnterGame", &SelectRole::OnEnterGame}, {"ResetRole", &SelectRole::OnResetRole},
      {"QuiteGame", &SelectRole::OnQuitGame},
  };
  // A button missing from the layout is skipped, and its action is then not offered.
  for (const auto& [buttonName, handler] : buttons)
    if (auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(buttonName))) {
      button->AdjustPosToScreen(true, false);
      button->AddLButtonUpCB(WndEventCB(this, handler));
    }
  for (const char* decoration : {"GUI_1", "GUI_2", "GUI_3"})
    if (auto* image = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(decoration))) {
      image->SetCheckPoint(RDWnd2DImageCL::kHitRectangle);
      image->AdjustPosToScreen(true, false);
      image->SetAddBlend(1);
    }
  if (auto* back = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("BackPic"))) {
    const LogicalScreen screen = LogicalScreen::Get();
    back->SetEnableM(false);
    back->SetFitSize(1);
    back->SetSizeM(screen.width, screen.height);
  }

  // Stays up until CloseWaitBox, which OnRoleListError also calls.
  waitBox_ = new ProgressBarBox("ProgressBarBox", this);
  waitBox_->SetText(kWaitText);
  recoverList_ = nullptr;
}

SelectRole::~SelectRole() {
  RD_TRY
  UpdateActionAnim(true);
  // Forced, so the selected role's running pictures are rewound whatever frame they have reached.
  UpdateEffectAnim(true);
  // The children go after this body: they must not call back.
  if (recoverList_ != nullptr)
    recoverList_->ForgetOwner();
  recoverList_ = nullptr;
  waitBox_ = nullptr;
  roles_.clear();
  deletedRoles_.clear();
  RD_CATCH_IN_DESTRUCTOR("SelectRole::~SelectRole")
}

RDWnd2DImageCL* SelectRole::SlotImage(const char* format, int32_t slot) {
  return dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(SlotName(format, slot)));
}

void SelectRole::SetSlotText(const char* format, int32_t slot, const std::string& text) {
  if (RDWndBaseCL* wnd = TryFindChildM(SlotName(format, slot)))
    wnd->SetTextM(text);
}

// Changes the controls and not roles_, so the caller keeps the two in step.
void SelectRole::ShowRoleInSlot(int32_t slot, const RoleSummary& role) {
  RD_TRY
  SetSlotText("Player%dName", slot, std::string(role.roleName, strnlen(role.roleName, sizeof role.roleName)));
  SetSlotText("Player%dLevel", slot, std::to_string(static_cast<int32_t>(role.f4)));
  if (const char* job = JobText(role.f6))
    SetSlotText("Player%dJob", slot, job);
  if (RDWnd2DImageCL* picture = SlotImage("RoleImage%d", slot)) {
    picture->SetImageID(Tools::GetActionRoleImageID(role.f6, role.f9));
    picture->SetVisibleM(true);
  }
  // An occupied slot offers no creation; ClearSlot brings the button back.
  if (RDWndBaseCL* create = TryFindChildM(SlotName("CreateRole%d", slot)))
    create->SetVisibleM(false);
  RD_CATCH("SelectRole::ShowRoleInSlot")
}

void SelectRole::ClearSlot(int32_t slot) {
  RD_TRY
  for (const char* format : {"Player%dName", "Player%dLevel", "Player%dJob"})
    SetSlotText(format, slot, "");
  if (RDWndBaseCL* create = TryFindChildM(SlotName("CreateRole%d", slot)))
    create->SetVisibleM(true);
  if (RDWnd2DImageCL* effect = SlotImage("RoleEffect%d", slot))
    effect->SetImageID(0);
  if (RDWnd2DImageCL* picture = SlotImage("RoleImage%d", slot)) {
    picture->SetImageID(0);
    // The two flags belong to the selected slot, yet clearing any slot resets them. RedrawSlots
    // must therefore be followed by SelectSlot, as in OnRoleDeleted, for the selected role's
    // animation to be tracked again.
    actionPlaying_ = false;
    effectPlaying_ = false;
  }
  RD_CATCH("SelectRole::ClearSlot")
}

// Gives the chosen slot its action picture and effect and greys the other occupied slots. The
// index is stored even when no role stands there yet; the pictures and selectedRole_ are then left
// alone, and a later call with the same index completes the selection once the role has been
// added.
void SelectRole::SelectSlot(int32_t index) {
  RD_TRY
  const bool changed = index != selectedIndex_;
  selectedIndex_ = index;
  if (changed)
    Tools::GameStatusClearSelRoleSnd();
  if (index < 0 || static_cast<size_t>(index) >= roles_.size())
    return;
  for (int32_t i = 0; i < kSlotCount; ++i) {
    RDWnd2DImageCL* picture = SlotImage("RoleImage%d", i);
    RDWnd2DImageCL* effect = SlotImage("RoleEffect%d", i);
    if (picture == nullptr || effect == nullptr)
      continue;
    picture->SetGray(false);
    picture->SetAddBlend(0);
    if (static_cast<size_t>(i) >= roles_.size()) {
      picture->SetImageID(0);
      effect->SetImageID(0);
      continue;
    }
    const RoleSummary& role = roles_[static_cast<size_t>(i)];
    // A selected role in state 2, 3 or 4 gets the still picture, with no action, effect or sound.
    if (i == index && (IsRecoverable(role) || role.state == kStateHidden)) {
      picture->SetImageID(Tools::GetActionRoleImageID(role.f6, role.f9));
      actionPlaying_ = false;
      effectPlaying_ = false;
      effect->SetImageID(0);
    } else if (i == index) {
      // Kept before the flag is overwritten below; the sound depends on whether an action was
      // already running.
      const bool previous = actionPlaying_;
      const uint32_t action = Tools::GetActionEXRoleImageID(role.f6, role.f9);
      picture->SetImageID(action);
      // An action id equal to the grey picture's id is taken as no action to play, so the effect
      // is cleared and no sound starts.
      actionPlaying_ = action != Tools::GetGrayRoleImageID(role.f6, role.f9);
      if (actionPlaying_) {
        effect->SetImageID(Tools::GetRoleEffectImageID(role.f6, role.f9));
        // Clicking the role whose action is still running does not start the sound again. The
        // second condition covers an index stored before its role arrived, and a click after the
        // action has ended.
        if (changed || !previous)
          Tools::GameStatusSelectRoleSnd(role.f9, role.f6);
      } else {
        effect->SetImageID(0);
      }
      effectPlaying_ = actionPlaying_;
    } else {
      // Both are rewound while they still show their old images; after the ids below change, the
      // wrong texture would be found.
      RewindAnimationOf(picture);
      RewindAnimationOf(effect);
      effect->SetImageID(0);
      picture->SetImageID(Tools::GetGrayRoleImageID(role.f6, role.f9));
      picture->SetGray(true);
      picture->SetAddBlend(1);
    }
  }
  // A copy, so it stays valid when roles_ is changed. It is reached only with an index inside
  // roles_.
  selectedRole_ = roles_[static_cast<size_t>(index)];
  RD_CATCH("SelectRole::SelectSlot")
}

// Unforced, it waits for the last frame, then rewinds the texture and swaps the picture. The
// rewind comes first, while the image still shows the texture the counter belongs to.
void SelectRole::UpdateActionAnim(bool force) {
  RD_TRY
  RDWnd2DImageCL* picture = selectedIndex_ >= 0 ? SlotImage("RoleImage%d", selectedIndex_) : nullptr;
  IAnimTexture* anim = AnimationOf(picture);
  if (anim == nullptr)
    return;
  if (force || anim->GetFrameCounter() == anim->GetFrameCount() - 1) {
    anim->SetFrameCounter(0);
    const uint32_t id = picture->GetImageID();
    // Cuts the id down to its block of 100000 and steps back one block: 1230456 becomes 1200000
    // and then 1100000.
    picture->SetImageID(id / 100000 * 100000 - 100000);
    actionPlaying_ = false;
  }
  RD_CATCH("SelectRole::UpdateActionAnim")
}

void SelectRole::UpdateEffectAnim(bool force) {
  RD_TRY
  RDWnd2DImageCL* effect = selectedIndex_ >= 0 ? SlotImage("RoleEffect%d", selectedIndex_) : nullptr;
  IAnimTexture* anim = AnimationOf(effect);
  if (anim == nullptr)
    return;
  // Frames count from 0, so an effect of 12 frames ends at frame 11. Its image is then removed,
  // where the action's picture is replaced by another.
  if (force || anim->GetFrameCounter() >= anim->GetFrameCount() - 1) {
    anim->SetFrameCounter(0);
    effect->SetImageID(0);
    effectPlaying_ = false;
  }
  RD_CATCH("SelectRole::UpdateEffectAnim")
}

// The slot is the number of roles before the new one is appended, so it is shown first and stored
// after: with two roles held, the third goes to slot 2.
void SelectRole::AddRole(const RoleSummary& role) {
  RD_TRY
  ShowRoleInSlot(static_cast<int32_t>(roles_.size()), role);
  roles_.push_back(role);
  // -1 means no slot is remembered, and slot 0 is chosen. With 2 remembered and three roles added
  // to an empty list, the first two calls find no role at index 2 and the third selects it.
  const int32_t last = ClientEnvCL::Instance().lastSelectedRole;
  SelectSlot(last == -1 ? 0 : last);
  RD_CATCH("SelectRole::AddRole")
}

void SelectRole::AddDeletedRole(const RoleSummary& role) { deletedRoles_.push_back(role); }

// Drops the records alone; the slots, the selected role and an open recover list keep what they
// show until they are refreshed.
void SelectRole::ClearRoles() {
  roles_.clear();
  deletedRoles_.clear();
}

// An unknown id leaves the selection as it is.
void SelectRole::SelectRoleById(uint64_t roleId) {
  RD_TRY
  for (size_t i = 0; i < roles_.size(); ++i)
    if (roles_[i].roleId == roleId) {
      SelectSlot(static_cast<int32_t>(i));
      return;
    }
  RD_CATCH("SelectRole::SelectRoleById")
}

// The pointer leads into deletedRoles_ and holds until that list next changes, so use it at once
// and do not store it.
const RoleSummary* SelectRole::FindDeletedRole(uint64_t roleId) const {
  for (const RoleSummary& role : deletedRoles_)
    if (role.roleId == roleId)
      return &role;
  return nullptr;
}

void SelectRole::RedrawSlots() {
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    if (static_cast<size_t>(slot) < roles_.size())
      ShowRoleInSlot(slot, roles_[static_cast<size_t>(slot)]);
    else
      ClearSlot(slot);
  }
}

void SelectRole::OnRoleDeleted(uint64_t roleId) {
  RD_TRY
  int32_t at = 0;
  const auto found =
      std::find_if(roles_.begin(), roles_.end(), [roleId](const RoleSummary& role) { return role.roleId == roleId; });
  if (found != roles_.end()) {
    at = static_cast<int32_t>(found - roles_.begin());
    // Keeps a role already among the deleted ones from being entered twice. The copy is made
    // before the erase below, which ends the iterator's validity.
    if (FindDeletedRole(roleId) == nullptr)
      deletedRoles_.push_back(*found);
    roles_.erase(found);
    if (recoverList_ != nullptr)
      recoverList_->FillList(deletedRoles_);
  }
  // The roles behind the erased one have moved up a slot, so all slots are drawn again.
  RedrawSlots();
  // Must come before SelectSlot: when no role is left, that call returns early and would leave the
  // deleted role selected for entering.
  selectedRole_.roleId = 0;
  // Selects the role that moved into the freed slot, else the first. Of three roles, deleting
  // index 1 selects the former third one; deleting index 2 goes back to 0.
  SelectSlot(static_cast<size_t>(at) < roles_.size() ? at : 0);
  RD_CATCH("SelectRole::OnRoleDeleted")
}

void SelectRole::OnRoleRecovered(uint64_t roleId) {
  RD_TRY
  RoleSummary recovered{};
  const auto found = std::find_if(deletedRoles_.begin(), deletedRoles_.end(),
                                  [roleId](const RoleSummary& role) { return role.roleId == roleId; });
  if (found != deletedRoles_.end()) {
    // Copied before the erase; an id not found leaves recovered.roleId at 0, and no role is added.
    recovered = *found;
    deletedRoles_.erase(found);
  }
  if (recovered.roleId != 0 && roles_.size() < kSlotCount) {
    // Without the reset SelectSlot would still show it as a deleted role, with no action or
    // effect.
    recovered.state = 0;
    AddRole(recovered);
  }
  if (recoverList_ != nullptr)
    recoverList_->FillList(deletedRoles_);
  RD_CATCH("SelectRole::OnRoleRecovered")
}

void SelectRole::CloseWaitBox() {
  RD_TRY
  if (waitBox_ != nullptr) {
    ProgressBarBox* box = waitBox_;
    // Cleared before the box is closed, so a further call finds null and does nothing.
    waitBox_ = nullptr;
    box->CloseM();
  }
  RD_CATCH("SelectRole::CloseWaitBox")
}

void SelectRole::OnRoleListError(const std::string& text) {
  RD_TRY
  CloseWaitBox();
  Tools::ShowErroeMessageBox(text);
  RD_CATCH("SelectRole::OnRoleListError")
}

void SelectRole::ForgetRecoverList(RecoverRoleList* list) {
  // The comparison matters because a list reports both on CloseM and on destruction: by the second
  // report a newer list may be open, and its pointer must stay.
  if (recoverList_ == list)
    recoverList_ = nullptr;
}

void SelectRole::OnRoleImage(EventDataD event) {
  RD_TRY
  if (auto* picture = dynamic_cast<RDWnd2DImageCL*>(event.sender))
    SelectSlot(picture->GetParam());
  RD_CATCH("SelectRole::OnRoleImage")
}

void SelectRole::OnEnterGame(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  ClientEnvCL& env = ClientEnvCL::Instance();
  if (selectedRole_.roleId != 0) {
    // AddRole reads this slot back to select the same role when the list is built again.
    env.lastSelectedRole = selectedIndex_;
    // One request at a time: while the flag is set, another click sends nothing.
    if (env.enterRequestPending == 0) {
      CClientGS::EnterGSReq request{};
      request.entryKind = 0;
      request.roleId = selectedRole_.roleId;
      request.value = 0;
      CNetMgr::GetInstance()->SendPkg(&request);
      // Starts the time limit that UpDatedataM checks.
      enterTime_ = GetLogicClock();
      env.enterRequestPending = 1;
    }
  } else if (roles_.empty()) {
    // Shown when the account has no role in a slot; with roles present but none selected the click
    // does nothing.
    auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, MessageBoxCL::kOkOnly);
    box->SetMessageText("请创建角色后再开始游戏!");
  }
  RD_CATCH("SelectRole::OnEnterGame")
}

void SelectRole::OnDeleteRole(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || selectedRole_.roleId == 0)
    return;
  auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, MessageBoxCL::kOkCancel);
  const std::string name(selectedRole_.roleName, strnlen(selectedRole_.roleName, sizeof selectedRole_.roleName));
  box->SetMessageText("请确认是否删除角色 “" + name + "” ?");
  // Both buttons lead to the same handler, which tells them apart by the event's p1.
  box->AddMsgBoxOKCB(WndEventCB(this, &SelectRole::OnDeleteConfirm));
  box->AddMsgBoxCancelCB(WndEventCB(this, &SelectRole::OnDeleteConfirm));
  RD_CATCH("SelectRole::OnDeleteRole")
}

void SelectRole::OnDeleteConfirm(EventDataD event) {
  // p1 is 0 for a refusal. The role is read when the box is answered, not when it opened, so the
  // id is tested again.
  RD_TRY
  if (event.p1 == 0 || selectedRole_.roleId == 0)
    return;
  CClientDB::DeleteRoleReq request{};
  request.roleId = selectedRole_.roleId;
  // The slot keeps the role until OnRoleDeleted is called.
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("SelectRole::OnDeleteConfirm")
}

void SelectRole::OnResetRole(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // An open list is refilled instead of a second being created; a closed one has set the pointer
  // to null through ForgetRecoverList.
  if (recoverList_ == nullptr)
    recoverList_ = new RecoverRoleList("RecoverRoleList", this);
  recoverList_->FillList(deletedRoles_);
  RD_CATCH("SelectRole::OnResetRole")
}

void SelectRole::OnCreateRole(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || roles_.size() >= kSlotCount)
    return;
  Tools::GameStatusClearSelRoleSnd();
  GUIFormManager* forms = GUIFormManager::GetInstance();
  // This window is closed first, so nothing after this call may use its members; the form manager
  // is held in a local for that reason.
  forms->CloseSelectRole();
  forms->ShowCreateRole();
  RD_CATCH("SelectRole::OnCreateRole")
}

void SelectRole::OnBack(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // Cleared before the deliberate disconnect below, as the timeout in UpDatedataM also does.
  ClientEnvCL::Instance().autoReconnect = 0;
  CNetMgr* net = CNetMgr::GetInstance();
  // Copies: the session that holds them goes first.
  const std::string address = net->GetServerAddress();
  const uint32_t port = net->GetServerPort();
  const uint32_t serverId = net->GetServerId();
  net->Disconnect(nullptr);
  net->Run();
  net->SetMode(1);
  net->ConnectToServer(address, static_cast<uint16_t>(port));
  // ConnectToServer is given no server id, so the id saved above is put back here together with
  // the address and port.
  net->SetServerAddress(address, static_cast<int>(port), static_cast<int>(serverId));
  net->Run();
  GUIFormManager* forms = GUIFormManager::GetInstance();
  // The new connection is requested before the windows change over, and no member is used once
  // this one is closed.
  forms->CloseSelectRole();
  forms->ShowLoginGUI();
  RD_CATCH("SelectRole::OnBack")
}

void SelectRole::OnQuitGame(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  CNetMgr* net = CNetMgr::GetInstance();
  net->Disconnect(nullptr);
  net->Run();
  // The connection is ended first; the destroy message is posted, so this handler can finish
  // before the window acts on it.
  if (Wnd::MainWindow* window = Wnd::ActiveWindow())
    window->PostMessage(Wnd::kMsgDestroy, 0, 0);
  RD_CATCH("SelectRole::OnQuitGame")
}

void SelectRole::UpDatedataM() {
  RD_TRY
  ClientEnvCL& env = ClientEnvCL::Instance();
  // The server answered (whatever it said): nothing left to time out.
  if (enterTime_ != 0 && env.enterRequestPending == 0)
    enterTime_ = 0;
  // enterTime_ is 0 while no request is being timed, and it is cleared on expiry so the message
  // box appears once.
  if (enterTime_ != 0 && GetLogicClock() - enterTime_ > kEnterTimeoutMs) {
    enterTime_ = 0;
    // Releases the flag, so the button is enabled again below and a later click can send a new
    // request.
    env.enterRequestPending = 0;
    env.mapLoaded = 0;
    env.autoReconnect = 0;
    CNetMgr::GetInstance()->Disconnect(nullptr);
    auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, MessageBoxCL::kOkOnly);
    box->SetMessageText("进入场景超时");
    box->SetTypeAndData(2, nullptr);
  }
  if (RDWndBaseCL* enter = TryFindChildM("EnterGame")) {
    // The button follows the pending flag, whoever clears it; it is enabled again only when found
    // disabled.
    if (env.enterRequestPending != 0)
      enter->SetEnableM(false);
    else if (!enter->IsEnableM())
      enter->SetEnableM(true);
  }
  // The flags spare the texture lookup when nothing is playing; the calls are unforced, so a
  // running animation goes on to its last frame.
  if (effectPlaying_)
    UpdateEffectAnim(false);
  if (actionPlaying_)
    UpdateActionAnim(false);
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("SelectRole::UpDatedataM")
}

void SelectRole::CloseM() {
  RDWnd2DBaseCL::CloseM();
  // Stops the selection sound on any close of the window, not just on the way to role creation.
  Tools::GameStatusClearSelRoleSnd();
}
