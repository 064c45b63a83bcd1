/*
 * Shows one team member's level, name, face, health and buffs. UpDatedataM reads the live role
 * while it is in the scene and falls back to the team store's record otherwise, writing to
 * controls only when a value has changed. The constructor swaps two layout images for
 * TeamHeadImage, which drops out of hit tests after handling a mouse move. Buff icons are windows
 * of their own, so their pointers are checked against stored handles before use.
 */
#include "Game/GUI/TeamRoleHeadInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Core/Log/CatchAll.h"
#include "GUI/src/GUITipBase.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CTeamDataMgr.h"
#include "Game/GUI/BuffInfo.h"
#include "Game/GUI/PlayerHeaderInfo.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayer.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Window/InputMessage.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RoleRecords.h"
#include "data/Table/SkillRecords.h"

namespace {

constexpr uint32_t kTeamLevelStyle = 0x400000;
// Index of the level in the role property's attributes array.
constexpr int kTeamAttrLevel = 0;

// The Avatar row of the role's appearance buff; null without one.
const AvatarRecord* TeamAppearanceRow(const RoleCL& role) {
  if (!role.HasAvatarBuff())
    return nullptr;
  const DBTable* table = CDBManager::Instance()->GetAvatarTable();
  return table != nullptr ? table->FindByKey<AvatarRecord>(role.GetAvatarBuffID()) : nullptr;
}

std::string TeamRoleName(RoleCL& role) {
  // A player's own role name wins; other roles, and players whose name is still empty, use the
  // property's name.
  if (auto* player = dynamic_cast<CPlayer*>(&role); player != nullptr && !player->GetRoleName().empty())
    return player->GetRoleName();
  const CRoleProperty* property = role.GetProperty();
  if (property == nullptr)
    return {};
  const char* name = property->GetProp().name;
  // The name is a fixed-size field that may be filled to its last byte, so the length is bounded
  // by the field instead of relying on a terminator.
  return std::string(name, strnlen(name, sizeof property->GetProp().name));
}

// Portrait numbers are offsets into one of two image ranges: sex 1 picks the male base, any other
// value the female one.
uint32_t MemberFace(uint32_t portrait, int32_t sex) {
  return portrait + (sex == 1 ? PlayerHeaderInfo::kMaleFaces : PlayerHeaderInfo::kFemaleFaces);
}

} // namespace

TeamHeadImage::TeamHeadImage(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId, int32_t x, int32_t y,
                             int32_t width, int32_t height)
    : RDWnd2DImageCL(name, parent, imageId, 0, x, y, width, height, 0) {}

bool TeamHeadImage::PtInWindowM(int32_t x, int32_t y) {
  // While passThrough_ is set, the image reports no hit at any point.
  if (passThrough_)
    return false;
  return RDWnd2DImageCL::PtInWindowM(x, y);
}

bool TeamHeadImage::MouseMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  RD_TRY
  if (msg != Wnd::kMsgMouseMove)
    return true; // consumed: a click on the face or the bar does nothing
  // Read before the base call, since the object may no longer exist afterwards.
  const uint32_t self = GetHandle();
  // Lifted for the base handling, whose hit tests would otherwise miss the image.
  passThrough_ = false;
  const bool result = RDWnd2DImageCL::MouseMessageM(hwnd, msg, wparam, lparam);
  // Only a handle that still resolves to this object allows the member to be written; if the move
  // closed the image, nothing is touched.
  if (FromHandle(self) == this)
    passThrough_ = true;
  return result;
  RD_CATCH("TeamHeadImage::MouseMessageM")
}

