/*
 * Runs the consignment house window, where sale listings and buy orders share one list area and
 * the player's own orders have a separate list. Tabs, searches, tree clicks and page buttons only
 * send requests; the answer methods later fill the rows, the page figures and the current
 * category, from which paging and refreshing continue. A row button carries its row index and
 * looks up the record kept by the last answer. Items of the shown sale page sit in the shared item
 * store until the next sale answer or the destructor takes them out.
 */
#include "Game/GUI/Market/DealerWnd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/EditTextSupport.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DTreeCtrlCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/HyperLinkHelper.h"
#include "Game/GUI/Items/ItemCellTools.h"
#include "Game/GUI/Items/Package.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Market/ConsignTerms.h"
#include "Game/GUI/Market/DealerWndMenu.h"
#include "Game/GUI/Market/MarketBuy.h"
#include "Game/GUI/Market/MarketSell.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/Social/NameMenuActions.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/DBManager/DBManager.h"

namespace {

constexpr int32_t kDealerWindowStyle = 256;
constexpr uint32_t kDealerPageEditStyle = 0x400000;
constexpr int32_t kDealerDefaultX = 50;
constexpr int32_t kDealerDefaultY = 30;
constexpr int32_t kDealerPlaceType = 2;
constexpr int32_t kDealerTreeX = 20;
constexpr int32_t kDealerTreeY = 87;
constexpr int32_t kDealerMineRowSpacing = 51;
constexpr int32_t kDealerSaleRowSpacing = 29;
constexpr int32_t kDealerBuyRowSpacing = 13;
constexpr int32_t kDealerListColumns = 6;
// Offsets as the sale tab uses them; LayoutList moves all but the first one right by a cell's
// width for buy orders.
constexpr int32_t kDealerColumnStarts[kDealerListColumns] = {0, 128, 251, 301, 399, 476};
// The sort combo's list pictures: the toolkit's scroll bar and list fill.
constexpr int32_t kDealerSortScroll[4] = {1900100104, 1900100100, 1900100108, 0};
constexpr int32_t kDealerSortFill = 1901900039;

// Ids start again at 1 in each category, so only the pair names an entry: 2_1 is weapons, 3_1 is
// patterns.
struct DealerSubcategory {
  uint16_t id;
  const char* caption;
};
// A category without subcategories is itself the end of its branch, and a click on it asks for
// subcategory 0.
struct DealerCategory {
  uint16_t id;
  const char* caption;
  std::vector<DealerSubcategory> subcategories;
};

// The categories of the sale listings; buy orders have all but equipment.
const std::vector<DealerCategory>& DealerCategories() {
  // Built on the first call and shared by all later ones, so callers get a reference that stays
  // valid.
  static const std::vector<DealerCategory> categories = {
      {1, "元宝", {}},
      {2, "装备", {{1, "武器"}, {2, "衣服"}, {3, "头盔"}, {4, "项链"}, {5, "护腕"}, {6, "戒指"}, {7, "靴子"}}},
      {3, "材料", {{1, "图样"}, {2, "精元"}, {3, "矿石"}, {4, "精炼"}, {5, "其他"}}},
      {4, "技能书", {{1, "战士"}, {2, "法师"}, {3, "道士"}}},
      {5, "药品", {{1, "普通药"}, {2, "瞬回药"}, {3, "其他"}}},
      {6, "功能", {{1, "符毒"}, {2, "传送"}, {3, "包裹扩展"}, {4, "其他"}}},
      {7, "杂货", {}},
  };
  return categories;
}
constexpr uint16_t kDealerEquipmentCategory = 2;

// A name field of the server's records: up to its NUL or its end.
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  // A field filled to its last byte has no NUL, and a plain conversion from char* would read on
  // past it.
  return std::string(field, strnlen(field, N));
}

// Child names count from 1 while rows, parameters and vectors count from 0, so row i belongs to
// the child numbered i + 1.
std::string RowName(const char* stem, int32_t i) { return stem + std::to_string(i); }

std::string NumberText(uint32_t value) { return std::to_string(value); }

} // namespace

