/*
 * Shows achievements by type: a page of type buttons, the list of the chosen type, and the
 * progress, text and awards of the chosen row. ShowTypePage fills the buttons and calls ShowType,
 * which fills the list and calls RefreshList, which colours the rows by the states in
 * CAchieveDataMgr. page_ and currentType_ carry the position between these steps, and each list
 * row keeps its achievement id as cell data. A key waiting in pendingKey_ is served inside
 * RefreshList, which then goes back through ShowTypePage and ShowType.
 */
#include "Game/GUI/Role/AchieveWnd.h"

#include <algorithm>
#include <cstdio>

#include "Core/Log/CatchAll.h"
#include "Core/Util/StrToNum.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/Data/Stores/CAchieveDataMgr.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/ControlText.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/Role/RDWnd2DButtonCLEx.h"
#include "Game/GUI/RoleAttributeIds.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/ItemRecords.h"
#include "data/Table/RecordLayout.h"
#include "data/Table/ShopRecords.h"

namespace {

constexpr int32_t kAchieveWindowStyle = 256;
constexpr uint32_t kGreyTextColour = 0xFF9B8D60;
constexpr uint32_t kAmountColour = 0xFF45BE4A;
constexpr uint32_t kPageEditStyle = 0x400000;
constexpr int32_t kRichEditStyle = 64;
// Marks a type button that stands for no group. It has the same bits as the -1 that currentType_
// holds when there is no type.
constexpr uint32_t kNoType = 0xFFFFFFFFu;
constexpr const char* kAmountEdits[] = {"ExpAwardED", "GoldAwardED", "BindGoldAwardED"};
constexpr const char* kLevelTooLowHead = "您的等级不够，必须达到";
constexpr const char* kLevelTooLowTail = "级才能领取！";

// Indexed by the server's state byte; a byte beyond the table reads as 0.
constexpr AchieveWnd::StateLook kStateLooks[] = {
    {0xFFFFFFFF, ""},
    {0xFFF04140, "(未完成)"},
    {0xFFFEE24E, "(未领取)"},
    {0xFF79FF35, "(已领取)"},
};

std::string RecordText(std::string_view field) { return std::string(field); }

// The table is tested first and null is returned without it, so callers need just one check for
// "no groups to show".
std::list<AchievementGroup>* AchieveGroups() {
  CDBManager* db = CDBManager::Instance();
  return db->GetAchievementTable() != nullptr ? db->GetAchievementGroups() : nullptr;
}

const AchievementRecord* FindAchievementRecord(int64_t id) {
  DBTable* table = CDBManager::Instance()->GetAchievementTable();
  return table != nullptr ? table->FindByKey<AchievementRecord>(id) : nullptr;
}

// Replaces the text instead of adding to it: AppendString alone would leave the previous
// achievement's description in front.
void ShowRichText(RDWnd2DRichEditCL* edit, std::string_view text) {
  if (edit == nullptr)
    return;
  edit->Clear();
  const std::string lines = WithLineBreaks(text);
  edit->AppendString(lines.c_str());
  edit->EndLine(false);
}

// Without a scene, a player or its properties the level reads as 0, so an award with any level
// demand is then refused with the box.
int32_t PlayerLevel() {
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  CRoleProperty* property = self ? self->GetProperty() : nullptr;
  return property != nullptr ? property->GetProp().attributes[RoleAttributeIds::kAttrLevel] : 0;
}

} // namespace

AchieveWnd::StateLook AchieveWnd::LookOfState(uint8_t state) {
  return state < std::size(kStateLooks) ? kStateLooks[state] : kStateLooks[0];
}

