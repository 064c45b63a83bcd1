/*
 * Keeps one team portrait in step with its member, cheaply enough to run for every portrait on
 * every frame. UpDatedataM looks the member up in the scene: a role found there supplies name,
 * face, level, health and buffs, otherwise the team record supplies name, level and face. Each
 * part is compared with what was last seen, and only a difference leads to new texts, images or
 * icons. Buff icons are child windows that others may close, so their pointers are checked through
 * handles before use. While the role is in the scene its level is written back to the team record.
 */
#include "Game/GUI/Hud/TeamRoleHeadInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/GUITipBase.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CTeamDataMgr.h"
#include "Game/GUI/Hud/BuffInfo.h"
#include "Game/GUI/Hud/PlayerHeaderInfo.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayer.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Window/InputMessage.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RoleRecords.h"
#include "data/Table/SkillRecords.h"

namespace {

constexpr uint32_t kTeamLevelStyle = 0x400000;
constexpr int kTeamAttrLevel = 0;

// The Avatar row of the role's appearance buff; null without one.
const AvatarRecord* TeamAppearanceRow(const RoleCL& role) {
  if (!role.HasAvatarBuff())
    return nullptr;
  const DBTable* table = CDBManager::Instance()->GetAvatarTable();
  return table != nullptr ? table->FindByKey<AvatarRecord>(role.GetAvatarBuffID()) : nullptr;
}

// The role's own name: a player's, else the property record's.
std::string_view TeamRoleName(RoleCL& role, const CPlayer* player) {
  // The view returned points into the role's own data and is valid only as long as that is;
  // ShowRole copies the text into seenName_ for later frames.
  if (player != nullptr && !player->GetRoleName().empty())
    return player->GetRoleName();
  const CRoleProperty* property = role.GetProperty();
  if (property == nullptr)
    return {};
  const char* name = property->GetProp().name;
  // The name field may be filled to its last byte without a terminator, so its length is bounded
  // by the field's size.
  return std::string_view(name, strnlen(name, sizeof property->GetProp().name));
}

// A name is a few bytes, compared every frame: eight bytes at a time
// (the last word overlapping the one before), without a library call.
uint64_t TeamNameWord8(const char* p) {
  uint64_t word;
  // The copy allows a read from any address, where a cast pointer would need an aligned one.
  std::memcpy(&word, p, sizeof word);
  return word;
}

uint32_t TeamNameWord4(const char* p) {
  uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

bool TeamSameText(std::string_view a, std::string_view b) {
  const size_t n = a.size();
  if (n != b.size())
    return false;
  const char* p = a.data();
  const char* q = b.data();
  if (n >= 8) {
    // The last eight bytes are compared first and the loop covers the rest from the front. For 11
    // bytes that is 3 to 10 and then 0 to 7; for 16 it is 8 to 15 and then 0 to 7. No read passes
    // the end.
    uint64_t differs = TeamNameWord8(p + n - 8) ^ TeamNameWord8(q + n - 8);
    for (size_t i = 0; i + 8 < n; i += 8)
      differs |= TeamNameWord8(p + i) ^ TeamNameWord8(q + i);
    return differs == 0;
  }
  // Two four-byte words cover lengths 4 to 7: for six bytes, 0 to 3 and 2 to 5.
  if (n >= 4)
    return ((TeamNameWord4(p) ^ TeamNameWord4(q)) | (TeamNameWord4(p + n - 4) ^ TeamNameWord4(q + n - 4))) == 0;
  // Fewer than four bytes are compared singly. Two empty texts never enter the loop and count as
  // equal.
  uint32_t differs = 0;
  for (size_t i = 0; i < n; ++i)
    differs |= uint32_t(uint8_t(p[i]) ^ uint8_t(q[i]));
  return differs == 0;
}

// The team store and the table manager live as long as the process: their
// addresses are asked once, not by every portrait on every frame.
CTeamDataMgr* TeamRecords() {
  static CTeamDataMgr* const team = CTeamDataMgr::GetInstance();
  return team;
}

CDBManager* TeamTables() {
  static CDBManager* const tables = CDBManager::Instance();
  return tables;
}

uint32_t MemberFace(uint32_t portrait, int32_t sex) {
  // Portrait 3 with sex 1 gives image 1989900003; any other sex value gives 1989905003.
  return portrait + (sex == 1 ? PlayerHeaderInfo::kMaleFaces : PlayerHeaderInfo::kFemaleFaces);
}

} // namespace

TeamHeadImage::TeamHeadImage(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId, int32_t x, int32_t y,
                             int32_t width, int32_t height)
    : RDWnd2DImageCL(name, parent, imageId, 0, x, y, width, height, 0) {
  DeclareToolkitUpdate(typeid(TeamHeadImage));
}

bool TeamHeadImage::PtInWindowM(int32_t x, int32_t y) {
  if (passThrough_)
    return false;
  return RDWnd2DImageCL::PtInWindowM(x, y);
}

bool TeamHeadImage::MouseMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  RD_TRY
  if (msg != Wnd::kMsgMouseMove)
    return true; // consumed: a click on the face or the bar does nothing
  // Handlers run inside the base call and may destroy this image. The handle is taken beforehand,
  // and the member is written afterwards only if it still leads to this object.
  const uint32_t self = GetHandle();
  // The image has to count as hit while the base handles the move. Afterwards PtInWindowM answers
  // false again, so the pointer is taken to be over whatever lies beneath.
  passThrough_ = false;
  const bool result = RDWnd2DImageCL::MouseMessageM(hwnd, msg, wparam, lparam);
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
  face_ = ReplaceImage("HeaderImage");
  if (face_ != nullptr) {
    face_->SetFitSize(1);
    face_->SetTipFunction(kTipFunction);
    face_->SetOnShowTip(WndEventCB(this, &TeamRoleHeadInfo::TeamHeadTipInit));
  }
  hp_ = ReplaceImage("RoleHP");
  // Every icon gets the size of the first placeholder. The placeholders stay in the window, as
  // UpdateIcons reads each icon's position from them, but they take no messages.
  if (RDWndBaseCL* first = TryFindChildM("Buff0")) {
    if (auto* first2 = dynamic_cast<RDWnd2DBaseCL*>(first)) {
      iconWidth_ = first2->GetSizeM().width;
      iconHeight_ = first2->GetSizeM().height;
    }
  }
  for (int32_t i = 0; i < kMaxBuffIcons; ++i) {
    char place[16];
    std::snprintf(place, sizeof place, "Buff%d", i);
    if (RDWndBaseCL* placeholder = TryFindChildM(place))
      placeholder->SetMsgEnableM(0);
  }
  UpDatedataM();
  RD_CATCH("TeamRoleHeadInfo::TeamRoleHeadInfo")
}

