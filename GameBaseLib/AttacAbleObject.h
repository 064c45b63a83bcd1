#pragma once
// Anything a skill or an attack can aim at: a position in scene pixels, a
// cell, a kind and a 64-bit id on top of the drawable base. Roles derive
// from it; a bare AttacAbleObject is a plain target point on the ground
// (kind 4), which the local player's code and the spell handlers place on a
// cell's centre with SetPos. A target point draws nothing and is never hit.
// Pooled and shared like every drawable item.
#include <cstdint>

#include "GameBaseLib/TerrainRenderItemCL.h"

// Kinds of targets; the role classes answer the first three.
constexpr int kRoleTypePlayer = 0;
constexpr int kRoleTypeNpc = 1;
constexpr int kRoleTypeMonster = 2;
constexpr int kRoleTypeTargetPoint = 4;

class AttacAbleObject : public TerrainRenderItemCL {
public:
  AttacAbleObject() = default;

  void Draw(int offsetX, int offsetY, uint32_t colour) override {}
  // The pixel position as floats.
  void GetPos(float& x, float& y) override;
  int IsPointIn(int x, int y) override { return 0; }
  int HitTestAvatar(int x, int y) override { return 0; }

  virtual int IsAlive() { return 1; }
  virtual void GetPixelPos(int& x, int& y);
  // The cell of the pixel position (division truncating toward zero).
  virtual void GetGrid(int& cellX, int& cellY);
  virtual int GetRoleType() { return kRoleTypeTargetPoint; }
  // Roles keep their position in their track; this pair is only the target
  // point's, though roles take the same body.
  virtual void SetPos(int x, int y);
  virtual uint64_t GetID() { return 0; }
  // The skill a target point (or the local player's skill target) is for;
  // -1 for none.
  int32_t GetSkillId() const { return m_nSpare; }
  void SetSkillId(int32_t skill) { m_nSpare = skill; }

protected:
  int32_t m_nPixelX = 0;
  int32_t m_nPixelY = 0;
  int32_t m_nSpare = -1; // the skill word (GetSkillId)
};
