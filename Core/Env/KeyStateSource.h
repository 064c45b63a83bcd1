#pragma once
// Where the game's key queries go: the state of a key as GetKeyState
// answers it for the message being handled. The game shell installs the
// main window's key states once at start-up; code below the shell (the
// local player, the interface's shortcuts) asks through here, and tests
// install a fake. Without a source every key reads up.
//
// Game thread only; the source is borrowed and must outlive its use.
#include <cstdint>

class IKeyStateSource {
public:
  virtual ~IKeyStateSource() = default;
  // The top bit (negative value) while the key (a virtual-key code) is
  // down; bit 0 while it is toggled.
  virtual int16_t GetKeyState(uint32_t vk) = 0;
};

// Installs the source (null: every key up).
void InstallKeyStateSource(IKeyStateSource* source);
IKeyStateSource* GetKeyStateSource();
// The key's state from the installed source, 0 without one.
int16_t GetKeyStateOf(uint32_t vk);
// True while a Shift key is down (the high bit of the Shift key's state).
bool IsShiftDown();
