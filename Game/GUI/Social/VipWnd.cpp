/*
 * Collects what the server reports about levels and functions and shows it as a filtered, paged
 * grid. Refresh runs a chain in which each step feeds the next: BuildList sorts states_ into
 * allIds_, ApplyFilter narrows that to shownIds_, UpdatePager fits page_ to it and ShowPage fills
 * the cells. The filter and page buttons enter the chain part way, so they need no new data from
 * the server. Time is one counter, elapsed_, which SetRemainTime resets and a timer advances;
 * remaining times are stored as received and compared with it. The maps must therefore be filled
 * before Refresh, and SetRemainTime called with each new set of states.
 */
#include "Game/GUI/Social/VipWnd.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "Core/Log/CatchAll.h"
#include "GUI/src/GUITipBase.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Social/VipAction.h"
#include "Game/GUI/Social/VipLevelSel.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Lua/LuaHelp.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/ShopRecords.h"

namespace {

constexpr uint32_t kVipWindowStyle = 0x100u;
constexpr int32_t kVipTopLevel = 7;

// The format must take exactly one int. The result is cut to 31 characters, more than the control
// names used here need.
std::string VipIndexedName(const char* format, int32_t index) {
  char name[32];
  std::snprintf(name, sizeof name, format, index);
  return name;
}

// The desktop's live child of that name, else null.
RDWndBaseCL* VipDesktopChild(const std::string& name) {
  RDWndBaseCL* desktop = RDGetDeskTop();
  if (desktop == nullptr)
    return nullptr;
  auto* child = dynamic_cast<RDWnd2DBaseCL*>(desktop->TryFindChildM(name));
  // A window already closing counts as absent, so a click on "BtnBuyVip" at that moment opens a
  // new dialog instead of closing the old one again.
  return child != nullptr && !child->IsClosingM() ? child : nullptr;
}

} // namespace

