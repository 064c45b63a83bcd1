#pragma once
// The campaign calendar (layout "Campaign"): the day's campaigns on two
// pages, every campaign with its hours, name, level range and state (page
// 0), and the campaigns the player's level fits, one row per name with the
// participations (page 1); the chosen campaign's NPC line, description and
// award; join buttons beside the visible rows; the server's date and time,
// ticking by the second once a schedule has set it; and the box that stops
// the calendar opening by itself on entering the world.
//
// The schedule and details come from the campaign store, which calls
// RefreshCampaignList and ShowCampaignDetail when they arrive; the window
// asks for the schedule (3:192) when made, for a campaign's details (3:194)
// when a row is chosen and joins (3:217) through the join buttons. Made by
// the form manager; opened by itself after entering the world it shows
// page 1. The destructor stores its place and frees the manager's slot.
// Game thread only.
#include <array>
#include <cstdint>
#include <ctime>
#include <map>
#include <string>

#include "GUI/src/EventDataD.h"
#include "Game/GUI/Quest/CampaignRows.h"
#include "Game/GUI/Role/RoleImagePage.h"

class RDWnd2DListBoxCL;
class RDWnd2DScrollBarVCL;
struct CampaignItem;

class Campaign : public RoleImagePage {
public:
  static constexpr int32_t kAllJoinButtons = 14;
  static constexpr int32_t kFitJoinButtons = 7;
  static constexpr int32_t kIcons = 7;
  static constexpr uint32_t kIconImage = 1990199998;
  static constexpr uint32_t kRedrawTimer = 1;
  static constexpr int32_t kClockMs = 1000;
  static constexpr int32_t kRedrawMs = 100;

  // The state cell's text and colour by state byte (above 3 reads as 0).
  struct StateLook {
    const char* text;
    uint32_t colour;
  };
  static StateLook LookOfState(uint8_t state);

  explicit Campaign(const std::string& name);
  ~Campaign() override;

  // "当前时间 YYYY 年 MM 月 DD 日 <weekday> hh:mm:ss" in local time; 0 is now.
  static std::string FormatCurrentTime(uint32_t seconds);

  void RefreshCampaignList();
  // The record is the received 3:195.
  void ShowCampaignDetail(const CClientGS::CampaignInfoNtf& record);
  void ShowPage();
  // Shows and enables the current page's join buttons; their number.
  int32_t UpdateJoinButtons();

  int32_t GetPage() const { return page_; }
  int32_t GetVisibleRows(int32_t page) const { return page == 0 ? visibleAll_ : visibleFit_; }
  const std::map<int32_t, uint32_t>& GetRowMap() const { return rowMap_; }
  const CampaignRows::NameMap& GetNameMap() const { return nameMap_; }
  RDWnd2DListBoxCL* PageList(int32_t page) const;

  void OnTimer(uint32_t id);
  void OnJoinClick(EventDataD event);
  void OnListSelect(EventDataD event);
  void OnListChange(EventDataD event);
  void OnScrollChange(EventDataD event);
  void OnPageFirst(EventDataD event);
  void OnPageSecond(EventDataD event);
  void OnAutoPopCheck(EventDataD event);
  void OnClose(EventDataD event);

private:
  void AddCampaignRows(const std::list<CampaignItem>& entries, uint32_t level);
  void SelectPage(int32_t page);
  RDWnd2DScrollBarVCL* ScrollBar() const;
  RDWnd2DBaseCL* Child(const std::string& name) const;

  int32_t page_ = 0;
  int32_t visibleAll_ = 0;
  int32_t visibleFit_ = 0;
  // Page 0's rows of joinable campaigns -> their ids.
  std::map<int32_t, uint32_t> rowMap_;
  CampaignRows::NameMap nameMap_;
};
