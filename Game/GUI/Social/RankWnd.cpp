/*
 * Shows one ranking at a time and lets the player act on a listed row. A click on a group button
 * runs ToggleGroup, which lays out the column and remembers the open group; a click on one of its
 * tabs takes the type number stored in that tab and has ShowRankList rebuild the list from the
 * ranking store. A right click opens the separate menu window, whose choice returns through the
 * form manager to OnMenuCommand, which reads the cells of the row selected at that moment. The
 * constructor finds the controls and opens the first group but does not fill the list.
 */
#include "Game/GUI/Social/RankWnd.h"

#include <array>
#include <cstring>
#include <string_view>

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/Clipboard.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/GameNameTables.h"
#include "Game/Data/Stores/CRankDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Social/NameMenuActions.h"

namespace {

// Left edges of the place, name, ranked value, job, sex, text and one empty column, in the order
// ShowRankList adds the cells. SelectedCell is called with these indexes too (1 for the name, 5
// for the text), so a reordering must change all three.
constexpr std::array<int32_t, RankWnd::kColumns> kRankColumnX = {0, 40, 160, 200, 250, 290, 400};
constexpr int32_t kRankRowSpacing = 13;
constexpr uint32_t kRankCentredText = 0x400000u;
constexpr uint32_t kRankTopStyle = 0x100u;
// Every refresh hides these; the list's type shows at most one again.
constexpr std::array<const char*, 6> kRankPanels = {"GUI_RICH",  "GUI_WAR", "GUI_LEVEL",
                                                    "GUI_TEACH", "GUI_PK",  "GUI_BEAUTY"};

// One menu line. The id comes back as the event's p1 and is what OnMenuCommand switches on.
struct RankMenuItem {
  int32_t id;
  const char* text;
};
constexpr std::array<RankMenuItem, 3> kRankMenuItems = {{
    {RankWndMenu::kCopyName, "复制姓名"},
    {RankWndMenu::kCopyFamily, "复制行会名称"},
    {RankWndMenu::kDetails, "查看资料"},
}};

// A text field of an entry as the server sent it: up to its NUL, and for a
// field that fills its 32 bytes, at most 31 bytes ending on a whole character.
std::string RankFieldText(const char (&field)[32]) {
  char text[sizeof field];
  CopyTextField(text, sizeof text, std::string_view(field, strnlen(field, sizeof field)));
  return text;
}

} // namespace

RankWndMenu::RankWndMenu(const std::string& name) : RDWnd2DPopupMenuCL(name, nullptr) {
  for (const RankMenuItem& item : kRankMenuItems)
    AddItem(item.id, item.text, 0, -1, kItemImage);
  SetEventHandler1800(WndEventCB(this, &RankWndMenu::OnMenuItem));
}

RankWndMenu::~RankWndMenu() = default;

void RankWndMenu::OnMenuItem(EventDataD event) {
  // The menu holds no pointer to its window. It looks the current one up and compares menus, so a
  // menu still waiting for its release cannot command a newer RankWnd.
  RD_TRY
  if (RankWnd* window = GUIFormManager::GetInstance()->GetRankWnd(); window != nullptr && window->GetMenu() == this)
    window->OnMenuCommand(event.p1);
  RD_CATCH("RankWndMenu::OnMenuItem")
}

RankWnd::RankWnd(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  LoadLayout(name);
  CalSize();
  Tools::ModifyWndProperty(this, Tools::kWndDrag | Tools::kWndCloseByESC | Tools::kWndMove, kPlaceX, kPlaceY, 0, 0);
  SetStyleM(kRankTopStyle);
  for (const GameNames::RankTabGroup& group : GameNames::kRankTabGroups) {
    if (auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(group.button)))
      button->SetOnLButtonDown(WndEventCB(this, &RankWnd::GroupBtn_OnLButtonDown));
  }
  // The tabs in type order: the level group's 0 to 3, the beauty group's 4 to 6.
  uint32_t type = 0;
  // The type is counted in the loop's own step, so a tab the layout lacks still uses up its number
  // and the tabs after it keep theirs.
  for (const GameNames::RankTabGroup& group : GameNames::kRankTabGroups) {
    for (int32_t i = 0; i < group.count; ++i, ++type) {
      auto* tab = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(group.tabs[i]));
      if (tab == nullptr)
        continue;
      // Must happen before ToggleGroup below: it takes a visible first tab to mean an open group
      // and would fold the group instead of opening it.
      tab->SetVisibleM(false);
      tab->SetParam(type);
      tab->SetOnLButtonDown(WndEventCB(this, &RankWnd::TabBtn_OnLButtonDown));
    }
  }
  if (auto* close = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("BTN_CLOSE")))
    close->AddLButtonUpCB(WndEventCB(this, &RankWnd::Close_OnLButtonUp));
  list_ = dynamic_cast<RDWnd2DListBoxCL*>(TryFindChildM("RANK_LIST"));
  if (list_ != nullptr) {
    list_->AddRButtonClickCB(WndEventCB(this, &RankWnd::RankList_OnRClick));
    list_->SetColumnCount(kColumns);
    for (int32_t c = 0; c < kColumns; ++c)
      list_->SetColumnPos(c, kRankColumnX[size_t(c)]);
    list_->SetRowSpacingM(kRankRowSpacing);
  }
  myRank_ = TryFindChildM("EDIT_MYRANK");
  if (myRank_ != nullptr) {
    myRank_->SetEnableM(false);
    myRank_->AddStyleM(kRankCentredText);
  }
  ToggleGroup(GameNames::kRankTabGroups[0].button);
  auto* menu = new RankWndMenu("RankWndMenu");
  // Only the handle is kept. GetMenu resolves it anew each time and gives null once the handle no
  // longer leads to a RankWndMenu, so callers test the result.
  menuHandle_ = menu->GetHandle();
  SetShowEffect(true);
  RD_CATCH("RankWnd::RankWnd")
}