// Sets up the layout's children first, then makes the type buttons and award records, and calls
// ShowTypePage last because it works on all of these. A child the layout lacks is passed over, so
// a reduced layout still opens.
AchieveWnd::AchieveWnd(const std::string& name) : RoleImagePage(name, RDGetDeskTop()) {
  WindowPattern::PlayOpenSound();
  LoadLayout(name);
  CalSize();
  SetDragable();
  SetCloseByESCM(true);
  SetStyleM(kAchieveWindowStyle);
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  // Half the free width across, a third of the free height down by default.
  WindowPattern::PlaceFromStore(this, 50, 30, 2);

  const auto button = [this](const char* child, void (AchieveWnd::*handler)(EventDataD)) {
    if (auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
      wnd->AddLButtonUpCB(WndEventCB(this, handler));
  };
  button("Close", &AchieveWnd::Close_OnLButtonUp);
  button("GetAwardBtn", &AchieveWnd::GetAwardBtn_OnLButtonUp);
  button("PrevBtn1", &AchieveWnd::PrevBtn_OnLButtonUp);
  button("NextBtn1", &AchieveWnd::NextBtn_OnLButtonUp);
  if (RDWnd2DListBoxCL* list = List())
    list->SetOnItemClick(WndEventCB(this, &AchieveWnd::AchieveList_OnSelect));
  if (auto* page = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("PageEdit1"))) {
    page->SetTextColorM(kGreyTextColour);
    page->SetEnableM(false);
    page->AddStyleM(kPageEditStyle);
    page->SetTextM("0/0");
  }
  for (const char* name : kAmountEdits)
    if (auto* edit = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM(name))) {
      edit->SetTextColorM(kAmountColour);
      edit->SetEnableM(false);
      edit->SetBNumber(1);
      edit->SetTextM("0");
    }
  if (RDWndBaseCL* typeName = TryFindChildM("TypeNameED"))
    typeName->SetTextColorM(kGreyTextColour);
  for (const char* name : {"TypeDesc", "AchieveDesc"})
    if (auto* rich = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM(name))) {
      rich->AddStyleM(kRichEditStyle);
      rich->SetEnable(false);
    }
  // Both bars start empty; ShowProgress later raises the second argument to the share done.
  for (const char* name : {"AllTypeProcImg", "OneTypeProcImg"})
    if (auto* bar = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(name)))
      bar->SetShowRate(0.0f, 0.0f, 0.0f, 1.0f);
  for (const char* name : {"AllTypeProcRto", "OneTypeProcRto"})
    if (RDWndBaseCL* label = TryFindChildM(name)) {
      label->AddStyleM(kPageEditStyle);
      label->SetEnableM(false);
    }

  // The layout's "Type" children serve as templates: each gives its place, size and picture to a
  // button made here and is then hidden. Where a template is missing, no button is made for that
  // index.
  for (int32_t i = 0; i < kTypesPerPage; ++i) {
    char placeholderName[16], buttonName[16];
    std::snprintf(placeholderName, sizeof placeholderName, "Type%d", i);
    std::snprintf(buttonName, sizeof buttonName, "TypeBtn%d", i);
    auto* placeholder = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(placeholderName));
    if (placeholder == nullptr)
      continue;
    placeholder->SetVisibleM(false);
    const auto* image = dynamic_cast<RDWnd2DImageCL*>(placeholder);
    const RDPoint at = placeholder->GetPosM();
    const RDSize size = placeholder->GetSizeM();
    // A template that is no image control still yields a button, with picture id 0.
    auto* typeButton = new RDWnd2DButtonCLEx(buttonName, this, image != nullptr ? image->GetImageID() : 0, at.x, at.y,
                                             size.width, size.height, 0);
    // The button stays without a type and hidden until ShowTypePage gives it a group.
    typeButton->SetParam(kNoType);
    typeButton->SetTextColorM(kTypeButtonColour);
    typeButton->SetVisibleM(false);
    typeButton->AddLButtonUpCB(WndEventCB(this, &AchieveWnd::TypeBtn_OnLButtonUp));
    // The handle is stored rather than the pointer, and GetTypeButton resolves it at each use.
    typeButtons_[size_t(i)] = typeButton->GetHandle();
  }

  for (int32_t k = 0; k < kAwardCells; ++k) {
    // The window owns the records and the cells get raw pointers to them, so ShowAwards refills
    // these same objects and does not replace them.
    awards_[size_t(k)] = std::make_unique<ItemGUIDataCL>();
    awards_[size_t(k)]->Open = 1;
    char cellName[16], countName[16];
    std::snprintf(cellName, sizeof cellName, "Item%d", k);
    std::snprintf(countName, sizeof countName, "ItemNum%d", k);
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(cellName))) {
      cell->SetCellIndex(k);
      cell->SetRBtnUse(0);
      cell->SetItem(awards_[size_t(k)].get());
    }
    if (RDWndBaseCL* count = TryFindChildM(countName)) {
      count->SetTextColorM(kGreyTextColour);
      // The qualified name calls the base version directly, even if the control's class overrides
      // SetParam.
      count->RDWndBaseCL::SetParam(uint32_t(k));
      count->SetEnableM(false);
    }
  }

  // Both fields must be set before ShowTypePage, which reads page_ and writes currentType_.
  page_ = 0;
  currentType_ = -1;
  ShowTypePage();
  CAchieveDataMgr::GetInstance()->RequestAchieveData();
  UpDatedataM();
  SetShowEffect(true);
}

