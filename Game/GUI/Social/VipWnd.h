#pragma once
// The VIP panel (window and layout "VipWnd"): the player's VIP level as one
// of the eight level icons "VIP0" to "VIP7" over the part of "LevelLine" up
// to it, the VIP functions the server lists as a grid of twelve cells
// (VipAction) a page, owned ones first and each group in the VIP shop
// table's display order, eight filter buttons narrowing the grid by the
// level a function needs, the description "Desc" and "BtnBuyVip", which
// opens and closes the level purchase dialog (VipLevelSel).
//
// The game server's handlers fill it through the window seam: the function
// states and level prices go into its maps, then SetVipLevel, SetRemainTime
// and Refresh. What it shows is what the server said last; it asks again
// (3:230) a second after the soonest of its timed functions runs out, and
// every second after that until the new state comes.
//
// Before the first state: the level is -1 (no icon, no line), the remaining
// time -1, the cells hidden and the filter and page buttons disabled.
// Centred on the canvas, draggable, closed by Esc. Closing it closes the
// level purchase dialog. A control the layout lacks is skipped. Game thread
// only; failures follow the catch-all convention ("VipWnd::<operation>").
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class VipAction;
class RDWnd2DImageCL;
struct VipshopRecord;

// One function as the server lists it.
struct VipFunctionState {
  bool owned = false;
  int32_t leaveTime = -1; // seconds left; -1: does not run out
  int32_t price = 0;      // yuanbao
};

// One VIP level as the server prices it.
struct VipLevelPrice {
  int32_t price = 0; // yuanbao
  uint32_t time = 0; // seconds the bought level lasts
};

class VipWnd : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kCellsPerPage = 12;
  static constexpr int32_t kLevels = 8;
  static constexpr int32_t kFilters = 8;
  static constexpr std::array<int32_t, 4> kCellX = {55, 147, 239, 331};
  static constexpr std::array<int32_t, 3> kCellY = {213, 323, 433};
  static constexpr uint32_t kFilterImage = 1903400056u;
  static constexpr uint32_t kFilterOverImage = 1903400054u;
  static constexpr uint32_t kFilterChosenImage = 1903400053u;
  static constexpr uint32_t kDescColour = 0xFFC08B63u;
  static constexpr uint32_t kPageColour = 0xFFFFFFFFu;
  static constexpr uint32_t kRefreshTimer = 1;
  static constexpr int32_t kRefreshMs = 1000;
  static constexpr const char* kLevelTip = "tipLayoutFunctionVipLevel";
  static constexpr const char* kDefaultDesc =
      "您好，这个是VIP功能！专区购买VIP等级可以享受<=需求VIP等级的所有功能，也可以单独购买单个功能！";
  static constexpr const char* kLevelSelName = "VipLevelSel";

  explicit VipWnd(const std::string& name);
  ~VipWnd() override;

  // Asks the server for the VIP state (3:230).
  void RequestVipInfo();
  // Shows the level's icon and the line up to it; a level outside 0 to 7
  // shows level 0.
  void SetVipLevel(int32_t level);
  // The remaining time of the level (0: none); starts the refresh count at
  // 0, and the once-a-second timer the first time.
  void SetRemainTime(uint32_t seconds);
  // Lists the functions, applies the filter, updates the pager and shows
  // the page.
  void Refresh();

  // The handlers' stores: a state replaces the id's, a price the level's.
  void SetFunctionState(uint16_t id, const VipFunctionState& state) { states_[id] = state; }
  void SetLevelPrice(uint16_t level, const VipLevelPrice& price) { prices_[level] = price; }
  // The price and time of a level, 0 when the server priced it not.
  int32_t GetLevelPrice(int32_t level) const;
  uint32_t GetLevelTime(int32_t level) const;

  int32_t GetVipLevel() const { return vipLevel_; }
  int32_t GetRemainTime() const { return remainTime_; }
  int32_t GetElapsedSeconds() const { return elapsed_; }
  int32_t GetPage() const { return page_; }
  int32_t GetLastPage() const { return lastPage_; }
  int32_t GetFilter() const { return filter_; }
  bool IsRefreshArmed() const { return refreshArmed_; }
  int32_t GetRefreshAt() const { return refreshAt_; }
  const std::vector<uint16_t>& GetAllIds() const { return allIds_; }
  const std::vector<uint16_t>& GetShownIds() const { return shownIds_; }
  // The state of a function, null when the server listed it not.
  const VipFunctionState* FindState(uint16_t id) const;
  VipAction* GetCell(int32_t index) const;

  // The function's row of the VIP shop table, null without the table or row.
  static const VipshopRecord* FindRecord(uint16_t id);

  void Close_OnLButtonUp(EventDataD event);
  void BtnPrev_OnLButtonUp(EventDataD event);
  void BtnNext_OnLButtonUp(EventDataD event);
  void BtnFilter_OnLButtonUp(EventDataD event);
  void BtnBuyVip_OnLButtonUp(EventDataD event);
  void VipLevel_OnShowTip(EventDataD event);

private:
  void BuildList();
  void ApplyFilter();
  void UpdatePager();
  void ShowPage();
  void OnRefreshTick();

  int32_t page_ = 0;
  int32_t lastPage_ = 0;
  int32_t cellsPerPage_ = kCellsPerPage;
  std::array<uint32_t, kCellsPerPage> cells_{}; // handles of the cells
  int32_t vipLevel_ = -1;
  int32_t filter_ = -1;
  bool filterLevelLower_ = false;
  int32_t remainTime_ = -1;
  int32_t elapsed_ = -1;
  bool refreshArmed_ = false;
  int32_t refreshAt_ = 0;
  std::vector<uint16_t> allIds_;
  std::vector<uint16_t> shownIds_;
  std::map<uint16_t, VipFunctionState> states_;
  std::map<uint16_t, VipLevelPrice> prices_;
};
