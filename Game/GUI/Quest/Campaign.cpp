/*
 * Shows the day's campaigns on two list pages and turns clicks into join and detail requests. The
 * constructor wires the controls, shows an empty page and then asks the store for the schedule;
 * RefreshCampaignList later rebuilds both lists together with rowMap_ and nameMap_. page_ selects
 * the list, the button set and the icons in view, and the row handlers work on PageList(page_).
 * The join buttons stay in place while the rows scroll beneath them, so the scroll handlers end
 * with UpdateJoinButtons. Controls absent from the layout are skipped.
 */
#include "Game/GUI/Quest/Campaign.h"

#include <algorithm>
#include <cstdio>

#include "Core/Env/ClientEnvCL.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Stores/CampaignDataMgr.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Settings/SettingSaveNotice.h"
#include "Platform/Os/CrtTime.h"
#include "data/Setting/GameSettingMgr.h"
#include "data/Table/RecordLayout.h"

namespace {

constexpr uint32_t kCalendarFlags = 256;
constexpr uint32_t kCalendarClockStyle = 0x400000 | 0x100000;
constexpr uint32_t kCalendarClockColour = 0xFF5B8C39;
constexpr const char* kCalendarClockFont = "TitleFont1";
constexpr uint32_t kCalendarTipColour = 0xFFB7A191;
constexpr uint32_t kCalendarTipKeyColour = 0xFF5B8C39;
constexpr uint32_t kCalendarTipFlags = 64;
constexpr const char* kCalendarClockEdit = "CampaignListTitleEdit";
constexpr const char* kCalendarRedrawnViews[] = {"AutoPopTipRE", "CampaignDescRE", "CampaignAwardRE"};

// The index is the state byte, so the order of the entries matters: state 2 gives "进行中".
constexpr Campaign::StateLook kCalendarStates[] = {
    {"即将开始", 0xFF79FF35},
    {"未开始", 0xFF626262},
    {"进行中", 0xFFFCDC04},
    {"已结束", 0xFF626262},
};

// Indexed by tm_wday, which counts from Sunday as 0.
constexpr const char* kCalendarWeekdays[] = {"星期天", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

// Only the first `columns` values of `starts` are read; the two trailing zeros of ItemLB2 are
// filler.
struct CalendarListShape {
  const char* name;
  int32_t columns;
  int32_t starts[4];
  int32_t spacing;
};
constexpr CalendarListShape kCalendarListShapes[] = {{"ItemLB1", 4, {0, 77, 229, 314}, 13},
                                                     {"ItemLB2", 2, {0, 156, 0, 0}, 38}};

std::string CalendarChildName(const char* stem, int32_t index) { return stem + std::to_string(index); }

// Two zeros give an empty cell. A single zero is still printed, so 0 and 20 read "0-20".
std::string CalendarLevelText(uint32_t minimum, uint32_t maximum) {
  if (minimum == 0 && maximum == 0)
    return "";
  return std::to_string(minimum) + "-" + std::to_string(maximum);
}

} // namespace

Campaign::StateLook Campaign::LookOfState(uint8_t state) {
  return state < std::size(kCalendarStates) ? kCalendarStates[state] : kCalendarStates[0];
}

Campaign::Campaign(const std::string& name) : RoleImagePage(name, RDGetDeskTop()) {
  WindowPattern::PlayOpenSound();
  LoadLayout(name);
  CalSize();
  SetStyleM(kCalendarFlags);
  SetDragable();
  SetCloseByESCM(true);
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  // Half the free width across, a third of the free height down by default.
  WindowPattern::PlaceFromStore(this, 50, 30, 2);

  if (RDWnd2DBaseCL* close = Child("CloseBtn"))
    close->AddLButtonUpCB(WndEventCB(this, &Campaign::OnClose));
  if (auto* box = dynamic_cast<RDWnd2DCheckCL*>(TryFindChildM("AutoPopTipCB"))) {
    // The box says the opposite of the setting: a tick means that the calendar does not open by
    // itself. OnAutoPopCheck turns the value round again when it stores it.
    if (GameBasicSetting* basic = CGameSettingMgr::Instance()->GetBasicSetting())
      box->SetCheckM(basic->m_AutoPopCampaign ? 0 : 1);
    // Attached after the box got its first value, so that filling it in cannot run the handler and
    // save the settings.
    box->SetOnCheckChange(WndEventCB(this, &Campaign::OnAutoPopCheck));
  }
  if (RDWnd2DBaseCL* clock = Child(kCalendarClockEdit)) {
    clock->AddStyleM(kCalendarClockStyle);
    clock->SetTextColor(kCalendarClockColour);
    clock->SetFontIDM(kCalendarClockFont);
    clock->SetEnableM(false);
  }
  CampaignRows::PrepareDetailViews(this);
  if (auto* tip = dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("AutoPopTipRE"))) {
    tip->AddStyleM(kCalendarTipFlags);
    tip->SetEnable(false);
    const struct {
      const char* text;
      uint32_t colour;
    } pieces[] = {{"选中后下次将不再自动弹出，可通过", kCalendarTipColour},
                  {"“Ctrl + N”", kCalendarTipKeyColour},
                  {"打开活动日历", kCalendarTipColour}};
    for (const auto& piece : pieces) {
      // AppendString uses the default colour of the moment, so each piece sets its own and then
      // puts the former one back for whatever text follows.
      const uint32_t before = tip->GetCurrentColour();
      tip->SetDefaultTextColor(piece.colour);
      tip->AppendString(piece.text);
      tip->SetDefaultTextColor(before);
    }
  }
  for (const CalendarListShape& shape : kCalendarListShapes)
    if (auto* list = dynamic_cast<RDWnd2DListBoxCL*>(TryFindChildM(shape.name))) {
      list->SetScrollBarImage(0, 0, 0, 0);
      list->SetColumnCount(shape.columns);
      for (int32_t c = 0; c < shape.columns; ++c) {
        list->SetColumnPos(c, shape.starts[c]);
        list->SetColumnFormat(c, 1);
      }
      list->SetRowSpacingM(shape.spacing);
      list->SetTextMarginM(0);
      list->SetOnItemClick(WndEventCB(this, &Campaign::OnListSelect));
      // The wheel moves the rows without touching the scroll bar, and the fixed join buttons must
      // then be matched to the new rows.
      list->SetOnWheel(WndEventCB(this, &Campaign::OnListChange));
    }
  if (RDWnd2DScrollBarVCL* bar = ScrollBar()) {
    bar->SetRange(0, 100);
    bar->SetStep(5);
    bar->SetEventHandler2100(WndEventCB(this, &Campaign::OnScrollChange));
    bar->SetPos(1);
  }
  if (RDWnd2DBaseCL* first = Child("BtnPageFirst"))
    first->AddLButtonUpCB(WndEventCB(this, &Campaign::OnPageFirst));
  if (RDWnd2DBaseCL* second = Child("BtnPageSecond"))
    second->AddLButtonUpCB(WndEventCB(this, &Campaign::OnPageSecond));
  for (const auto& [stem, count] : {std::pair{"Btn1Join", kAllJoinButtons}, std::pair{"Btn2Join", kFitJoinButtons}})
    for (int32_t i = 0; i < count; ++i)
      if (RDWnd2DBaseCL* join = Child(CalendarChildName(stem, i))) {
        // The parameter is the button's place among the visible rows, not a list row; OnJoinClick
        // adds the top row to it.
        join->SetParam(uint32_t(i));
        join->AddLButtonUpCB(WndEventCB(this, &Campaign::OnJoinClick));
      }
  for (int32_t i = 0; i < kIcons; ++i)
    if (auto* icon = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(CalendarChildName("Icon", i)))) {
      icon->SetFitSize(1);
      icon->SetImageID(kIconImage);
    }

  page_ = 0;
  ClientEnvCL& env = ClientEnvCL::Instance();
  // A one-time request: it is cleared as it is read, so the next calendar opens on page 0 unless
  // it is set again.
  if (env.campaignShown != 0) {
    env.campaignShown = 0;
    page_ = 1;
  }
  visibleAll_ = 0;
  visibleFit_ = 0;
  // With both row counts at 0 this hides the join buttons and icons until the schedule arrives.
  ShowPage();

  CampaignDataMgr* store = CampaignDataMgr::GetInstance();
  store->ClearData();
  store->RequestCampaignData();
  // Both timers end in OnTimer, which tells them apart by id: kRedrawTimer repaints, and the one
  // under the window's handle drives the clock.
  AddTimer(GetHandle(), kClockMs, [this](uint32_t id) { OnTimer(id); });
  AddTimer(kRedrawTimer, kRedrawMs, [this](uint32_t id) { OnTimer(id); });
  UpDatedataM();
  SetShowEffect(true);
}