TeamRoleHeadInfo::~TeamRoleHeadInfo() = default;

TeamHeadImage* TeamRoleHeadInfo::ReplaceImage(const char* name) {
  auto* old = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(name));
  if (old == nullptr)
    return nullptr;
  // Position, size and picture are read before the old image is closed. The new one takes the same
  // name and, through ChangeChildWnd, the old one's place among the children.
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
  // A closed icon waits dead for its release: it counts as gone.
  BuffInfo* icon = icons_[index];
  // The handle is resolved before the pointer is followed: the window may be gone, and IsAliveM
  // may be called only once the handle still leads to the same object.
  return icon != nullptr && RDWndBaseCL::FromHandle(iconHandles_[index]) == icon && icon->IsAliveM() ? icon : nullptr;
}

inline TeamRoleHeadInfo::ShownBuff TeamRoleHeadInfo::ShownOf(const RoleBuffEntry& entry) {
  static_assert(sizeof entry.words >= 4 * sizeof(uint32_t));
  ShownBuff shown;
  // Four 32-bit words of the entry become two 64-bit values, so that a comparison costs two
  // operations per buff.
  std::memcpy(&shown.idAndStack, &entry.words[0], sizeof shown.idAndStack);
  std::memcpy(&shown.durationAndStart, &entry.words[2], sizeof shown.durationAndStart);
  return shown;
}

inline bool TeamRoleHeadInfo::IconsCurrent(const RoleCL& role) const {
  // A change below the portrait (an icon closed or added by anyone) clears
  // its quiet mark: the pass then looks at every icon again.
  if (!IsFrameQuiet() || TeamTables()->GetBuffTable() != seenBuffTable_)
    return false;
  const std::vector<RoleBuffEntry>& buffs = role.GetBuffList();
  const size_t count = buffs.size();
  if (count != seenBuffs_.size())
    return false;
  // In place, two words at a time: the differences of every entry are
  // gathered and tested once.
  const RoleBuffEntry* entry = buffs.data();
  const ShownBuff* shown = seenBuffs_.data();
  uint64_t differs = 0;
  for (size_t i = 0; i < count; ++i) {
    const ShownBuff current = ShownOf(entry[i]);
    differs |= (current.idAndStack ^ shown[i].idAndStack) | (current.durationAndStart ^ shown[i].durationAndStart);
  }
  if (differs != 0)
    return false;
  // The signed difference stays right when the 32-bit clock wraps: from 0xFFFFFFF0 to 0x10 it
  // gives 32, not a step back.
  const uint32_t now = GetLogicClock();
  if (int32_t(now - iconsAt_) < 0)
    return false; // the clock went back: the times left are longer
  // Unchanged buffs still need a pass when a displayed time is due to change. With iconsDue_ at
  // 5200 the icons are current at 5000 and no longer at 5200.
  return !hasIconsDue_ || int32_t(now - iconsDue_) < 0;
}

