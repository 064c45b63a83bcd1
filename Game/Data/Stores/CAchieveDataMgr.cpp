/*
 * Keeps the state of each achievement by id, with done and total counts overall and per type.
 * OnAchieveList rebuilds all of it, while OnAchieveUpdate replaces one state and moves the done
 * counts by the difference, so the counts are right only on top of a list. Both handlers look the
 * id up in the achievement table and then refresh the achievement window if there is one. The two
 * request methods only send and change nothing here.
 */
#include "Game/Data/Stores/CAchieveDataMgr.h"

#include "Game/Data/CAnnPlayDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RecordLayout.h"

namespace {

const AchievementRecord* FindAchievement(const DBTable& table, uint32_t id) {
  return table.FindByKey<AchievementRecord>(int64_t(id));
}

} // namespace

CAchieveDataMgr* CAchieveDataMgr::GetInstance() {
  // Created at the first call and never deleted, so the pointer stays valid until the process
  // ends.
  static CAchieveDataMgr* const instance = new CAchieveDataMgr();
  return instance;
}

std::string CAchieveDataMgr::CompletionText(uint32_t id, const std::string& name) {
  // The id goes into PARAM and the name into STR of the link: id 12 gives "PARAM:12,STR:" and then
  // the name.
  return "你已经完成成就\"#COLORCOLOR_GREENG##UILINK<WND:成就,PARAM:" + std::to_string(id) + ",STR:" + name +
         ">##COLOREND#\",请到成就界面领取奖励";
}

void CAchieveDataMgr::OnAchieveList(const CClientGS::AchieveNtf& record) {
  // Checked before ClearData, so without the table the earlier states and counts stay as they are.
  const DBTable* table = CDBManager::Instance()->GetAchievementTable();
  if (!table)
    return;
  ClearData();
  // Only the entries the message carried, never the rest of the array.
  const int count = record.achievementsCarried();
  for (int i = 0; i < count; ++i) {
    const AchieveEntry& entry = record.achievements[i];
    const AchievementRecord* row = FindAchievement(*table, entry.achievementId);
    if (!row)
      continue;
    // A type met for the first time gets an entry with both counts at 0.
    AchieveTypeCount& type = typeCounts_[uint32_t(row->Type)];
    ++totalCount_;
    ++type.total;
    // Entries of one type with states 1, 2 and 3 give that type a total of 3 and a done count of
    // 2.
    if (entry.state != 1) {
      ++doneCount_;
      ++type.done;
    }
    achieveStates_[entry.achievementId] = AchieveState{entry.achievementId, entry.state, entry.extra};
  }
  WindowManagerSeam& windows = Seams::WindowManager();
  if (AchieveWnd* window = windows.GUIFormManager_GetAchieveWnd())
    Seams::SocialWindows().AchieveWnd_Refresh(window);
}

void CAchieveDataMgr::OnAchieveUpdate(const AchieveEntry& record) {
  const DBTable* table = CDBManager::Instance()->GetAchievementTable();
  if (!table)
    return;
  const AchievementRecord* row = FindAchievement(*table, record.achievementId);
  if (!row)
    return;
  const std::string idText = std::to_string(record.achievementId);
  // This comes before the check for stored states, so a completion is announced even when no list
  // has arrived yet.
  if (record.state == 2 && Tools::GetShowAchieveMsg()) {
    const std::string text = CompletionText(record.achievementId, std::string(RecordFieldText(row->Name)));
    Tools::AddTempSystemInfo(text, 0xFFFFFFFFu, 0xFFD10108u);
    CAnnPlayDataMgr::GetInstance()->AddAnnouncement("成就完成", text, 5000);
  }
  // Before a full list there is nothing to keep the update against.
  if (achieveStates_.empty())
    return;
  auto it = achieveStates_.find(record.achievementId);
  const uint8_t before = it == achieveStates_.end() ? 0 : it->second.state;
  // Only a step away from state 1 counts: 1 to 2 raises both done counts, 2 to 3 leaves them
  // alone. An id without a stored state reads as 0 and so does not raise them either.
  if (before == 1 && record.state != 1) {
    ++doneCount_;
    ++typeCounts_[uint32_t(row->Type)].done;
  }
  achieveStates_[record.achievementId] = AchieveState{record.achievementId, record.state, record.extra};
  WindowManagerSeam& windows = Seams::WindowManager();
  if (AchieveWnd* window = windows.GUIFormManager_GetAchieveWnd()) {
    Seams::SocialWindows().AchieveWnd_SetCurrentText(window, idText);
    Seams::SocialWindows().AchieveWnd_Refresh(window);
  }
}

void CAchieveDataMgr::RequestAchieveData() {
  CClientGS::AchieveReq request{};
  CNetMgr::GetInstance()->SendPkg(&request);
}

void CAchieveDataMgr::ClaimAward(uint16_t id) {
  // The braces initialise the whole request, so fields not set here are not left indeterminate.
  CClientGS::GsReq251 request{};
  request.f1 = id;
  CNetMgr::GetInstance()->SendPkg(&request);
}

uint8_t CAchieveDataMgr::GetState(uint32_t id) const {
  auto it = achieveStates_.find(id);
  return it == achieveStates_.end() ? 0 : it->second.state;
}

const AchieveTypeCount* CAchieveDataMgr::GetTypeCounts(uint32_t type) const {
  auto it = typeCounts_.find(type);
  // The pointer leads into the map and is good until ClearData, which every full list runs.
  return it == typeCounts_.end() ? nullptr : &it->second;
}

void CAchieveDataMgr::ClearData() {
  achieveStates_.clear();
  typeCounts_.clear();
  doneCount_ = 0;
  totalCount_ = 0;
}
