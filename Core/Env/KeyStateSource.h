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
  // All 256 key bytes at once (bit 7 down, bit 0 toggled), as
  // GetKeyboardState fills them; by default built key by key.
  virtual void GetKeyboardState(uint8_t (&keys)[256]);
  // Replaces every key byte (all zero: every key up); by default nothing.
  virtual void SetKeyboardState(const uint8_t (&keys)[256]) { (void)keys; }
};

// Installs the source (null: every key up).
void InstallKeyStateSource(IKeyStateSource* source);
IKeyStateSource* GetKeyStateSource();
// The key's state from the installed source, 0 without one.
int16_t GetKeyStateOf(uint32_t vk);
// The 256 key bytes from the installed source, all zero without one.
void GetKeyboardStateOf(uint8_t (&keys)[256]);
// Hands the bytes to the installed source (nothing without one).
void SetKeyboardStateOf(const uint8_t (&keys)[256]);
// True while a Shift key is down (the high bit of the Shift key's state).
bool IsShiftDown();
