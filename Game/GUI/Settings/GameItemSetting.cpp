/*
 * Keeps one working entry per settable item and shows a filtered view of them in the list box.
 * Each row carries the index of its entry, which leads a click from any filtered view back to the
 * right flags. A click changes the entry, notes its index and calls SaveList, which brings the
 * store's texts, the flag maps and the file into line. The two master switches take another path,
 * through the client environment into the same settings object and file.
 */
#include "Game/GUI/Settings/GameItemSetting.h"

#include <cstring>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Platform/Os/SystemPath.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

constexpr int32_t kPickupColumnPos[4] = {0, 145, 271, 397};
constexpr uint32_t kPickupNameFormat = 1;
constexpr uint32_t kPickupFlagFormat = 0xA0000001u;
constexpr int32_t kPickupRowSpacing = 13;
constexpr int32_t kPickupListFill = 1901900038;
constexpr int32_t kPickupScrollUp = 1901900022;
constexpr int32_t kPickupScrollThumb = 1900100100;
constexpr int32_t kPickupScrollDown = 1901900026;
constexpr uint8_t kPickupEquipmentType = 1;

// The position is the kind number, used as the combo row's id and as the index into the sub-type
// table below. The orders must match: kind 4, "头盔", tests for sub-type 2.
const char* const kPickupKinds[GameItemSetting::kKindCount] = {"全部", "其他", "武器", "衣服", "头盔",
                                                               "项链", "护腕", "戒指", "靴子", "勋章"};
// The equipment sub-type each kind from 2 on stands for.
constexpr uint8_t kPickupKindSubType[GameItemSetting::kKindCount] = {0, 0, 1, 4, 2, 8, 3, 9, 6, 10};

const char* FlagText(int32_t flag) { return flag != 0 ? "1" : "0"; }

// Whether the name holds the text starting on one of its characters: the
// trail byte of one GB2312 character and the lead byte of the next never
// make a match.
bool NameHolds(const std::string& name, const std::string& text) {
  // An empty search matches every name, so clearing the field brings all the rows back.
  if (text.empty())
    return true;
  // Going on from at + 1, not from behind the hit, keeps a later valid match that overlaps a
  // rejected one.
  for (size_t at = name.find(text); at != std::string::npos; at = name.find(text, at + 1)) {
    // A byte alone does not tell whether it is a lead or a trail byte, so the walk starts at the
    // beginning of the name. With two double-byte characters, a hit at byte 1 is rejected because
    // the walk goes 0, 2 and steps over it; a hit at byte 2 is accepted.
    size_t i = 0;
    while (i < at)
      i += Os::GbkCharLength(name, i);
    if (i == at)
      return true;
  }
  return false;
}

} // namespace

GameItemSetting::GameItemSetting(const std::string& name, RDWndBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadLayout("GameItemSetting");
  CalSize();
  if (auto* list = dynamic_cast<RDWnd2DListBoxCL*>(TryFindChildM("List"))) {
    list->SetColumnCount(4);
    for (int32_t i = 0; i < 4; ++i) {
      list->SetColumnPos(i, kPickupColumnPos[i]);
      list->SetColumnFormat(i, i == 0 ? kPickupNameFormat : kPickupFlagFormat);
    }
    list->SetRowSpacingM(kPickupRowSpacing);
    list->SetTextMarginM(0);
    list->SetReSelectNotify(true);
    list->SetOnItemClick(WndEventCB(this, &GameItemSetting::OnListClick));
    // The first fill also builds entries_ from the store.
    FillList(kFillAll);
  }
  const ClientEnvCL& env = ClientEnvCL::Instance();
  const struct {
    const char* name;
    const char* caption;
    int checked;
  } switches[2] = {{"Check0", "全部拾取", env.pickAllItems}, {"Check1", "全部显示", env.showAllItemNames}};
  for (uint32_t i = 0; i < 2; ++i)
    if (auto* box = dynamic_cast<RDWnd2DCheckCL*>(TryFindChildM(switches[i].name))) {
      box->SetTitleM(switches[i].caption);
      // OnCheck tells the switches apart by this param: 0 is pick up all, 1 is show all.
      box->SetParam(i);
      box->SetTextColorM(kCaptionColour);
      box->SetCheckM(switches[i].checked != 0 ? 1 : 0);
      box->SetOnCheckChange(WndEventCB(this, &GameItemSetting::OnCheck));
    }
  if (auto* combo = dynamic_cast<RDWnd2DComboBoxCL*>(TryFindChildM("ComboBox"))) {
    for (int32_t i = 0; i < kKindCount; ++i)
      combo->AddString(kPickupKinds[i], uintptr_t(i));
    combo->SetCurSelect(0);
    // Set by hand because OnKindSelect, which keeps it afterwards, is not bound yet.
    kindText_ = kPickupKinds[0];
    combo->SetListFillImage(kPickupListFill, true);
    combo->SetScrollBarImage(kPickupScrollUp, kPickupScrollThumb, kPickupScrollDown, 0);
    if (RDWnd2DEditCL* field = combo->GetEdit())
      field->SetPosM(4, 0);
    combo->SetOnSelChange(WndEventCB(this, &GameItemSetting::OnKindSelect));
  }
  if (auto* edit = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("Edit")))
    edit->SetEventHandler1501(WndEventCB(this, &GameItemSetting::OnSearchChanged));
}

