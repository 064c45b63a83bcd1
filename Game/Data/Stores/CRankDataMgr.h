#pragma once
// The ranking lists of the chat centre (chat-centre 51), one per ranking
// type, each kept until its expiry on the client's wall clock, so that the
// ranking window switches tabs without asking again while a list is fresh.
// A stale or missing list is asked for (chat-centre 50; types 0 to 13) and
// stays stored until the answer replaces it.
//
// A list holds at most 100 entries and no more than its message carried;
// the expiry saturates instead of wrapping. One instance for the process
// (GetInstance). Game thread only.
#include <cstdint>
#include <map>

#include "Game/Data/T_Singleton.h"
#include "Game/GameToServer/CClientCS.h"

struct RankList {
  static constexpr int kMaxEntries = 100;
  uint8_t type = 0;
  uint32_t expiry = 0;
  uint8_t count = 0;
  RankEntry entries[kMaxEntries]{};
};

class CRankDataMgr : public T_Singleton {
public:
  static CRankDataMgr* GetInstance();

  static constexpr int kTypeCount = 14;

  // The count of the fresh list of the type (its entries through out), or
  // -1 when it is not available yet.
  int GetRankList(int type, const RankEntry** out);
  virtual void OnRankList(const CClientCS::RankAck& record);
  void ClearData() { rankLists_.clear(); }

  int CurrentType() const { return currentType_; }
  const std::map<int, RankList>& Lists() const { return rankLists_; }

private:
  std::map<int, RankList> rankLists_;
  int currentType_ = 0;
};