RankWnd::~RankWnd() {
  RD_TRY
  // The menu has no parent: it goes with the window (after a choice it is
  // raising, when one runs).
  if (RankWndMenu* menu = GetMenu()) {
    // The manager must let go of the menu before it is released, or it would go on holding a
    // pop-up that is about to be freed.
    if (RDUIManagerCL* ui = RDGetUIManager(); ui != nullptr && ui->GetPopupMenu() == menu)
      ui->SetPopupMenu(nullptr, false);
    menu->ReleaseWhenIdle();
  }
  GUIFormManager::GetInstance()->ReleaseRankWnd(this);
  RD_CATCH_IN_DESTRUCTOR("RankWnd::~RankWnd")
}

RankWndMenu* RankWnd::GetMenu() const { return dynamic_cast<RankWndMenu*>(FromHandle(menuHandle_)); }

// Walks the groups from top to bottom with one running y. With the four level tabs open, their
// button stands at 89, the tabs at 108, 127, 146 and 165, and the beauty button at 184; with them
// folded, the beauty button moves up to 108. A control the layout lacks takes no step, so no gap
// is left.
void RankWnd::ToggleGroup(const std::string& clicked) {
  RD_TRY
  int32_t y = kColumnTop;
  for (size_t index = 0; index < GameNames::kRankTabGroups.size(); ++index) {
    const GameNames::RankTabGroup& group = GameNames::kRankTabGroups[index];
    auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(group.button));
    if (button == nullptr)
      continue;
    button->SetPosM(kGroupX, y);
    y += kColumnStep;
    if (clicked != group.button) {
      for (int32_t i = 0; i < group.count; ++i)
        if (RDWndBaseCL* tab = TryFindChildM(group.tabs[i]))
          tab->SetVisibleM(false);
      continue;
    }
    // Set even when this click folds the group; TabBtn_OnLButtonDown uses it as an index, so it
    // must stay a valid position in the table.
    openGroup_ = int32_t(index);
    RDWndBaseCL* first = TryFindChildM(group.tabs[0]);
    if (first == nullptr)
      continue;
    // Read once before the loop, because the loop changes the visibility of this very tab.
    const bool fold = first->IsVisibleM();
    for (int32_t i = 0; i < group.count; ++i) {
      auto* tab = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(group.tabs[i]));
      if (tab == nullptr)
        continue;
      tab->SetVisibleM(!fold);
      if (!fold) {
        tab->SetPosM(kTabX, y);
        y += kColumnStep;
      }
    }
  }
  RD_CATCH("RankWnd::ToggleGroup")
}

void RankWnd::GroupBtn_OnLButtonDown(EventDataD event) {
  RD_TRY
  if (event.sender != nullptr && ReleasedInsideSender(event))
    ToggleGroup(event.sender->GetNameM());
  RD_CATCH("RankWnd::GroupBtn_OnLButtonDown")
}

void RankWnd::TabBtn_OnLButtonDown(EventDataD event) {
  RD_TRY
  if (event.sender == nullptr || !ReleasedInsideSender(event))
    return;
  const GameNames::RankTabGroup& group = GameNames::kRankTabGroups[size_t(openGroup_)];
  // Marks the clicked tab and unmarks the others of the open group only; tabs of the other group
  // keep their mark.
  for (int32_t i = 0; i < group.count; ++i)
    if (auto* tab = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM(group.tabs[i])))
      tab->SetIsActivePageBtn(tab == event.sender);
  const int32_t type = int32_t(event.sender->GetParam());
  // A second click on the current tab does not ask the store again. The starting value kNoType
  // matches no tab, so the first click always fills the list.
  if (type != currentType_) {
    currentType_ = type;
    ShowRankList();
  }
  RD_CATCH("RankWnd::TabBtn_OnLButtonDown")
}

