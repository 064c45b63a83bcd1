#pragma once
// The game's scene: the world's scene with the game's rules the world asks
// for.
// - Name colours in a siege: inside a siege area of the current map (the
//   scene's athletics rectangles, ends included) by the side of the role's
//   family against the local player's, as the camp colours of the scripts
//   (LuaHelp::GetColorByName); crossing an area's border prints one line
//   each way ("你已经进入攻城区域..." / "你已经离开攻城区域..."), and so does
//   leaving a siege map while inside an area. Family names in a guild war
//   by the war's allied and enemy families. White everywhere else.
// - The pack prefetch of a map entry: the packs of every image of the cells
//   around the local player's cell that are not on disk become the packs
//   the game waits for (count first, then each in ascending order); only
//   where the cell lies in one of the scene's safe regions and the map key
//   is in the map table.
// - The guide monster check: the death of a monster of table id 104 whose
//   id the scripts hold in "MonsterDeadGUID" clears it and moves the user
//   guide standing at the monster step (guide 10) on: its bubble closes.
// The start-up makes one, installs it (GameSence::SetInstance) and keeps it
// for the run. Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "GameBaseLib/Scene/GameSence.h"

class GameSenceCL : public GameSence {
public:
  static constexpr int32_t kGuideMonsterId = 104;

  GameSenceCL();
  ~GameSenceCL() override;

  // The game's local player (CPlayerSelfCL).
  CPlayerSelf* NewPlayerSelf() override;
  // The world's hooks.
  void OnEnterMapAppear(const std::string& mapKey, int32_t cellX, int32_t cellY) override {
    RequestVisiblePacks(mapKey, cellX, cellY);
  }
  void GetRoleNameColor(uint32_t& colour, RDSmartPtr<RoleCL> role) override;
  void GetFamilyNameColor(uint32_t& colour, const std::string& familyName) override;
  bool SiegeColoursApply() override;
  bool GuildWarColoursApply() override;
  void OnRoleRemoved(uint64_t id, int32_t monsterId) override {
    OnSceneNotice(uint32_t(id), uint32_t(id >> 32), monsterId);
  }

  void RequestVisiblePacks(const std::string& mapKey, int32_t cellX, int32_t cellY);
  void OnSceneNotice(uint32_t idLow, uint32_t idHigh, int32_t monsterTableId);

  // The packs the images of the cells around (cellX, cellY) need, without
  // repeats, ascending (present ones included); empty without a terrain.
  std::vector<uint32_t> VisiblePacks(int32_t cellX, int32_t cellY);
  int GetInSiegeArea() const { return m_nInSiegeArea; }

private:
  int m_nInSiegeArea = 0;
};