AchieveWnd::~AchieveWnd() {
  RD_TRY
  // The cells let go of the records before they are freed.
  for (int32_t k = 0; k < kAwardCells; ++k) {
    char cellName[16];
    std::snprintf(cellName, sizeof cellName, "Item%d", k);
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(cellName)))
      cell->SetItem(nullptr);
    awards_[size_t(k)].reset();
  }
  GameItemData::GetInstance()->SetNeedUpdate();
  WindowPattern::StorePlace(this);
  WindowPattern::PlayCloseSound();
  GUIFormManager::GetInstance()->ReleaseAchieveWnd(this);
  RD_CATCH_IN_DESTRUCTOR("AchieveWnd::~AchieveWnd")
}

// Null means an index out of range, a handle that no longer resolves or another control type, so
// callers test the result for each button.
RDWnd2DButtonCLEx* AchieveWnd::GetTypeButton(int32_t i) const {
  if (i < 0 || i >= kTypesPerPage)
    return nullptr;
  return dynamic_cast<RDWnd2DButtonCLEx*>(FromHandle(typeButtons_[size_t(i)]));
}

ItemGUIDataCL* AchieveWnd::GetAwardRecord(int32_t k) const {
  return k >= 0 && k < kAwardCells ? awards_[size_t(k)].get() : nullptr;
}

RDWnd2DListBoxCL* AchieveWnd::List() const {
  return dynamic_cast<RDWnd2DListBoxCL*>(const_cast<AchieveWnd*>(this)->TryFindChildM("AchieveListLB"));
}

// Returns the id stored in the chosen row's cell data, not the row number. 0 stands for no list or
// no valid row, and GetAwardBtn_OnLButtonUp turns that value away.
int32_t AchieveWnd::SelectedId() const {
  RDWnd2DListBoxCL* list = List();
  if (list == nullptr)
    return 0;
  const int32_t row = list->GetCurSelM().y;
  if (row < 0 || row >= list->GetRowCountM())
    return 0;
  return int32_t(list->GetCellData(row, 0));
}

void AchieveWnd::SetChildText(const char* name, const std::string& text) {
  if (RDWndBaseCL* child = TryFindChildM(name))
    child->SetTextM(text);
}

void AchieveWnd::EnableChild(const char* name, bool on) {
  if (RDWndBaseCL* child = TryFindChildM(name))
    child->SetEnableM(on);
}

// Counts groups in table order and divides by the page size: the group at position kTypesPerPage
// is the first on page 1. -1 means the type has no group.
int32_t AchieveWnd::GetTypePage(int32_t type) {
  std::list<AchievementGroup>* groups = AchieveGroups();
  if (groups == nullptr)
    return -1;
  int32_t position = 0;
  for (const AchievementGroup& group : *groups) {
    if (group.type == type)
      return position / kTypesPerPage;
    ++position;
  }
  return -1;
}