GameItemSetting::~GameItemSetting() = default;

// Kind 0 takes any item the table knows. Kind 1 takes what is not equipment, plus the equipment
// sub-types 5, 7 and 11 to 14, which have no kind of their own. Kinds 2 to 9 take equipment of
// exactly one sub-type: type 1 with sub-type 4 passes kind 3. Equipment of another sub-type, such
// as 0, passes kind 0 only.
bool GameItemSetting::MatchesKind(int32_t itemId, int32_t kind) {
  if (kind == 0)
    return CDBManager::Instance()->FindItem(itemId) != nullptr;
  const ItemRecord* item = CDBManager::Instance()->FindItem(itemId);
  // The range test also guards the index into kPickupKindSubType below.
  if (item == nullptr || kind < 0 || kind >= kKindCount)
    return false;
  const uint8_t type = uint8_t(item->Type);
  const uint8_t sub = uint8_t(item->SubType);
  if (kind == 1)
    return type != kPickupEquipmentType || sub == 5 || sub == 7 || (sub >= 11 && sub <= 14);
  return type == kPickupEquipmentType && sub == kPickupKindSubType[kind];
}

void GameItemSetting::BuildEntries() {
  CGameSettingMgr* store = CGameSettingMgr::Instance();
  // When either is null, entries_ stays empty and the next FillList tries again.
  const std::vector<ItemSettingEntry>* items = store->GetItemSettingList();
  GameItemSettingData* settings = store->GetItemSetting();
  if (items == nullptr || settings == nullptr)
    return;
  // The store keeps both lists of one length; a shorter text list leaves
  // the rest of the items at 0.
  entries_.reserve(items->size());
  // Entry i belongs to check text i. SaveList writes back by the same index, so entries_ must not
  // be sorted or thinned out.
  for (size_t i = 0; i < items->size(); ++i) {
    const ItemCheckFlags flags =
        i < settings->m_CheckInfo.size() ? ParseItemCheckInfo(settings->m_CheckInfo[i]) : ItemCheckFlags{};
    ItemPickupEntry entry;
    entry.name = (*items)[i].strName;
    entry.itemId = (*items)[i].nItemID;
    entry.tip = flags.tip ? 1 : 0;
    entry.pick = flags.pick ? 1 : 0;
    entry.show = flags.show ? 1 : 0;
    entries_.push_back(std::move(entry));
  }
}

// The filters do not combine: a kind fill ignores the search text and a search covers all kinds.
// Hidden entries stay in entries_, so SaveList still covers them.
void GameItemSetting::FillList(int32_t mode) {
  RD_TRY
  if (entries_.empty())
    BuildEntries();
  auto* list = dynamic_cast<RDWnd2DListBoxCL*>(TryFindChildM("List"));
  if (list == nullptr)
    return;
  list->ClearM();
  for (size_t i = 0; i < entries_.size(); ++i) {
    const ItemPickupEntry& entry = entries_[i];
    if (mode == kFillByKind && !MatchesKind(entry.itemId, kind_))
      continue;
    if (mode == kFillBySearch && !NameHolds(entry.name, search_))
      continue;
    // The four strings fill the four columns of one row, in the order of the column constants, so
    // the last row is this entry's when its data is set below.
    list->AddStringM(entry.name);
    list->AddStringM(FlagText(entry.tip));
    list->AddStringM(FlagText(entry.pick));
    list->AddStringM(FlagText(entry.show));
    // Row and entry numbers part as soon as a filter skips something: the first row shown may be
    // entry 57. OnListClick reads this index from the tip cell whichever column was clicked.
    list->SetCellData(list->GetRowCountM() - 1, kTipColumn, uintptr_t(i));
  }
  RD_CATCH("GameItemSetting::FillList")
}

void GameItemSetting::OnListClick(EventDataD event) {
  RD_TRY
  auto* list = dynamic_cast<RDWnd2DListBoxCL*>(TryFindChildM("List"));
  if (list == nullptr || event.sender != list)
    return;
  const int32_t column = event.p2;
  const int32_t row = event.p3;
  if (row < 0 || row >= list->GetRowCountM())
    return;
  const std::string text = list->GetItemTextM(row, column);
  const uintptr_t index = list->GetCellData(row, kTipColumn);
  if (index >= entries_.size())
    return;
  // -1 stands for a cell that holds neither "0" nor "1"; nothing is flipped then, but the save
  // below still runs.
  int32_t flag = -1;
  if (text == "1")
    flag = 0;
  else if (text == "0")
    flag = 1;
  if (flag >= 0) {
    list->SetItemTextM(row, column, FlagText(flag));
    ItemPickupEntry& entry = entries_[index];
    // Must come before SaveList, whose short path writes only the indices noted here.
    changed_.push_back(index);
    if (column == kTipColumn)
      entry.tip = flag;
    else if (column == kPickColumn)
      entry.pick = flag;
    else if (column == kShowColumn)
      entry.show = flag;
  }
  SaveList();
  RD_CATCH("GameItemSetting::OnListClick")
}

