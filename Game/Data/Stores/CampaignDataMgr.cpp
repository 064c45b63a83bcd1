/*
 * Turns a campaign schedule message into sorted lists, then tells the open windows to redraw from
 * them. A schedule is handled in a fixed order: read the player's level, empty the old lists, turn
 * the schedule's time into minutes of the local day, then parse, classify and insert the entries.
 * The windows are refreshed last because the lists are shared state that must be complete by then.
 * Details go straight to the windows without being stored here, and the requests only send a
 * message.
 */
#include "Game/Data/Stores/CampaignDataMgr.h"

#include <charconv>
#include <ctime>

#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/Table/RecordLayout.h"

namespace {

// The role property's level attribute.
constexpr int kCampaignLevelAttribute = 0;

// What follows the first space (the whole text when nothing follows it).
std::string_view CampaignTimePart(std::string_view text) {
  const size_t space = text.find(' ');
  if (space == std::string_view::npos || space + 1 >= text.size())
    return text;
  return text.substr(space + 1);
}

// Cuts at the last colon however many parts there are: "10:30:00" gives "10:30", but "10:30" would
// give "10", so the text must carry seconds.
std::string_view CampaignDropSeconds(std::string_view text) {
  const size_t colon = text.rfind(':');
  return colon == std::string_view::npos ? text : text.substr(0, colon);
}

uint32_t CampaignNumber(std::string_view text) {
  uint32_t value = 0;
  // Reads the leading digits and ignores what follows them; an empty text, a leading space or a
  // number too big for 32 bits ends in the error branch and gives 0.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  return error == std::errc() ? value : 0;
}

void InsertByStart(std::list<CampaignItem>& list, CampaignItem&& item) {
  auto at = list.begin();
  // Strictly less, so entries of equal start end up in reverse order of arrival: a new 660 put
  // into 600, 660 lands between the two.
  while (at != list.end() && at->startMinutes < item.startMinutes)
    ++at;
  list.insert(at, std::move(item));
}

// Both level bounds are inclusive, and f9 of 0 means no limit. With f6 20, f7 40 and f9 3, a level
// 40 player gets 1 while f8 is 2 and 0 once f8 reaches 3.
uint32_t CampaignCanJoin(const CampaignEntry& entry, uint32_t level) {
  const bool inRange = level >= entry.f6 && level <= entry.f7;
  const bool timesLeft = entry.f9 == 0 || entry.f9 > entry.f8;
  return inRange && timesLeft ? 1 : 0;
}

} // namespace

CampaignDataMgr* CampaignDataMgr::GetInstance() {
  static CampaignDataMgr* const instance = new CampaignDataMgr();
  return instance;
}

uint32_t CampaignDataMgr::ParseMinutes(std::string_view text) {
  const std::string_view time = CampaignTimePart(text);
  const size_t colon = time.find(':');
  if (colon == std::string_view::npos)
    return CampaignNumber(time) * 60;
  // For "10:30:00" the hours are 10 and the rest is "30:00", cut below to "30", which gives 630.
  // "10:30" leaves no second colon to cut at and gives 630 too.
  const uint32_t hours = CampaignNumber(time.substr(0, colon));
  std::string_view rest = time.substr(colon + 1);
  const size_t last = rest.rfind(':');
  if (last != std::string_view::npos)
    rest = rest.substr(0, last);
  return hours * 60 + CampaignNumber(rest);
}

std::string CampaignDataMgr::FormatTimeRange(std::string_view start, std::string_view end) {
  std::string out(CampaignDropSeconds(CampaignTimePart(start)));
  out += '-';
  out += CampaignDropSeconds(CampaignTimePart(end));
  return out;
}

