#pragma once
// What the two mount windows share (HorseIdentify, item window 10, and
// HorseRestore, item window 11): the NPC's window on the desktop with a
// description, a mount cell ("Item0", slot 0) and a material cell
// ("Item1", slot 1), the gold one service costs in "Price", and "Close".
//
// Mounts by their Item row: Type 4 SubType 16 not consecrated, Type 1
// SubType 14 consecrated; the materials are ItemWindowBase's seal and pill.
//
// A drop (or the bag's hand-over) on slot 0 takes a mount the window
// accepts; anything else is refused with the window's box while slot 0 is
// empty and ignored while it holds a mount. Slot 1 takes only the window's
// material, silently. A drop of nothing empties the slot. Nothing is taken
// without the Item row and the item in the stores. The slots keep item ids
// only: a slot whose item left the stores is emptied at the window's next
// refresh (a drop, a right click, a result), not when the stores change.
// The server decides everything else; the windows change nothing but their
// slots. Game thread only; every method logs "File:%s Function:%s Line:%d"
// on a failure and throws on.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/GUI/Items/ItemWindowBase.h"

struct ItemEntity;
struct ItemRecord;

class HorseWindowBase : public RDWnd2DBaseCL, public ItemWindowBase {
public:
  static constexpr uint32_t kWindowStyle = 256;
  static constexpr uint32_t kDescColour = 0xFF999426;
  static constexpr uint32_t kAffordColour = 0xFF00FF00;
  static constexpr uint32_t kShortColour = 0xFFFF0000;
  static constexpr uint32_t kNoPriceColour = 0xFFFFFFFF;

  enum class MountKind { None, Plain, Consecrated };
  static MountKind MountKindOf(const ItemRecord& row);

  int32_t GetEmptySlot() override { return 0; }

  // A record for slot `record->AuxCode` (the drop rules above).
  void Item_MoveIn(ItemGUIDataCL* record);
  // The slots and "Price" from the stores and the player's gold.
  void UpdataProperty();

  ItemGUIDataCL& Slot(int i) { return slots_[i]; }
  uint64_t PendingItemId() const { return pendingItemId_; }

  void Item_OnLButtonUp(EventDataD event);
  void Item_OnRButtonUp(EventDataD event);
  void Close_OnLButtonUp(EventDataD event);

protected:
  // Builds the common part of the layout `name`; the deriving window then
  // sets up its own controls and calls UpdataProperty.
  HorseWindowBase(const std::string& name, int32_t kind);
  ~HorseWindowBase() override;

  // Whether slot 0 takes a mount of this kind (the window may note it).
  virtual bool TakeMount(MountKind kind) = 0;
  virtual bool IsMaterial(const ItemRecord& row) const = 0;
  virtual const char* WrongMountText() const = 0;
  virtual void ShowBox(const std::string& text) = 0;
  // The gold of one service (the scripts' value) and how "Price" shows it.
  virtual int32_t Cost() const = 0;
  virtual std::string PriceText(int32_t gold) const = 0;
  // Whether a slot record shows the placeholder icon until its picture is
  // there.
  virtual bool UsesPlaceholderIcon() const { return false; }

  // A rich edit of the description: no selection, out of the routing, its
  // colour, then the text.
  void SetUpDescription(const char* child, const char* text);
  void EmptySlot(int i);
  // Whether the player's gold covers `gold` (a negative cost is none).
  static bool CanAfford(int32_t gold);
  // The slot's item in the stores, null when it left them.
  ItemEntity* SlotEntity(int i);
  // 3:31 `form` `function` {mount site, material site}, both as text.
  static void SendForm(const char* form, const char* function, const ItemEntity& mount, const ItemEntity& material);

  ItemGUIDataCL slots_[2];
  uint64_t pendingItemId_ = 0;

private:
  void SetPlaceholderIcon(ItemGUIDataCL& slot) const;
};
