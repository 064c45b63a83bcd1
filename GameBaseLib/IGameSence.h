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

class IGameSence {
public:
  virtual ~IGameSence() = default;

  // Whether the scene holds the local player now (not before the player
  // has entered a map, nor after it left).
  virtual bool HasPlayerSelf() = 0;
};

// Installs the scene; null removes it. The scene is borrowed and must stay
// alive until it is replaced or removed.
void InstallGameSence(IGameSence* scene);
// The installed scene, or null when none is.
IGameSence* GetGameSence();
