#pragma once
// The game's slot record: what one bag, equipment, warehouse, skill-bar,
// skill-book, shop, stall or trade cell shows and does. It extends the
// toolkit's record (whose `lock` is the cell's lock) with the sixteen value
// fields, in the order the Lua interface numbers them 0 to 15 (Locked, the
// twelfth, is the toolkit's `lock`).
//
// Position numbers (Pos): 1-16 equipment, 17-21 bag extensions, 22-221 the
// bag (five pages of 40), 222-261 the warehouse, 262-311 the advanced
// warehouse, 100000-100009 the skill bar, 110000+i the shop goods and
// buy-back, 200000+i the skill book, from 300100 the own stall, from 300200
// a visited stall.
//
// Every default-made record registers with the observer hub (so that it
// hears skill use and starts its cool-down) until it is destroyed. The hub
// keeps the record's address, so records are never moved: a copy is a new
// record that does not register, and an assignment copies the fields and
// leaves both registrations as they were. Keep registered records in fixed
// arrays or members, never in containers that reallocate.
//
// A missing table, template or skill makes the template texts null and the
// skill hearing do nothing. Game thread only.
#include <cstdint>

#include "Core/Util/HandleRegistry.h"
#include "GUI/src/ItemGUIData.h"
#include "Game/Data/Items/GameItemUseObserver.h"

class ItemGUIDataCL : public ItemGUIData, public GameItemUseObserver {
public:
  // The icon shown when the template's icon image is not available.
  static constexpr uint32_t kMissingIcon = 1990000000u;

  // Defaults, then registered with the observer hub.
  ItemGUIDataCL();
  // The sixteen fields of `other`; not registered.
  ItemGUIDataCL(const ItemGUIDataCL& other);
  ItemGUIDataCL& operator=(const ItemGUIDataCL& other) { return Assign(other); }
  ~ItemGUIDataCL() override;

  // Kind 1: an item-kind skill-bar cell holds an item when its template and
  // count are set, any other cell when ItemGUID is set. Kind 2: when ObjID
  // is set. Any other kind: never.
  bool IsValid() override;
  // The slot control's action: Use.
  void Refresh() override { Use(); }
  // Uses the item (the local player's item use with ItemGUID) or casts the
  // skill (ObjID); nothing while locked or without a local player.
  virtual void Use();
  // Use, when the cell is not locked and the cursor is the plain one.
  virtual void TryUse();
  // The item template's Desc (Brief) text; null when ObjID is no template.
  virtual const char* GetTemplateText();
  virtual const char* GetTemplateText2();
  // 2 skill bar (100000-100010), 4 own stall (300100-300125), 5 visited
  // stall (300200-300225), 1 bag (22-221), 3 equipment (1-17), else 0.
  virtual int32_t GetItemClass();
  static int32_t ItemClassOf(int32_t pos);

  void OnSkillUsed(uint16_t skill, uint16_t chain, uint32_t cd, uint32_t chainCd) override;

  // Empties the cell; Kind, Open, UserFlag, Pos, the cool-down and the lock
  // stay, so a cleared cell keeps its place, openness and running sweep.
  void Clear();
  // True when ItemGUID names an item instance: its high half is not 0 or
  // its low half is above 100000 (skill-bar skills carry 0-9 instead).
  bool HasItemGUID() const;
  static bool IsItemInstanceId(uint64_t id);
  // Pos modulo 100000 (the equipment window's place number).
  int32_t GetSlotIndex() const { return Pos % 100000; }
  // Copies the sixteen fields.
  ItemGUIDataCL& Assign(const ItemGUIDataCL& other);
  static ItemGUIDataCL& CopyFrom(ItemGUIDataCL& destination, const ItemGUIDataCL& source) {
    return destination.Assign(source);
  }
  bool IsRegistered() const { return registered_; }
  // The record's number for scripts (HandleKind::ItemSlot): its own from
  // construction to destruction; an assignment keeps each record's own.
  uint32_t GetHandle() const { return handle_.Get(); }
  // The live record the number names, null for any other number.
  static ItemGUIDataCL* FromHandle(uint32_t handle) {
    return HandleRegistry::Instance().Find<ItemGUIDataCL>(handle, HandleKind::ItemSlot);
  }

  uint64_t ItemGUID = 0;
  uint32_t IconID = 0;
  uint32_t Kind = 1; // 1 item, 2 skill
  uint16_t ObjID = 0;
  int16_t AuxCode = -1;
  uint32_t Count = 1;
  uint32_t Open = 0;
  uint32_t UserFlag = 0;
  int32_t Pos = -1;
  uint32_t CoolTime = 0;
  uint32_t CoolStart = 0;
  uint32_t Cooling = 0;
  // (Locked: the toolkit's `lock`.)
  int32_t UserIndex = -1;
  uint64_t UserGUID = 0;
  uint32_t UserFlag2 = 0;

private:
  void StartCoolDown(uint32_t length);
  bool registered_ = false;
  ScopedHandle handle_{HandleKind::ItemSlot, this};
};

// A shop goods or buy-back cell: valid when ItemGUID is set.
class NpcShopGUIDataCL : public ItemGUIDataCL {
public:
  NpcShopGUIDataCL() = default;
  NpcShopGUIDataCL(const NpcShopGUIDataCL& other) = default;
  NpcShopGUIDataCL& operator=(const NpcShopGUIDataCL& other) = default;
  bool IsValid() override { return ItemGUID != 0; }
};
