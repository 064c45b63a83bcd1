#pragma once
// What the scene's game folder holds for the local player's tests and the
// `scene` command: cells of the town map to work on and to pass, and the
// Skill rows the local player's strikes and strokes look up.
//
//   (34, 20)  a work cell that blocks walking (a tree to chop)
//   (36, 20)  a work cell on open ground
//   (33, 22)  a blocked cell marked forced-walkable
// Skill rows: 62 (the corpse skill: CD 1000, ClientStiffCD 500), 68 (the
// work stroke: CD 400), 1010, 1020, 1030, 1050 (the special strikes) and
// 2052 (linkage 52, JuJuType 1), 2058 (linkage 58, CostAttValue1 10), 2048
// (linkage 48). The aim mark's picture is in the folder's pack.
#include <cstdint>
#include <string>

namespace GameTools {

struct PlayerSelfFixtureIds {
  static constexpr int32_t kTreeX = 34, kTreeY = 20;
  static constexpr int32_t kWorkX = 36, kWorkY = 20;
  static constexpr int32_t kPassX = 33, kPassY = 22;
  static constexpr int32_t kCorpseCd = 1000, kCorpseStiff = 500;
  static constexpr int32_t kWorkCd = 400;
  static constexpr int32_t kCleaveCost = 10;
  static constexpr uint16_t kTalismanSkill = 2052, kCleaveSkill = 2058, kFollowUpSkill = 2048;
  // The aim mark's picture (image 1070400000), a flat colour.
  static constexpr int32_t kAimMarkWidth = 48, kAimMarkHeight = 24;
  static constexpr uint32_t kAimMarkColour = 0xFFF0E020;
};

// The rows of the skill tests: two skills of chain 7 (CD 800 / ChainCD 300
// with FireTime 5, and CD 1500 / ChainCD 200 with FireTime 0), one of chain
// 9 (CD 500) and one that costs 30 + 5 mana and 99 of attribute 2.
struct PlayerSkillFixtureIds {
  static constexpr uint16_t kChainA = 3001, kChainB = 3002, kLone = 3003, kCostly = 3004;
  static constexpr int32_t kChainACd = 800, kChainAChainCd = 300, kChainBCd = 1500, kChainBChainCd = 200;
  static constexpr int32_t kLoneCd = 500, kCostlyMana = 35;
  // Casts (each on a chain of its own): a switch (NormalAttackType 2), the
  // self-only linkage 59, a passive, the whirl (50), a role skill (CD 500,
  // ClientStiffCD 300), a ground skill (ClientStiffCD 200), a quiet self
  // skill (Type 1, Direction 0), a one-cell dash (Shape 1), a Target_Place
  // skill, a talisman skill (JuJuType 2), Type 1 ground skills without and
  // with linkage 53, a BeforeCaging skill, a Type 3 role skill and the
  // automatic casts' linkages 46, 47 (ground) and 52 (role).
  static constexpr uint16_t kSwitch = 3010, kSelfOnly = 3011, kPassive = 3012, kWhirl = 3013, kBolt = 3014,
                            kGround = 3015, kQuietSelf = 3016, kDash = 3017, kPlacer = 3018, kCharm = 3019,
                            kOwnCellSelf = 3020, kOwnCell53 = 3021, kCaging = 3022, kFallBack = 3023, kAuto46 = 3024,
                            kAuto47 = 3025, kAuto52 = 3026;
  static constexpr int32_t kBoltStiff = 300, kGroundStiff = 200;
  // The script's rows: chain 27 whose chain cool-downs outlast the second
  // between casts (CD 600 / ChainCD 1400 and CD 700 / ChainCD 1100, both
  // cast at the player's own cell), and a switch of linkage 56 (switch flag
  // 2, NormalAttackType 2).
  static constexpr uint16_t kLongChainA = 3027, kLongChainB = 3028, kGuard = 3029;
  static constexpr int32_t kLongChainACd = 600, kLongChainAChainCd = 1400, kLongChainBCd = 700,
                           kLongChainBChainCd = 1100;
};

// Cell lines for the town's map description (they override earlier ones).
std::string PlayerSelfMapCells();
// Skill rows as JSON objects, comma-separated, without brackets.
std::string PlayerSelfSkillRows();
// The skill tests' rows (included in PlayerSelfSkillRows).
std::string PlayerSkillRows();

} // namespace GameTools
