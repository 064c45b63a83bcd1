#pragma once
// The game's mouse manager: the world's mouse state (MouseManager) with the
// cursor the game shows and the money or item the player carries. The main
// window's procedure hands it every mouse message first (a handler's
// non-zero answer consumes the message); the start-up makes it once,
// registers it as the program's mouse manager and selects cursor 0.
//
// Cursor table (43 rows, kCursorFiles): 0 normal, 1 normal while a button is
// held, 2 idle; from 3 on an odd index is a cursor type and the even one
// after it the same while the left button is held (rows 6 and 20 have no
// file). The base type of an index: -1 for -1, 0 for 0 to 2, the odd index
// of its pair; the pressed variant: -1, 1 for 0 to 2, the even index of its
// pair. The files are read once, from the program folder's "Cursor"
// folder; a file that is missing or not a valid animated cursor (every
// size, count and offset in it is checked) gives the system arrow and one
// log line, a row without a file has no cursor (a variant pointing at it
// keeps the cursor shown).
//
// The carried item is a slot record of the item store (ItemGUIDataCL), kept
// here for the program's life; emptying it clears the record (Clear), so
// it stays registered for skill use like every cell. The item store reads
// it through the shell's host (ItemStoreHostCL).
//
// Game thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "Game/Data/Items/ItemGUIDataCL.h"
#include "GameBaseLib/MouseManager.h"

class ICanvas;
namespace Wnd {
class Cursor;
}

class MouseManagerCL : public MouseManager {
public:
  static constexpr int32_t kCursorCount = 43;
  // Row i's file name; null for a row without a file.
  static const char* const kCursorFiles[kCursorCount];
  static constexpr uint32_t kIdleMs = 5000;
  static constexpr uint32_t kDoubleClickMs = 400;
  static constexpr int32_t kDoubleClickSlop = 2;
  static constexpr uint32_t kMoneyImage = 1900710054u;
  static constexpr int32_t kIconSide = 38;

  // Loads the cursors (LoadCursors) and becomes the program's manager.
  MouseManagerCL();
  ~MouseManagerCL() override;

  // The program's mouse manager, null until the start-up made it.
  static MouseManagerCL* GetInstance();

  // Each row's file from "<program folder>\Cursor\", once.
  void LoadCursors();
  // For 0 <= n < kCursorCount: that cursor, applied at once; else false.
  bool SetCursorType(int32_t n);
  int32_t GetCursorType() const { return cursorIndex_; }
  int32_t GetCursorBaseType() const { return BaseType(cursorIndex_); }
  static int32_t BaseType(int32_t index);
  static int32_t PressedType(int32_t index);
  // Shows the cursor; false when there is none to show or a visible web box
  // lies under the cursor (which then keeps the system's).
  bool ApplyCursor();
  // The frame's idle check: after 5000 ms on the normal cursor, the idle one.
  bool CursorIdleCheck();

  // The window's mouse messages (each runs the base's first). The move
  // brings the normal cursor back from the idle one.
  int SetMousePos(int32_t x, int32_t y) override;
  // 1 when a second click on a bag item just picked up used it.
  int OnLButtonDown(int32_t x, int32_t y) override;
  int OnLButtonUp(int32_t x, int32_t y) override;
  // 1 when it cancelled a carried item.
  int OnRButtonDown(int32_t x, int32_t y) override;
  int OnRButtonUp(int32_t x, int32_t y) override;
  // After every right-button release, consumed or not: the split cursor
  // (35) ends.
  virtual void AfterRButtonUp(int32_t x, int32_t y);
  // The carried item let go outside every window: a bag item goes to the
  // item store's drop, any other item is refused with a message box. 1
  // when something was carried (then emptied).
  int DropMouseItem() override;
  int HasMouseItem() override;

  // The carried record.
  ItemGUIDataCL& GetMouseItemData() { return carried_; }
  // Picks the record up (a copy, with the pick-up time and point); null
  // empties the carried record.
  void SetMouseGUIItemData(const ItemGUIDataCL* record);
  // Puts the carried item down: empties the carried record, then the
  // record's put-down sound (the caller copied the data into its cell).
  void PlaceMouseItem(const ItemGUIDataCL* record);
  // Gives the carried item up (its cell shows it again); false when nothing
  // was carried.
  bool ClearMouseItem();

  // What the mouse carries, at the cursor, after the interface: the money
  // picture with its top-left corner 19 pixels up and left of the cursor,
  // else the carried item's icon scaled to 38 pixels wide there.
  void DrawMouseItem(ICanvas* canvas);

  void SetMoneyOnMouse(int32_t on) { moneyOnMouse_ = on; }
  int32_t IsMoneyOnMouse() const { return moneyOnMouse_; }
  // The refine stone chosen for refine mode (0: none).
  void SetRefineItemID(uint64_t id) { refineItemId_ = id; }
  uint64_t GetRefineItemID() const { return refineItemId_; }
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
  // Row n's cursor (null for a row without a file or out of range).
  Wnd::Cursor* GetCursorOfRow(int32_t n) const { return n >= 0 && n < kCursorCount ? cursors_[n] : nullptr; }
  Wnd::Cursor* GetCurrentCursor() const { return cursor_; }

protected:
  // Row n becomes the cursor (its handle, null for none, and its index).
  void UseRow(int32_t n) {
    cursor_ = cursors_[n];
    cursorIndex_ = n;
  }
  // Empties the carried record.
  void EmptyCarried();
  // The second click of a double click on the bag item just picked up.
  bool IsDoubleClickUse(int32_t x, int32_t y);
  // The local player plays the record's template sound of the kind.
  static void PlayCarriedSound(const ItemGUIDataCL& record, int32_t kind);

  Wnd::Cursor* cursor_ = nullptr;
  bool cursorsLoaded_ = false;
  int32_t cursorIndex_ = -1;
  int32_t appliedIndex_ = -1;
  uint32_t normalSince_ = 0; // tick of the last fresh apply of cursor 0
  bool leftHeld_ = false;
  bool rightHeld_ = false;
  int32_t moneyOnMouse_ = 0;
  uint64_t cursorItemId_ = 0;
  uint64_t refineItemId_ = 0;
  uint32_t pickTime_ = 0; // logic clock of the pick-up
  ItemGUIDataCL carried_;
  int32_t pickX_ = 0;
  int32_t pickY_ = 0;
  // Each row's cursor (borrowed from loaded_); null for rows without a file.
  Wnd::Cursor* cursors_[kCursorCount] = {};
  std::vector<std::unique_ptr<Wnd::Cursor>> loaded_;
};
