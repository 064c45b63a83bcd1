#pragma once
// The skill bar of the heads-up display: the ten-cell "SkillBar" or, on
// screens narrower than 950 pixels, "SkillBarSmall" with six cells (the
// name is also the layout's), made anew by GameMainInterface at each layout
// switch.
//
// The shortcuts are the first ten skill-bar records of the slot store; the
// bar only shows and edits them, so a rebuilt bar and the upload on leaving
// see the same shortcuts. Cells "Skill<i>" show them, labels "Edit<i>" show
// how many items of an item shortcut's template the bag holds. A left click
// on a cell drops what the mouse carries there (a bag item or a skill; a
// shortcut already there goes to the mouse) or, with nothing carried, picks
// the shortcut up; the click is guarded, so a cell acts once per 300 ms. A
// drop sends all ten records (3:135), a pick-up sends nothing. A right
// click, a double click or the digit keys use a shortcut.
//
// A missing layout throws from the constructor (int 0); a missing cell or
// label is skipped. Game thread only.
#include <array>
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/Items/DBLMessageBase.h"

class ItemGUIDataCL;
class RDItemCtrlCL;

class SkillBar : public RDWnd2DBaseCL, public DBLMessageBase {
public:
  static constexpr int32_t kMaxSlots = 10;
  static constexpr int32_t kSmallSlots = 6;
  // Below this logical width the bar has six cells and the small frame.
  static constexpr int32_t kWideWidth = 950;
  static constexpr uint32_t kSmallFrameImage = 1900300051u;
  static constexpr uint32_t kLabelColour = 0xFFFEE24Eu;

  SkillBar(const std::string& name, RDWnd2DBaseCL* parent);
  ~SkillBar() override;

  // Counts and labels of the item shortcuts, then the base's frame.
  void UpDatedataM() override;
  // The drop onto or pick-up from the clicked cell.
  void OnDblClick(EventDataD event) override;

  // Cell i shows slot record i, for every cell.
  void RefreshSlots();
  // 1 an item shortcut, 2 a skill, -1 an empty slot or an index outside
  // the bar's cells.
  int32_t GetSlotKind(int32_t index);
  // Uses the shortcut: the bound item, else the first item of the template,
  // else a bundle of it unpacked; a skill as the learned skill of its
  // family (none learned: nothing, and the slot keeps its id). An index
  // outside the bar's cells does nothing.
  void UseSlot(int32_t index);
  // Sends all ten slot records (3:135, slots 0 to 9, whatever the cell
  // count). Also called when the player leaves the game.
  void UploadSlots();
  // A decoration the layout lacks is skipped.
  void ShowSideDecor(bool show);

  int32_t GetSlotCount() const { return slotCount_; }

private:
  void OnSkillLButtonUp(EventDataD event);
  void OnSkillUse(EventDataD event);
  int32_t CellIndexOf(const EventDataD& event);
  void UseItemSlot(ItemGUIDataCL& slot);
  void UseSkillSlot(ItemGUIDataCL& slot);
  void UpdateCount(int32_t index, ItemGUIDataCL& slot);

  int32_t slotCount_ = kMaxSlots;
  std::array<RDItemCtrlCL*, kMaxSlots> cells_{};
  std::array<RDWnd2DBaseCL*, kMaxSlots> labels_{};
  // The text each label shows, so that a frame sets only what changed.
  std::array<int64_t, kMaxSlots> shown_{};
};
