#pragma once
// What every window of the refine family shares: an NPC's item window of
// two or three cells on the desktop, opened with its sound at its stored
// place (23% and 20% of the screen without one), draggable and closed by
// ESC; the cells bound to the window's slots (a left click hands over the
// item the mouse carries, or empties the cell when it carries none; a right
// click empties it); the open item window entry of its kind while it lives;
// and the NPC binding: a window opened by the NPC's form closes once the
// player walked away from the NPC, one opened by the "Ex" form stays.
// Game thread only; every method logs "File:%s Function:%s Line:%d" on a
// failure and throws on.
#include <cstdint>
#include <list>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/GUI/Items/ItemWindowBase.h"

class RDWnd2DComboBoxCL;
struct ItemEntity;

class RefineWindowBase : public RDWnd2DBaseCL, public ItemWindowBase {
public:
  static constexpr uint32_t kWindowStyle = 256;
  static constexpr int kMaxSlots = 3;
  // Refine materials come in four grades, a grade for each three levels.
  static constexpr int kGrades = 4;

  // The grade a refine level needs: three levels a grade, at most the last.
  static int GradeForLevel(int level);
  // The grade whose name in `names` is `name`; -1 when it is none.
  static int FindGrade(const char* const (&names)[kGrades], const std::string& name);

  ~RefineWindowBase() override;

  void UpDatedataM() override;
  bool OnActiveM(bool active) override;
  int32_t GetEmptySlot() override { return 0; }

  // Refreshes the slots from the item store and what the window shows.
  virtual void UpdataProperty() = 0;
  // The items in the slots, in slot order.
  void GetItemGUID(std::list<uint64_t>& ids);
  // The "Ex" form: not bound to the NPC.
  void ClearModeFlag() { npcBound_ = 0; }
  ItemGUIDataCL& Slot(int i) { return slots_[i]; }

  void Item_OnLButtonUp(EventDataD event);
  void Item_OnRButtonUp(EventDataD event);

protected:
  RefineWindowBase(const std::string& name, int32_t kind, int slotCount);
  // The common window from the layout of its name: its size fitted to the
  // children (then to "GUI_2" when `frameSize`), the cells bound. Called by
  // the deriving constructor, so that the layout reaches its overrides.
  void Build(bool frameSize);
  // Joins the form manager's list of open item windows.
  void Opened();
  template <class W>
  void BindButton(const char* child, W* self, void (W::*handler)(EventDataD)) {
    if (auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(child)))
      wnd->AddLButtonUpCB(WndEventCB(self, handler));
  }

  // A cell's drop: the record the mouse carries, its second slot index the
  // cell's.
  virtual void DropOnCell(ItemGUIDataCL* record) = 0;
  // A right click on a cell.
  virtual void ClearCell(int cell) { EmptySlot(cell); }
  // Each frame after the NPC check.
  virtual void FrameStep() {}
  // Closes the window as its close button does.
  virtual void CloseThis() = 0;

  virtual void EmptySlot(int i);
  // Copies the stack counts from the item store into the slots from
  // `first` on; a slot whose item is gone or used up is emptied.
  void RefreshCounts(int first);
  RDWnd2DComboBoxCL* Combo(const char* name);
  static void ShowBox(const std::string& text);
  static ItemEntity* EntityOf(uint64_t id);
  static void MarkItems();

  ItemGUIDataCL slots_[kMaxSlots];
  const int slotCount_;

private:
  int npcBound_ = 1;
};