void CampaignDataMgr::OnCampaignList(const CClientGS::CampaignNtf& record) {
  RDSmartPtr<CPlayerSelf> self = GameSence::Instance()->GetPlayerSelf();
  if (!self)
    return;
  const CRoleProperty* property = self->GetProperty();
  const int32_t level = property ? property->GetProp().attributes[kCampaignLevelAttribute] : 0;
  // A negative level cast directly would become a huge unsigned number and pass the lower bounds,
  // so it counts as 0.
  const uint32_t playerLevel = level > 0 ? uint32_t(level) : 0;
  // Must come before serverTime_ is set, because it zeroes that too. It follows the player check,
  // so an ignored schedule leaves the old lists alone.
  ClearData();
  serverTime_ = record.f1;
  // The shared buffer of localtime is not for a game that runs threads.
  const std::time_t when = std::time_t(record.f1);
  std::tm local{};
  uint32_t now = 0;
  if (localtime_r(&when, &local) != nullptr)
    now = uint32_t(local.tm_hour * 60 + local.tm_min);

  const int count = record.campaignsCarried();
  for (int i = 0; i < count; ++i) {
    CampaignItem item;
    item.entry = record.campaigns[i];
    item.startMinutes = ParseMinutes(RecordFieldText(item.entry.f4));
    item.timeRange = FormatTimeRange(RecordFieldText(item.entry.f4), RecordFieldText(item.entry.f5));
    switch (item.entry.f10) {
    case 1:
      // Both ends belong to the soon window: at 600, starts of 600 to 605 are soon, while 599 and
      // 606 go to the category 1 list.
      if (item.startMinutes < now || item.startMinutes > now + kSoonMinutes) {
        InsertByStart(category1List_, std::move(item));
      } else {
        // Changes only the list's copy, so readers of that list see 0 here instead of 1.
        item.entry.f10 = 0;
        item.canJoin = CampaignCanJoin(item.entry, playerLevel);
        InsertByStart(startingSoonList_, std::move(item));
      }
      break;
    case 2:
      item.canJoin = CampaignCanJoin(item.entry, playerLevel);
      InsertByStart(category2List_, std::move(item));
      break;
    // canJoin stays 0 here and in the category 1 list, where it means not worked out rather than
    // refused.
    case 3: InsertByStart(category3List_, std::move(item)); break;
    default: break;
    }
  }
  WindowManagerSeam& windows = Seams::WindowManager();
  if (Campaign* calendar = windows.GUIFormManager_GetCampaign())
    Seams::SocialWindows().Campaign_Refresh(calendar);
  if (CampaignLeft* panel = windows.GUIFormManager_GetCampaignLeft())
    Seams::SocialWindows().CampaignLeft_Refresh(panel);
}

void CampaignDataMgr::OnCampaignDetail(const CClientGS::CampaignInfoNtf& record) {
  WindowManagerSeam& windows = Seams::WindowManager();
  // The windows receive the address of the caller's record, which is good only as long as that
  // record lives.
  if (Campaign* calendar = windows.GUIFormManager_GetCampaign())
    Seams::SocialWindows().Campaign_ShowDetail(calendar, &record);
  if (CampaignLeft* panel = windows.GUIFormManager_GetCampaignLeft())
    Seams::SocialWindows().CampaignLeft_ShowDetail(panel, &record);
}

void CampaignDataMgr::RequestCampaignData() {
  CClientGS::CampaignReq request{};
  CNetMgr::GetInstance()->SendPkg(&request);
}

void CampaignDataMgr::RequestCampaignDetail(uint32_t id) {
  CClientGS::CampaignInfoReq request{};
  request.campaignId = id;
  CNetMgr::GetInstance()->SendPkg(&request);
}

void CampaignDataMgr::SendCampaignSelect(uint32_t value) {
  CClientGS::GsReq217 request{};
  request.f1 = value;
  CNetMgr::GetInstance()->SendPkg(&request);
}

void CampaignDataMgr::ClearData() {
  category2List_.clear();
  startingSoonList_.clear();
  category1List_.clear();
  category3List_.clear();
  serverTime_ = 0;
}
