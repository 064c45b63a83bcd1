#pragma once
// One cast of a skill, shown with the magic effects its template names
// (SkillTemplateManagerCL.h): a start effect at the caster, a send effect
// from the caster to each target, a closing effect when the start effect
// ends and a hit effect on each target when its send effect ends. Release
// turns the cast into magic requests for the magic effect manager; the
// closing and hit effects follow as the successors of the start and send
// effects. A magic id of 0 makes that effect a pass-through: its successor
// starts at once.
//
// Made on the caller's stack, released once, destroyed. Nothing is logged.
// Game thread only.
#include <cstdint>
#include <vector>

#include "Core/Memory/MemoryNewBase.h"
#include "Core/Thread/RDSmartPtr.h"
#include "GameBaseLib/AttacAbleObject.h"

class CSkillTemplateCL;
class ICanvas;

class CSkillCL : public MemoryNewBase {
public:
  using RoleHandle = RDSmartPtr<AttacAbleObject>;

  CSkillCL() = default;
  ~CSkillCL() override = default;

  // The cast of `skillId` by `source` at `targets` (roles or plain target
  // points), drawn on `canvas`. With a single plain target point and a
  // template that lets the caster stand in, the caster is appended to
  // `targets`. Without `noStartMagic` the start effect aims at the first
  // target (at the caster itself for a group attack); then one send effect
  // per target (only the first for a group attack). False, with nothing
  // made, for an empty target list, a skill without a template, or no room
  // in the pool for the cast's effect objects; a missing magic template
  // fails only its own effect. Each successful release takes the next
  // value of the release counter.
  bool Release(ICanvas* canvas, int32_t skillId, RoleHandle source, std::vector<RoleHandle>& targets, bool noStartMagic,
               bool isSelf);

  ICanvas* GetCanvas() const { return m_Canvas; }
  const CSkillTemplateCL* GetTemplate() const { return m_Template; }
  int32_t GetSkillID() const { return m_SkillID; }
  // The release counter's value this cast took; 0 before a release.
  int32_t GetReleaseSeq() const { return m_ReleaseSeq; }

private:
  ICanvas* m_Canvas = nullptr;
  const CSkillTemplateCL* m_Template = nullptr;
  int32_t m_SkillID = 0;
  int32_t m_ReleaseSeq = 0;
};