VipWnd::VipWnd(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  LoadLayout(name);
  CalSize();
  Tools::ModifyWndProperty(this, Tools::kWndDrag | Tools::kWndCloseByESC, 0, 0, 0, 0);
  SetStyleM(kVipWindowStyle);
  const LogicalScreen screen = LogicalScreen::Get();
  const RDSize size = GetSizeM();
  SetPosM((screen.width - size.width) / 2, (screen.height - size.height) / 2);

  for (int32_t i = 0; i < kCellsPerPage; ++i) {
    auto* cell = new VipAction(VipIndexedName("VipAction%d", i), this);
    // Cells run row by row, four to a row: cell 6 is column 2, row 1, at (239, 323).
    cell->SetPosM(kCellX[size_t(i % 4)], kCellY[size_t(i / 4)]);
    cell->SetVisibleM(false);
    // Handles are kept instead of pointers, so GetCell yields null for a cell that no longer
    // exists.
    cells_[size_t(i)] = cell->GetHandle();
  }

  // Attaches a release handler to a named child and returns the child, or null when it is absent
  // or of another type, so the caller can go on setting it up.
  const auto bind = [this](const std::string& child, void (VipWnd::*handler)(EventDataD)) {
    auto* control = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child));
    if (control != nullptr)
      control->AddLButtonUpCB(WndEventCB(this, handler));
    return control;
  };
  bind("Close", &VipWnd::Close_OnLButtonUp);
  if (auto* desc = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("Desc"))) {
    desc->SetEnable(false);
    desc->SetMsgEnableM(0);
    desc->SetDefaultTextColor(kDescColour);
    // The Lua global replaces the built-in description; an empty or absent one falls back to it.
    std::string text = LuaHelp::GetLuaGlobal<std::string>("VIPPanelDescription", "");
    if (text.empty())
      text = kDefaultDesc;
    desc->AppendString(text.c_str());
  }
  // There are no pages yet; UpdatePager enables each button once there is somewhere to go.
  for (const auto& [child, handler] :
       {std::pair{"BtnPrev", &VipWnd::BtnPrev_OnLButtonUp}, std::pair{"BtnNext", &VipWnd::BtnNext_OnLButtonUp}})
    if (RDWnd2DBaseCL* button = bind(child, handler))
      button->SetEnableM(false);
  if (RDWndBaseCL* pageEdit = TryFindChildM("EditPage")) {
    pageEdit->SetEnableM(false);
    pageEdit->SetTextColorM(kPageColour);
  }
  for (int32_t i = 0; i < kLevels; ++i) {
    auto* icon = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(VipIndexedName("VIP%d", i)));
    if (icon == nullptr)
      continue;
    icon->SetParam(i);
    icon->SetVisibleM(false);
    icon->SetTipFunction(kLevelTip);
    icon->SetOnShowTip(WndEventCB(this, &VipWnd::VipLevel_OnShowTip));
  }
  if (RDWndBaseCL* line = TryFindChildM("LevelLine"))
    line->SetVisibleM(false);
  for (int32_t i = 0; i < kFilters; ++i) {
    if (auto* button = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM(VipIndexedName("BtnFilter%d", i)))) {
      button->SetStateImageM(0, kFilterImage);
      button->SetStateImageM(1, kFilterOverImage);
      button->SetStateImageM(2, kFilterChosenImage);
      button->SetStateImageM(3, kFilterImage);
      // Disabled until the first ApplyFilter, which enables the buttons when it finds filter_
      // still at -1.
      button->SetEnableM(false);
      button->SetParam(uint32_t(i));
      button->AddLButtonUpCB(WndEventCB(this, &VipWnd::BtnFilter_OnLButtonUp));
    }
    if (RDWndBaseCL* label = TryFindChildM(VipIndexedName("ImgFilter%d", i)))
      label->SetMsgEnableM(0);
  }
  bind("BtnBuyVip", &VipWnd::BtnBuyVip_OnLButtonUp);
  filterLevelLower_ = LuaHelp::GetLuaGlobal<bool>("VIPFilterLevelLower", false);
  // Sent after the controls are set up, so the answer finds a complete window to fill.
  RequestVipInfo();
  SetShowEffect(true);
  RD_CATCH("VipWnd::VipWnd")
}

VipWnd::~VipWnd() {
  RD_TRY
  if (RDWndBaseCL* levelSel = VipDesktopChild(kLevelSelName))
    levelSel->CloseM();
  GUIFormManager::GetInstance()->ReleaseVipWnd(this);
  RD_CATCH_IN_DESTRUCTOR("VipWnd::~VipWnd")
}

const VipshopRecord* VipWnd::FindRecord(uint16_t id) {
  CDBManager* db = CDBManager::Instance();
  DBTable* table = db != nullptr ? db->GetVipshopTable() : nullptr;
  return table != nullptr ? table->FindByKey<VipshopRecord>(id) : nullptr;
}

const VipFunctionState* VipWnd::FindState(uint16_t id) const {
  const auto it = states_.find(id);
  return it != states_.end() ? &it->second : nullptr;
}

// Null for an index outside the grid, a cell that is gone or a window of another type.
VipAction* VipWnd::GetCell(int32_t index) const {
  if (index < 0 || index >= kCellsPerPage)
    return nullptr;
  return dynamic_cast<VipAction*>(FromHandle(cells_[size_t(index)]));
}

int32_t VipWnd::GetLevelPrice(int32_t level) const {
  // The range is checked before the cast, since 65537 would otherwise wrap to 1 and return level
  // 1's price. An unlisted level gives 0, which the purchase dialog treats as not for sale.
  const auto it = level >= 0 && level <= 0xFFFF ? prices_.find(uint16_t(level)) : prices_.end();
  return it != prices_.end() ? it->second.price : 0;
}

uint32_t VipWnd::GetLevelTime(int32_t level) const {
  // The same range check as in GetLevelPrice keeps a large level from wrapping onto another one's
  // entry.
  const auto it = level >= 0 && level <= 0xFFFF ? prices_.find(uint16_t(level)) : prices_.end();
  return it != prices_.end() ? it->second.time : 0;
}

