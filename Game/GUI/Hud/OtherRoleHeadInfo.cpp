/*
 * Shows the selected role's portrait by polling: the panel keeps only the target's id, and each
 * update looks the role up in the scene again, so no role pointer outlives a call. An appearance
 * buff on the target can replace its name, face and level through a row of the Avatar table. A
 * right click hands the id on to a separate popup menu, which finds the role once more before it
 * acts. The menu is not a child of the panel, so the panel tracks it by pointer and handle and
 * releases it in its destructor.
 */
#include "Game/GUI/Hud/OtherRoleHeadInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/Clipboard.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/Hud/PlayerHeaderInfo.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Social/NameMenuActions.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/StateSeam.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CMonster.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RoleRecords.h"

namespace {

constexpr uint32_t kTargetTextStyle = 0x400000;
constexpr int kTargetAttrLevel = 0;
constexpr int32_t kTargetBuffSets = 5;
constexpr uint64_t kIdKindMask = 0xF000000000000000ull;

struct TargetItem {
  int32_t id;
  const char* text;
};
// The ids are the case numbers in RunItem, so an id and its case must change together. With fewer
// rows than kItemCount the remaining entries would be zero-filled, with id 0 and a null text.
constexpr TargetItem kTargetItems[OtherHeaderMenu::kItemCount] = {
    {0, "查看资料"}, {1, "发送密语"},     {2, "交  易"},       {3, "邀请入队"}, {4, "跟  随"},
    {5, "加为好友"}, {6, "邀请加入行会"}, {7, "加入仇人列表"}, {8, "复制姓名"},
};

// Id 0 stands for no target and gives a null pointer, as does a missing scene.
RDSmartPtr<RoleCL> TargetRole(uint64_t id) {
  GameSence* scene = GameSence::Instance();
  return scene != nullptr && id != 0 ? scene->GetRoleByID(id) : RDSmartPtr<RoleCL>();
}

// Null means the role's own looks apply: it has no appearance buff, the table is missing, or the
// table has no row for the buff's id.
const AvatarRecord* TargetAppearance(const RoleCL& role) {
  if (!role.HasAvatarBuff())
    return nullptr;
  const DBTable* table = CDBManager::Instance()->GetAvatarTable();
  return table != nullptr ? table->FindByKey<AvatarRecord>(role.GetAvatarBuffID()) : nullptr;
}

// The name field of the role's property record.
std::string TargetName(const RoleCL& role) {
  const CRoleProperty* property = role.GetProperty();
  if (property == nullptr)
    return {};
  const char* name = property->GetProp().name;
  // The length is bounded by the field's size, so a name that fills the field without a
  // terminating 0 is not read past its end.
  return std::string(name, strnlen(name, SRoleProp::kNameSize));
}

// With an appearance: empty when its first show-name flag is 0, the own name
// when only that one is set, its name when both are.
std::string TargetShownName(const AvatarRecord* look, const std::string& own) {
  if (look == nullptr)
    return own;
  if (look->NameShow == 0)
    return {};
  return look->ModifyName != 0 ? std::string(look->Name) : own;
}

} // namespace

OtherHeaderMenu::OtherHeaderMenu(const std::string& name) : RDWnd2DPopupMenuCL(name, nullptr) {
  for (const TargetItem& item : kTargetItems)
    AddItem(item.id, item.text, 0, -1, kItemImage);
  SetEventHandler1800(WndEventCB(this, &OtherHeaderMenu::OnMenuItem));
}

// The id given to AddItem comes back as the event's p1.
void OtherHeaderMenu::OnMenuItem(EventDataD event) { RunItem(int32_t(event.p1)); }

// The role is looked up when the item is chosen, not when the menu opens, because the target may
// have left the scene in between. In that case, or when the target is not a player, nothing is
// done.
void OtherHeaderMenu::RunItem(int32_t item) {
  RD_TRY
  RDSmartPtr<RoleCL> role = TargetRole(targetId);
  if (!role || role->GetRoleType() != kRoleTypePlayer)
    return;
  // This is the name from the property record, not the shown one: an appearance may hide or
  // replace the name on the panel, and the actions below must still reach the player.
  const std::string name = TargetName(*role);
  switch (item) {
  case 0: NameMenuActions::ViewDetails(name); break;
  case 1: NameMenuActions::Whisper(name); break;
  case 2: Seams::State().CTradeP2PDataMgr_RequestTrade(targetId); break;
  case 3: NameMenuActions::InviteToTeam(name); break;
  case 4:
    if (GameSence* scene = GameSence::Instance())
      if (RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf())
        self->SetFollowPlayerID(targetId);
    break;
  case 5: NameMenuActions::AddFriend(name); break;
  case 6: NameMenuActions::InviteToFamily(name); break;
  case 7: NameMenuActions::BlackList(name); break;
  case 8: NameMenuActions::CopyName(name); break;
  default: break;
  }
  RD_CATCH("OtherHeaderMenu::RunItem")
}