Campaign::~Campaign() {
  WindowPattern::StorePlace(this);
  WindowPattern::PlayCloseSound();
  GUIFormManager::GetInstance()->ReleaseCampaign(this);
}

RDWnd2DBaseCL* Campaign::Child(const std::string& name) const {
  return dynamic_cast<RDWnd2DBaseCL*>(const_cast<Campaign*>(this)->TryFindChildM(name));
}

// Any page other than 0 gives the second list. page_ is only ever 0 or 1, so ShowPage can get the
// other page as 1 - page_.
RDWnd2DListBoxCL* Campaign::PageList(int32_t page) const {
  return dynamic_cast<RDWnd2DListBoxCL*>(Child(page == 0 ? "ItemLB1" : "ItemLB2"));
}

RDWnd2DScrollBarVCL* Campaign::ScrollBar() const { return dynamic_cast<RDWnd2DScrollBarVCL*>(Child("VScrollBar")); }

// tm_year counts from 1900 and tm_mon from 0, hence the two additions. A time that cannot be
// converted gives an empty text.
std::string Campaign::FormatCurrentTime(uint32_t seconds) {
  const std::time_t when = seconds != 0 ? std::time_t(seconds) : std::time_t(Os::Time());
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr)
    return "";
  char text[256];
  std::snprintf(text, sizeof text, "当前时间 %4d 年 %02d 月 %02d 日 %s %02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, kCalendarWeekdays[std::clamp(local.tm_wday, 0, 6)], local.tm_hour,
                local.tm_min, local.tm_sec);
  return text;
}

