/*
 * Caches one ranking list per type. GetRankList returns a fresh list at once; otherwise it notes
 * the type as current, sends a request and returns -1, and OnRankList later stores the answer and
 * redraws the window if the answer is of that type.
 */
#include "Game/Data/Stores/CRankDataMgr.h"

#include <algorithm>

#include "Game/GameToServer/CNetMgr.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Platform/Os/CrtTime.h"

CRankDataMgr* CRankDataMgr::GetInstance() {
  static CRankDataMgr* const instance = new CRankDataMgr();
  return instance;
}

int CRankDataMgr::GetRankList(int type, const RankEntry** out) {
  auto it = rankLists_.find(type);
  // The last second still counts: a list with expiry 1000 is fresh at 1000 and stale at 1001.
  if (it != rankLists_.end() && int64_t(it->second.expiry) >= Os::Time()) {
    if (out)
      *out = it->second.entries;
    return it->second.count;
  }
  if (type >= 0 && type < kTypeCount) {
    currentType_ = type;
    CClientCS::RankReq request{};
    request.rankType = uint8_t(type);
    CNetMgr::GetInstance()->SendPkg(&request);
  }
  // Here out is left unwritten, so the caller must check the result before reading entries.
  return -1;
}

void CRankDataMgr::OnRankList(const CClientCS::RankAck& record) {
  RankList& list = rankLists_[record.rankType];
  // A long validity must not wrap into the past.
  const int64_t expiry = std::clamp<int64_t>(Os::Time() + int64_t(record.lifetime), 0, int64_t(UINT32_MAX));
  const int count = std::min(record.entriesCarried(), RankList::kMaxEntries);
  list.type = record.rankType;
  list.expiry = uint32_t(expiry);
  list.count = uint8_t(count);
  std::copy(record.entries, record.entries + count, list.entries);
  if (record.rankType != currentType_)
    return;
  WindowManagerSeam& windows = Seams::WindowManager();
  if (RankWnd* window = windows.GUIFormManager_GetRankWnd())
    Seams::SocialWindows().RankWnd_ShowRankList(window);
}
