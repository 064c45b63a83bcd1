/*
 * Runs a paged skill book in which the learned skills come first and the unlearned ones of the
 * player's job follow in grey. UpdataSkill gathers both groups, counts the pages and calls
 * UpdataPage, which fills the rows and then the key pictures. GetItemGUIData turns a page and a
 * row into a record, and the drawing and the key button both rely on it. Learned records and
 * shortcut keys live in the shared item store, while the unlearned records belong to the window.
 * The destructor sends the shortcut keys to the server.
 */
#include "Game/GUI/Role/RoleSkill.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Role/SkillHotKey.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Lua/LuaGameEvents.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/DBTable.h"
#include "data/Table/SkillRecords.h"

namespace {

constexpr uint32_t kBookWindowStyle = 256;
constexpr uint32_t kBookCentredText = 0x400000;
constexpr uint32_t kBookLeftText = 0x20;
constexpr int32_t kBookJobAttribute = 1;
// Both ends count: a learned skill with Site 0 or 26 gets no record in the book.
constexpr int32_t kBookFirstSite = 1;
constexpr int32_t kBookLastSite = 25;
// The key chooser stands this far under its row's key button.
constexpr int32_t kChooserDrop = 20;
constexpr char kUnlearnedMark[] = "(未学习)";
constexpr char kProficiencyLabel[] = "熟练度";

// The smart pointer ends with this call, so the result is for immediate use. The methods here
// fetch it again each time instead of keeping it.
CPlayerSelf* BookOwner() {
  GameSence* scene = GameSence::Instance();
  return scene != nullptr ? scene->GetPlayerSelf().get() : nullptr;
}

DBTable* BookSkillTable() { return CDBManager::Instance()->GetSkillTable(); }

// Id 0 stands for no skill, so an empty record gives null without a search of the table.
const SkillRecord* BookSkill(uint16_t id) {
  DBTable* table = BookSkillTable();
  return table != nullptr && id != 0 ? table->FindByKey<SkillRecord>(id) : nullptr;
}

bool ShownSite(const SkillRecord& row) { return row.Site >= kBookFirstSite && row.Site <= kBookLastSite; }

} // namespace

RoleSkill::RoleSkill(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  emptyRow_.Kind = 2;
  WindowPattern::PlayOpenSound();
  LoadLayout(name);
  CalSize();
  SetDragable();
  SetCloseByESCM(true);
  SetStyleM(kBookWindowStyle);
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  // In hundredths of the main window: 45 % across, 20 % down by default.
  WindowPattern::PlaceFromStore(this, 45, 20, 1);

  // Binds a click only where the child exists. The cast passes a null child on as null, so a
  // layout without that button is accepted.
  const auto button = [this](RDWndBaseCL* child, void (RoleSkill::*handler)(EventDataD)) {
    if (auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(child))
      wnd->AddLButtonUpCB(WndEventCB(this, handler));
  };
  button(TryFindChildM("LeftBtn"), &RoleSkill::LeftBtn_OnLButtonUp);
  button(TryFindChildM("RightBtn"), &RoleSkill::RightBtn_OnLButtonUp);
  button(TryFindChildM("Close"), &RoleSkill::Close_OnLButtonUp);
  if (RDWndBaseCL* pages = TryFindChildM("PageEdit")) {
    pages->SetStyleM(kBookCentredText);
    pages->SetEnableM(false);
  }
  for (int32_t r = 0; r < kRows; ++r) {
    for (const char* format : {"Name%d", "Level%d", "Des%d"})
      if (RDWnd2DBaseCL* text = Row(format, r)) {
        text->SetStyleM(kBookLeftText);
        text->SetEnableM(false);
      }
    if (RDWnd2DBaseCL* label = Row("Des%d", r))
      label->SetTextM(kProficiencyLabel);
    if (RDWnd2DBaseCL* value = Row("Edit%d", r)) {
      value->SetStyleM(kBookCentredText);
      value->SetEnableM(false);
    }
    if (RDWnd2DBaseCL* keyText = Row("HotKeyEdit%d", r)) {
      keyText->SetStyleM(kBookCentredText);
      keyText->SetEnableM(false);
      keyText->SetTextColorM(kKeyTextColour);
    }
    if (RDWnd2DBaseCL* key = Row("HotKey%d", r)) {
      // The row number travels in the button's parameter, where HotKey_OnLButtonUp reads it back.
      key->SetParam(uint32_t(r));
      button(key, &RoleSkill::HotKey_OnLButtonUp);
    }
    if (auto* bar = dynamic_cast<RDWnd2DImageCL*>(Row("Image%d", r)))
      bar->SetShowRate(0, 0, 0, 1);
    // Bound once here, not at each page, so that a click runs it once.
    if (RDItemCtrlCL* cell = GetCell(r))
      cell->AddLButtonUpCB(WndEventCB(this, &RoleSkill::SkillItem_OnLButtonUp));
  }
  page_ = 0;
  // Only a first value; UpdataSkill puts the real count in its place.
  pageCount_ = 5;
  UpdataSkill();
  UpdataPage(0);
  SetShowEffect(true);
  RD_CATCH("RoleSkill::RoleSkill")
}

