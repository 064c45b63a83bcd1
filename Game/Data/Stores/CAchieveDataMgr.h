#pragma once
// The local player's achievement states as the game server reports them:
// the full list (game-server 250) replaces them, one update (248) changes
// one. Only ids the "Achievement" table holds are kept and counted, in total
// and per achievement type (the table's Type). A fresh completion (state 2)
// is announced with a link to the achievement window, in the chat and as an
// announcement, unless the scripts set ShowAchieveMsg to false.
//
// State 1 is "not completed"; any other counts as completed. One instance
// for the process (GetInstance). Game thread only.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "Game/Data/T_Singleton.h"
#include "Game/GameToServer/CClientGS.h"

struct AchieveState {
  uint16_t id = 0;
  uint8_t state = 0;
  uint8_t extra = 0;
};

struct AchieveTypeCount {
  uint32_t done = 0;
  uint32_t total = 0;
};

class CAchieveDataMgr : public T_Singleton {
public:
  static CAchieveDataMgr* GetInstance();

  virtual void OnAchieveUpdate(const AchieveEntry& record);
  virtual void OnAchieveList(const CClientGS::AchieveNtf& record);

  // Game-server 249 (the full list) and 251 (the award of one achievement).
  void RequestAchieveData();
  void ClaimAward(uint16_t id);

  std::pair<uint32_t, uint32_t> GetTotals() const { return {doneCount_, totalCount_}; }
  // The state byte of the id; 0 when unknown.
  uint8_t GetState(uint32_t id) const;
  // Null when the type has none.
  const AchieveTypeCount* GetTypeCounts(uint32_t type) const;
  const std::map<uint32_t, AchieveState>& GetStates() const { return achieveStates_; }
  void ClearData();

  // The notice of a completion: the text with the window link.
  static std::string CompletionText(uint32_t id, const std::string& name);

private:
  std::map<uint32_t, AchieveState> achieveStates_;
  std::map<uint32_t, AchieveTypeCount> typeCounts_;
  uint32_t doneCount_ = 0;
  uint32_t totalCount_ = 0;
};