void Campaign::OnTimer(uint32_t id) {
  if (id == kRedrawTimer) {
    for (const char* name : kCalendarRedrawnViews)
      if (RDWndBaseCL* view = TryFindChildM(name))
        view->Invalidate();
    return;
  }
  CampaignDataMgr* store = CampaignDataMgr::GetInstance();
  const uint32_t now = store->ServerTime();
  if (now == 0)
    return;
  store->SetServerTime(now + 1);
  if (RDWndBaseCL* clock = TryFindChildM(kCalendarClockEdit))
    clock->SetTextM(FormatCurrentTime(now + 2));
}

// Returns before anything is cleared when a list or the clock is missing, so lists and maps are
// emptied and refilled together or not at all.
void Campaign::RefreshCampaignList() {
  RDWnd2DListBoxCL* all = PageList(0);
  RDWnd2DListBoxCL* fit = PageList(1);
  RDWndBaseCL* clock = TryFindChildM(kCalendarClockEdit);
  if (all == nullptr || fit == nullptr || clock == nullptr)
    return;
  CampaignDataMgr* store = CampaignDataMgr::GetInstance();
  clock->SetTextM(FormatCurrentTime(store->ServerTime()));
  all->ClearM();
  fit->ClearM();
  // The keys are row numbers of the list just cleared; an old entry left here would enable the
  // button beside an unrelated campaign.
  rowMap_.clear();
  nameMap_.clear();
  const uint32_t level = CampaignRows::LocalLevel();
  // The order of these four lists is the order of the rows. On page 1 it also decides which of
  // several campaigns with the same name makes the row.
  for (const std::list<CampaignItem>* entries :
       {&store->Category2List(), &store->StartingSoonList(), &store->Category1List(), &store->Category3List()})
    AddCampaignRows(*entries, level);
  // Both counts are cut to 14 here; the second page has only 7 buttons, and UpdateJoinButtons
  // applies that lower limit. With 20 fitting rows visibleFit_ is 14 and 7 buttons are shown.
  visibleAll_ = std::min(all->GetRowCountM(), kAllJoinButtons);
  visibleFit_ = std::min(fit->GetRowCountM(), kAllJoinButtons);
  ShowPage();
}