void VipWnd::RequestVipInfo() {
  RD_TRY
  CClientGS::VipReq request{};
  CNetMgr::GetInstance()->SendPkg(&request);
  RD_CATCH("VipWnd::RequestVipInfo")
}

void VipWnd::SetVipLevel(int32_t level) {
  RD_TRY
  if (level < 0 || level > kVipTopLevel)
    level = 0;
  vipLevel_ = level;
  RDWnd2DBaseCL* icon = nullptr;
  for (int32_t i = 0; i < kLevels; ++i) {
    auto* each = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(VipIndexedName("VIP%d", i)));
    if (each == nullptr)
      continue;
    // Visibility is set on each icon found, so the previous level's icon disappears in the same
    // pass.
    each->SetVisibleM(i == level);
    if (i == level)
      icon = each;
  }
  auto* line = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("LevelLine"));
  if (line == nullptr)
    return;
  line->SetVisibleM(true);
  line->SetFitSize(0);
  // The line runs up to the middle of the level's icon; a line without a
  // width shows nothing rather than dividing by it.
  float shown = 0.0f;
  const int32_t width = line->GetSizeM().width;
  // The top level fills the whole line even if its icon is missing. Below it, a missing icon
  // leaves the share at 0.
  if (level == kVipTopLevel) {
    shown = 1.0f;
  } else if (icon != nullptr && width > 0) {
    const int32_t centre = icon->GetPosM().x + icon->GetSizeM().width / 2;
    // The share is the distance from the line's left end to the icon's centre over the line's
    // width: a line at x 50, 400 wide, and an icon centred at 150 give 100 / 400 = 0.25. The clamp
    // covers icons placed beyond either end.
    shown = std::clamp(float(centre - line->GetPosM().x) / float(width), 0.0f, 1.0f);
  }
  line->SetShowRate(0.0f, shown, 0.0f, 1.0f);
  RD_CATCH("VipWnd::SetVipLevel")
}

void VipWnd::SetRemainTime(uint32_t seconds) {
  // Zero is stored as -1, the mark for no remaining time. Larger values are capped at the int32_t
  // maximum so the cast cannot turn negative.
  RD_TRY
  remainTime_ = seconds == 0 ? -1 : int32_t(std::min<uint32_t>(seconds, 0x7FFFFFFFu));
  // elapsed_ is -1 only until the first call, so the timer is added once. Later calls just restart
  // the count.
  if (elapsed_ == -1) {
    // The callback holds the handle, not this, and looks the window up at each tick, so a tick
    // after the window is gone does nothing.
    const uint32_t self = GetHandle();
    AddTimer(kRefreshTimer, kRefreshMs, [self](uint32_t) {
      if (auto* window = dynamic_cast<VipWnd*>(FromHandle(self)))
        window->OnRefreshTick();
    });
  }
  elapsed_ = 0;
  RD_CATCH("VipWnd::SetRemainTime")
}

// The count stops at the int32_t maximum instead of overflowing. The armed flag is not cleared
// here; requests stop when a new state resets elapsed_ and BuildList computes a later refreshAt_.
void VipWnd::OnRefreshTick() {
  RD_TRY
  if (elapsed_ < 0x7FFFFFFF)
    ++elapsed_;
  if (refreshArmed_ && elapsed_ >= refreshAt_)
    RequestVipInfo();
  RD_CATCH("VipWnd::OnRefreshTick")
}

void VipWnd::Refresh() {
  RD_TRY
  BuildList();
  ApplyFilter();
  UpdatePager();
  ShowPage();
  RD_CATCH("VipWnd::Refresh")
}