DealerWnd::DealerWnd(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  WindowPattern::PlayOpenSound();
  LoadLayout("DealerWnd");
  // The children decide the size only when the layout brings no width of its own.
  if (GetSizeM().width == 0)
    CalSize();
  SetStyleM(kDealerWindowStyle);
  SetDragable();
  SetCloseByESCM(true);
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  WindowPattern::PlaceFromStore(this, kDealerDefaultX, kDealerDefaultY, kDealerPlaceType);

  // Binds the release handler and hands the child back, so that the caller can add a parameter or
  // hide it; null when the layout has no such child of this class.
  const auto button = [this](const std::string& child, void (DealerWnd::*handler)(EventDataD)) {
    auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child));
    if (wnd != nullptr)
      wnd->AddLButtonUpCB(WndEventCB(this, handler));
    return wnd;
  };
  button("CLOSE", &DealerWnd::OnClose);
  button("CANCEL", &DealerWnd::OnCancel);
  // The three tab buttons share one handler, which learns the tab from this parameter. The
  // qualified call names the base class's SetParam, and the handlers read the value back through
  // the same class.
  if (RDWnd2DBaseCL* tab = button("BTN_SELLLIST", &DealerWnd::OnTabButton))
    tab->RDWndBaseCL::SetParam(uint32_t(kSaleTab));
  if (RDWnd2DBaseCL* tab = button("BTN_BUYLIST", &DealerWnd::OnTabButton))
    tab->RDWndBaseCL::SetParam(uint32_t(kBuyTab));
  if (RDWnd2DBaseCL* tab = button("BTN_MINELIST", &DealerWnd::OnTabButton))
    tab->RDWndBaseCL::SetParam(uint32_t(kMineTab));
  button("BTN_DELEGATE_SELL", &DealerWnd::OnDelegateSell);
  button("BTN_DELEGATE_BUY", &DealerWnd::OnDelegateBuy);
  button("BTN_SEARCH", &DealerWnd::OnSearch);
  button("BTN_SHOWALL", &DealerWnd::OnShowAll);
  // Character 4 is the first one after "BTN_", so 'P' picks the previous-page handler and 'N' the
  // next-page one. Both stay disabled until ShowPageLine knows how many pages there are.
  for (const char* page : {"BTN_PREV", "BTN_NEXT"})
    if (RDWnd2DBaseCL* wnd = button(page, page[4] == 'P' ? &DealerWnd::OnPrev : &DealerWnd::OnNext))
      wnd->SetEnableM(false);
  // The money fields only display: ShowMoney writes them and no method here reads them back.
  EnableChild("EDT_GOLD", false);
  EnableChild("EDT_YB", false);
  if (RDWndBaseCL* edit = TryFindChildM("EDT_PAGE")) {
    edit->AddStyleM(kDealerPageEditStyle);
    edit->SetEnableM(false);
  }
  if (auto* search = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("EDT_SEARCH")))
    search->RegistEventM(GuiEvent::kEditChange, WndEventCB(this, &DealerWnd::OnSearchChanged));
  if (auto* sort = dynamic_cast<RDWnd2DComboBoxCL*>(TryFindChildM("CMB_SORT"))) {
    // The handle has to be stored before FillSortChoices runs, because that method finds the combo
    // through Sort().
    sortHandle_ = sort->GetHandle();
    sort->SetScrollBarImage(kDealerSortScroll[0], kDealerSortScroll[1], kDealerSortScroll[2], kDealerSortScroll[3]);
    sort->SetListFillImage(kDealerSortFill, true);
    FillSortChoices(false);
    // Bound after the first fill, so choosing the initial entry cannot send a query while the
    // window is still being built.
    sort->SetOnSelChange(WndEventCB(this, &DealerWnd::OnSortChanged));
  }
  // Each button stores its zero-based row, so "BTN_SELL1" holds 0, the index OnSellButton uses in
  // orders_. It stays hidden until an answer fills that row.
  for (int32_t i = 0; i < kBuyRows; ++i)
    if (RDWnd2DBaseCL* sell = button(RowName("BTN_SELL", i + 1), &DealerWnd::OnSellButton)) {
      sell->RDWndBaseCL::SetParam(uint32_t(i));
      sell->SetVisibleM(false);
    }
  for (int32_t i = 0; i < kSaleRows; ++i)
    if (RDWnd2DBaseCL* buy = button(RowName("BTN_BUY", i + 1), &DealerWnd::OnBuyButton)) {
      buy->RDWndBaseCL::SetParam(uint32_t(i));
      buy->SetVisibleM(false);
    }
  if (auto* mine = dynamic_cast<RDWnd2DListBoxCL*>(TryFindChildM("GUI_MINELIST"))) {
    mineHandle_ = mine->GetHandle();
    mine->SetColumnCount(1);
    mine->SetColumnFormat(0, 0);
    mine->SetRowSpacingM(kDealerMineRowSpacing);
  }
  if (auto* list = dynamic_cast<RDWnd2DListBoxCL*>(TryFindChildM("GUI_LIST"))) {
    listHandle_ = list->GetHandle();
    list->SetColumnCount(kDealerListColumns);
    list->AddRButtonClickCB(WndEventCB(this, &DealerWnd::OnListRightClick));
  }
  if (auto* tree = dynamic_cast<RDWnd2DTreeCtrlCL*>(TryFindChildM("GUI_TREE"))) {
    treeHandle_ = tree->GetHandle();
    tree->SetOnNodeClick(WndEventCB(this, &DealerWnd::OnTreeClick));
    tree->SetPosM(kDealerTreeX, kDealerTreeY);
  }
  // Empty cells until a page of listings fills them.
  for (int32_t i = 0; i < kSaleRows; ++i) {
    slots_[size_t(i)].Open = 1;
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(RowName("ITEM", i + 1)))) {
      cell->SetItem(&slots_[size_t(i)]);
      cell->SetRBtnUse(0);
      cell->SetVisibleM(false);
    }
  }
  // Only the handle is kept; the destructor finds the menu through it again and sees to its
  // release.
  auto* menu = new DealerWndMenu("DealerWndMenu");
  menuHandle_ = menu->GetHandle();

  // Has to follow the binding above: it works through the list and tree handles and the sort
  // choice, and it already sends the first query.
  SwitchTab(kSaleTab);

  // A destination NPC the scene no longer holds: the house closes on its
  // first frame.
  if (GameSence* scene = GameSence::Instance())
    if (RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf(); self)
      if (const uint64_t npc = self->GetDestNpcID(); npc != 0 && !scene->GetRoleByID(npc))
        self->ClearDestNpcID();
  SetShowEffect(true);
}

DealerWnd::~DealerWnd() {
  RD_TRY
  WindowPattern::StorePlace(this);
  // The menu has no parent: it goes with the house (after a choice it is
  // raising, when one runs).
  if (DealerWndMenu* menu = GetMenu()) {
    // The manager must stop treating the menu as its open popup before the menu is released, or it
    // would go on holding a window about to vanish.
    if (RDUIManagerCL* ui = RDGetUIManager(); ui != nullptr && ui->GetPopupMenu() == menu)
      ui->SetPopupMenu(nullptr, false);
    menu->ReleaseWhenIdle();
  }
  for (int32_t i = 0; i < kSaleRows; ++i)
    DropSlotItem(i);
  // One notice after the loop covers all items taken out of the store.
  GameItemData::GetInstance()->SetNeedUpdate();
  GUIFormManager* forms = GUIFormManager::GetInstance();
  // None of the four order dialogs stays open once the house is gone.
  forms->CloseDelegateBuy();
  forms->CloseDelegateSell();
  forms->CloseMarketSell();
  forms->CloseMarketBuy();
  WindowPattern::PlayCloseSound();
  forms->ReleaseDealerWnd(this);
  RD_CATCH_IN_DESTRUCTOR("DealerWnd::~DealerWnd")
}

