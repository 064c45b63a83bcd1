/*
 * Forwards the scene's calls to the single magic manager, converting between the scene's unsigned
 * instance ids, where 0 means none, and the manager's signed ones. No state is kept here. The ids
 * that the two add calls return are what DelMagic and DrawMagic take, while DelMagicFromPoint goes
 * by template and point.
 */
#include "GameBaseLib/Scene/SceneMagic.h"

#include <cstdint>

#include "GameBaseLib/Magic/CMagicCL.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "GameBaseLib/Scene/RoleCL.h"

namespace SceneMagic {

// Every call goes through the manager's Instance, which first makes sure
// the magic templates are loaded.
void Clear() { CMagicManagerCL::Instance().Clear(); }

uint32_t AddMagicToPoint(ICanvas* canvas, uint32_t magicId, int32_t x, int32_t y) {
  const int32_t id = CMagicManagerCL::Instance().AddMagicToPoint(canvas, int32_t(magicId), x, y, 0, 0, true);
  // Tested while still signed: a negative result cast directly would become a large id that looks
  // valid.
  return id > 0 ? uint32_t(id) : 0u;
}

uint32_t AddMagicToRole(ICanvas* canvas, uint32_t magicId, RoleCL* role) {
  if (!role)
    return 0;
  const int32_t id = CMagicManagerCL::Instance().AddMagicToRole(canvas, int32_t(magicId),
                                                                RDSmartPtr<AttacAbleObject>(role), 0, 0, true);
  return id > 0 ? uint32_t(id) : 0u;
}

void DelMagic(uint32_t instanceId) {
  if (instanceId != 0)
    CMagicManagerCL::Instance().DelMagic(int32_t(instanceId));
}

bool DrawMagic(uint32_t instanceId) {
  // An id above INT32_MAX would not fit the signed id used below, so it counts as not found.
  if (instanceId == 0 || instanceId > uint32_t(INT32_MAX))
    return false;
  const RDSmartPtr<CMagicCL> magic = CMagicManagerCL::Instance().FindLiveMagic(int32_t(instanceId));
  if (!magic)
    return false;
  magic->Draw(0, 0, 0xFFFFFFFFu);
  return true;
}

void DelMagicFromPoint(uint32_t magicId, int32_t x, int32_t y) {
  CMagicManagerCL::Instance().DelMagicFromPoint(int32_t(magicId), x, y, true);
}

void SetCrowdLevel(int32_t level) { CMagicManagerCL::Instance().SetCrowdLevel(level); }
void DrawGroundLayer() { CMagicManagerCL::Instance().RenderGround(); }
void AddRoleLayerMagics() { CMagicManagerCL::Instance().RenderSorted(); }
void DrawTopLayer() { CMagicManagerCL::Instance().RenderTop(); }
void Update() { CMagicManagerCL::Instance().Update(); }

} // namespace SceneMagic