void Campaign::AddCampaignRows(const std::list<CampaignItem>& entries, uint32_t level) {
  RDWnd2DListBoxCL* all = PageList(0);
  for (const CampaignItem& item : entries) {
    const CampaignEntry& entry = item.entry;
    const StateLook look = LookOfState(entry.f10);
    all->AddStringM(item.timeRange);
    all->AddStringM(std::string(RecordFieldText(entry.f2)));
    all->AddStringM(CalendarLevelText(entry.f6, entry.f7));
    all->AddColorStringM(look.text, look.colour);
    // The four cells added above make up one row of the four-column list, so its index is known
    // only after the last of them.
    const int32_t row = all->GetRowCountM() - 1;
    // The id travels in the first cell, where OnListSelect, OnJoinClick and the check in
    // ShowDetail read it.
    all->SetCellData(row, 0, entry.f1);
    // Rows that cannot be joined stay out of the map, so the mere presence of a row number enables
    // its button.
    if (item.canJoin != 0)
      rowMap_[row] = entry.f1;
  }
  CampaignRows::AddFittingRows(PageList(1), nameMap_, entries, level);
}

void Campaign::ShowPage() {
  if (auto* first = dynamic_cast<RDWnd2DButtonCL*>(Child("BtnPageFirst")))
    first->SetIsActivePageBtn(page_ == 0);
  if (auto* second = dynamic_cast<RDWnd2DButtonCL*>(Child("BtnPageSecond")))
    second->SetIsActivePageBtn(page_ == 1);
  if (RDWndBaseCL* all = TryFindChildM("ImgBkAllGames"))
    all->SetVisibleM(page_ == 0);
  if (RDWndBaseCL* fit = TryFindChildM("ImgBkCanJoin"))
    fit->SetVisibleM(page_ == 1);
  if (RDWnd2DListBoxCL* shown = PageList(page_)) {
    shown->SetVisibleM(true);
    // The two lists share one scroll bar, which has to be handed to the list in view at each
    // change of page.
    shown->AttachScrollBar(ScrollBar());
  }
  if (RDWnd2DListBoxCL* hidden = PageList(1 - page_))
    hidden->SetVisibleM(false);
  const int32_t shownButtons = UpdateJoinButtons();
  for (int32_t i = 0; i < kIcons; ++i)
    if (RDWndBaseCL* icon = TryFindChildM(CalendarChildName("Icon", i)))
      icon->SetVisibleM(page_ == 1 && i < shownButtons);
}

// Hides both button sets first, so buttons of the other page or beyond the last row do not stay
// behind. Button i then stands for row top + i: with top row 3, button 2 is enabled when row 5 can
// be joined.
int32_t Campaign::UpdateJoinButtons() {
  for (const auto& [stem, count] : {std::pair{"Btn1Join", kAllJoinButtons}, std::pair{"Btn2Join", kFitJoinButtons}})
    for (int32_t i = 0; i < count; ++i)
      if (RDWndBaseCL* join = TryFindChildM(CalendarChildName(stem, i)))
        join->SetVisibleM(false);
  RDWnd2DListBoxCL* list = PageList(page_);
  const int32_t top = list != nullptr ? list->GetTopRowM() : 0;
  const int32_t shown = page_ == 0 ? std::min(visibleAll_, kAllJoinButtons) : std::min(visibleFit_, kFitJoinButtons);
  for (int32_t i = 0; i < shown; ++i) {
    RDWndBaseCL* join = TryFindChildM(CalendarChildName(page_ == 0 ? "Btn1Join" : "Btn2Join", i));
    if (join == nullptr)
      continue;
    join->SetVisibleM(true);
    const bool joinable =
        page_ == 0 ? rowMap_.count(top + i) != 0 : CampaignRows::JoinIdOfRow(list, nameMap_, top + i) != 0;
    join->SetEnableM(joinable);
  }
  return shown;
}