OtherRoleHeadInfo::OtherRoleHeadInfo(const std::string& name) : BubbleImageWindow(name, RDGetDeskTop()) {
  RD_TRY
  LoadLayout(name);
  CalSize();
  KeepLayoutSize();
  // Centring needs the size settled by the calls above. On a screen 1024 wide, a panel 224 wide
  // stands at x = 400.
  SetPosM((LogicalScreen::Get().width - GetSizeM().width) / 2, 0);
  // A control that is missing or of another type leaves a null pointer here, so each use of these
  // members checks for null first.
  level_ = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("Level"));
  name_ = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("RoleName"));
  if (level_ != nullptr) {
    level_->SetMsgEnableM(0);
    level_->SetEnableM(false);
    level_->AddStyleM(kTargetTextStyle);
  }
  if (name_ != nullptr) {
    name_->SetMsgEnableM(0);
    name_->SetEnableM(false);
  }
  face_ = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("HeaderImage"));
  if (face_ != nullptr) {
    face_->SetCheckPoint(0);
    face_->SetFitSize(1);
    face_->AddRButtonUpCB(WndEventCB(this, &OtherRoleHeadInfo::OnHeaderRBtn));
  }
  hp_ = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("RoleHP"));
  if (hp_ != nullptr)
    hp_->SetMsgEnableM(0);
  for (int32_t i = 0; i < kTargetBuffSets; ++i) {
    char control[16];
    std::snprintf(control, sizeof control, "Buff%d", i);
    if (auto* buff = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(control))) {
      buff->SetMsgEnableM(0);
      buff->SetVisibleM(false);
      buff->SetFitSize(1);
      buff->SetParam(uint32_t(i));
    }
    // Each entry is itself the format, giving Count0 to Count4 and Time0 to Time4; the 16-byte
    // buffer holds the longest with its terminator.
    for (const char* kind : {"Count%d", "Time%d"}) {
      std::snprintf(control, sizeof control, kind, i);
      if (RDWndBaseCL* text = TryFindChildM(control)) {
        text->SetMsgEnableM(0);
        text->SetEnableM(false);
        text->SetVisibleM(false);
        text->SetParam(uint32_t(i));
        text->AddStyleM(kTargetTextStyle);
      }
    }
  }
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  menu_ = new OtherHeaderMenu("OtherHeaderMenu");
  menu_->SetVisibleM(false);
  // The handle is kept beside the pointer so that GetMenu can tell whether the menu still exists.
  menuHandle_ = menu_->GetHandle();
  RD_CATCH("OtherRoleHeadInfo::OtherRoleHeadInfo")
}

OtherRoleHeadInfo::~OtherRoleHeadInfo() {
  RD_TRY
  if (OtherHeaderMenu* menu = GetMenu())
    menu->ReleaseWhenIdle();
  menu_ = nullptr;
  // Only the window with the form's name occupies the manager's slot; a panel made under another
  // name must not clear it.
  if (GetNameM() == kFormName)
    GUIFormManager::GetInstance()->ClearOtherRoleHeadInfo();
  RD_CATCH_IN_DESTRUCTOR("OtherRoleHeadInfo::~OtherRoleHeadInfo")
}

// The stored pointer is only compared, not followed, until the handle lookup confirms it. A menu
// that has gone in the meantime gives null instead of a dangling pointer.
OtherHeaderMenu* OtherRoleHeadInfo::GetMenu() const {
  return menu_ != nullptr && RDWndBaseCL::FromHandle(menuHandle_) == menu_ ? menu_ : nullptr;
}

bool OtherRoleHeadInfo::DrawM(ICanvas* canvas) {
  RD_TRY
  if (!IsAliveM())
    return false;
  return BubbleImageWindow::DrawM(canvas);
  RD_CATCH("OtherRoleHeadInfo::DrawM")
}

