/*
 * Holds the fixed list of physical attack skills and tests ids against it. The rows are constants
 * with static storage, so the span handed out stays valid for the whole run.
 */
#include "GameBaseLib/Magic/PhysicalAttackSkillTable.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<PhysicalAttackSkill, 17> kPhysicalAttackSkills = {{
    {25, "普通物理攻击"},
    {1010, "攻心斩"},
    {1011, "攻心斩"},
    {1012, "攻心斩"},
    {1013, "攻心斩"},
    {1020, "风刺剑法"},
    {1021, "风刺剑法"},
    {1022, "风刺剑法"},
    {1023, "风刺剑法"},
    {1030, "月弧弯刀"},
    {1031, "月弧弯刀"},
    {1032, "月弧弯刀"},
    {1033, "月弧弯刀"},
    {1050, "烈焰斩"},
    {1051, "烈焰斩"},
    {1052, "烈焰斩"},
    {1053, "烈焰斩"},
}};

} // namespace

std::span<const PhysicalAttackSkill> PhysicalAttackSkillTable() { return kPhysicalAttackSkills; }

bool IsPhysicalAttackSkill(int32_t skillId) {
  // Scans the rows one by one, so their order does not matter; 1013 is found, 1014 is not.
  return std::any_of(kPhysicalAttackSkills.begin(), kPhysicalAttackSkills.end(),
                     [skillId](const PhysicalAttackSkill& row) { return row.m_SkillID == skillId; });
}