void RankWnd::Close_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->Close(GUIFormWindow::RankWnd);
  RD_CATCH("RankWnd::Close_OnLButtonUp")
}

void RankWnd::ShowRankList() {
  RD_TRY
  if (list_ != nullptr)
    list_->ClearM();
  if (myRank_ != nullptr)
    myRank_->SetTextM("");
  for (const char* panel : kRankPanels)
    if (RDWndBaseCL* shown = TryFindChildM(panel))
      shown->SetVisibleM(false);
  // Negative values and 14 upward become 0. Types 7 to 13 pass: the store is still asked for them,
  // but the method then ends with the list empty and no panel shown.
  if (currentType_ < 0 || currentType_ >= kNoType)
    currentType_ = 0;
  const RankEntry* entries = nullptr;
  const int count = CRankDataMgr::GetInstance()->GetRankList(currentType_, &entries);
  if (currentType_ >= 7)
    return;
  // Types 0 to 3 belong to the level panel, 4 to 6 to the beauty panel. The panel is shown before
  // the list is examined, so it appears even when the store has nothing yet.
  if (RDWndBaseCL* panel = TryFindChildM(currentType_ <= 3 ? "GUI_LEVEL" : "GUI_BEAUTY"))
    panel->SetVisibleM(true);
  // Without a list the own place line stays blank. An existing list with a count of 0 goes on and
  // reports the player as not ranked.
  if (count < 0 || entries == nullptr)
    return;
  const std::string self = Tools::GetPlayerSelfName();
  int ownPlace = 0;
  for (int k = 1; k <= count; ++k) {
    const RankEntry& entry = entries[k - 1];
    const std::string name = RankFieldText(entry.name);
    if (list_ != nullptr) {
      // Seven cells for seven columns. The list starts a new row only when one is full, so without
      // the empty last cell the next player's place would land in this row.
      list_->AddStringM(std::to_string(k));
      list_->AddStringM(name);
      list_->AddStringM(std::to_string(entry.rankedValue));
      list_->AddStringM(Tools::GetJobName(entry.job));
      list_->AddStringM(Tools::GetSexName(entry.sex));
      list_->AddStringM(RankFieldText(entry.text));
      list_->AddStringM("");
    }
    // The first match counts, so a name listed at 3 and again at 8 gives place 3. An unknown own
    // name is ruled out, as it would equal an entry with an empty name.
    if (ownPlace == 0 && !self.empty() && name == self)
      ownPlace = k;
  }
  if (myRank_ != nullptr)
    myRank_->SetTextM(ownPlace > 0 ? kPlaceLine + std::to_string(ownPlace) : std::string(kNotRanked));
  RD_CATCH("RankWnd::ShowRankList")
}

void RankWnd::RankList_OnRClick(EventDataD) {
  RD_TRY
  if (list_ == nullptr || list_->GetCurSelM().y < 0)
    return;
  if (RankWndMenu* menu = GetMenu())
    menu->ShowPopupMenu(true);
  RD_CATCH("RankWnd::RankList_OnRClick")
}

std::string RankWnd::SelectedCell(int32_t column) {
  if (list_ == nullptr)
    return {};
  const int32_t row = list_->GetCurSelM().y;
  return row >= 0 && row < list_->GetRowCountM() ? list_->GetItemTextM(row, column) : std::string();
}

void RankWnd::OnMenuCommand(int32_t id) {
  // The row is checked again here, because the list may have been refilled with fewer rows while
  // the menu was open.
  RD_TRY
  if (list_ == nullptr || list_->GetCurSelM().y < 0 || list_->GetCurSelM().y >= list_->GetRowCountM())
    return;
  switch (id) {
  case RankWndMenu::kCopyName: NameMenuActions::CopyName(SelectedCell(1)); break;
  case RankWndMenu::kCopyFamily:
    CopyToClipboard(SelectedCell(5));
    Tools::AddTempSystemInfo(kFamilyCopied, Tools::kChatTextColour, Tools::kChatSystemBack);
    break;
  case RankWndMenu::kDetails: NameMenuActions::ViewDetails(SelectedCell(1)); break;
  default: break;
  }
  RD_CATCH("RankWnd::OnMenuCommand")
}