// The one place in this class that sends the shortcut keys, so a key chosen in the open book isn't
// sent from here until the window goes.
RoleSkill::~RoleSkill() {
  RD_TRY
  FireLuaEvent(LuaEvent::kRoleSkillClosed);
  CClientGS::ShortcutSetReq request{};
  const uint16_t* keys = ItemGUIDataStore::GetInstance()->GetShortcutData();
  for (int32_t k = 0; k < ItemGUIDataStore::kShortcutCount; ++k) {
    // Two bytes for each key, the low one first: skill id 300 (0x012C) is sent as 0x2C, 0x01.
    request.shortcutData[2 * k] = uint8_t(keys[k] & 0xFF);
    request.shortcutData[2 * k + 1] = uint8_t(keys[k] >> 8);
  }
  CNetMgr::GetInstance()->SendPkg(&request);
  WindowPattern::StorePlace(this);
  WindowPattern::PlayCloseSound();
  GUIFormManager::GetInstance()->ReleaseRoleSkill(this);
  RD_CATCH_IN_DESTRUCTOR("RoleSkill::~RoleSkill")
}

bool RoleSkill::DrawM(ICanvas* canvas) {
  RD_TRY
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("RoleSkill::DrawM")
}

// Builds the child's name from a pattern with one "%d": "Level%d" with row 3 looks for "Level3".
// Null when that child is missing or of another type, so callers test the result.
RDWnd2DBaseCL* RoleSkill::Row(const char* format, int32_t row) {
  char childName[24];
  std::snprintf(childName, sizeof childName, format, row);
  return dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(childName));
}

RDItemCtrlCL* RoleSkill::GetCell(int32_t row) { return dynamic_cast<RDItemCtrlCL*>(Row("Skill%d", row)); }

// Rebuilds the whole book, in an order that matters: the learned records come first, because
// UpdataUnknownSkill reads them to see which families the player has; then the page count, which
// needs both groups; then the page. Without the skill table the learned records and their count
// stay as they were.
void RoleSkill::UpdataSkill() {
  RD_TRY
  if (BookSkillTable() != nullptr) {
    if (CPlayerSelf* self = BookOwner()) {
      // The learned skills in their rows' Site order; a stable sort keeps
      // the list order among equal Sites. Skills without a shown Site get
      // no record.
      struct Entry {
        uint16_t id;
        int32_t site;
        uint32_t icon;
      };
      std::vector<Entry> entries;
      for (const LearnedSkill& skill : *self->GetSkillList())
        if (const SkillRecord* row = BookSkill(skill.skillId); row != nullptr && ShownSite(*row))
          entries.push_back({skill.skillId, row->Site, uint32_t(row->Icon)});
      std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.site < b.site; });
      ItemGUIDataCL* records = ItemGUIDataStore::GetInstance()->GetSkillBookSlots();
      // The cut comes after the sort, so when there are more skills than records, those with the
      // highest Site are left out.
      learnedCount_ = std::min(int32_t(entries.size()), kBookRecords);
      for (int32_t n = 0; n < kBookRecords; ++n) {
        ItemGUIDataCL& record = records[n];
        if (n < learnedCount_) {
          record.Kind = 2;
          record.IconID = entries[size_t(n)].icon;
          record.ObjID = entries[size_t(n)].id;
        } else if (record.ObjID != 0) {
          // A skill destroyed since: its record no longer shows it.
          record.Clear();
          record.Kind = 2;
        }
      }
    } else {
      learnedCount_ = 0;
    }
  }
  UpdataUnknownSkill();
  const int32_t shown = learnedCount_ + int32_t(unlearned_.size());
  // Rounds up: if kRows were 5, 11 skills would need (11 + 4) / 5 = 3 pages. An empty book still
  // has one page, so that it reads "1 / 1".
  pageCount_ = shown == 0 ? 1 : (shown + kRows - 1) / kRows;
  // Stays on the current page unless the list has shrunk: page_ 3 with only 2 pages left becomes
  // 1, the last one.
  UpdataPage(std::min(page_, pageCount_ - 1));
  RD_CATCH("RoleSkill::UpdataSkill")
}

