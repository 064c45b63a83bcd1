// Item template and item entity fields by their property numbers.
#include <gtest/gtest.h>

#include <cstring>

#include "Game/Lua/Api/Data/LuaDataFixture.h"

namespace {

using luadata::LuaDataTest;

// Checks the value and Lua kind that each numbered item field yields, for a template row and for a
// stored item. Entity() finds the record by id in the item store, turns it into a handle and asks
// the interface by that handle, so the tests first add their items with AddTempItem. In the tested
// cases numbers up to 145 read the template and those from 146 on read the item's own record.
// Mark() puts 'kept' into LuaRet so that a refusal can be told from an answer.
class ItemProperties : public LuaDataTest {
protected:
  std::string Entity(uint64_t id, int type) {
    GameItemData* store = GameItemData::GetInstance();
    const uint32_t handle = store->GetItemHandle(store->GetItemInfoByID(id));
    return Call("UI:Lua_GetItemEntityPropByHandle(" + std::to_string(handle) + ", " + std::to_string(type) + ")");
  }
};

TEST_F(ItemProperties, TemplateFieldsInTheirKinds) {
  ASSERT_EQ(Eval("UI:Lua_GetItemTemplateHandleByID(5)"), "true");
  const std::string h = Eval("LuaRet");
  // Item 5's row shows the conversions: SaveLog 2 becomes true, SelfWeight -1 is read as unsigned
  // 4294967295, Durability stays -5, and the Hit byte 200 is read as signed, 200 - 256 = -56.
  const struct {
    int type;
    const char* out;
  } cases[] = {
      {0, "true 5"},     {1, "true \"abcdefghijklmnopqrs\""},
      {10, "true 2"},    {11, "true true"},
      {16, "true 1001"}, {32, "true 4294967295"},
      {33, "true -5"},   {63, "true 9"},
      {99, "true -56"},  {145, "true 0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Call("UI:Lua_GetItemTemplatePropByHandle(" + h + ", " + std::to_string(c.type) + ")"), c.out) << c.type;
  for (const char* args : {", 146)", ", -1)"}) {
    Mark();
    EXPECT_EQ(Call("UI:Lua_GetItemTemplatePropByHandle(" + h + args), "false \"kept\"") << args;
  }
  Mark();
  EXPECT_EQ(Call("UI:Lua_GetItemTemplatePropByHandle(0, 0)"), "false \"kept\"");
  // By id: the template's number stays in LuaRet when the type is refused.
  EXPECT_EQ(Call("UI:Lua_GetItemTemplatePropByID(5, 99)"), "true -56");
  EXPECT_EQ(Call("UI:Lua_GetItemTemplatePropByID(5, 146)"), "false " + h);
  Mark();
  // No row has id 7, so there is no handle to leave in LuaRet either.
  EXPECT_EQ(Call("UI:Lua_GetItemTemplatePropByID(7, 0)"), "false \"kept\"");
}

TEST_F(ItemProperties, EntityFieldsAndEquipmentData) {
  auto record = Item(60, 5, 4242);
  std::strcpy(record->ItemName, "Blade");
  record->Pos = 23;
  record->Count = 3;
  record->Dur = 0xFFFFFFFFu;
  record->MaxDur = 9;
  record->ExtraWord = 65535;
  record->Bind = 2;
  record->ExtTextLen = 106;
  // The equipment data lies at fixed offsets, low byte first, so 44 and 1 give 300. A pair takes
  // four bytes, two for the attribute and two for a signed value: FE FF is -2.
  auto* data = reinterpret_cast<uint8_t*>(record->ExtText);
  data[0] = 0x34; // first u16: 0x1234
  data[1] = 0x12;
  data[2] = 7; // first pair: attribute 7, value -2
  data[4] = 0xFE;
  data[5] = 0xFF;
  data[26] = 200;
  data[28] = 1; // the three u16: 1, 0, 513
  data[32] = 1;
  data[33] = 2;
  data[58] = 9; // enhance level
  data[60] = 3; // the one pair: 3, 300
  data[62] = 44;
  data[63] = 1;
  data[64] = 0xF0; // -16
  // Ten pairs start at offset 66. The tenth lies at 66 + 36 = 102 and ends at 105, which agrees
  // with the length 106 above.
  data[66 + 9 * 4] = 11;
  GameItemData::GetInstance()->AddTempItem(*record);
  const struct {
    int type;
    const char* out;
  } cases[] = {
      {16, "true 1001"}, // the template's Icon
      {99, "true -56"},
      {146, "true \"60\""},
      {147, "true 5"},
      {148, "true \"Blade\""},
      {149, "true \"4242\""},
      {150, "true 23"},
      {151, "true 3"},
      {152, "true -1"},
      {153, "true 9"},
      {154, "true 65535"},
      {155, "true true"},
      {157, "true 106"},
      {166, "true 4660"},
      {167, "true {{7,-2},{0,0},{0,0},{0,0},{0,0},{0,0}}"},
      {168, "true 200"},
      {169, "true {1,0,513}"},
      {170, "true {{0,0},{0,0},{0,0}}"},
      {171, "true {{0,0},{0,0},{0,0}}"},
      {172, "true 9"},
      {173, "true {{3,300}}"},
      {174, "true -16"},
      {175, "true {{0,0},{0,0},{0,0},{0,0},{0,0},{0,0},{0,0},{0,0},{0,0},{11,0}}"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Entity(60, c.type), c.out) << c.type;
  for (int refused : {156, 158, 160, 165, 176, -1, 200}) {
    Mark();
    EXPECT_EQ(Entity(60, refused), "false \"kept\"") << refused; // 156: the template does not age
  }
}

TEST_F(ItemProperties, RemainingLifetimeOfATimedItem) {
  luadata::g_dataTick = 4294967295u - 4000; // the tick wraps 4 s after the start
  auto timed = Item(70, 8);
  timed->LifeTime = 60;
  GameItemData::GetInstance()->AddTempItem(*timed);
  GameItemData::GetInstance()->AddTempItem(*Item(71, 5));
  // The tick wraps from 4294963295 to 6499. The elapsed time is still 10500 ms, counted as 10
  // whole seconds, so 60 - 10 = 50 are left.
  luadata::g_dataTick += 10500;
  EXPECT_EQ(Entity(70, 156), "true 50");
  luadata::g_dataTick += 49499; // 59.999 s
  EXPECT_EQ(Entity(70, 156), "true 1");
  luadata::g_dataTick += 1; // 60 s: none left, not yet run out
  EXPECT_EQ(Entity(70, 156), "true 0");
  luadata::g_dataTick += 1000; // 61 s
  Mark();
  EXPECT_EQ(Entity(70, 156), "false \"kept\"");
  EXPECT_EQ(Entity(71, 156), "false \"kept\"") << "no timer";
  // The longest lifetime counts in 64 bits.
  auto longest = Item(72, 8);
  longest->LifeTime = 0xFFFFFFFFu;
  GameItemData::GetInstance()->AddTempItem(*longest);
  // After five seconds 4294967290 s remain, more than a signed 32-bit number holds, so the answer
  // stops at 2147483647.
  luadata::g_dataTick += 5000;
  EXPECT_EQ(Entity(72, 156), "true 2147483647");
}

TEST_F(ItemProperties, ByIdTheEntityNumberStaysWhenTheTypeIsRefused) {
  GameItemData* store = GameItemData::GetInstance();
  store->AddTempItem(*Item(80, 6));
  const std::string handle = std::to_string(store->GetItemHandle(store->GetItemInfoByID(80)));
  EXPECT_EQ(Call("UI:Lua_GetItemEntityPropByGUID('80', 1)"), "true \"Helm\"");
  EXPECT_EQ(Call("UI:Lua_GetItemEntityPropByGUID('80', 200)"), "false " + handle);
  Mark();
  EXPECT_EQ(Call("UI:Lua_GetItemEntityPropByGUID('81', 0)"), "false \"kept\"");
}

} // namespace
