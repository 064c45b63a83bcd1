/*
 * Fills the local player's corner panel from the scene's player, which is fetched anew on each
 * call. UpdataRoleInfo sets name, face and level, and UpdataRoleProperty sets the bars and the
 * level; the constructor runs both once, after registering the panel as a role property observer.
 * UpDatedataM instead polls: it matches the buff icons to the player's buff list and passes the
 * attack mode on to the button. An appearance buff can override name, face and level through its
 * Avatar row.
 */
#include "Game/GUI/Hud/PlayerHeaderInfo.h"

#include <algorithm>
#include <cstdio>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Tools.h"
#include "Game/GUI/Hud/AttackMode.h"
#include "Game/GUI/Hud/BuffInfo.h"
#include "Game/GUI/Hud/HudPanelLayout.h"
#include "Game/GUI/Items/ObserverMgr.h"
#include "Game/GUI/RoleAttributeIds.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RoleRecords.h"
#include "data/Table/SkillRecords.h"

namespace {

using namespace RoleAttributeIds;

constexpr uint32_t kHeaderTextStyle = 0x400000;
constexpr int32_t kModeCount = 7;

// What the button shows and the system line says for one mode: firstText is for the first mode
// seen, changeText for a later change, image for the button.
struct ModeLook {
  const char* firstText;
  const char* changeText;
  uint32_t image;
};
// The index is the attack mode's value, so the order of the rows must not change, and a new mode
// needs both a row and a higher kModeCount.
constexpr ModeLook kModeLooks[kModeCount] = {
    {"当前攻击模式：全体模式", "[攻击模式:全体模式]", 1900340208},
    {"当前攻击模式：和平模式", "[攻击模式:和平模式]", 1900340204},
    {"当前攻击模式：组队模式", "[攻击模式:组队模式]", 1900340200},
    {"当前攻击模式：行会模式", "[攻击模式:行会模式]", 1900340216},
    {"当前攻击模式：善恶模式", "[攻击模式:善恶模式]", 1900340212},
    {"当前攻击模式：联盟模式", "[攻击模式:联盟模式]", 1900340220},
    {"当前攻击模式：阵营模式", "[攻击模式:阵营模式]", 1900340228},
};
constexpr const char* kAttackModeHint = "[按CTRL+H更改攻击模式]";

RDSmartPtr<CPlayerSelf> LocalPlayer() {
  GameSence* scene = GameSence::Instance();
  return scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
}

// The Avatar row of the player's appearance buff; null without one, without
// the table or for an id it lacks.
const AvatarRecord* AppearanceRow(const CPlayerSelf& self) {
  if (!self.HasAvatarBuff())
    return nullptr;
  const DBTable* table = CDBManager::Instance()->GetAvatarTable();
  return table != nullptr ? table->FindByKey<AvatarRecord>(self.GetAvatarBuffID()) : nullptr;
}

// The filled part of a bar, 0 to 1; a maximum of 0 leaves it empty.
float BarRate(int32_t value, int32_t maximum) {
  if (maximum <= 0)
    return 0.0f;
  // The casts come before the division, since 30 / 120 in integers would be 0 instead of 0.25. The
  // clamp holds a value above the maximum at 1 and a negative one at 0.
  return std::clamp(float(value) / float(maximum), 0.0f, 1.0f);
}

} // namespace

PlayerHeaderInfo::PlayerHeaderInfo(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  RD_TRY
  ObserverMgr::GetInstance()->AddRolePropertyObsever(this);
  LoadHudPanelLayout(this, name);
  CalSize();
  name_ = dynamic_cast<RDWnd2DEditCL*>(Child("PlayerName"));
  level_ = dynamic_cast<RDWnd2DEditCL*>(Child("PlayerLevel"));
  // Both fields only display text, so they take neither messages nor input. A field the layout
  // lacks is skipped.
  for (RDWnd2DEditCL* edit : {name_, level_}) {
    if (edit == nullptr)
      continue;
    edit->SetMsgEnableM(0);
    edit->SetEnableM(false);
    edit->AddStyleM(kHeaderTextStyle);
  }
  attackButton_ = dynamic_cast<RDWnd2DButtonCL*>(Child("AttackModeBtn"));
  if (attackButton_ != nullptr)
    attackButton_->AddLButtonUpCB(WndEventCB(this, &PlayerHeaderInfo::AttacModel_OnLButtonUp));
  face_ = dynamic_cast<RDWnd2DImageCL*>(Child("HeaderImage"));
  hp_ = dynamic_cast<RDWnd2DImageCL*>(Child("PlayerHP"));
  mp_ = dynamic_cast<RDWnd2DImageCL*>(Child("PlayerMP"));
  for (const char* still : {"GUI_2", "HeaderImage", "PlayerHP", "PlayerMP"})
    if (RDWnd2DBaseCL* child = Child(still))
      child->SetMsgEnableM(0);
  // Both calls use the child pointers found above, so they must come after the lookups. Without a
  // local player they leave the panel as the layout made it.
  UpdataRoleInfo();
  UpdataRoleProperty();
  RD_CATCH("PlayerHeaderInfo::PlayerHeaderInfo")
}