// ---- children ----------------------------------------------------------------

DealerWndMenu* DealerWnd::GetMenu() const { return dynamic_cast<DealerWndMenu*>(FromHandle(menuHandle_)); }
// The accessors resolve the stored handle at each call and check the class, so callers must test
// for null each time instead of keeping the pointer.
RDWnd2DListBoxCL* DealerWnd::List() const { return dynamic_cast<RDWnd2DListBoxCL*>(FromHandle(listHandle_)); }
RDWnd2DListBoxCL* DealerWnd::MineList() const { return dynamic_cast<RDWnd2DListBoxCL*>(FromHandle(mineHandle_)); }
RDWnd2DComboBoxCL* DealerWnd::Sort() const { return dynamic_cast<RDWnd2DComboBoxCL*>(FromHandle(sortHandle_)); }
RDWnd2DTreeCtrlCL* DealerWnd::Tree() const { return dynamic_cast<RDWnd2DTreeCtrlCL*>(FromHandle(treeHandle_)); }

// A name the layout lacks is passed over, which lets callers run through fixed lists of children
// and numbered rows without testing each one.
void DealerWnd::ShowChild(const std::string& name, bool show) {
  if (RDWndBaseCL* child = TryFindChildM(name))
    child->SetVisibleM(show);
}

void DealerWnd::EnableChild(const std::string& name, bool on) {
  if (RDWndBaseCL* child = TryFindChildM(name))
    child->SetEnableM(on);
}

void DealerWnd::SetChildText(const std::string& name, const std::string& text) {
  if (RDWndBaseCL* child = TryFindChildM(name))
    child->SetTextM(text);
}

// ---- tabs --------------------------------------------------------------------

void DealerWnd::SwitchTab(int32_t tab) {
  // An unknown tab number leaves everything as it is. Otherwise tab_ is set first, since
  // LayoutList, BuildTree and SendQuery all read it.
  RD_TRY
  if (tab != kSaleTab && tab != kBuyTab && tab != kMineTab)
    return;
  tab_ = tab;
  GUIFormManager* forms = GUIFormManager::GetInstance();
  // Closed on each accepted call, even when the chosen tab is the one already showing.
  forms->CloseDelegateBuy();
  forms->CloseDelegateSell();
  forms->CloseMarketSell();
  forms->CloseMarketBuy();

  const bool mine = tab == kMineTab;
  if (auto* button = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM("BTN_MINELIST")))
    button->SetIsActivePageBtn(mine);
  for (const char* child : {"GUI_MINE", "GUI_MINELIST", "CANCEL"})
    ShowChild(child, mine);
  if (mine) {
    // Own orders use neither tree, sorting nor paging, so both list tabs are hidden and a single
    // request without a filter replaces the query below.
    ShowListTab(kSaleTab, false);
    ShowListTab(kBuyTab, false);
    CClientGS::GsReq189 request{};
    CNetMgr::GetInstance()->SendPkg(&request);
    return;
  }
  // Hiding must come before showing: both list tabs share the tree, list, paging and sort
  // children, so the reverse order would hide what was just shown.
  ShowListTab(tab == kSaleTab ? kBuyTab : kSaleTab, false);
  ShowListTab(tab, true);
  LayoutList();
  BuildTree();
  // Asks for category 1 as a whole, from the first record and without a name; this matches the
  // "1_0" branch opened below. category_ and subcategory_ change only when the answer arrives.
  SendQuery(0, 1, 0, std::string());
  if (RDWnd2DTreeCtrlCL* tree = Tree(); tree != nullptr && tree->GetRoot() != nullptr) {
    // Folds the new branches, so that only the one the query asks for stands open.
    for (TreeNode* node : tree->GetRoot()->children)
      node->SetExpand(false);
    tree->GetRoot()->SetExpandByName("1_0", true);
  }
  RD_CATCH("DealerWnd::SwitchTab")
}

// Row buttons and item cells are only ever hidden here; an answer shows the rows it really fills.
// Showing the buy tab hides the sale buttons and cells, showing the sale tab hides the sell
// buttons, and hiding either tab hides both sets, so no row survives from an earlier page.
void DealerWnd::ShowListTab(int32_t tab, bool show) {
  const bool sale = tab == kSaleTab;
  if (auto* button = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM(sale ? "BTN_SELLLIST" : "BTN_BUYLIST")))
    button->SetIsActivePageBtn(show);
  ShowChild(sale ? "GUI_SELL" : "GUI_BUY", show);
  for (const char* child : {"BTN_SEARCH", "BTN_SHOWALL", "BTN_PREV", "BTN_NEXT", "GUI_TREE", "EDT_GOLD", "EDT_YB",
                            "EDT_PAGE", "GUI_LIST", "CMB_SORT"})
    ShowChild(child, show);
  // A list tab's rows have their buttons; the other tab's never show with it.
  if (!show || sale)
    for (int32_t i = 1; i <= kBuyRows; ++i)
      ShowChild(RowName("BTN_SELL", i), false);
  if (!show || !sale)
    for (int32_t i = 1; i <= kSaleRows; ++i) {
      ShowChild(RowName("BTN_BUY", i), false);
      ShowChild(RowName("ITEM", i), false);
    }
}