void VipWnd::BuildList() {
  CDBManager* db = CDBManager::Instance();
  // Without the table no function can be named or ordered, so the states are dropped with the list
  // and the refresh is disarmed.
  if (db == nullptr || db->GetVipshopTable() == nullptr) {
    states_.clear();
    allIds_.clear();
    refreshArmed_ = false;
    return;
  }
  struct Listed {
    uint16_t id;
    int32_t index;
  };
  std::vector<Listed> owned;
  std::vector<Listed> notOwned;
  // The map is walked in rising id order, which settles ties: ids 3, 5 and 8 with Index 2, 1 and 2
  // are listed as 5, 3, 8. Ids without a table row are left out.
  for (const auto& [id, state] : states_) {
    const VipshopRecord* record = FindRecord(id);
    if (record == nullptr)
      continue;
    std::vector<Listed>& group = state.owned ? owned : notOwned;
    // Before the first greater key: equal keys keep the id order.
    const auto at = std::upper_bound(group.begin(), group.end(), record->Index,
                                     [](int32_t key, const Listed& listed) { return key < listed.index; });
    group.insert(at, Listed{id, record->Index});
  }
  allIds_.clear();
  for (const std::vector<Listed>* group : {&owned, &notOwned})
    for (const Listed& listed : *group)
      allIds_.push_back(listed.id);
  // Ask again a second after the soonest timed function runs out.
  refreshArmed_ = false;
  for (const auto& [id, state] : states_) {
    if (state.leaveTime == -1)
      continue;
    if (!refreshArmed_ || state.leaveTime < refreshAt_) {
      refreshArmed_ = true;
      // Leave times of 90, 60 and 61 give 91, then 61, then stay at 61. The greatest int32_t is
      // kept as it is, since adding 1 would overflow.
      refreshAt_ = state.leaveTime < 0x7FFFFFFF ? state.leaveTime + 1 : state.leaveTime;
    }
  }
}

void VipWnd::ApplyFilter() {
  // -1 marks a panel that has not yet shown a state; the first pass enables the buttons and starts
  // with filter 0.
  if (filter_ == -1) {
    for (int32_t i = 0; i < kFilters; ++i)
      if (RDWndBaseCL* button = TryFindChildM(VipIndexedName("BtnFilter%d", i)))
        button->SetEnableM(true);
    filter_ = 0;
  }
  if (filter_ < 0 || filter_ >= kFilters)
    filter_ = 0;
  for (int32_t i = 0; i < kFilters; ++i)
    if (auto* button = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM(VipIndexedName("BtnFilter%d", i))))
      button->SetStateImageM(0, i == filter_ ? kFilterChosenImage : kFilterImage);
  shownIds_.clear();
  // Filter 0 shows the whole list, including functions whose Level is 0.
  if (filter_ == 0) {
    shownIds_ = allIds_;
    return;
  }
  for (uint16_t id : allIds_) {
    const VipshopRecord* record = FindRecord(id);
    if (record == nullptr)
      continue;
    const int32_t level = record->Level;
    // With filter 3, the lower mode keeps levels 1 to 3 and the exact mode only level 3. Level 0
    // drops out in both, as filter_ is at least 1 here.
    const bool keep = filterLevelLower_ ? level != 0 && level <= filter_ : level == filter_;
    if (keep)
      shownIds_.push_back(id);
  }
}

void VipWnd::UpdatePager() {
  const auto shown = int32_t(shownIds_.size());
  // The last page counts from 0, so a full last page takes one off: 24 functions give 2 - 1 = 1,
  // 25 give 2, and none gives 0.
  lastPage_ = shown == 0 ? 0 : shown / cellsPerPage_ - (shown % cellsPerPage_ == 0 ? 1 : 0);
  // A shorter list may end before the current page, in which case the last page is shown;
  // otherwise the page is kept.
  page_ = std::max(std::min(page_, lastPage_), 0);
  if (RDWndBaseCL* prev = TryFindChildM("BtnPrev"))
    prev->SetEnableM(page_ != 0);
  if (RDWndBaseCL* next = TryFindChildM("BtnNext"))
    next->SetEnableM(page_ != lastPage_);
  if (RDWndBaseCL* pageEdit = TryFindChildM("EditPage")) {
    char text[32];
    // Pages are shown from 1 and padded to two characters: page_ 0 with lastPage_ 2 reads "1 / 3".
    std::snprintf(text, sizeof text, "%-2d/%2d", page_ + 1, lastPage_ + 1);
    pageEdit->SetTextM(text);
  }
}

