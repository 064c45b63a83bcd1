#pragma once
// The scene as the lower world libraries see it (IGameSence): a small
// object the scene holds and installs with itself, answering from the
// scene's lists. Kept apart from the scene class so that the scene's own
// look-ups keep their role types.
//
// Game thread only.
#include "GameBaseLib/IGameSence.h"

class GameSence;

class GameSenceServices : public IGameSence {
public:
  explicit GameSenceServices(GameSence& scene) : scene_(scene) {}

  bool HasPlayerSelf() override;
  ITerrain* GetTerrain() override;
  RDSmartPtr<AttacAbleObject> GetRoleOnGrid(int32_t cellX, int32_t cellY) override;
  RDSmartPtr<AttacAbleObject> GetRoleByID(uint64_t id) override;
  RDSmartPtr<AttacAbleObject> GetPlayerSelf() override;
  // Roles only (IsRole); null for anything else.
  RDSmartPtr<AvatarCL> GetRoleAvatar(AttacAbleObject& role) override;
  void AttachMagicBehind(AttacAbleObject& role, int32_t instanceId) override;
  void AttachMagicInFront(AttacAbleObject& role, int32_t instanceId) override;
  RoleManagerCL* GetRoleManager() override;

private:
  GameSence& scene_;
};