// The observer manager was given this panel's address in the constructor; without the removal it
// would be left with a pointer to a destroyed window.
PlayerHeaderInfo::~PlayerHeaderInfo() {
  RD_TRY
  ObserverMgr::GetInstance()->RemoveRolePropertyObsever(this);
  RD_CATCH_IN_DESTRUCTOR("PlayerHeaderInfo::~PlayerHeaderInfo")
}

// Null when there is no child of that name or it is not an RDWnd2DBaseCL.
RDWnd2DBaseCL* PlayerHeaderInfo::Child(const char* name) { return dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(name)); }

bool PlayerHeaderInfo::DrawM(ICanvas* canvas) {
  RD_TRY
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("PlayerHeaderInfo::DrawM")
}

bool PlayerHeaderInfo::PtInWindowM(int32_t, int32_t) {
  // The corner's own area lets clicks through to the scene.
  return false;
}

// An own level of 35 is shown as 60 under an appearance whose ChangeLevel is 60, and stays 35 when
// ChangeLevel is 0 or there is no row.
int32_t PlayerHeaderInfo::ShownLevel(int32_t ownLevel) {
  RDSmartPtr<CPlayerSelf> self = LocalPlayer();
  const AvatarRecord* look = self ? AppearanceRow(*self) : nullptr;
  return look != nullptr && look->ChangeLevel != 0 ? int32_t(look->ChangeLevel) : ownLevel;
}

void PlayerHeaderInfo::UpdataRoleInfo() {
  RD_TRY
  RDSmartPtr<CPlayerSelf> self = LocalPlayer();
  // The name field guards the whole method: without it, face and level are not refreshed here
  // either.
  if (name_ == nullptr || !self || self->GetProperty() == nullptr)
    return;
  const SRoleProp& prop = self->GetProperty()->GetProp();
  const AvatarRecord* look = AppearanceRow(*self);
  // The row's name needs both flags. Unlike on the target's portrait, a NameShow of 0 does not
  // blank the name: the player's own is shown.
  if (look != nullptr && look->NameShow != 0 && look->ModifyName != 0)
    name_->SetTextM(look->Name);
  else
    name_->SetTextM(self->GetRoleName());
  if (face_ != nullptr) {
    uint32_t image = 0;
    if (look != nullptr && look->ModifyHead != 0)
      image = uint32_t(look->Head);
    else
      image = prop.headPortrait + (prop.sex == 1 ? kMaleFaces : kFemaleFaces);
    face_->SetFitSize(1);
    face_->SetImageID(image);
  }
  if (level_ != nullptr)
    level_->SetInt(look != nullptr && look->ChangeLevel != 0 ? int32_t(look->ChangeLevel)
                                                             : prop.attributes[kAttrLevel]);
  RD_CATCH("PlayerHeaderInfo::UpdataRoleInfo")
}

void PlayerHeaderInfo::UpdataRoleProperty() {
  RD_TRY
  RDSmartPtr<CPlayerSelf> self = LocalPlayer();
  if (!self || self->GetProperty() == nullptr)
    return;
  const int32_t* a = self->GetProperty()->GetProp().attributes;
  if (hp_ != nullptr)
    hp_->SetShowRate(0.0f, BarRate(a[kAttrHp], a[kAttrMaxHp]), 0.0f, 1.0f);
  if (mp_ != nullptr)
    mp_->SetShowRate(0.0f, BarRate(a[kAttrMp], a[kAttrMaxMp]), 0.0f, 1.0f);
  // The level goes through ShownLevel so that a change of properties does not overwrite an
  // appearance's level with the real one.
  if (level_ != nullptr)
    level_->SetInt(ShownLevel(a[kAttrLevel]));
  RD_CATCH("PlayerHeaderInfo::UpdataRoleProperty")
}

BuffInfo* PlayerHeaderInfo::GetBuffIcon(int32_t index) const {
  if (index < 0 || index >= kMaxBuffIcons)
    return nullptr;
  // An icon someone else closed and released is no icon of this slot.
  return icons_[index] != nullptr && RDWndBaseCL::FromHandle(iconHandles_[index]) == icons_[index] ? icons_[index]
                                                                                                   : nullptr;
}

