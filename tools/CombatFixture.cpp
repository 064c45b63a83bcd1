/*
 * Builds the skill rows as one piece of JSON text. Each call of the row helper opens an object
 * with id, name and chain, adds the extra members and closes it, and the objects are joined by
 * commas. Ids and timings come from CombatFixtureIds, so code using those constants agrees with
 * the rows.
 */
#include "tools/CombatFixture.h"

#include "tools/SceneFixture.h"

namespace GameTools {

std::string CombatSkillRows() {
  using C = CombatFixtureIds;
  auto n = [](int64_t v) { return std::to_string(v); };
  // The extra text follows the Chain value directly, so it must be empty or begin with a comma: an
  // empty one for 10055 ends in "Chain": 10055}. Names are not escaped and must hold no quotes or
  // backslashes.
  auto row = [&](uint16_t id, const char* name, const std::string& more) {
    return R"({"Id": )" + n(id) + R"(, "Name": ")" + name + R"(", "Chain": )" + n(id) + more + "}";
  };
  // Brings its own leading comma, so it can follow the CD value.
  const std::string effect = R"(, "ProEffectID": )" + n(SceneFixtureIds::kItemMagic);
  // Direction 1 keeps the player from being every skill's target.
  return row(C::kFlame, "Flame", R"(, "Linkage": 59)") + ", " + row(C::kThrust, "Thrust", R"(, "Linkage": 57)") + ", " +
         row(C::kSweep, "SweepB", R"(, "Linkage": 58)") + ", " + row(C::kCharge, "Charge", R"(, "Linkage": 56)") +
         ", " + row(C::kShield, "Shield", R"(, "Linkage": 75, "Direction": 0)") + ", " +
         row(C::kBattleBolt, "BattleBolt",
             R"(, "Linkage": 6, "NeedTargetClient": 1, "Direction": 1, "MaxCastDistance": )" + n(C::kBattleRange)) +
         ", " + row(C::kBlow, "Blow", R"(, "CommonAttack": 1, "ClientStiffCD": )" + n(C::kBlowStiff)) + ", " +
         row(C::kDelayed, "Delayed", R"(, "SeverDelay": 1, "CD": )" + n(C::kCoolDown) + effect) + ", " +
         row(C::kGridSpell, "GridSpell", R"(, "SkillOnGrid": 1, "Initiative": 1)") + ", " +
         row(C::kAimed, "Aimed", R"(, "MouseTurn": 1, "Direction": 1)") + ", " +
         row(C::kShownAtZero, "ShownAtZero", R"(, "Type": 1)") + ", " +
         row(C::kStiffSkill, "StiffSkill",
             R"(, "ClientStiffCD": )" + n(C::kStiffSkillStiff) + R"(, "CD": )" + n(C::kCoolDown)) +
         ", " + row(C::kAtOnce, "AtOnce", R"(, "CD": )" + n(C::kCoolDown)) + ", " +
         row(C::kPlayOnce, "PlayOnce", R"(, "Linkage": 96, "Initiative": 1)") + ", " +
         row(C::kNoCoolDown59, "NoCoolDown", R"(, "Linkage": 59, "CD": )" + n(C::kCoolDown)) + ", " +
         row(C::kForward48, "Forward", R"(, "Linkage": 48, "CD": )" + n(C::kCoolDown)) + ", " +
         row(C::kCrying, "Crying", "");
}

} // namespace GameTools