void GameItemSetting::SaveList() {
  RD_TRY
  CGameSettingMgr* store = CGameSettingMgr::Instance();
  GameItemSettingData* settings = store->GetItemSetting();
  if (settings == nullptr)
    return;
  std::vector<std::string>& texts = settings->m_CheckInfo;
  // Writes one entry to all four places together, so its text and the three maps cannot drift
  // apart.
  const auto write = [&texts](const ItemPickupEntry& entry, std::string& text) {
    char buffer[kItemCheckInfoMax];
    text.assign(buffer, FormatItemCheckInfo(buffer, entry.tip, entry.pick, entry.show));
    ItemShowFlagMap[entry.itemId] = entry.show;
    ItemTipFlagMap[entry.itemId] = entry.tip;
    ItemPickFlagMap[entry.itemId] = entry.pick;
  };
  // A stamp of 0 means this page has not saved yet, so its first save writes every entry. After
  // that, a click on entry 37 writes texts[37] alone while the stamp stands. The size test keeps
  // the noted indices inside texts.
  if (savedStamp_ != 0 && store->GetItemFlagsStamp() == savedStamp_ && texts.size() == entries_.size()) {
    // Nothing else wrote them since this page's last save: only the
    // entries clicked since then differ (a click saves at once, so that
    // is one as a rule).
    for (const size_t i : changed_)
      write(entries_[i], texts[i]);
  } else {
    texts.resize(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i)
      write(entries_[i], texts[i]);
  }
  changed_.clear();
  // Taken after the writes, so the stamp kept here covers this page's own save and the next click
  // can use the short path.
  savedStamp_ = store->NoteItemFlagsWritten();
  CGameSettingMgr::SaveSettingFile(settings->m_ClassInfo, store->GetItemSettingPath());
  RD_CATCH("GameItemSetting::SaveList")
}

// Copies both switches, whichever changed, and then writes the whole settings object. The check
// texts and savedStamp_ are not touched.
void GameItemSetting::SaveMasterSwitches() {
  CGameSettingMgr* store = CGameSettingMgr::Instance();
  GameItemSettingData* settings = store->GetItemSetting();
  if (settings == nullptr)
    return;
  const ClientEnvCL& env = ClientEnvCL::Instance();
  settings->m_PickAllItem = env.pickAllItems != 0;
  settings->m_ShowAllItemName = env.showAllItemNames != 0;
  // The file the store reads at start, so the choice holds after a restart.
  CGameSettingMgr::SaveSettingFile(settings->m_ClassInfo, store->GetItemSettingPath());
}

void GameItemSetting::OnCheck(EventDataD event) {
  RD_TRY
  auto* box = dynamic_cast<RDWnd2DCheckCL*>(event.sender);
  if (box == nullptr)
    return;
  ClientEnvCL& env = ClientEnvCL::Instance();
  const int on = box->GetCheckM() ? 1 : 0;
  if (box->GetParam() == 0)
    env.pickAllItems = on;
  else if (box->GetParam() == 1)
    env.showAllItemNames = on;
  else
    return;
  // The environment has already changed at this point; only the writing to the file depends on the
  // list being there.
  if (TryFindChildM("List") != nullptr)
    SaveMasterSwitches();
  RD_CATCH("GameItemSetting::OnCheck")
}

void GameItemSetting::OnKindSelect(EventDataD event) {
  RD_TRY
  auto* combo = dynamic_cast<RDWnd2DComboBoxCL*>(TryFindChildM("ComboBox"));
  if (combo == nullptr)
    return;
  // The id is the kind given to AddString in the constructor. Rows were added in the same order,
  // so row and id should agree; the selection is set again if they do not.
  const int32_t kind = int32_t(combo->GetCurSelectID());
  kind_ = kind;
  if (combo->GetCurSelect() != kind)
    combo->SetCurSelect(kind);
  kindText_ = combo->GetTextM();
  FillList(kFillByKind);
  RD_CATCH("GameItemSetting::OnKindSelect")
}

void GameItemSetting::OnSearchChanged(EventDataD event) {
  RD_TRY
  auto* edit = dynamic_cast<RDWnd2DEditCL*>(event.sender);
  if (edit == nullptr)
    return;
  // Stored before the fill, because FillList filters by search_ and not by the edit field.
  search_ = edit->GetTextM();
  FillList(kFillBySearch);
  RD_CATCH("GameItemSetting::OnSearchChanged")
}