// Rebuilds the list of skills still to learn, one for each family (the rows with the same
// Linkage). It frees the records handed out before, so the page has to be filled again afterwards,
// as UpdataSkill does.
void RoleSkill::UpdataUnknownSkill() {
  RD_TRY
  unlearned_.clear();
  DBTable* table = BookSkillTable();
  CPlayerSelf* self = BookOwner();
  if (table == nullptr || self == nullptr || self->GetProperty() == nullptr)
    return;
  std::vector<uint16_t> learnedFamilies;
  const ItemGUIDataCL* records = ItemGUIDataStore::GetInstance()->GetSkillBookSlots();
  // Reads the whole range and not just the first learnedCount_ records; blank ones have id 0, for
  // which BookSkill gives null.
  for (int32_t n = 0; n < kBookRecords; ++n)
    if (const SkillRecord* row = BookSkill(records[n].ObjID))
      learnedFamilies.push_back(row->Linkage);
  const int32_t job = self->GetProperty()->GetProp().attributes[kBookJobAttribute];
  // The last Level 1 row of each family not learned, by family.
  std::map<uint16_t, const SkillRecord*> families;
  for (void* raw : table->Records()) {
    const auto* row = static_cast<const SkillRecord*>(raw);
    // A family is left out as soon as the book's records hold any one of its skills, whatever the
    // level.
    if (int32_t(row->Job) == job && row->Level == 1 &&
        std::find(learnedFamilies.begin(), learnedFamilies.end(), row->Linkage) == learnedFamilies.end())
      families[row->Linkage] = row;
  }
  std::vector<const SkillRecord*> rows;
  for (const auto& [family, row] : families)
    rows.push_back(row);
  // The map gives the rows by rising Linkage and a stable sort keeps that order among equal Sites:
  // with Site 3 for both, family 7 comes before family 9.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const SkillRecord* a, const SkillRecord* b) { return a->Site < b->Site; });
  for (const SkillRecord* row : rows) {
    // Each record is allocated by itself, so its address stays the same while the vector grows;
    // GetItemGUIData hands that address out.
    auto record = std::make_unique<ItemGUIDataCL>();
    record->Kind = 2;
    record->ObjID = row->Id;
    record->IconID = uint32_t(row->Icon);
    unlearned_.push_back(std::move(record));
  }
  RD_CATCH("RoleSkill::UpdataUnknownSkill")
}