void DealerWnd::LayoutList() {
  RDWnd2DListBoxCL* list = List();
  auto* cell = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("ITEM1"));
  if (list == nullptr || cell == nullptr)
    return;
  // The first item cell serves as the measure: its left edge and width fix where the list begins
  // on both tabs.
  const int32_t x = cell->GetPosM().x;
  const int32_t w = cell->GetSizeM().width;
  const bool sale = tab_ == kSaleTab;
  // Sale rows line up with the item cells beside them.
  list->SetPosM(sale ? x + w : x, list->GetPosM().y);
  // Keeps columns 1 to 5 at the same place on both tabs. Take a cell at x 10, 30 wide: the sale
  // list starts at 40 with column 1 at 128, the buy list at 10 with column 1 at 158, and both come
  // to 168. Only the name column gains the width the cells leave free.
  for (int32_t c = 0; c < kDealerListColumns; ++c)
    list->SetColumnPos(c, kDealerColumnStarts[c] + (sale || c == 0 ? 0 : w));
  list->SetRowSpacingM(sale ? kDealerSaleRowSpacing : kDealerBuyRowSpacing);
  for (int32_t c = 1; c <= 4; ++c)
    list->SetColumnFormat(c, 1);
}

void DealerWnd::BuildTree() {
  RDWnd2DTreeCtrlCL* tree = Tree();
  TreeNode* root = tree != nullptr ? tree->GetRoot() : nullptr;
  if (root == nullptr)
    return;
  // The former nodes go first: the two list tabs differ in their categories, and a second build
  // would otherwise add to the first.
  root->DeleteAllChild();
  root->SetExpand(true);
  root->SetNoToggle();
  // Two 16-bit ids make at most "65535_65535", which takes 12 bytes with its NUL.
  char key[16];
  for (const DealerCategory& category : DealerCategories()) {
    if (tab_ == kBuyTab && category.id == kDealerEquipmentCategory)
      continue;
    auto* node = new TreeNode(root);
    // This form is what OnTreeClick parses; subcategory 0 stands for the category as a whole, so
    // "2_0" asks for all equipment.
    std::snprintf(key, sizeof key, "%d_0", int(category.id));
    node->SetName(key);
    node->SetText(category.caption);
    root->children.push_back(node);
    for (const DealerSubcategory& sub : category.subcategories) {
      auto* leaf = new TreeNode(node);
      std::snprintf(key, sizeof key, "%d_%d", int(category.id), int(sub.id));
      leaf->SetName(key);
      leaf->SetText(sub.caption);
      node->children.push_back(leaf);
    }
  }
}

// The tab number comes from the parameter the constructor stored in the button, and SwitchTab
// turns away a number it does not know.
void DealerWnd::OnTabButton(EventDataD event) {
  RD_TRY
  if (event.sender != nullptr && ReleasedInsideSender(event))
    SwitchTab(int32_t(event.sender->RDWndBaseCL::GetParam()));
  RD_CATCH("DealerWnd::OnTabButton")
}

// ---- queries -----------------------------------------------------------------

std::string DealerWnd::CutToWholeChars(const std::string& text, size_t bytes) {
  // `end` always rests on a character border. With 31 bytes allowed and characters of 3 bytes, ten
  // of them reach 30 and the eleventh would reach 33, so 30 bytes remain. The loop needs
  // CharLengthAt to return at least 1, otherwise it would not advance.
  size_t end = 0;
  while (end < text.size()) {
    const size_t next = end + CharLengthAt(text, end);
    if (next > bytes)
      break;
    end = next;
  }
  return text.substr(0, end);
}

// `first` is the zero-based position of a record, not a page number: the third page of eight sale
// rows starts at 16. On the tab of own orders nothing is sent.
void DealerWnd::SendQuery(int32_t first, uint16_t category, uint16_t subcategory, const std::string& name) {
  if (tab_ != kSaleTab && tab_ != kBuyTab)
    return;
  // The name field holds 31 bytes: a longer text is cut before the
  // character that would not fit, never inside one.
  const std::string fitted = CutToWholeChars(name, kSearchBytes);
  // The two requests are separate types with the same field names, so one generic lambda fills
  // either; only the number of rows asked for differs.
  const auto fill = [&](auto& request, int32_t count) {
    request.f1 = uint32_t(first);
    request.f2 = uint32_t(count);
    request.f3 = category;
    request.f4 = subcategory;
    std::memcpy(request.searchText, fitted.data(), fitted.size());
    // The text was cut to kSearchBytes above, so the NUL lands at index kSearchBytes at the
    // latest, and the field needs room for that one byte more.
    request.searchText[fitted.size()] = '\0';
    request.f6 = SortByte();
  };
  if (tab_ == kSaleTab) {
    CClientGS::ConsignItemSearchReq request{};
    fill(request, kSaleRows);
    CNetMgr::GetInstance()->SendPkg(&request);
  } else {
    CClientGS::ConsignOrderSearchReq request{};
    fill(request, kBuyRows);
    CNetMgr::GetInstance()->SendPkg(&request);
  }
}

// False means the layout has no search box. An empty box gives true and an empty text, which
// queries without a name.
bool DealerWnd::SearchText(std::string& text) {
  RDWndBaseCL* edit = TryFindChildM("EDT_SEARCH");
  if (edit == nullptr)
    return false;
  text = edit->GetTextM();
  return true;
}

void DealerWnd::ClearSearch() {
  // Setting the text raises no change: the sort choices stay.
  SetChildText("EDT_SEARCH", std::string());
}