void TeamRoleHeadInfo::UpdateIcons(const RoleCL& role) {
  // Every live icon is first marked unused, then the buffs claim icons from the front, and what
  // stays unclaimed is closed at the end. Icons are thus reused from pass to pass, not made anew.
  for (int32_t i = 0; i < kMaxBuffIcons; ++i) {
    icons_[i] = GetBuffIcon(i);
    if (icons_[i] != nullptr)
      icons_[i]->SetInUse(0);
  }
  const DBTable* buffs = TeamTables()->GetBuffTable();
  int32_t used = 0;
  for (const RoleBuffEntry& entry : role.GetBuffList()) {
    if (buffs == nullptr || used >= kMaxBuffIcons)
      break;
    // Only the low 16 bits of the first word are the buff's id: 0x0002012C looks up row 300.
    const BuffRecord* row = buffs->FindByKey<BuffRecord>(entry.words[0] & 0xFFFFu);
    if (row == nullptr || row->ClientShow == 0)
      continue;
    // Counts shown buffs only, so a buff without a row or with ClientShow 0 leaves no gap between
    // the icons.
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
        // If this throws, the slot keeps its null and the loop ends; the icons made so far stay,
        // and the clean-up and bookkeeping below still run.
        icons_[j] = new BuffInfo(iconName, this);
      } catch (...) {
        break; // the icon's layout is missing: the toolkit has said so
      }
      iconHandles_[j] = icons_[j]->GetHandle();
      icons_[j]->SetPosM(placeholder->GetPosM().x, placeholder->GetPosM().y);
      icons_[j]->SetIconSize(iconWidth_, iconHeight_);
      icons_[j]->SetCanCancel(0);
    }
    ++used;
    icons_[j]->SetInUse(1);
    icons_[j]->SetBuff(entry, row);
  }
  for (int32_t i = 0; i < kMaxBuffIcons; ++i) {
    if (icons_[i] == nullptr || icons_[i]->GetInUse() != 0)
      continue;
    icons_[i]->CloseM();
    icons_[i] = nullptr;
    iconHandles_[i] = 0;
  }
  // The whole list is remembered, including buffs that got no icon, because IconsCurrent compares
  // against the role's complete list.
  const std::vector<RoleBuffEntry>& list = role.GetBuffList();
  seenBuffs_.resize(list.size()); // allocates only when the list grew
  for (size_t i = 0; i < list.size(); ++i)
    seenBuffs_[i] = ShownOf(list[i]);
  seenBuffTable_ = buffs;
  const uint32_t now = GetLogicClock();
  iconsAt_ = now;
  hasIconsDue_ = false;
  for (int32_t i = 0; i < kMaxBuffIcons; ++i) {
    uint32_t at = 0;
    if (icons_[i] == nullptr || !icons_[i]->GetNextTimeChange(&at))
      continue;
    // Times are compared by their distance from now, which survives a clock wrap. At 0xFFFFFFF0, a
    // change at 0xFFFFFFFA is 10 away and beats one at 0x10, which is 32 away.
    if (!hasIconsDue_ || int32_t(at - now) < int32_t(iconsDue_ - now))
      iconsDue_ = at;
    hasIconsDue_ = true;
  }
}

void TeamRoleHeadInfo::ShowRole(RoleCL& role, const SRoleProp& prop) {
  // An appearance row replaces name and face independently. The name needs both NameShow and
  // ModifyName, the face only ModifyHead.
  const AvatarRecord* look = TeamAppearanceRow(role);
  const std::string_view own = TeamRoleName(role, seenPlayer_);
  const std::string_view name =
      look != nullptr && look->NameShow != 0 && look->ModifyName != 0 ? RecordFieldText(look->Name) : own;
  const uint32_t face =
      look != nullptr && look->ModifyHead != 0 ? uint32_t(look->Head) : MemberFace(prop.headPortrait, prop.sex);
  // One is added so that buff id 0 differs from having no appearance buff, which is stored as 0.
  // UpDatedataM builds its value the same way.
  seen_.avatar = role.HasAvatarBuff() ? uint32_t(role.GetAvatarBuffID()) + 1u : 0u;
  seen_.headPortrait = prop.headPortrait;
  seen_.sex = prop.sex;
  seen_.level = prop.attributes[kTeamAttrLevel];
  // The role's own name is kept, not the one shown. UpDatedataM compares against the own name, and
  // under a disguise the shown name would differ on every frame.
  seenName_.assign(own);
  ShowTexts(name, seen_.level, face);
}

void TeamRoleHeadInfo::ShowTexts(std::string_view name, int32_t level, uint32_t face) {
  if (level_ != nullptr && level != shownLevel_) {
    shownLevel_ = level;
    level_->SetInt(level);
  }
  if (name_ != nullptr && name != shownName_) {
    shownName_.assign(name);
    name_->SetTextM(shownName_);
  }
  if (face_ != nullptr && face_->GetImageID() != face)
    face_->SetImageID(face);
}

