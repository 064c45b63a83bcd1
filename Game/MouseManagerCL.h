#pragma once
// The game's mouse manager: the world's mouse state (MouseManager) with the
// cursor the game shows and the money or item the player carries. The main
// window's procedure hands it every mouse message first; the start-up makes
// it once, registers it as the program's mouse manager and selects cursor 0.
//
// Cursor indexes (43 rows of the cursor table): 0 normal, 1 normal while a
// button is held, 2 idle; from 3 on an odd index is a cursor type and the
// even one after it the same while the left button is held. The base type
// of an index: -1 for -1, 0 for 0 to 2, the odd index of its pair.
//
// The cursor files, the carried item record (the item store's) and the
// handlers' cursor changes come with the carried-item code; until the
// cursor files are loaded there is no cursor handle: the window keeps the
// system's arrow (ApplyCursor and the idle check answer false).
//
// Game thread only.
#include <cstdint>

#include "GameBaseLib/MouseManager.h"

class ICanvas;

class MouseManagerCL : public MouseManager {
public:
  static constexpr int32_t kCursorCount = 43;

  MouseManagerCL();
  ~MouseManagerCL() override;

  // The program's mouse manager, null until the start-up made it.
  static MouseManagerCL* GetInstance();

  // For 0 <= n < kCursorCount: that cursor, applied at once; else false.
  bool SetCursorType(int32_t n);
  int32_t GetCursorType() const { return cursorIndex_; }
  int32_t GetCursorBaseType() const { return BaseType(cursorIndex_); }
  static int32_t BaseType(int32_t index);
  // Shows the cursor; false when there is none to show (the window keeps
  // the system's).
  bool ApplyCursor();
  // The frame's idle check: after 5000 ms on the normal cursor, the idle one.
  bool CursorIdleCheck();
  // After every right-button release: the split cursor (35) ends.
  virtual void AfterRButtonUp(int32_t x, int32_t y);

  // What the mouse carries, at the cursor, after the interface: the money
  // picture (1900710054) with its top-left corner 19 pixels up and left of
  // the cursor. (The carried item comes with the item store.)
  void DrawMouseItem(ICanvas* canvas);
  static constexpr uint32_t kMoneyImage = 1900710054u;

  void SetMoneyOnMouse(int32_t on) { moneyOnMouse_ = on; }
  int32_t IsMoneyOnMouse() const { return moneyOnMouse_; }
  void SetCursorItemId(uint64_t id) { cursorItemId_ = id; }
  uint64_t GetCursorItemId() const { return cursorItemId_; }
  // Both buttons up, as when the window lost the focus with one held.
  void ClearButtons() {
    m_nLButton = m_nRButton = 0;
    leftHeld_ = rightHeld_ = false;
  }
  bool IsLeftHeld() const { return leftHeld_; }
  bool IsRightHeld() const { return rightHeld_; }
  uint32_t GetPickTime() const { return pickTime_; }
  int32_t GetPickX() const { return pickX_; }
  int32_t GetPickY() const { return pickY_; }
  bool AreCursorsLoaded() const { return cursorsLoaded_; }

protected:
  const void* cursor_ = nullptr; // the cursor layer's handle of the cursor to show
  bool cursorsLoaded_ = false;
  int32_t cursorIndex_ = -1;
  int32_t appliedIndex_ = -1;
  uint32_t normalSince_ = 0; // tick of the last fresh apply of cursor 0
  bool leftHeld_ = false;
  bool rightHeld_ = false;
  int32_t moneyOnMouse_ = 0;
  uint64_t cursorItemId_ = 0;
  uint32_t pickTime_ = 0; // logic clock of the pick-up
  int32_t pickX_ = 0;
  int32_t pickY_ = 0;
  // The handle of each row of the cursor table once its file is loaded.
  const void* cursors_[kCursorCount] = {};
};