// Treats the learned records, the unlearned ones and then endless blank rows as one list. If kRows
// were 5, with 7 learned and 4 unlearned, page 1 row 1 is index 6, the last learned; row 2 is
// index 7, the first unlearned; from index 11 on rows are blank. Null means a row or page out of
// range or no player, and learned is false in each case but the first group.
ItemGUIDataCL* RoleSkill::GetItemGUIData(int32_t page, int32_t row, bool& learned) {
  RD_TRY
  learned = false;
  if (row < 0 || row >= kRows || page < 0 || BookOwner() == nullptr)
    return nullptr;
  // Computed in 64 bits, so that a large page number can't overflow the product.
  const int64_t i = int64_t(page) * kRows + row;
  if (i < learnedCount_) {
    learned = true;
    return &ItemGUIDataStore::GetInstance()->GetSkillBookSlots()[i];
  }
  if (i < learnedCount_ + int64_t(unlearned_.size()))
    return unlearned_[size_t(i - learnedCount_)].get();
  // The blank rows share this one record. Should an id have been written into it, it is wiped
  // before it is handed out again.
  if (emptyRow_.ObjID != 0) {
    emptyRow_.Clear();
    emptyRow_.Kind = 2;
  }
  return &emptyRow_;
  RD_CATCH("RoleSkill::GetItemGUIData")
}

void RoleSkill::ShowRow(int32_t r) {
  bool learned = false;
  ItemGUIDataCL* record = GetItemGUIData(page_, r, learned);
  if (record == nullptr)
    return;
  if (RDItemCtrlCL* cell = GetCell(r)) {
    cell->SetUserFlagM(record->UserFlag != 0);
    cell->SetItem(record);
    // SkillItem_OnLButtonUp tests this flag, which is what keeps an unlearned skill from being
    // picked up onto the mouse.
    cell->SetActionFlag(learned ? 1 : 0);
    cell->SetRBtnUse(learned ? 1 : 0);
    cell->SetGray(!learned);
  }
  RDWnd2DBaseCL* nameText = Row("Name%d", r);
  RDWnd2DBaseCL* levelText = Row("Level%d", r);
  RDWnd2DBaseCL* valueText = Row("Edit%d", r);
  auto* bar = dynamic_cast<RDWnd2DImageCL*>(Row("Image%d", r));
  // Emptied before the lookups below, whose early returns would otherwise leave the texts of the
  // skill shown here before.
  for (RDWnd2DBaseCL* text : {nameText, levelText, valueText})
    if (text != nullptr)
      text->SetTextM("");
  if (bar != nullptr)
    bar->SetShowRate(0, 0, 0, 1);
  const SkillRecord* skill = BookSkill(record->ObjID);
  if (skill == nullptr)
    return;
  if (!learned) {
    if (nameText != nullptr) {
      nameText->SetTextColorM(kUnlearnedColour);
      nameText->SetTextM(std::string(skill->Name) + kUnlearnedMark);
    }
    return;
  }
  if (nameText != nullptr) {
    nameText->SetTextColorM(kLearnedColour);
    nameText->SetTextM(skill->Name);
  }
  if (levelText != nullptr) {
    char level[24];
    // Shows one less than the row's Level: Level 4 reads "3级", while Level 1 or less reads "0级".
    std::snprintf(level, sizeof level, "%d级", skill->Level > 1 ? int(skill->Level - 1) : 0);
    levelText->SetTextM(level);
  }
  // Not null at this point, because GetItemGUIData gives a record only while there is a player.
  CPlayerSelf* self = BookOwner();
  const std::list<LearnedSkill>& list = *self->GetSkillList();
  // The record holds only the id and the picture, so the proficiency reached is looked up in the
  // player's own list. A skill no longer in that list keeps an empty bar and value.
  const auto entry =
      std::find_if(list.begin(), list.end(), [&](const LearnedSkill& s) { return s.skillId == record->ObjID; });
  if (entry == list.end())
    return;
  const int32_t maximum = skill->Proficiency;
  const int32_t current = entry->proficiency;
  // A maximum of 0 would divide by zero, so the bar stays empty then; 30 of 120 shows a quarter.
  if (bar != nullptr)
    bar->SetShowRate(0, maximum == 0 ? 0.0f : float(current) / float(maximum), 0, 1);
  if (valueText != nullptr) {
    char value[32];
    std::snprintf(value, sizeof value, "%d / %d", current, maximum);
    valueText->SetTextM(value);
  }
}