inline TeamMemberEntry* TeamRoleHeadInfo::MemberRecord() {
  CTeamDataMgr* team = TeamRecords();
  // The record pointer is kept only while the member and the store's revision are the same; a
  // changed member list may have moved or removed the record. A failed search is kept too, so an
  // unknown member is not looked up again every frame.
  if (!hasRecord_ || recordId_ != memberId || recordRevision_ != team->MembersRevision()) {
    record_ = team->FindMemberByGUID(memberId);
    recordId_ = memberId;
    recordRevision_ = team->MembersRevision();
    hasRecord_ = true;
  }
  return record_;
}

void TeamRoleHeadInfo::UpDatedataM() {
  RD_TRY
  GameSence* scene = GameSence::Instance();
  // No hold for the look and the compares; the passes that make windows
  // (whose layouts and handlers run) hold the role.
  RoleCL* role = scene != nullptr && memberId != 0 ? scene->FindRole(memberId) : nullptr;
  if (role != nullptr && role->GetProperty() != nullptr) {
    RoleCL& r = *role;
    const SRoleProp& prop = r.GetProperty()->GetProp();
    // Another role (by address, kind or id) than last frame: everything is
    // made again. The kind makes the player look-up safe to keep.
    const bool fresh = &r != seenRole_ || &typeid(r) != seenType_ || r.GetID() != seen_.roleId;
    // The role and its kind are noted before the passes below, since ShowRole reads seenPlayer_ to
    // find the name.
    if (fresh) {
      seenRole_ = &r;
      seenType_ = &typeid(r);
      seenPlayer_ = dynamic_cast<CPlayer*>(&r);
      seen_.roleId = r.GetID();
    }
    RDSmartPtr<RoleCL> hold;
    if (fresh || !IconsCurrent(r)) {
      hold = RDSmartPtr<RoleCL>(role);
      UpdateIcons(r);
    }
    const int32_t level = prop.attributes[kTeamAttrLevel];
    const uint32_t avatar = r.HasAvatarBuff() ? uint32_t(r.GetAvatarBuffID()) + 1u : 0u;
    if (fresh || avatar != seen_.avatar || prop.headPortrait != seen_.headPortrait || prop.sex != seen_.sex ||
        level != seen_.level || !TeamSameText(TeamRoleName(r, seenPlayer_), seenName_)) {
      hold = RDSmartPtr<RoleCL>(role);
      ShowRole(r, prop);
    }
    // Written only when it differs: the record's line stays clean on the
    // frames that change nothing.
    if (TeamMemberEntry* record = MemberRecord(); record != nullptr && record->info.level != uint32_t(level))
      record->info.level = uint32_t(level);
    // A maximum of 0 is skipped, as it would be divided by. Health 450 of 600 fills the bar to
    // 0.75, and values outside the range are held to 0 and 1.
    if (hp_ != nullptr && prop.maxHealth != 0 && (prop.health != shownHp_ || prop.maxHealth != shownMaxHp_)) {
      shownHp_ = prop.health;
      shownMaxHp_ = prop.maxHealth;
      char hint[64];
      std::snprintf(hint, sizeof hint, "血量：%d/%d", prop.health, prop.maxHealth);
      hp_->SetHint(hint);
      hp_->SetShowRate(0.0f, std::clamp(float(prop.health) / float(prop.maxHealth), 0.0f, 1.0f), 0.0f, 1.0f);
    }
  } else {
    // Forgetting the role makes its return count as fresh, so name, face and icons are then made
    // again even if it comes back at the same address.
    seenRole_ = nullptr;
    seenType_ = nullptr;
    seenPlayer_ = nullptr;
    // The level shown here is the one last written to the record while the role was in the scene,
    // unless the team store has changed it since.
    if (memberId != 0) {
      if (const TeamMemberEntry* record = MemberRecord())
        ShowTexts(std::string_view(record->info.name, strnlen(record->info.name, sizeof record->info.name)),
                  int32_t(record->info.level), MemberFace(record->info.face, record->info.sex));
    }
  }
  if (!IsFrameQuiet()) // nothing below to update: no call
    BubbleImageWindow::UpDatedataM();
  RD_CATCH("TeamRoleHeadInfo::UpDatedataM")
}

void TeamRoleHeadInfo::TeamHeadTipInit(EventDataD event) {
  RD_TRY
  if (GUITipBase* tip = GUITipBase::FromHandle(uint32_t(event.p1)))
    tip->SetParamUInt64("ROLEGUID", memberId);
  RD_CATCH("TeamRoleHeadInfo::TeamHeadTipInit")
}