// Rebuilds the whole page from page_: buttons, list, page text and arrows. Callers may change
// page_ without checking its range, since it is clamped here before use.
void AchieveWnd::ShowTypePage() {
  std::list<AchievementGroup>* groups = AchieveGroups();
  if (groups == nullptr)
    return;
  const int32_t n = int32_t(groups->size());
  // Rounds up, so kTypesPerPage + 1 groups make 2 pages and no groups make 0.
  const int32_t pages = (n + kTypesPerPage - 1) / kTypesPerPage;
  // The page always names an existing one (0 when there is none).
  page_ = std::clamp(page_, 0, std::max(pages - 1, 0));
  auto group = groups->begin();
  std::advance(group, std::min(page_ * kTypesPerPage, n));
  // -1 stands for "no group at all"; the list is then cleared at the end instead of being filled.
  const int32_t first = group != groups->end() ? group->type : -1;
  for (int32_t i = 0; i < kTypesPerPage; ++i) {
    RDWnd2DButtonCLEx* typeButton = GetTypeButton(i);
    const bool has = group != groups->end();
    if (typeButton != nullptr) {
      // Each button is reset first, so that one left over from a fuller page does not keep its old
      // type or stay visible.
      typeButton->SetParam(kNoType);
      typeButton->SetIsActivePageBtn(false);
      typeButton->SetVisibleM(false);
      if (has) {
        typeButton->SetParam(uint32_t(group->type));
        // A group without records keeps its button hidden, as there is no record to take the
        // caption from, but the button still carries the type. UpdateTypeButtons therefore does
        // not stop at it.
        if (!group->records.empty()) {
          typeButton->SetVisibleM(true);
          typeButton->SetCaption(RecordText(RecordFieldText(group->records.front()->TypeName)));
          typeButton->SetIsActivePageBtn(group->type == first);
        }
      }
    }
    // The group advances even when the button is missing, so button i stands for the i-th group of
    // the page.
    if (has)
      ++group;
  }
  // This must come before ShowType: a pending jump served inside it sets currentType_ itself, and
  // a later write here would undo that.
  currentType_ = first;
  if (first != -1)
    ShowType(first, 0);
  // page_ is read again after ShowType, which may have jumped to another page. On the last of 3
  // pages page_ is 2, the text is "3/3", and only the previous arrow is enabled.
  const int32_t shown = pages != 0 ? page_ + 1 : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d", shown, pages);
  SetChildText("PageEdit1", text);
  EnableChild("PrevBtn1", shown > 1);
  EnableChild("NextBtn1", pages != 0 && shown != pages);
  if (first == -1)
    if (RDWnd2DListBoxCL* list = List())
      list->ClearM();
}

// Moves the active mark without rebuilding the page. ShowTypePage hands out types from the first
// button on, so the first one without a type ends the search.
void AchieveWnd::UpdateTypeButtons() {
  for (int32_t i = 0; i < kTypesPerPage; ++i) {
    RDWnd2DButtonCLEx* typeButton = GetTypeButton(i);
    if (typeButton == nullptr)
      continue;
    if (typeButton->GetParam() == kNoType)
      break;
    typeButton->SetIsActivePageBtn(int32_t(typeButton->GetParam()) == currentType_);
  }
}

// Lists one type's achievements and selects the row of achievementId, or the first row when no
// record has that id. The rows get plain names here; RefreshList then adds the colours and state
// suffixes.
void AchieveWnd::ShowType(int32_t type, int32_t achievementId) {
  CDBManager* db = CDBManager::Instance();
  std::list<AchievementRecord*>* records =
      db->GetAchievementTable() != nullptr ? db->FindAchievementGroup(type) : nullptr;
  if (records == nullptr)
    return;
  std::string typeName;
  if (!records->empty()) {
    const AchievementRecord* head = records->front();
    typeName = RecordText(RecordFieldText(head->TypeName));
    ShowRichText(dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("TypeDesc")), RecordFieldText(head->TypeDes));
  }
  SetChildText("TypeNameED", typeName);
  RDWnd2DListBoxCL* list = List();
  if (list == nullptr)
    return;
  list->ClearM();
  int32_t chosen = 0;
  for (const AchievementRecord* record : *records) {
    list->AddStringM(RecordText(RecordFieldText(record->Name)));
    const int32_t row = list->GetRowCountM() - 1;
    // The id travels with the row, which lets SelectedId and RefreshList find the record again
    // without relying on the row order.
    list->SetCellData(row, 0, uintptr_t(record->Id));
    if (int32_t(record->Id) == achievementId)
      chosen = row;
  }
  if (list->GetRowCountM() > 0)
    list->SetCurSelM(chosen, 0);
  RefreshList();
}