// Gives 1 only for a chosen entry with id 1, and 0 for a missing combo or no choice. The ids mean
// the same direction in both sets: 1 is newest first or dearest first, depending on the set shown.
uint8_t DealerWnd::SortByte() {
  RDWnd2DComboBoxCL* sort = Sort();
  return sort != nullptr && sort->GetCurSelect() >= 0 && sort->GetCurSelectID() == 1 ? 1 : 0;
}

void DealerWnd::FillSortChoices(bool byPrice) {
  RDWnd2DComboBoxCL* sort = Sort();
  if (sort == nullptr)
    return;
  // Refilling and preselecting may report a change of choice; while the flag is set OnSortChanged
  // ignores it, so no query goes out for a choice the player did not make.
  fillingSort_ = true;
  sort->ResetContent();
  // The preselected entry differs: prices start with the cheapest first at index 0, times with the
  // newest first at index 1.
  if (byPrice) {
    sort->AddString("按价格从低到高", 0);
    sort->AddString("按价格从高到低", 1);
    sort->SetCurSelect(0);
  } else {
    sort->AddString("按时间最新在后", 0);
    sort->AddString("按时间最新在前", 1);
    sort->SetCurSelect(1);
  }
  fillingSort_ = false;
}

void DealerWnd::OnSearch(EventDataD event) {
  RD_TRY
  std::string name;
  // A search starts again at the first record but stays within the category the last answer
  // reported.
  if (ReleasedInsideSender(event) && SearchText(name))
    SendQuery(0, category_, subcategory_, name);
  RD_CATCH("DealerWnd::OnSearch")
}

void DealerWnd::OnShowAll(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || TryFindChildM("EDT_SEARCH") == nullptr)
    return;
  // The box has to be emptied as well, because paging and refreshing read it again and would bring
  // the old name back into the query.
  ClearSearch();
  SendQuery(0, category_, subcategory_, std::string());
  RD_CATCH("DealerWnd::OnShowAll")
}

void DealerWnd::OnPrev(EventDataD event) {
  RD_TRY
  std::string name;
  if (!ReleasedInsideSender(event) || !SearchText(name))
    return;
  const int32_t page = tab_ == kSaleTab ? kSaleRows : kBuyRows;
  // A start that is not a whole page in is held at 0: from record 5 with eight rows the result is
  // 0, not -3.
  SendQuery(std::max(first_ - page, 0), category_, subcategory_, name);
  RD_CATCH("DealerWnd::OnPrev")
}

void DealerWnd::OnNext(EventDataD event) {
  RD_TRY
  std::string name;
  if (!ReleasedInsideSender(event) || !SearchText(name))
    return;
  // Summed in 64 bits, since first_ may be as high as INT32_MAX and a page more would overflow 32
  // bits. With first_ 8 and total_ 16 the sum is 16, which is not below the total, so nothing is
  // sent.
  const int64_t next = int64_t(first_) + (tab_ == kSaleTab ? kSaleRows : kBuyRows);
  if (next < total_)
    SendQuery(int32_t(next), category_, subcategory_, name);
  RD_CATCH("DealerWnd::OnNext")
}

// Asks for the current view again from the same first record and category. Sort order and search
// text are read afresh from their controls, so text typed since the last search takes effect too.
void DealerWnd::Refresh() {
  RD_TRY
  if (tab_ == kMineTab) {
    CClientGS::GsReq189 request{};
    CNetMgr::GetInstance()->SendPkg(&request);
    return;
  }
  std::string name;
  if (SearchText(name))
    SendQuery(first_, category_, subcategory_, name);
  RD_CATCH("DealerWnd::Refresh")
}

// A new sort order keeps the position: the same record range is asked for in the other order.
void DealerWnd::OnSortChanged(EventDataD) {
  RD_TRY
  if (!fillingSort_)
    Refresh();
  RD_CATCH("DealerWnd::OnSortChanged")
}

// Any text brings the price choices and an empty box the time choices. Each change refills the
// combo and so returns to that set's preselected entry, but sends no query.
void DealerWnd::OnSearchChanged(EventDataD) {
  RD_TRY
  std::string text;
  if (SearchText(text))
    FillSortChoices(!text.empty());
  RD_CATCH("DealerWnd::OnSearchChanged")
}

void DealerWnd::OnTreeClick(EventDataD) {
  RD_TRY
  RDWnd2DTreeCtrlCL* tree = Tree();
  if (tree == nullptr)
    return;
  int category = 0;
  int subcategory = 0;
  // Both numbers must be there: "3_2" gives category 3 and subcategory 2, while a text of any
  // other form leaves the view as it is.
  if (std::sscanf(tree->GetSelectText().c_str(), "%d_%d", &category, &subcategory) != 2)
    return;
  ClearSearch();
  // The chosen pair travels in the request only; the fields used for paging take it over from the
  // answer's head.
  SendQuery(0, uint16_t(category), uint16_t(subcategory), std::string());
  RD_CATCH("DealerWnd::OnTreeClick")
}

// ---- answers -----------------------------------------------------------------

void DealerWnd::ShowMoney() {
  GameSence* scene = GameSence::Instance();
  // Without a scene, a player or his properties the two fields keep the figures they last showed.
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  CRoleProperty* property = self ? self->GetProperty() : nullptr;
  if (property == nullptr)
    return;
  const SRoleProp& prop = property->GetProp();
  // The longest signed 64-bit number has 20 characters with its sign, so 24 bytes are enough.
  char text[24];
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(prop.extAttributes[Package::kExtSilver]));
  SetChildText("EDT_GOLD", text);
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(prop.extAttributes[Package::kExtYuanBao]));
  SetChildText("EDT_YB", text);
}