// The form held by the manager is closed through the manager; a panel with another name closes
// itself directly.
void OtherRoleHeadInfo::CloseSelf() {
  if (GetNameM() == kFormName)
    GUIFormManager::GetInstance()->CloseOtherRoleHeadInfo();
  else
    CloseM();
}

void OtherRoleHeadInfo::UpDatedataM() {
  RD_TRY
  if (!IsAliveM())
    return;
  RDSmartPtr<RoleCL> role = TargetRole(targetId_);
  if (!role || role->IsAlive() == 0 || role->GetProperty() == nullptr) {
    CloseSelf();
    return;
  }
  const SRoleProp& prop = role->GetProperty()->GetProp();
  const AvatarRecord* look = TargetAppearance(*role);
  std::string name;
  // These defaults stand for a role that is neither player nor monster, or a monster without a
  // table row: the name becomes empty, level -1 is passed on, and face -1 leaves the old picture.
  // The face is 64 bits wide so that an unsigned 32-bit picture id cannot turn into -1.
  int32_t level = -1;
  int64_t face = -1;
  if (role->GetRoleType() == kRoleTypePlayer) {
    name = TargetShownName(look, TargetName(*role));
    if (look != nullptr && look->ModifyHead != 0)
      face = look->Head;
    else
      face = prop.headPortrait + (prop.sex == 1 ? PlayerHeaderInfo::kMaleFaces : PlayerHeaderInfo::kFemaleFaces);
    // A ChangeLevel of 0 means that the appearance leaves the level alone.
    level = look != nullptr && look->ChangeLevel != 0 ? int32_t(look->ChangeLevel) : prop.attributes[kTargetAttrLevel];
  } else if (role->GetRoleType() == kRoleTypeMonster) {
    const DBTable* monsters = CDBManager::Instance()->GetMonsterTable();
    auto* monster = dynamic_cast<CMonster*>(role.get());
    const MonsterRecord* row = monsters != nullptr && monster != nullptr
                                   ? monsters->FindByKey<MonsterRecord>(monster->GetMonsterID())
                                   : nullptr;
    if (row != nullptr) {
      // Without an appearance the monster's name comes from its table row. With one, the name
      // flags decide, and the own name they may fall back to is the property record's, not the
      // row's.
      name = look != nullptr ? TargetShownName(look, TargetName(*role)) : std::string(row->Name);
      face = look != nullptr && look->ModifyHead != 0 ? look->Head : row->Head;
      level = look != nullptr && look->ChangeLevel != 0 ? int32_t(look->ChangeLevel) : row->Level;
    }
  }
  if (level_ != nullptr)
    level_->SetInt(level);
  // Text and picture are set only when they differ, as this runs on every update.
  if (name_ != nullptr && name_->GetTextM() != name)
    name_->SetTextM(name);
  // A maximum of 0 skips the division and leaves the bar as it was. 150 of 600 health fills 0.25
  // of it; health above the maximum is held at 1.
  if (hp_ != nullptr && prop.maxHealth != 0)
    hp_->SetShowRate(0.0f, std::clamp(float(prop.health) / float(prop.maxHealth), 0.0f, 1.0f), 0.0f, 1.0f);
  if (face_ != nullptr && face != -1 && face_->GetImageID() != uint32_t(face))
    face_->SetImageID(uint32_t(face));
  BubbleImageWindow::UpDatedataM();
  RD_CATCH("OtherRoleHeadInfo::UpDatedataM")
}

// The mask lets through only ids whose top four bits are 0: 0x1000000000000005 leaves
// 0x1000000000000000 and opens nothing.
void OtherRoleHeadInfo::OnHeaderRBtn(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || targetId_ == 0 || (targetId_ & kIdKindMask) != 0)
    return;
  RDSmartPtr<RoleCL> role = TargetRole(targetId_);
  if (!role)
    return;
  const AvatarRecord* look = TargetAppearance(*role);
  if (look != nullptr && look->RightClikMenuShow == 0)
    return;
  if (OtherHeaderMenu* menu = GetMenu()) {
    // The menu gets its own copy of the id, so its actions stay with the role that was clicked
    // even if SetTarget changes the panel's target while the menu is open.
    menu->targetId = targetId_;
    menu->ShowPopupMenu(true);
  }
  RD_CATCH("OtherRoleHeadInfo::OnHeaderRBtn")
}
