// The window manager's forwarder into the slot store: the skill bar's cells
// as the skill handlers read and write them.
#include "Game/Forwarders/WindowManagerForwarder.h"

#include <gtest/gtest.h>

#include "Game/Data/Items/ItemGUIDataStore.h"

namespace {

struct Slot {
  bool set = false;
  uint8_t kind = 0;
  uint16_t value = 0;
  uint64_t id = 0;
};

Slot Read(WindowManagerSeam& seam, int32_t slot) {
  Slot s;
  s.set = seam.ItemGUIDataStore_GetQuickBarSlot(slot, s.kind, s.value, s.id);
  return s;
}

} // namespace

TEST(WindowManagerForwarder, QuickBarSlotsReadBackWhatWasWrittenAndEmptyOrOutsideCellsAreNotSet) {
  ItemGUIDataStore::GetInstance()->ResetAll(true);
  WindowManagerForwarder seam;
  seam.ItemGUIDataStore_SetQuickBarSlot(0, 2, 101, 0);
  seam.ItemGUIDataStore_SetQuickBarSlot(9, 1, 18, 0x4000000000000009ull);
  struct Case {
    int32_t slot;
    Slot expected;
  } cases[] = {
      {0, {true, 2, 101, 0}},
      {9, {true, 1, 18, 0x4000000000000009ull}},
      {1, {}}, // never written
      {-1, {}},
      {10, {}},
      {INT32_MAX, {}},
  };
  for (const Case& c : cases) {
    const Slot s = Read(seam, c.slot);
    EXPECT_EQ(s.set, c.expected.set) << c.slot;
    if (c.expected.set) {
      EXPECT_EQ(s.kind, c.expected.kind) << c.slot;
      EXPECT_EQ(s.value, c.expected.value) << c.slot;
      EXPECT_EQ(s.id, c.expected.id) << c.slot;
    }
  }
  // A cleared cell is empty again.
  ItemGUIDataStore::GetInstance()->GetSkillBarSlots()[0].Clear();
  EXPECT_FALSE(Read(seam, 0).set);
  ItemGUIDataStore::GetInstance()->ResetAll(true);
}