void Campaign::OnJoinClick(EventDataD event) {
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  RDWnd2DListBoxCL* list = PageList(page_);
  if (list == nullptr)
    return;
  // Button 2 with top row 3 means row 5. The list may hold fewer rows than there were when the
  // button was shown, hence the range check.
  const int32_t row = int32_t(event.sender->GetParam()) + list->GetTopRowM();
  if (row < 0 || row >= list->GetRowCountM())
    return;
  // On page 1 the first cell may carry a campaign that cannot be joined while another of the same
  // name can, so the id comes from the name map instead.
  const uint32_t id = page_ == 0 ? uint32_t(list->GetCellData(row, 0)) : CampaignRows::JoinIdOfRow(list, nameMap_, row);
  if (id != 0)
    CampaignDataMgr::GetInstance()->SendCampaignSelect(id);
}

void Campaign::OnListSelect(EventDataD) {
  RDWnd2DListBoxCL* list = PageList(page_);
  if (list == nullptr)
    return;
  const int32_t row = list->GetCurSelM().y;
  if (row < 0 || row >= list->GetRowCountM())
    return;
  // Emptied before the request goes out, so the former campaign's text does not stand beside the
  // new row until the answer arrives.
  CampaignRows::ClearDetail(this);
  CampaignDataMgr::GetInstance()->RequestCampaignDetail(uint32_t(list->GetCellData(row, 0)));
}

// The answer may come after the player has chosen another row; ShowDetail then refuses it and the
// views stay as they are.
void Campaign::ShowCampaignDetail(const CClientGS::CampaignInfoNtf& record) {
  CampaignRows::ShowDetail(this, PageList(page_), record);
}

void Campaign::OnListChange(EventDataD) {
  if (RDWnd2DListBoxCL* list = PageList(page_))
    list->AttachScrollBar(ScrollBar());
  UpdateJoinButtons();
}

// The list takes the event first, because UpdateJoinButtons reads the top row that results from
// it.
void Campaign::OnScrollChange(EventDataD event) {
  if (RDWnd2DListBoxCL* list = PageList(page_))
    list->OnScrollBarEvent(event);
  UpdateJoinButtons();
}

// page_ is set before ShowPage, which reads it. Dropping the selection afterwards makes ShowDetail
// refuse a late answer to a row chosen earlier.
void Campaign::SelectPage(int32_t page) {
  page_ = page;
  ShowPage();
  if (RDWnd2DListBoxCL* list = PageList(page_))
    list->SetCurSelM(-1, -1);
}

void Campaign::OnPageFirst(EventDataD event) {
  if (ReleasedInsideSender(event))
    SelectPage(0);
}

void Campaign::OnPageSecond(EventDataD event) {
  if (ReleasedInsideSender(event))
    SelectPage(1);
}

void Campaign::OnAutoPopCheck(EventDataD) {
  auto* box = dynamic_cast<RDWnd2DCheckCL*>(TryFindChildM("AutoPopTipCB"));
  CGameSettingMgr* settings = CGameSettingMgr::Instance();
  GameBasicSetting* basic = settings->GetBasicSetting();
  if (box == nullptr || basic == nullptr)
    return;
  basic->m_AutoPopCampaign = !box->GetCheckM();
  SettingSaveNotice::Check(settings->SaveBasicSetting(nullptr), "GameBasicSetting.xml");
}

void Campaign::OnClose(EventDataD event) {
  if (ReleasedInsideSender(event))
    CloseM();
}
