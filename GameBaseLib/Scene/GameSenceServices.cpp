/*
 * Answers the lower libraries' questions about the scene by passing them on to the scene object it
 * was built with, and hands roles out as plain targets. The calls that receive a target first test
 * through AsRole that it is a role, so a target point yields no avatar and takes no magic. The
 * role manager comes from its own singleton instead of the scene.
 */
#include "GameBaseLib/Scene/GameSenceServices.h"

#include "GameBaseLib/RoleManagerCL.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Terrain/TerrainCL.h"

namespace {
// The role behind a target, or null for a target point (or anything else
// that is not a role).
RoleCL* AsRole(AttacAbleObject& target) { return target.IsRole() ? static_cast<RoleCL*>(&target) : nullptr; }
} // namespace

bool GameSenceServices::HasPlayerSelf() { return bool(scene_.GetPlayerSelf()); }

ITerrain* GameSenceServices::GetTerrain() { return scene_.GetTerrain(); }

RDSmartPtr<AttacAbleObject> GameSenceServices::GetRoleOnGrid(int32_t cellX, int32_t cellY) {
  return scene_.GetRoleOnGrid(cellX, cellY);
}

RDSmartPtr<AttacAbleObject> GameSenceServices::GetRoleByID(uint64_t id) { return scene_.GetRoleByID(id); }

RDSmartPtr<AttacAbleObject> GameSenceServices::GetPlayerSelf() { return scene_.GetPlayerSelfAsTarget(); }

RDSmartPtr<AvatarCL> GameSenceServices::GetRoleAvatar(AttacAbleObject& role) {
  RoleCL* r = AsRole(role);
  return r ? r->GetAvatar() : RDSmartPtr<AvatarCL>();
}

void GameSenceServices::AttachMagicBehind(AttacAbleObject& role, int32_t instanceId) {
  // The cast keeps the bits of the id, so -1 would be listed as 4294967295.
  if (RoleCL* r = AsRole(role))
    r->AddBackMagic(uint32_t(instanceId));
}

void GameSenceServices::AttachMagicInFront(AttacAbleObject& role, int32_t instanceId) {
  if (RoleCL* r = AsRole(role))
    r->AddFrontMagic(uint32_t(instanceId));
}

RoleManagerCL* GameSenceServices::GetRoleManager() { return RoleManagerCL::Instance(); }