void AchieveWnd::RefreshList() {
  if (CDBManager::Instance()->GetAchievementTable() == nullptr)
    return;
  // The jump comes before the loop because it may clear and refill the list that the loop walks.
  if (!pendingKey_.empty())
    JumpToAchievement();
  RDWnd2DListBoxCL* list = List();
  if (list == nullptr || list->GetRowCountM() == 0)
    return;
  CAchieveDataMgr* store = CAchieveDataMgr::GetInstance();
  for (int32_t row = 0; row < list->GetRowCountM(); ++row) {
    const uint32_t id = uint32_t(list->GetCellData(row, 0));
    const StateLook look = LookOfState(store->GetState(id));
    list->SetCellColor(row, 0, look.colour);
    // The text is built anew from the record's name, so suffixes do not pile up over repeated
    // refreshes.
    if (const AchievementRecord* record = FindAchievementRecord(id))
      list->SetItemTextM(row, 0, RecordText(RecordFieldText(record->Name)) + look.suffix);
    else
      list->SetItemTextM(row, 0, "");
  }
  const int32_t id = SelectedId();
  if (list->GetCurSelM().y < 0 || list->GetCurSelM().y >= list->GetRowCountM())
    return;
  // State 2 is the third row of kStateLooks, finished but not yet claimed, and the only one that
  // enables the award button.
  EnableChild("GetAwardBtn", store->GetState(uint32_t(id)) == 2);
  const auto [done, total] = store->GetTotals();
  ShowProgress("AllTypeProcImg", "AllTypeProcRto", done, total);
  if (const AchievementRecord* record = FindAchievementRecord(id))
    if (const AchieveTypeCount* counts = store->GetTypeCounts(record->Type))
      ShowProgress("OneTypeProcImg", "OneTypeProcRto", counts->done, counts->total);
}

// With 3 of 12 done the bar gets 0.25 and the label "3/12". A total of 0 returns early, which
// avoids the division and leaves the previous display.
void AchieveWnd::ShowProgress(const char* bar, const char* label, uint32_t done, uint32_t total) {
  if (total == 0)
    return;
  if (auto* image = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(bar)))
    image->SetShowRate(0.0f, float(done) / float(total), 0.0f, 1.0f);
  SetChildText(label, std::to_string(done) + "/" + std::to_string(total));
}

// Turns the waiting key into an achievement id and brings its page, type and row into view. An
// unknown id leaves the window as it is, and the key is used up all the same.
void AchieveWnd::JumpToAchievement() {
  const std::string key = std::move(pendingKey_);
  // The key must be empty before ShowTypePage below, because that leads back into RefreshList,
  // which would start the jump again without end. The explicit clear is needed since a moved-from
  // string has unspecified content.
  pendingKey_.clear();
  if (CDBManager::Instance()->GetAchievementTable() == nullptr || key.empty())
    return;
  const int32_t id = StrToNum(key);
  const AchievementRecord* record = FindAchievementRecord(id);
  if (record == nullptr)
    return;
  const int32_t type = record->Type;
  const int32_t page = GetTypePage(type);
  // A type outside the groups keeps the page and list shown.
  if (page == -1)
    return;
  // The page holding the type is built first, so that its buttons, page
  // text and arrows are the type's; then the type is listed with the
  // achievement chosen.
  page_ = page;
  ShowTypePage();
  // ShowTypePage has just chosen the first type of the page, so the wanted type is set over it and
  // the buttons are marked again.
  currentType_ = type;
  UpdateTypeButtons();
  ShowType(type, id);
}

void AchieveWnd::Close_OnLButtonUp(EventDataD event) {
  if (ReleasedInsideSender(event))
    CloseM();
}

void AchieveWnd::TypeBtn_OnLButtonUp(EventDataD event) {
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  if (event.sender->GetParam() == kNoType)
    return;
  currentType_ = int32_t(event.sender->GetParam());
  // Marks the buttons and fills the list without ShowTypePage, which would set the choice back to
  // the page's first type.
  UpdateTypeButtons();
  ShowType(currentType_, 0);
}

void AchieveWnd::PrevBtn_OnLButtonUp(EventDataD event) {
  if (!ReleasedInsideSender(event))
    return;
  // This may reach -1; ShowTypePage brings it back to 0.
  --page_;
  ShowTypePage();
}