// Works in three passes: mark each living icon unused, mark again those a shown buff needs, then
// close the rest. Without a local player or a buff table the second pass is skipped, so all icons
// are closed.
void PlayerHeaderInfo::UpDatedataM() {
  RD_TRY
  for (int32_t i = 0; i < kMaxBuffIcons; ++i) {
    // This clears the pointers of icons released elsewhere, so the passes below only touch living
    // ones.
    icons_[i] = GetBuffIcon(i);
    if (icons_[i] != nullptr)
      icons_[i]->SetInUse(0);
  }
  RDSmartPtr<CPlayerSelf> self = LocalPlayer();
  const DBTable* buffs = CDBManager::Instance()->GetBuffTable();
  if (self && buffs != nullptr) {
    int32_t used = 0;
    for (const RoleBuffEntry& entry : self->GetBuffList()) {
      if (used >= kMaxBuffIcons)
        break;
      // The low 16 bits of the first word are the buff's id in the table: 0x00030041 gives 0x41,
      // which is 65.
      const BuffRecord* row = buffs->FindByKey<BuffRecord>(entry.words[0] & 0xFFFFu);
      if (row == nullptr || row->ClientShow == 0)
        continue;
      // Slots are counted over shown buffs only, so hidden ones leave no gap. When an earlier buff
      // ends, the later ones move down a slot on the next update and the last icon closes.
      const int32_t j = used++;
      if (icons_[j] == nullptr) {
        char iconName[16];
        std::snprintf(iconName, sizeof iconName, "BuffInfo%d", j);
        try {
          icons_[j] = new BuffInfo(iconName, this);
        } catch (...) {
          // The break leaves the loop over the buffs, so the remaining ones get no icon in this
          // update. The slot is still null, because the assignment never happened, and is tried
          // again next time.
          break; // the icon's layout is missing: the toolkit has said so
        }
        iconHandles_[j] = icons_[j]->GetHandle();
        // The remainder gives the column and the quotient the row: with 8 icons a row, slot 10
        // would stand in column 2 of row 1, both counted from 0.
        icons_[j]->SetPosM(kIconLeft + kIconStepX * (j % kIconsPerRow), kIconTop + kIconStepY * (j / kIconsPerRow));
      }
      icons_[j]->SetInUse(1);
      icons_[j]->SetBuff(entry, row);
      icons_[j]->SetCanCancel(row->CanCancel);
      icons_[j]->SetMouseEnable(row->CanCancel);
    }
  }
  if (self && self->GetProperty() != nullptr)
    SetAttackMode(self->GetProperty()->GetProp().attributes[SRoleProp::kAttackModeAttribute]);
  for (int32_t i = 0; i < kMaxBuffIcons; ++i) {
    if (icons_[i] == nullptr || icons_[i]->GetInUse() != 0)
      continue;
    // The slot is emptied along with the close, so a later buff gets a new icon instead of one
    // that is closing.
    icons_[i]->CloseM();
    icons_[i] = nullptr;
    iconHandles_[i] = 0;
  }
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("PlayerHeaderInfo::UpDatedataM")
}

// An attackMode_ of -1 means that no mode has been seen yet. If mode 2 comes first, its firstText
// and the key hint are posted; a change to 3 then posts only the changeText of row 3. A mode
// outside the table is remembered but posts no mode text and keeps the button's image.
void PlayerHeaderInfo::SetAttackMode(int32_t mode) {
  RD_TRY
  if (attackButton_ == nullptr)
    return;
  const bool known = mode >= 0 && mode < kModeCount;
  if (mode != attackMode_) {
    if (attackMode_ == -1) {
      if (known)
        Tools::AddTempSystemInfo(kModeLooks[mode].firstText, kAttackModeColour, 0);
      Tools::AddTempSystemInfo(kAttackModeHint, kAttackModeColour, 0);
    } else if (known) {
      Tools::AddTempSystemInfo(kModeLooks[mode].changeText, kAttackModeColour, 0);
    }
    // Remembering the mode keeps the lines from being posted again on each update.
    attackMode_ = mode;
  }
  // This is checked outside the change test, so a button whose image was changed by other means is
  // put right on the next call.
  if (known && attackButton_->GetImageID() != kModeLooks[mode].image)
    attackButton_->SetImageID(kModeLooks[mode].image);
  RD_CATCH("PlayerHeaderInfo::SetAttackMode")
}

AttackMode* PlayerHeaderInfo::FindAttackMode() {
  // A menu closed but not yet released counts as none.
  auto* menu = dynamic_cast<AttackMode*>(TryFindChildM("AttackMode"));
  return menu != nullptr && menu->IsAliveM() ? menu : nullptr;
}

void PlayerHeaderInfo::AttacModel_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  if (AttackMode* menu = FindAttackMode()) {
    menu->CloseM();
    return;
  }
  try {
    // The menu is made as a child named "AttackMode", which is how FindAttackMode finds it on the
    // next click and closes it instead of opening a second one.
    auto* menu = new AttackMode("AttackMode", this);
    menu->SetPosM(kMenuX, kMenuY);
  } catch (...) {
    // The layout is missing: the toolkit has said so already.
  }
  RD_CATCH("PlayerHeaderInfo::AttacModel_OnLButtonUp")
}