void DealerWnd::DropSlotItem(int32_t row) {
  ItemGUIDataCL& slot = slots_[size_t(row)];
  // An id of 0 marks an empty slot. The item leaves the store before the slot is cleared, because
  // the slot holds the id needed to find it.
  if (slot.ItemGUID != 0)
    GameItemData::GetInstance()->DelTempItem(slot.ItemGUID);
  slot.Clear();
}

void DealerWnd::ShowPageLine(int32_t pageSize) {
  if (total_ < 1) {
    // An empty result also resets the position, so the next refresh starts at the first record.
    first_ = count_ = total_ = 0;
    SetChildText("EDT_PAGE", "0/0");
    EnableChild("BTN_PREV", false);
    EnableChild("BTN_NEXT", false);
    return;
  }
  // With 20 records, eight rows and first_ 8 this gives page 8 / 8 + 1 = 2 of 19 / 8 + 1 = 3, and
  // both buttons are enabled. Taking 1 off the total keeps 16 records at two pages instead of
  // three.
  const int32_t page = std::max(first_, 0) / pageSize + 1;
  const int32_t pages = (total_ - 1) / pageSize + 1;
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d", page, pages);
  SetChildText("EDT_PAGE", text);
  EnableChild("BTN_PREV", pages > 1 && page > 1);
  EnableChild("BTN_NEXT", pages > 1 && page < pages);
}

// Old items leave the store and all rows are hidden before the new records are laid out. Record i
// then fills list row i, button and cell i + 1, slot i and listings_[i], so one index finds them
// all; the page line and the category come last.
void DealerWnd::OnSaleListAck(const ListHead& head, uint32_t n, const ConsignItem* records) {
  RD_TRY
  listings_.clear();
  ShowMoney();
  // Eight rows have buttons and cells: records past them are not shown.
  const int32_t shown = records != nullptr ? int32_t(std::min<uint32_t>(n, kSaleRows)) : 0;
  // The items of the page shown leave the item store, but for those that
  // come back with this answer: they are stored again in place (the same
  // page asked for again with another sort order, a refresh).
  for (int32_t i = 0; i < kSaleRows; ++i) {
    const uint64_t id = slots_[size_t(i)].ItemGUID;
    bool back = false;
    // A match in any row counts, not just in the same one, since another sort order moves items
    // about. Id 0 matches nothing, and DropSlotItem then merely clears the slot.
    for (int32_t k = 0; k < shown && !back; ++k)
      back = id != 0 && records[k].item.ItemGUID == id;
    if (back)
      slots_[size_t(i)].Clear();
    else
      DropSlotItem(i);
  }
  RDWnd2DListBoxCL* list = List();
  if (list != nullptr)
    list->ClearM();
  for (int32_t i = 1; i <= kSaleRows; ++i) {
    ShowChild(RowName("BTN_BUY", i), false);
    ShowChild(RowName("ITEM", i), false);
  }
  const std::string self = Tools::GetPlayerSelfName();
  GameItemData* items = GameItemData::GetInstance();
  CDBManager* db = CDBManager::Instance();
  ICanvas* canvas = RDGetUICanvas();
  listings_.reserve(size_t(shown));
  for (int32_t i = 0; i < shown; ++i) {
    const ConsignItem& record = records[i];
    const ItemEntity& item = record.item;
    SaleListing listing;
    listing.listingId = record.entryId;
    listing.seller = FieldText(record.sellerName);
    listing.price = record.f3;
    listing.batch = record.f4;
    listing.seconds = record.f5;
    listing.itemId = item.ItemGUID;
    listing.templateId = item.TemplateID;
    listing.count = item.Count;
    listing.itemName = FieldText(item.ItemName);
    listing.currency = record.f7;
    if (list != nullptr) {
      // Six calls for the six columns, the last one with an empty text: each fills the next cell,
      // so leaving one out would shift all that follow.
      list->AddStringM(listing.itemName);
      list->AddStringM(ConsignTerms::BatchPriceText(listing.batch, listing.price, listing.currency));
      list->AddStringM(NumberText(listing.count));
      list->AddStringM(listing.seller);
      list->AddStringM(Tools::GetTimeLengthString(listing.seconds));
      list->AddStringM(std::string());
    }
    const std::string buy = RowName("BTN_BUY", i + 1);
    ShowChild(buy, true);
    // The player's own listing keeps its button in view but disabled; the names have to match
    // exactly.
    EnableChild(buy, listing.seller != self);

    // The item store keeps its own copy, with the unused tails of its two
    // buffers zeroed.
    items->AddTempItem(item);
    ItemGUIDataCL& slot = slots_[size_t(i)];
    slot.Kind = 1;
    slot.ItemGUID = item.ItemGUID;
    slot.ObjID = item.TemplateID;
    slot.Count = item.Count;
    slot.Open = 1;
    const ItemRecord* row = db != nullptr ? db->FindItem(item.TemplateID) : nullptr;
    // A missing database, an unknown template, an icon of 0 and a picture the canvas lacks all end
    // in kMissingIcon.
    const uint32_t icon = row != nullptr ? uint32_t(row->Icon) : 0;
    slot.IconID = canvas != nullptr && icon != 0 && canvas->IsImageAvailable(icon) ? icon : ItemGUIDataCL::kMissingIcon;
    if (auto* cell = dynamic_cast<RDItemCtrlCL*>(TryFindChildM(RowName("ITEM", i + 1)))) {
      cell->SetItem(&slot);
      cell->SetVisibleM(true);
    }
    // The listing is moved from here, so the row's texts and button have to be finished before.
    // Records are added in row order, which keeps the index equal to the button's parameter.
    listings_.push_back(std::move(listing));
  }
  items->SetNeedUpdate();
  // The server's figures are unsigned: above 2147483647 a plain cast would turn them negative, and
  // ShowPageLine would take a huge list for an empty one. They must be set before that call, which
  // reads them.
  total_ = int32_t(std::min<uint32_t>(head.total, INT32_MAX));
  first_ = int32_t(std::min<uint32_t>(head.first, INT32_MAX));
  count_ = shown;
  ShowPageLine(kSaleRows);
  // Paging, searching and refreshing go on with the category the answer names, whatever was
  // clicked in the meantime.
  category_ = head.category;
  subcategory_ = head.subcategory;
  RD_CATCH("DealerWnd::OnSaleListAck")
}