TeamRoleHeadInfo::TeamRoleHeadInfo(const std::string& name, RDWnd2DBaseCL* parent) : BubbleImageWindow(name, parent) {
  RD_TRY
  LoadLayout(kLayout);
  CalSize();
  KeepLayoutSize();
  // The decorative frame must not take mouse messages.
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  level_ = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("Level"));
  name_ = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("RoleName"));
  if (level_ != nullptr) {
    level_->SetMsgEnableM(0);
    level_->AddStyleM(kTeamLevelStyle);
  }
  if (name_ != nullptr)
    name_->SetMsgEnableM(0);
  // From here on face_ points to the replacement, so the tip settings must be made on it and not
  // on the layout's image.
  face_ = ReplaceImage("HeaderImage");
  if (face_ != nullptr) {
    face_->SetFitSize(1);
    face_->SetTipFunction(kTipFunction);
    face_->SetOnShowTip(WndEventCB(this, &TeamRoleHeadInfo::TeamHeadTipInit));
  }
  hp_ = ReplaceImage("RoleHP");
  if (RDWndBaseCL* first = TryFindChildM("Buff0")) {
    if (auto* first2 = dynamic_cast<RDWnd2DBaseCL*>(first)) {
      // The first placeholder's size is used for all icons, whatever the sizes of the others.
      iconWidth_ = first2->GetSizeM().width;
      iconHeight_ = first2->GetSizeM().height;
    }
  }
  for (int32_t i = 0; i < kMaxBuffIcons; ++i) {
    char place[16];
    std::snprintf(place, sizeof place, "Buff%d", i);
    // The placeholders only mark positions for the icons and take no mouse input.
    if (RDWndBaseCL* placeholder = TryFindChildM(place))
      placeholder->SetMsgEnableM(0);
  }
  // Fills the window at once instead of a frame later; it needs the control pointers and the icon
  // size set above.
  UpDatedataM();
  RD_CATCH("TeamRoleHeadInfo::TeamRoleHeadInfo")
}

TeamRoleHeadInfo::~TeamRoleHeadInfo() = default;

TeamHeadImage* TeamRoleHeadInfo::ReplaceImage(const char* name) {
  auto* old = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(name));
  if (old == nullptr)
    return nullptr;
  // Place, size and image are copied before the old control is closed, because the replacement is
  // built from them.
  const RDPoint at = old->GetPosM();
  const RDSize size = old->GetSizeM();
  const uint32_t imageId = old->GetImageID();
  old->CloseM();
  auto* image = new TeamHeadImage(name, this, imageId, at.x, at.y, size.width, size.height);
  ChangeChildWnd(old, image);
  image->SetVisibleM(true);
  image->SetSizeM(size.width, size.height);
  image->SetCheckPoint(0);
  return image;
}

bool TeamRoleHeadInfo::DrawM(ICanvas* canvas) {
  RD_TRY
  return BubbleImageWindow::DrawM(canvas);
  RD_CATCH("TeamRoleHeadInfo::DrawM")
}

BuffInfo* TeamRoleHeadInfo::GetBuffIcon(int32_t index) const {
  if (index < 0 || index >= kMaxBuffIcons)
    return nullptr;
  // An icon can be closed elsewhere, so the pointer counts only while its handle still leads to
  // it. A stale pointer is compared but never dereferenced.
  return icons_[index] != nullptr && RDWndBaseCL::FromHandle(iconHandles_[index]) == icons_[index] ? icons_[index]
                                                                                                   : nullptr;
}

void TeamRoleHeadInfo::UpdateIcons(const RoleCL& role) {
  // Marks the surviving icons as unused; those the buff loop does not claim are closed at the end.
  // With five icons and three visible buffs, 0 to 2 are reused and 3 and 4 closed.
  for (int32_t i = 0; i < kMaxBuffIcons; ++i) {
    icons_[i] = GetBuffIcon(i);
    if (icons_[i] != nullptr)
      icons_[i]->SetInUse(0);
  }
  const DBTable* buffs = CDBManager::Instance()->GetBuffTable();
  int32_t used = 0;
  for (const RoleBuffEntry& entry : role.GetBuffList()) {
    if (buffs == nullptr || used >= kMaxBuffIcons)
      break;
    // The buff id is the low 16 bits of the first word: 0x00030065 looks up row 0x65, which is
    // 101.
    const BuffRecord* row = buffs->FindByKey<BuffRecord>(entry.words[0] & 0xFFFFu);
    // Hidden or unknown buffs take no place, so the visible ones stay packed from the left.
    if (row == nullptr || row->ClientShow == 0)
      continue;
    const int32_t j = used;
    if (icons_[j] == nullptr) {
      char place[16];
      std::snprintf(place, sizeof place, "Buff%d", j);
      auto* placeholder = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(place));
      if (placeholder == nullptr)
        break; // the layout has no room for more icons
      char iconName[24];
      std::snprintf(iconName, sizeof iconName, "BuffInfo%d", j);
      try {
        icons_[j] = new BuffInfo(iconName, this);
      } catch (...) {
        // The assignment did not happen, so icons_[j] is still null and a later update tries
        // again.
        break; // the icon's layout is missing: the toolkit has said so
      }
      iconHandles_[j] = icons_[j]->GetHandle();
      icons_[j]->SetPosM(placeholder->GetPosM().x, placeholder->GetPosM().y);
      icons_[j]->SetIconSize(iconWidth_, iconHeight_);
      icons_[j]->SetCanCancel(0);
    }
    // Counted only once the icon exists, so an early break leaves no claimed place without a
    // window.
    ++used;
    icons_[j]->SetInUse(1);
    icons_[j]->SetBuff(entry, row);
  }
  for (int32_t i = 0; i < kMaxBuffIcons; ++i) {
    if (icons_[i] == nullptr || icons_[i]->GetInUse() != 0)
      continue;
    // Pointer and handle are cleared together, as GetBuffIcon relies on the pair.
    icons_[i]->CloseM();
    icons_[i] = nullptr;
    iconHandles_[i] = 0;
  }
}

