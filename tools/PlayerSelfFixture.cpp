/*
 * Builds the text of test data for a game folder: map cell lines and skill rows in JSON.
 * Positions, most skill ids and some of the values come from the constant structs in the header,
 * so code that uses those constants agrees with the generated data. PlayerSelfSkillRows puts its
 * own rows first and appends those of PlayerSkillRows, so a caller that takes the former must not
 * add the latter again.
 */
#include "tools/PlayerSelfFixture.h"

namespace GameTools {

namespace {
using SelfIds = PlayerSelfFixtureIds;

// The flags are written in decimal and the line end is included, so results can be joined
// directly. The tree cell comes out as "cell 34 20 flags=1025".
std::string SelfCellLine(int32_t x, int32_t y, uint32_t flags) {
  return "cell " + std::to_string(x) + " " + std::to_string(y) + " flags=" + std::to_string(flags) + "\n";
}
} // namespace

std::string PlayerSelfMapCells() {
  // Bits are combined per cell: the tree has 0x400 and 0x1 (1025), the open work cell just 0x400
  // (1024), and the passable cell 0x8 and 0x1 (9).
  constexpr uint32_t kBlock = 0x1, kPass = 0x8, kWork = 0x400;
  return SelfCellLine(SelfIds::kTreeX, SelfIds::kTreeY, kWork | kBlock) +
         SelfCellLine(SelfIds::kWorkX, SelfIds::kWorkY, kWork) +
         SelfCellLine(SelfIds::kPassX, SelfIds::kPassY, kPass | kBlock);
}

std::string PlayerSelfSkillRows() {
  // Raw string pieces alternate with numbers, so each piece must end just where a value belongs.
  // The first row reads "Id" 62, "CD" 1000, "ClientStiffCD" 500. The comma before PlayerSkillRows
  // is supplied here, and that function starts and ends with a bare object. Its ids run from 3001
  // to 3029 and so don't clash with the ones in this list.
  return R"({"Id": 62, "Name": "Corpse", "CD": )" + std::to_string(SelfIds::kCorpseCd) + R"(, "ClientStiffCD": )" +
         std::to_string(SelfIds::kCorpseStiff) + R"(}, {"Id": 68, "Name": "Chop", "CD": )" +
         std::to_string(SelfIds::kWorkCd) +
         R"(}, {"Id": 1010, "Name": "Heart"}, {"Id": 1020, "Name": "Pierce"}, {"Id": 1030, "Name": "Cleave"},)"
         R"( {"Id": 1050, "Name": "Charged"}, {"Id": )" +
         std::to_string(SelfIds::kTalismanSkill) + R"(, "Name": "Talisman", "Linkage": 52, "JuJuType": 1}, {"Id": )" +
         std::to_string(SelfIds::kCleaveSkill) + R"(, "Name": "Sweep", "Linkage": 58, "CostAttValue1": )" +
         std::to_string(SelfIds::kCleaveCost) + R"(}, {"Id": )" + std::to_string(SelfIds::kFollowUpSkill) +
         R"(, "Name": "Follow", "Linkage": 48}, )" + PlayerSkillRows();
}

std::string PlayerSkillRows() {
  using S = PlayerSkillFixtureIds;
  // Takes int64_t so that the uint16_t ids and the int32_t cool-downs both fit without loss.
  auto n = [](int64_t v) { return std::to_string(v); };
  // Several values are typed into the text although the header has constants for them, so both
  // places must change together: ChainA's 800 and 300, ChainB's 1500 and 200, Lone's 500, Bolt's
  // stiff time of 300 and Ground's 200. Costly names attribute 4 twice, with 30 and 5, which add
  // up to kCostlyMana, 35. The LongChain rows insert their constants directly. Apart from the
  // pairs on chains 7 and 27, no two rows here share a chain number, so a new skill meant to stand
  // alone needs an unused one.
  return R"({"Id": )" + n(S::kChainA) +
         R"(, "Name": "ChainA", "Chain": 7, "CD": 800, "ChainCD": 300, "FireTime": 5},)" + R"( {"Id": )" +
         n(S::kChainB) + R"(, "Name": "ChainB", "Chain": 7, "CD": 1500, "ChainCD": 200},)" + R"( {"Id": )" +
         n(S::kLone) + R"(, "Name": "Lone", "Chain": 9, "CD": 500},)" + R"( {"Id": )" + n(S::kCostly) +
         R"(, "Name": "Costly", "Chain": 10, "CostAtt1": 4, "CostAttValue1": 30, "CostAtt2": 2, "CostAttValue2": 99,)"
         R"( "CostAtt3": 4, "CostAttValue3": 5}, )" +
         // Casts: Direction 1 keeps the player from being the target.
         R"({"Id": )" + n(S::kSwitch) + R"(, "Name": "Switch", "Switch": 1, "NormalAttackType": 2},)" + R"( {"Id": )" +
         n(S::kSelfOnly) + R"(, "Name": "SelfOnly", "Linkage": 59, "Chain": 11},)" + R"( {"Id": )" + n(S::kPassive) +
         R"(, "Name": "Passive", "Type": 2, "Chain": 12},)" + R"( {"Id": )" + n(S::kWhirl) +
         R"(, "Name": "Whirl", "Linkage": 50, "Chain": 13},)" + R"( {"Id": )" + n(S::kBolt) +
         R"(, "Name": "Bolt", "NeedTargetClient": 1, "Direction": 1, "Chain": 14,)" +
         R"( "CD": 500, "ClientStiffCD": 300},)" + R"( {"Id": )" + n(S::kGround) +
         R"(, "Name": "Ground", "Direction": 1, "Chain": 15, "ClientStiffCD": 200},)" + R"( {"Id": )" +
         n(S::kQuietSelf) + R"(, "Name": "QuietSelf", "Type": 1, "Chain": 16},)" + R"( {"Id": )" + n(S::kDash) +
         R"(, "Name": "Dash", "Direction": 1, "Shape": 1, "Chain": 17},)" + R"( {"Id": )" + n(S::kPlacer) +
         R"(, "Name": "Placer", "Direction": 1, "Target_Place": 1, "Chain": 18},)" + R"( {"Id": )" + n(S::kCharm) +
         R"(, "Name": "Charm", "NeedTargetClient": 1, "Direction": 1, "JuJuType": 2, "Chain": 19},)" + R"( {"Id": )" +
         n(S::kOwnCellSelf) + R"(, "Name": "OwnCellSelf", "Type": 1, "Direction": 1, "Chain": 20},)" + R"( {"Id": )" +
         n(S::kOwnCell53) + R"(, "Name": "OwnCell53", "Type": 1, "Direction": 1, "Linkage": 53, "Chain": 21},)" +
         R"( {"Id": )" + n(S::kCaging) + R"(, "Name": "Caging", "Direction": 1, "BeforeCaging": 1, "Chain": 22},)" +
         R"( {"Id": )" + n(S::kFallBack) +
         R"(, "Name": "FallBack", "NeedTargetClient": 1, "Direction": 1, "Type": 3, "Chain": 23},)" + R"( {"Id": )" +
         n(S::kAuto46) + R"(, "Name": "Auto46", "Direction": 1, "Linkage": 46, "Chain": 24},)" + R"( {"Id": )" +
         n(S::kAuto47) + R"(, "Name": "Auto47", "Direction": 1, "Linkage": 47, "Chain": 25},)" + R"( {"Id": )" +
         n(S::kAuto52) + R"(, "Name": "Auto52", "NeedTargetClient": 1, "Direction": 1, "Linkage": 52, "Chain": 26},)" +
         R"( {"Id": )" + n(S::kLongChainA) + R"(, "Name": "LongChainA", "Chain": 27, "CD": )" + n(S::kLongChainACd) +
         R"(, "ChainCD": )" + n(S::kLongChainAChainCd) + R"(},)" + R"( {"Id": )" + n(S::kLongChainB) +
         R"(, "Name": "LongChainB", "Chain": 27, "CD": )" + n(S::kLongChainBCd) + R"(, "ChainCD": )" +
         n(S::kLongChainBChainCd) + R"(},)" + R"( {"Id": )" + n(S::kGuard) +
         R"(, "Name": "Guard", "Switch": 1, "NormalAttackType": 2, "Linkage": 56, "Chain": 28})";
}

} // namespace GameTools
