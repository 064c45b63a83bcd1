#pragma once
// The Skill rows of the combat tests, in the scene's game folder beside the
// local player's: the special attacks of the attack modes (families 59,
// 57, 58, 56), the automatic battle's family-6 spell (range 3) and shield
// (family 75), a common attack, a server-timed skill, a grid skill, an aim
// skill, a skill whose zero hits show, a released and an at-once skill,
// the play-once linkage 96, linkage 59 and 48 skills with cool-downs and the
// crying skill 10055.
#include <cstdint>
#include <string>

namespace GameTools {

struct CombatFixtureIds {
  static constexpr uint16_t kFlame = 6059, kThrust = 6057, kSweep = 6058, kCharge = 6056, kShield = 6075,
                            kBattleBolt = 6006, kBlow = 6001, kDelayed = 6100, kGridSpell = 6101, kAimed = 6102,
                            kShownAtZero = 6103, kStiffSkill = 6104, kAtOnce = 6105, kPlayOnce = 6106,
                            kNoCoolDown59 = 6159, kForward48 = 6148, kCrying = 10055;
  static constexpr int32_t kBlowStiff = 400, kStiffSkillStiff = 300, kBattleRange = 3, kCoolDown = 800;
};

// The rows as JSON objects, comma-separated, without brackets.
std::string CombatSkillRows();

} // namespace GameTools