void AchieveWnd::NextBtn_OnLButtonUp(EventDataD event) {
  if (!ReleasedInsideSender(event))
    return;
  ++page_;
  ShowTypePage();
}

void AchieveWnd::GetAwardBtn_OnLButtonUp(EventDataD event) {
  if (!ReleasedInsideSender(event))
    return;
  const int32_t id = SelectedId();
  const AchievementRecord* record = id > 0 ? FindAchievementRecord(id) : nullptr;
  if (record == nullptr)
    return;
  // A player of level 28 asking for an award of level 30 gets the box with 30 in it, and no claim
  // is made.
  if (PlayerLevel() < int32_t(record->AwardLevel)) {
    auto* box = new MessageBoxCL("MessageBox", 0, MessageBoxCL::kOkOnly);
    box->SetMessageText(kLevelTooLowHead + std::to_string(record->AwardLevel) + kLevelTooLowTail);
    return;
  }
  CAchieveDataMgr::GetInstance()->ClaimAward(uint16_t(id));
}

// Handles a click on a list row: sets the award button by the row's state and shows its
// description and awards. The Item table is required as well, because ShowAwards looks the award
// items up in it.
void AchieveWnd::AchieveList_OnSelect(EventDataD) {
  CDBManager* db = CDBManager::Instance();
  if (db->GetItemTable() == nullptr || db->GetAchievementTable() == nullptr)
    return;
  RDWnd2DListBoxCL* list = List();
  if (list == nullptr || list->GetCurSelM().y < 0 || list->GetCurSelM().y >= list->GetRowCountM())
    return;
  const int32_t id = SelectedId();
  EnableChild("GetAwardBtn", CAchieveDataMgr::GetInstance()->GetState(uint32_t(id)) == 2);
  if (const AchievementRecord* record = FindAchievementRecord(id))
    ShowAwards(*record);
}

void AchieveWnd::ShowAwards(const AchievementRecord& record) {
  SetChildText("ExpAwardED", std::to_string(record.ExpAward));
  SetChildText("GoldAwardED", std::to_string(record.GoldAward));
  SetChildText("BindGoldAwardED", std::to_string(record.bindGoldAward));
  ShowRichText(dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("AchieveDesc")), RecordFieldText(record.AchDes));
  struct Award {
    std::string_view key;
    uint32_t count;
    uint8_t bind;
  };
  // The four numbered field groups are gathered into one array so that a single loop can match
  // award k to cell k. The keys are views of text held elsewhere and are used only within this
  // call.
  const Award awards[kAwardCells] = {
      {RecordFieldText(record.ItemAward1), record.ItemAward1Num, record.Bind1},
      {RecordFieldText(record.ItemAward2), record.ItemAward2Num, record.Bind2},
      {RecordFieldText(record.ItemAward3), record.ItemAward3Num, record.Bind3},
      {RecordFieldText(record.ItemAward4), record.ItemAward4Num, record.Bind4},
  };
  DBTable* items = CDBManager::Instance()->GetItemTable();
  for (int32_t k = 0; k < kAwardCells; ++k) {
    char countName[16];
    std::snprintf(countName, sizeof countName, "ItemNum%d", k);
    RDWndBaseCL* count = TryFindChildM(countName);
    if (count == nullptr)
      continue;
    const Award& award = awards[k];
    count->SetTextM("× " + std::to_string(award.count));
    ItemGUIDataCL& slot = *awards_[size_t(k)];
    // The slot is cleared before the lookup, so a cell without an award does not keep the item of
    // the achievement shown before.
    slot.Clear();
    // An award needs a count above 0, a key and a matching Item row. Failing one of them, the loop
    // blanks the label just written and leaves the cell empty.
    const auto* item = award.count != 0 && items != nullptr && !award.key.empty()
                           ? static_cast<const ItemRecord*>(items->FindByKeyName(award.key))
                           : nullptr;
    if (item == nullptr) {
      count->SetTextM("");
      continue;
    }
    slot.ObjID = item->Id;
    slot.IconID = uint32_t(item->Icon);
    // The amount is shown by the label alone: an award of 5 reads "× 5" there while the slot's own
    // count stays 1.
    slot.Count = 1;
    // The bind flag rides in the record's user flag.
    slot.UserFlag = award.bind;
    slot.Open = 1;
  }
}
