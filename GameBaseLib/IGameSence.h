#pragma once
// What the world's libraries ask of the scene of the current map. The scene
// class (GameSence, in the scene library above them) implements it, and the
// program installs its scene once at start-up with InstallGameSence; the
// libraries below the scene reach it only through GetGameSence.
//
// Before a scene is installed (and in tests that install none) there is no
// scene: callers take that as an empty world (no local player, nothing to
// find), never as an error, and say so in their own headers.
//
// Growing it: a library that needs another answer from the scene adds a
// pure virtual query here, documented with what it answers when the thing
// asked for is missing, and the scene implements it. Types of libraries
// above GameBaseLib/ (the terrain, the role classes) may appear only as
// pointers or handles of forward-declared classes, so this header includes
// nothing from above. Keep it to queries and calls the lower libraries
// cannot do without; the scene's own interface stays on the scene class.
//
// Game thread only.
#include <cstdint>

#include "Core/Thread/RDSmartPtr.h"

class AttacAbleObject;
class AvatarCL;
class ITerrain;
class RoleManagerCL;

class IGameSence {
public:
  virtual ~IGameSence() = default;

  // Whether the scene holds the local player now (not before the player
  // has entered a map, nor after it left).
  virtual bool HasPlayerSelf() = 0;

  // The terrain of the current map; null before a map is loaded.
  virtual ITerrain* GetTerrain() = 0;
  // The role standing on the cell: the local player when it stands there,
  // else the last such player, else the last such monster; null when none.
  virtual RDSmartPtr<AttacAbleObject> GetRoleOnGrid(int32_t cellX, int32_t cellY) = 0;
  // The local player when the id is its own; else by the id's top four
  // bits the player (0; id 0 finds none), monster (2) or NPC (3) of that id;
  // null when the scene holds none.
  virtual RDSmartPtr<AttacAbleObject> GetRoleByID(uint64_t id) = 0;
  // The local player, or null.
  virtual RDSmartPtr<AttacAbleObject> GetPlayerSelf() = 0;
  // The role's avatar; null for targets without a sprite (plain target
  // points and objects the scene does not know as roles).
  virtual RDSmartPtr<AvatarCL> GetRoleAvatar(AttacAbleObject& role) = 0;
  // Appends a live magic effect's instance id to the role's list of
  // effects drawn behind / in front of its avatar (the role draws them);
  // nothing for an object the scene does not know as a role.
  virtual void AttachMagicBehind(AttacAbleObject& role, int32_t instanceId) = 0;
  virtual void AttachMagicInFront(AttacAbleObject& role, int32_t instanceId) = 0;
  // The role manager whose rows the scene draws; null while there is none.
  virtual RoleManagerCL* GetRoleManager() = 0;
};

// Installs the scene; null removes it. The scene is borrowed and must stay
// alive until it is replaced or removed.
void InstallGameSence(IGameSence* scene);
// The installed scene, or null when none is.
IGameSence* GetGameSence();
