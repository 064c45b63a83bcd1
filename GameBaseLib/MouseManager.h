#pragma once
// The mouse state the world reads: the two button flags and the cursor in
// logical view pixels (as the window procedure delivers them), with the
// conversion of the cursor to a scene position.
//
// The game shell's mouse manager derives from it, overrides the handlers
// (each override runs the base's first) and registers itself once at
// start-up with SetMouseManager; the world reads it through GetMouseManager.
// Making any mouse manager clears the registration, so the one registered is
// always the one made last for that purpose; destroying the registered one
// removes it, so nothing reads a dead manager. Game thread only.
#include <cstdint>

class MouseManager {
public:
  MouseManager();
  virtual ~MouseManager();
  MouseManager(const MouseManager&) = delete;
  MouseManager& operator=(const MouseManager&) = delete;

  // Handlers of the window's mouse messages; they answer non-zero when they
  // consumed the message. The base consumes nothing.
  // Stores the cursor.
  virtual int SetMousePos(int32_t x, int32_t y);
  // Set or clear the button flags (1 while down).
  virtual int OnLButtonDown(int32_t x, int32_t y);
  virtual int OnLButtonUp(int32_t x, int32_t y);
  virtual int OnRButtonDown(int32_t x, int32_t y);
  virtual int OnRButtonUp(int32_t x, int32_t y);
  // Nothing in the base.
  virtual void OnMouseIdle(int32_t x, int32_t y);
  // The carried item, which only the shell's manager knows: none here.
  virtual int DropMouseItem();
  virtual int HasMouseItem();

  int32_t GetLButton() const { return m_nLButton; }
  int32_t GetRButton() const { return m_nRButton; }
  // (-1, -1) until the first SetMousePos.
  int32_t GetCursorX() const { return m_nCursorX; }
  int32_t GetCursorY() const { return m_nCursorY; }

  // The scene pixel under the cursor: cursor + camera centre - half the
  // logical size (ViewCamera, ClientStateCL). (-1, -1) while the scene has
  // no local player, and while no scene is installed (IGameSence).
  void GetWorldPos(int32_t& x, int32_t& y) const;

protected:
  int32_t m_nLButton = 0;
  int32_t m_nRButton = 0;
  int32_t m_nCursorX = -1;
  int32_t m_nCursorY = -1;
};

// The registration of the program's mouse manager (borrowed; null removes
// it). GetMouseManager answers null before anything is registered.
void SetMouseManager(MouseManager* manager);
MouseManager* GetMouseManager();
