#pragma once
// The physical attack skills: a role hit by one of them also plays its item
// sound for the hit. Only the ids count; the names are labels.
#include <cstdint>
#include <span>

struct PhysicalAttackSkill {
  int32_t m_SkillID;
  const char* m_Name;
};

// The 17 rows, in their order.
std::span<const PhysicalAttackSkill> PhysicalAttackSkillTable();
// Whether the skill id is in the table.
bool IsPhysicalAttackSkill(int32_t skillId);