// Follows the sale answer but has no items to handle: an order carries just the wanted item's
// name, so neither the item store nor the cells are touched.
void DealerWnd::OnBuyOrderListAck(const ListHead& head, uint32_t n, const ConsignOrder* records) {
  RD_TRY
  orders_.clear();
  ShowMoney();
  RDWnd2DListBoxCL* list = List();
  if (list != nullptr)
    list->ClearM();
  for (int32_t i = 1; i <= kBuyRows; ++i)
    ShowChild(RowName("BTN_SELL", i), false);
  // Thirteen rows have sell buttons: records past them are not shown.
  const int32_t shown = records != nullptr ? int32_t(std::min<uint32_t>(n, kBuyRows)) : 0;
  const std::string self = Tools::GetPlayerSelfName();
  orders_.reserve(size_t(shown));
  for (int32_t i = 0; i < shown; ++i) {
    const ConsignOrder& record = records[i];
    BuyOrder order;
    order.orderId = record.entryId;
    order.buyer = FieldText(record.f2);
    order.seconds = record.f3;
    order.itemName = FieldText(record.f4);
    order.count = record.f5;
    order.price = record.f6;
    order.batch = record.f7;
    order.currency = record.f8;
    if (list != nullptr) {
      list->AddStringM(order.itemName);
      list->AddStringM(ConsignTerms::BatchPriceText(order.batch, order.price, order.currency));
      list->AddStringM(NumberText(order.count));
      list->AddStringM(order.buyer);
      list->AddStringM(Tools::GetTimeLengthString(order.seconds));
      list->AddStringM(std::string());
    }
    const std::string sell = RowName("BTN_SELL", i + 1);
    ShowChild(sell, true);
    // The player cannot sell to his own order, so its button shows but is disabled.
    EnableChild(sell, order.buyer != self);
    orders_.push_back(std::move(order));
  }
  total_ = int32_t(std::min<uint32_t>(head.total, INT32_MAX));
  first_ = int32_t(std::min<uint32_t>(head.first, INT32_MAX));
  count_ = shown;
  // Pages count in thirteens here: 27 orders make 26 / 13 + 1 = 3 pages, and a first record of 13
  // is page 2.
  ShowPageLine(kBuyRows);
  category_ = head.category;
  subcategory_ = head.subcategory;
  RD_CATCH("DealerWnd::OnBuyOrderListAck")
}

void DealerWnd::OnMyOrderList(uint32_t n, const ConsignRecord* records) {
  RD_TRY
  RDWnd2DListBoxCL* mine = MineList();
  if (mine != nullptr)
    mine->ClearM();
  // The ids run parallel to the rows of the list, so both are emptied and filled together;
  // RevokeOrder uses the selected row as the index.
  myOrderIds_.clear();
  const uint32_t shown = records != nullptr ? std::min<uint32_t>(n, kMineRows) : 0;
  for (uint32_t i = 0; i < shown; ++i) {
    const ConsignRecord& record = records[i];
    char text[256];
    // The line gives the time, the item, whether it is a sale (f8 is 1) or a purchase, the pieces
    // per batch, the price with its currency and the pieces left. The temporary strings live until
    // the statement ends, so their c_str() pointers hold through the call; a line longer than the
    // buffer is cut.
    std::snprintf(text, sizeof text, "[%s]你在寄售行发布了%s的%s委托，每份(%d件)单价%d%s，剩余%d件。",
                  Tools::TimeToString(int64_t(record.f2)).c_str(), FieldText(record.f3).c_str(),
                  record.f8 == 1 ? "寄售" : "收购", int(record.f6), int(record.f5),
                  ConsignTerms::CurrencyCaption(record.f7), int(record.f4));
    if (mine != nullptr)
      mine->AddStringM(text);
    myOrderIds_.push_back(record.entryId);
  }
  RD_CATCH("DealerWnd::OnMyOrderList")
}

// ---- own orders ----------------------------------------------------------------

void DealerWnd::OnCancel(EventDataD event) {
  RD_TRY
  RDWnd2DListBoxCL* mine = MineList();
  if (!ReleasedInsideSender(event) || mine == nullptr || mine->GetCurSelM().y < 0)
    return;
  // Nothing is sent yet: the request leaves only from RevokeOrder, once the player has pressed OK.
  auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, MessageBoxCL::kOkCancel);
  box->SetMessageText("确认撤销该委托?");
  // The house may be gone when the player answers.
  box->AddMsgBoxOKCB([](const EventDataD&) {
    if (DealerWnd* house = GUIFormManager::GetInstance()->GetDealerWnd())
      house->RevokeOrder();
  });
  RD_CATCH("DealerWnd::OnCancel")
}

void DealerWnd::RevokeOrder() {
  RD_TRY
  RDWnd2DListBoxCL* mine = MineList();
  // The row is read when the player confirms, not when the question opened, and checked against
  // the ids held by then, since an answer may have refilled the list in between.
  const int32_t row = mine != nullptr ? mine->GetCurSelM().y : -1;
  if (row < 0 || row >= int32_t(myOrderIds_.size()))
    return;
  CClientGS::GsReq188 request{};
  request.f1 = myOrderIds_[size_t(row)];
  CNetMgr::GetInstance()->SendPkg(&request);
  // No row is removed locally; the list changes when the answer to this new request comes in.
  Refresh();
  RD_CATCH("DealerWnd::RevokeOrder")
}

