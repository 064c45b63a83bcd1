// Slot record fields read and written by scripts, and the carried item.
#include <gtest/gtest.h>

#include <memory>

#include "Game/Lua/Api/Data/LuaDataFixture.h"

namespace {

using luadata::LuaDataTest;

// Checks how scripts read and write a slot record by its handle and a field number, and how the
// mouse holds a carried item. Get() returns the call's result together with LuaRet, while Set()
// returns the result alone and takes its value from LuaArg, so SetArg() has to run before it.
// LuaLogLines() counts the log entries of the setter, which shows whether a refused write was
// logged. CarriedItem adds a mouse manager to the same helpers.
class ItemSlotData : public LuaDataTest {
protected:
  std::string Get(uint32_t handle, int type) {
    return Call("UI:Lua_GetItemGUIDataPropByType(" + std::to_string(handle) + ", " + std::to_string(type) + ")");
  }
  std::string Set(uint32_t handle, int type) {
    return Eval("UI:Lua_SetItemGUIDataPropByType(" + std::to_string(handle) + ", " + std::to_string(type) + ")");
  }
  size_t LuaLogLines() {
    const std::string log = luatest::ReadFile(game_.System("Lua_log.txt"));
    return luatest::Count(log, "Function:CLuaScriptLib::Lua_SetItemGUIDataPropByType");
  }
};

TEST_F(ItemSlotData, FieldsOfAnEmptySlotInTheirKinds) {
  ItemGUIDataCL slot;
  const uint32_t h = slot.GetHandle();
  // Handle 0 stands for no record, so even an empty slot needs a number of its own.
  ASSERT_NE(h, 0u);
  const struct {
    int type;
    const char* out;
  } cases[] = {
      {0, "true \"0\""},  {2, "true 1"},     {4, "true 65535"},  {5, "true 1"},
      {6, "true false"},  {7, "true false"}, {8, "true -1"},     {11, "true false"},
      {12, "true false"}, {13, "true -1"},   {14, "true \"0\""}, {15, "true false"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Get(h, c.type), c.out) << c.type;
  // The field numbers run from 0 to 15; these two lie just outside.
  for (int refused : {16, -1}) {
    Mark();
    EXPECT_EQ(Get(h, refused), "false \"kept\"") << refused;
  }
  slot.ItemGUID = 18446744073709551615ull;
  slot.lock = 5;
  EXPECT_EQ(Get(h, 0), "true \"18446744073709551615\"");
  EXPECT_EQ(Get(h, 12), "true true") << "any value but 0 is set";
}

TEST_F(ItemSlotData, WritesConvertLuaArgByTheField) {
  ItemGUIDataCL slot;
  const uint32_t h = slot.GetHandle();
  SetArg("70000");
  EXPECT_EQ(Set(h, 3), "true");
  // ObjID keeps 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(slot.ObjID, 4464);
  SetArg("2.9");
  EXPECT_EQ(Set(h, 5), "true");
  // The fraction is cut off, not rounded: 2.9 gives 2.
  EXPECT_EQ(slot.Count, 2u);
  SetArg("true");
  EXPECT_EQ(Set(h, 12), "true");
  EXPECT_EQ(slot.lock, 1);
  // The id is passed as text, and the blanks around the digits are skipped.
  SetArg("'  123456789012345 '");
  EXPECT_EQ(Set(h, 0), "true");
  EXPECT_EQ(slot.ItemGUID, 123456789012345ull);
  SetArg("-7");
  EXPECT_EQ(Set(h, 8), "true");
  EXPECT_EQ(slot.Pos, -7);
  // Numbers beyond any integer read without fault (as 0).
  for (const char* wild : {"1e300", "0/0"}) {
    SetArg(wild);
    EXPECT_EQ(Set(h, 13), "true") << wild;
    EXPECT_EQ(slot.UserIndex, 0) << wild;
  }
  // A value of another kind fails with one Lua log line; the field stays.
  const struct {
    const char* arg;
    int type;
  } wrong[] = {{"1", 12}, {"123", 0}, {"nil", 5}, {"{}", 1}, {"'5'", 9}};
  // The log grows through the test, so the count is taken here and each failure must add exactly
  // one line to it.
  size_t lines = LuaLogLines();
  for (const auto& w : wrong) {
    SetArg(w.arg);
    EXPECT_EQ(Set(h, w.type), "false") << w.arg;
    EXPECT_EQ(LuaLogLines(), ++lines) << w.arg;
  }
  EXPECT_EQ(slot.lock, 1);
  EXPECT_EQ(slot.ItemGUID, 123456789012345ull);
  EXPECT_EQ(slot.Count, 2u);
  // Handle 0 or a type outside the range reads nothing: not even a LuaArg
  // of the wrong kind is looked at.
  SetArg("nil");
  EXPECT_EQ(Set(0, 5), "false");
  EXPECT_EQ(Set(h, 16), "false");
  EXPECT_EQ(LuaLogLines(), lines);
}

TEST_F(ItemSlotData, AGoneRecordsNumberNamesNothing) {
  // The slot is on the heap so that it can be destroyed while its number h is still at hand.
  auto slot = std::make_unique<ItemGUIDataCL>();
  const uint32_t h = slot->GetHandle();
  ItemGUIDataCL other;
  other.ItemGUID = 9;
  *slot = other;
  EXPECT_EQ(slot->GetHandle(), h) << "an assignment keeps each record's own number";
  EXPECT_EQ(Get(h, 0), "true \"9\"");
  slot.reset();
  Mark();
  EXPECT_EQ(Get(h, 0), "false \"kept\"");
  SetArg("3");
  EXPECT_EQ(Set(h, 5), "false");
}

class CarriedItem : public ItemSlotData {
protected:
  void SetUp() override {
    ItemSlotData::SetUp();
    // The manager is made after the base set-up and destroyed before the base tear-down, so it
    // exists only while the tick source, the host and the stores are in place.
    mouse_ = std::make_unique<MouseManagerCL>();
  }
  void TearDown() override {
    mouse_.reset();
    ItemSlotData::TearDown();
  }
  std::unique_ptr<MouseManagerCL> mouse_;
};

TEST_F(CarriedItem, TheMouseCarriesItsOwnCopy) {
  Mark();
  EXPECT_EQ(Call("UI:Lua_GetMouseGUIItemData()"), "false \"kept\"");
  EXPECT_EQ(Eval("UI:Lua_ClearMouseGUIItemData()"), "true") << "nothing carried: nothing changes";

  ItemGUIDataCL& bag = ItemGUIDataStore::GetInstance()->GetPackageSlots()[0];
  bag.ItemGUID = 200001;
  bag.ObjID = 5;
  bag.Pos = 22;
  EXPECT_EQ(Eval("UI:Lua_SetMouseGUIItemData(" + std::to_string(bag.GetHandle()) + ")"), "true");
  // The mouse has a record of its own with its own handle. Setting it copies the bag cell's
  // contents, so scripts must use this number, not the bag's, to read the carried item.
  const uint32_t own = mouse_->GetMouseItemData().GetHandle();
  ASSERT_NE(own, bag.GetHandle());
  EXPECT_EQ(Call("UI:Lua_GetMouseGUIItemData()"), "true " + std::to_string(own));
  EXPECT_EQ(Get(own, 0), "true \"200001\"");

  // Putting the item back into the cell it came from empties the mouse without clearing the cell.
  EXPECT_EQ(Eval("UI:Lua_PutMouseGUIItemData(" + std::to_string(bag.GetHandle()) + ")"), "true");
  EXPECT_FALSE(mouse_->GetMouseItemData().IsValid());
  EXPECT_EQ(bag.ItemGUID, 200001u) << "the bag cell keeps its item";

  // Set with 0 (or a number naming no record) empties the mouse.
  EXPECT_EQ(Eval("UI:Lua_SetMouseGUIItemData(" + std::to_string(bag.GetHandle()) + ")"), "true");
  EXPECT_EQ(Eval("UI:Lua_SetMouseGUIItemData(12345)"), "true");
  EXPECT_FALSE(mouse_->GetMouseItemData().IsValid());
  EXPECT_EQ(Eval("UI:Lua_SetMouseGUIItemData(" + std::to_string(bag.GetHandle()) + ")"), "true");
  EXPECT_EQ(Eval("UI:Lua_ClearMouseGUIItemData()"), "true");
  EXPECT_FALSE(mouse_->GetMouseItemData().IsValid());
}

} // namespace