// Takes the page without a range check; the calls in this class keep it between 0 and pageCount_ -
// 1.
void RoleSkill::UpdataPage(int32_t page) {
  RD_TRY
  page_ = page;
  for (int32_t r = 0; r < kRows; ++r)
    ShowRow(r);
  if (RDWndBaseCL* pages = TryFindChildM("PageEdit")) {
    char text[32];
    // Pages count from 0 inside and from 1 on screen, so page_ 0 of 3 reads "1 / 3".
    std::snprintf(text, sizeof text, "%d / %d", page_ + 1, pageCount_);
    pages->SetTextM(text);
  }
  // Comes after page_ is set, since it finds the rows' records through page_.
  UpdataSkillHotKey();
  RD_CATCH("RoleSkill::UpdataPage")
}

void RoleSkill::UpdataSkillHotKey() {
  RD_TRY
  const uint16_t* keys = ItemGUIDataStore::GetInstance()->GetShortcutData();
  for (int32_t r = 0; r < kRows; ++r) {
    RDWnd2DBaseCL* key = Row("HotKey%d", r);
    if (key == nullptr)
      continue;
    // Each row starts from the picture for no key, so that a key taken away or moved since the
    // last call doesn't stay on show.
    key->SetImageID(kNoKeyImage);
    bool learned = false;
    const ItemGUIDataCL* record = GetItemGUIData(page_, r, learned);
    // Only a learned skill's button is enabled, which matches the test in HotKey_OnLButtonUp.
    key->SetEnableM(learned);
    if (!learned || record == nullptr || record->ObjID == 0)
      continue;
    // Runs on after a match, so a skill set on several keys shows the last of them. Key k has the
    // picture kKeyImageFirst plus k steps, and keys from kShownKeys on aren't shown.
    for (int32_t k = 0; k < kShownKeys; ++k)
      if (keys[k] == record->ObjID)
        key->SetImageID(kKeyImageFirst + uint32_t(kKeyImageStep * k));
  }
  RD_CATCH("RoleSkill::UpdataSkillHotKey")
}

void RoleSkill::SkillItem_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  auto* cell = dynamic_cast<RDItemCtrlCL*>(event.sender);
  ItemGUIDataCL* record = cell != nullptr ? cell->GetRecord() : nullptr;
  if (cell != nullptr && cell->GetActionFlag() != 0 && record != nullptr && record->IsValid())
    MouseManagerCL::GetInstance()->SetMouseGUIItemData(record);
  RD_CATCH("RoleSkill::SkillItem_OnLButtonUp")
}

// Works as a switch: while a chooser is open, a click on any learned row's button only closes it,
// and another click is needed to open one for a different row.
void RoleSkill::HotKey_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  bool learned = false;
  const ItemGUIDataCL* record = GetItemGUIData(page_, int32_t(event.sender->GetParam()), learned);
  if (!learned || record == nullptr)
    return;
  // One still fading out after its close counts as gone.
  if (RDWndBaseCL* open = TryFindChildM("SkillHotKey"); open != nullptr && open->IsAliveM()) {
    open->CloseM();
    return;
  }
  auto* chooser = new SkillHotKey("SkillHotKey", this);
  // The chooser gets its skill id through the window parameter, from the same record that gives
  // its picture.
  chooser->SetParam(record->ObjID);
  chooser->UpDatedataM();
  chooser->SetSkillImage(record->IconID);
  if (auto* key = dynamic_cast<RDWnd2DBaseCL*>(event.sender)) {
    const RDPoint at = key->GetPosM();
    chooser->SetPosM(at.x, at.y + kChooserDrop);
  }
  RD_CATCH("RoleSkill::HotKey_OnLButtonUp")
}

void RoleSkill::LeftBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event) && page_ > 0)
    UpdataPage(page_ - 1);
  RD_CATCH("RoleSkill::LeftBtn_OnLButtonUp")
}

// Stops at the last page: with pageCount_ 3, page_ goes no higher than 2.
void RoleSkill::RightBtn_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event) && page_ < pageCount_ - 1)
    UpdataPage(page_ + 1);
  RD_CATCH("RoleSkill::RightBtn_OnLButtonUp")
}

// Only starts the closing; the keys are sent and the window's place is stored later, in the
// destructor.
void RoleSkill::Close_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CloseM();
  RD_CATCH("RoleSkill::Close_OnLButtonUp")
}
