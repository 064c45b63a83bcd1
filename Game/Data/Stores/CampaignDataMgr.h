#pragma once
// The schedule of the game's campaigns (game-server 193), in four lists for
// the campaign calendar and its side panel: category 2; category 1 starting
// within the next five minutes of the schedule's time (on the client's
// local clock); the other category-1 entries; category 3. Each list is kept
// in ascending start (minutes of the day); an entry goes before the first
// of an equal or later start. Whether the local player may take part is
// worked out for category 2 and the entries starting soon.
//
// At most the 50 entries a schedule can carry, and no more than it carried,
// are read; texts end inside their fields. One instance for the process
// (GetInstance). Game thread only.
#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "Game/Data/T_Singleton.h"
#include "Game/GameToServer/CClientGS.h"

struct CampaignItem {
  CampaignEntry entry{};
  uint32_t startMinutes = 0;
  std::string timeRange;
  uint32_t canJoin = 0;
};

class CampaignDataMgr : public T_Singleton {
public:
  static CampaignDataMgr* GetInstance();

  static constexpr uint32_t kSoonMinutes = 5;

  // Ignored while there is no local player.
  virtual void OnCampaignList(const CClientGS::CampaignNtf& record);
  // Hands the details to the open calendar, then to the open side panel.
  virtual void OnCampaignDetail(const CClientGS::CampaignInfoNtf& record);

  // Game-server 192, 194 and 217.
  void RequestCampaignData();
  void RequestCampaignDetail(uint32_t id);
  void SendCampaignSelect(uint32_t value);
  void ClearData();

  // "[date ]hh:mm:ss" as hours * 60 + minutes; what does not parse reads 0.
  static uint32_t ParseMinutes(std::string_view text);
  // "hh:mm-hh:mm" of two such texts.
  static std::string FormatTimeRange(std::string_view start, std::string_view end);

  const std::list<CampaignItem>& Category2List() const { return category2List_; }
  const std::list<CampaignItem>& StartingSoonList() const { return startingSoonList_; }
  const std::list<CampaignItem>& Category1List() const { return category1List_; }
  const std::list<CampaignItem>& Category3List() const { return category3List_; }
  uint32_t ServerTime() const { return serverTime_; }
  // The calendar's clock moves the schedule's time on by the second.
  void SetServerTime(uint32_t seconds) { serverTime_ = seconds; }

private:
  std::list<CampaignItem> category2List_;
  std::list<CampaignItem> startingSoonList_;
  std::list<CampaignItem> category1List_;
  std::list<CampaignItem> category3List_;
  uint32_t serverTime_ = 0;
};