// ---- rows --------------------------------------------------------------------

void DealerWnd::OnBuyButton(EventDataD event) {
  RD_TRY
  if (event.sender == nullptr || !ReleasedInsideSender(event))
    return;
  // The row is checked against the current page, because a button may outlive the record it was
  // shown for.
  const size_t row = event.sender->RDWndBaseCL::GetParam();
  if (row >= listings_.size())
    return;
  GUIFormManager* forms = GUIFormManager::GetInstance();
  // Show first, then fetch: a null pointer afterwards means there is no dialog to fill.
  forms->ShowMarketBuy();
  MarketBuy* dialog = forms->GetMarketBuy();
  if (dialog == nullptr)
    return;
  // The dialog keeps a whole listing: the row's terms and the item as the
  // item store holds it.
  const SaleListing& listing = listings_[row];
  // make_unique value-initialises the record before the fields are copied in.
  auto record = std::make_unique<ConsignItem>();
  record->entryId = listing.listingId;
  CopyTextField(record->sellerName, sizeof record->sellerName, listing.seller);
  record->f3 = listing.price;
  record->f4 = listing.batch;
  record->f5 = listing.seconds;
  record->f7 = listing.currency;
  // When the store no longer holds the item, a reduced one is put together from the id, template,
  // count and name the listing keeps itself.
  if (const ItemEntity* item = GameItemData::GetInstance()->GetTempItemInfoByID(listing.itemId)) {
    record->item = *item;
  } else {
    record->item.ItemGUID = listing.itemId;
    record->item.TemplateID = listing.templateId;
    record->item.Count = listing.count;
    CopyTextField(record->item.ItemName, sizeof record->item.ItemName, listing.itemName);
  }
  // The record is freed when the handler ends, so the dialog must have its own copy by then.
  dialog->UpdateUI(*record);
  RD_CATCH("DealerWnd::OnBuyButton")
}

void DealerWnd::OnSellButton(EventDataD event) {
  RD_TRY
  if (event.sender == nullptr || !ReleasedInsideSender(event))
    return;
  const size_t row = event.sender->RDWndBaseCL::GetParam();
  if (row >= orders_.size())
    return;
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ShowMarketSell();
  // The order goes over as it was kept; unlike a purchase it needs nothing from the item store.
  if (MarketSell* dialog = forms->GetMarketSell())
    dialog->SetOrder(orders_[row]);
  RD_CATCH("DealerWnd::OnSellButton")
}

void DealerWnd::OnDelegateSell(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->ShowDelegateSell();
  RD_CATCH("DealerWnd::OnDelegateSell")
}

void DealerWnd::OnDelegateBuy(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->ShowDelegateBuy();
  RD_CATCH("DealerWnd::OnDelegateBuy")
}

// ---- the name menu -------------------------------------------------------------

int32_t DealerWnd::SelectedRow() {
  // Gives -1 without a list, without a selection, on the tab of own orders or for a row beyond the
  // records held. Any other result is a valid index into the current tab's vector, so callers may
  // use it unchecked.
  RDWnd2DListBoxCL* list = List();
  const int32_t row = list != nullptr ? list->GetCurSelM().y : -1;
  if (tab_ == kSaleTab)
    return row >= 0 && row < int32_t(listings_.size()) ? row : -1;
  if (tab_ == kBuyTab)
    return row >= 0 && row < int32_t(orders_.size()) ? row : -1;
  return -1;
}

// The menu acts on a name, so it opens only over a row that has a record behind it.
void DealerWnd::OnListRightClick(EventDataD) {
  RD_TRY
  if (SelectedRow() < 0)
    return;
  if (DealerWndMenu* menu = GetMenu())
    menu->ShowPopupMenu(true);
  RD_CATCH("DealerWnd::OnListRightClick")
}

// Looks the row up again instead of remembering it from the right click, as the page may have
// changed while the menu stood open. The name is copied, so it stays valid even if an action leads
// to the records being replaced.
void DealerWnd::OnMenuItem(int32_t id) {
  RD_TRY
  const int32_t row = SelectedRow();
  if (row < 0)
    return;
  // Taken first: the actions below may open windows.
  const std::string name = tab_ == kSaleTab ? listings_[size_t(row)].seller : orders_[size_t(row)].buyer;
  switch (id) {
  case DealerWndMenu::kAddFriend: NameMenuActions::AddFriend(name); break;
  case DealerWndMenu::kWhisper: NameMenuActions::Whisper(name); break;
  case DealerWndMenu::kCopyName: NameMenuActions::CopyName(name); break;
  default: break;
  }
  RD_CATCH("DealerWnd::OnMenuItem")
}

// ---- frame and close -----------------------------------------------------------

void DealerWnd::OnClose(EventDataD event) {
  // Closing goes through the form manager, the same way UpDatedataM takes when the player leaves
  // the NPC.
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->CloseDealerWnd();
  RD_CATCH("DealerWnd::OnClose")
}

// Covers all the slots, filled or empty, on each update of the window.
void DealerWnd::RefreshIcons() { Tools::UpdateItemGUIDataIconArray(slots_.data(), kSaleRows); }

void DealerWnd::UpDatedataM() {
  RD_TRY
  RefreshIcons();
  // This test closes the house without any click once the NPC is no longer near.
  if (!HyperLinkHelper::GetInstance()->IsNearTalkNpc())
    GUIFormManager::GetInstance()->CloseDealerWnd();
  // The base update still runs after a close call, so CloseDealerWnd has to leave this object
  // alive until the method returns.
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("DealerWnd::UpDatedataM")
}