void VipWnd::ShowPage() {
  const auto shown = int64_t(shownIds_.size());
  for (int32_t j = 0; j < kCellsPerPage; ++j) {
    VipAction* cell = GetCell(j);
    if (cell == nullptr)
      continue;
    // The position in the whole list: cell 2 on page_ 1 shows entry 14. Cells past the end are
    // hidden and keep their old data until SetData shows them again.
    const int64_t i = int64_t(page_) * cellsPerPage_ + j;
    if (i >= shown) {
      cell->SetVisibleM(false);
      continue;
    }
    const uint16_t id = shownIds_[size_t(i)];
    const VipFunctionState* state = FindState(id);
    // An id without a state is shown as not owned, unlimited and priced 0.
    const VipFunctionState none;
    const VipFunctionState& s = state != nullptr ? *state : none;
    cell->SetData(id, s.owned, s.leaveTime, s.price);
  }
}

void VipWnd::Close_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CloseM();
  RD_CATCH("VipWnd::Close_OnLButtonUp")
}

void VipWnd::BtnPrev_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // On the first page the result equals page_ and nothing is redrawn.
  const int32_t page = std::max(page_ - 1, 0);
  if (page == page_)
    return;
  page_ = page;
  UpdatePager();
  ShowPage();
  RD_CATCH("VipWnd::BtnPrev_OnLButtonUp")
}

void VipWnd::BtnNext_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // Capped at lastPage_, so on the last page the click ends here without an update.
  const int32_t page = std::min(page_ + 1, lastPage_);
  if (page == page_)
    return;
  page_ = page;
  UpdatePager();
  ShowPage();
  RD_CATCH("VipWnd::BtnNext_OnLButtonUp")
}

void VipWnd::BtnFilter_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (event.sender == nullptr || !ReleasedInsideSender(event))
    return;
  const uint32_t n = event.sender->GetParam();
  // Choosing the active filter again does nothing. The unsigned comparison also rejects any
  // parameter that would turn negative in the cast.
  if (n >= uint32_t(kFilters) || int32_t(n) == filter_)
    return;
  filter_ = int32_t(n);
  // allIds_ is still valid, so BuildList is not needed. page_ is left as it was and fitted to the
  // new list by UpdatePager.
  ApplyFilter();
  UpdatePager();
  ShowPage();
  RD_CATCH("VipWnd::BtnFilter_OnLButtonUp")
}

void VipWnd::BtnBuyVip_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // The button toggles. No pointer to the dialog is kept; it is found on the desktop by its name.
  if (RDWndBaseCL* open = VipDesktopChild(kLevelSelName))
    open->CloseM();
  else
    new VipLevelSel(kLevelSelName);
  RD_CATCH("VipWnd::BtnBuyVip_OnLButtonUp")
}

void VipWnd::VipLevel_OnShowTip(EventDataD event) {
  RD_TRY
  GUITipBase* tip = GUITipBase::FromHandle(uint32_t(event.p1));
  if (tip == nullptr)
    return;
  // The tip is rebuilt once a second so the time in it counts down: 3600 seconds remaining with 45
  // elapsed shows 3555.
  tip->SetLayoutTimer(1, kRefreshMs);
  tip->SetParamInt("level", vipLevel_);
  tip->SetParamInt("time", int32_t(std::clamp<int64_t>(int64_t(remainTime_) - elapsed_, INT32_MIN, INT32_MAX)));
  RD_CATCH("VipWnd::VipLevel_OnShowTip")
}