void TeamRoleHeadInfo::UpDatedataM() {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  // A memberId of 0 stands for no member and skips the lookup.
  RDSmartPtr<RoleCL> role = scene != nullptr && memberId != 0 ? scene->GetRoleByID(memberId) : RDSmartPtr<RoleCL>();
  std::string name;
  int32_t level = 0;
  uint32_t face = 0;
  bool known = false;
  if (role && role->GetProperty() != nullptr) {
    known = true;
    const SRoleProp& prop = role->GetProperty()->GetProp();
    // Buffs and health come only from a live role; the record used in the other branch supplies
    // just name, level and face.
    UpdateIcons(*role);
    const AvatarRecord* look = TeamAppearanceRow(*role);
    // An appearance buff replaces the name only when both of its name switches are on; the face
    // has a switch of its own.
    name =
        look != nullptr && look->NameShow != 0 && look->ModifyName != 0 ? std::string(look->Name) : TeamRoleName(*role);
    face = look != nullptr && look->ModifyHead != 0 ? uint32_t(look->Head) : MemberFace(prop.headPortrait, prop.sex);
    level = prop.attributes[kTeamAttrLevel];
    // Copied into the team record, so the latest level is still there once the role leaves the
    // scene.
    if (TeamMemberEntry* record = CTeamDataMgr::GetInstance()->FindMemberByGUID(memberId))
      record->info.level = uint32_t(level);
    // A maximum of 0 is skipped because it is the divisor below. Unchanged health is skipped to
    // avoid rebuilding the hint.
    if (hp_ != nullptr && prop.maxHealth != 0 && (prop.health != shownHp_ || prop.maxHealth != shownMaxHp_)) {
      shownHp_ = prop.health;
      shownMaxHp_ = prop.maxHealth;
      char hint[64];
      std::snprintf(hint, sizeof hint, "血量：%d/%d", prop.health, prop.maxHealth);
      hp_->SetHint(hint);
      // Health 450 of 600 shows 0.75 of the bar; health above the maximum is held at 1.
      hp_->SetShowRate(0.0f, std::clamp(float(prop.health) / float(prop.maxHealth), 0.0f, 1.0f), 0.0f, 1.0f);
    }
  } else if (memberId != 0) {
    if (const TeamMemberEntry* record = CTeamDataMgr::GetInstance()->FindMemberByGUID(memberId)) {
      known = true;
      name = std::string(record->info.name, strnlen(record->info.name, sizeof record->info.name));
      level = int32_t(record->info.level);
      face = MemberFace(record->info.face, record->info.sex);
    }
  }
  // With neither role nor record, the controls keep what they last showed.
  if (known) {
    if (level_ != nullptr && level != shownLevel_) {
      shownLevel_ = level;
      level_->SetInt(level);
    }
    if (name_ != nullptr && name_->GetTextM() != name)
      name_->SetTextM(name);
    if (face_ != nullptr && face_->GetImageID() != face)
      face_->SetImageID(face);
  }
  BubbleImageWindow::UpDatedataM();
  RD_CATCH("TeamRoleHeadInfo::UpDatedataM")
}

void TeamRoleHeadInfo::TeamHeadTipInit(EventDataD event) {
  // The event's p1 is the handle of the tip being opened; the tip receives the member's id to fill
  // itself from.
  RD_TRY
  if (GUITipBase* tip = GUITipBase::FromHandle(uint32_t(event.p1)))
    tip->SetParamUInt64("ROLEGUID", memberId);
  RD_CATCH("TeamRoleHeadInfo::TeamHeadTipInit")
}
