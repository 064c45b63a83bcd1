// Numbers for items of the item store and for item, mall and skill records;
// custom variables, suits and the two equipments.
#include <gtest/gtest.h>

#include "Game/Lua/Api/Data/LuaDataFixture.h"

namespace {

using luadata::LuaDataTest;

class ItemEntities : public LuaDataTest {};

// The id is read from the text as an unsigned 64-bit number, and the item is then looked up in the
// store. Text that yields 0 or an unknown id gives false.
TEST_F(ItemEntities, ItemIdTextsFindTheirItem) {
  GameItemData* store = GameItemData::GetInstance();
  store->AddTempItem(*Item(12, 5));
  store->AddTempItem(*Item(18446744073709551615ull, 6));
  const uint32_t twelve = store->GetItemHandle(store->GetItemInfoByID(12));
  ASSERT_NE(twelve, 0u);
  // A null "out" stands for success with the number of item 12; the "2^64-1" entry is a marker for
  // the item with the largest id, not output to compare.
  const struct {
    const char* text;
    const char* out;
  } cases[] = {
      {"'0'", "false \"kept\""},  {"''", "false \"kept\""}, {"'a12'", "false \"kept\""},
      {"'13'", "false \"kept\""}, {"'  12x'", nullptr}, // blanks before, letters after
      {"'+12'", nullptr},         {"'-1'", "2^64-1"},
  };
  // Blanks and a plus sign before the digits are skipped and reading stops at the first letter, so
  // '  12x' is 12. A minus wraps around: '-1' becomes 18446744073709551615. 'a12' has no digits at
  // its start and finds nothing.
  for (const auto& c : cases) {
    // Mark puts "kept" into LuaRet, so a false result can also prove that the call left LuaRet
    // alone.
    Mark();
    const std::string out = Call(std::string("UI:Lua_GetItemEntityHandleByGUID(") + c.text + ")");
    if (!c.out)
      EXPECT_EQ(out, "true " + std::to_string(twelve)) << c.text;
    else if (std::string(c.out) == "2^64-1")
      EXPECT_EQ(RetNumber(), store->GetItemHandle(store->GetItemInfoByID(18446744073709551615ull))) << c.text;
    else
      EXPECT_EQ(out, c.out) << c.text;
  }
  // The template of an item, found through the item.
  ASSERT_EQ(Eval("UI:Lua_GetItemTemplateHandleByID(5)"), "true");
  const std::string templateFive = Eval("LuaRet");
  // Going through item 12 must end at the same number as asking for template 5 directly.
  EXPECT_EQ(Call("UI:Lua_GetItemTemplateHandleByGUID('12')"), "true " + templateFive);
  Mark();
  EXPECT_EQ(Call("UI:Lua_GetItemTemplateHandleByGUID('13')"), "false \"kept\"");
}

// A number is bound to one record, not to the item id. Replacing or erasing item 40 makes the old
// number useless, and a script has to ask for the number again by id.
TEST_F(ItemEntities, OwnItemsFirstAndRemovedItemsNameNothing) {
  GameItemData* store = GameItemData::GetInstance();
  store->AddItem(*Item(40, 5, 1000)); // the local player's
  ASSERT_EQ(Eval("UI:Lua_GetItemEntityHandleByGUID('40')"), "true");
  const uint32_t own = RetNumber();
  EXPECT_EQ(own, store->GetItemHandle(&store->GetItemList().front()));
  // A replacement of the record ends its number.
  store->AddItem(*Item(40, 6, 1000));
  const std::string stale = std::to_string(own);
  Mark();
  EXPECT_EQ(Call("UI:Lua_GetItemEntityPropByHandle(" + stale + ", 147)"), "false \"kept\"");
  ASSERT_EQ(Eval("UI:Lua_GetItemEntityHandleByGUID('40')"), "true");
  const uint32_t fresh = RetNumber();
  // Were the number reused, a script holding the old one would silently read the new record.
  EXPECT_NE(fresh, own);
  // The value 6 comes from the replacing record; the first one had 5.
  EXPECT_EQ(Call("UI:Lua_GetItemEntityPropByHandle(" + std::to_string(fresh) + ", 147)"), "true 6");
  // Erased: its number names nothing either.
  store->OnReciveDelItem(40);
  Mark();
  EXPECT_EQ(Call("UI:Lua_GetItemEntityPropByHandle(" + std::to_string(fresh) + ", 147)"), "false \"kept\"");
  EXPECT_EQ(Call("UI:Lua_GetItemEntityCustomVarInt(" + std::to_string(fresh) + ", 'x')"), "false \"kept\"");
}

// Three kinds of item are compared: 50 with two variables, 51 with no data, and 52 with data that
// cannot be read. Absence is a normal answer, unreadable data is a refusal.
TEST_F(ItemEntities, CustomVariablesReadToTheCarriedLength) {
  GameItemData* store = GameItemData::GetInstance();
  auto withVars = Item(50, 5);
  CustomVarSet vars;
  vars.SetInt("kills", -12);
  vars.SetStr("maker", "Ann");
  SetCustomVars(*withVars, vars);
  store->AddTempItem(*withVars);
  store->AddTempItem(*Item(51, 5)); // blob of length 0
  auto broken = Item(52, 5);
  broken->CustomData.byteCount = 3; // a count that stops inside itself
  broken->CustomData.bytes[0] = 1;
  store->AddTempItem(*broken);
  // Looks the number up at the time of each call, after all three items are in the store.
  auto handle = [&](uint64_t id) { return std::to_string(store->GetItemHandle(store->GetItemInfoByID(id))); };

  EXPECT_EQ(Call("UI:Lua_GetItemEntityCustomVarInt(" + handle(50) + ", 'kills')"), "true -12");
  EXPECT_EQ(Call("UI:Lua_GetItemEntityCustomVarStr(" + handle(50) + ", 'maker')"), "true \"Ann\"");
  // Reading a text variable as a number succeeds with 0, and an absent one reads as 0 or an empty
  // string, so a script cannot tell these from a real zero or empty value.
  EXPECT_EQ(Call("UI:Lua_GetItemEntityCustomVarInt(" + handle(50) + ", 'maker')"), "true 0");
  EXPECT_EQ(Call("UI:Lua_GetItemEntityCustomVarStr(" + handle(50) + ", 'absent')"), "true \"\"");
  // Data of length 0 counts as an empty set and gives true with the default, unlike the damaged
  // data of item 52.
  EXPECT_EQ(Call("UI:Lua_GetItemEntityCustomVarInt(" + handle(51) + ", 'kills')"), "true 0");
  EXPECT_EQ(Call("UI:Lua_GetItemEntityCustomVarStr(" + handle(51) + ", 'maker')"), "true \"\"");
  for (const std::string& refused : {"UI:Lua_GetItemEntityCustomVarInt(" + handle(52) + ", 'kills')",
                                     "UI:Lua_GetItemEntityCustomVarStr(" + handle(52) + ", 'kills')",
                                     std::string("UI:Lua_GetItemEntityCustomVarInt(0, 'kills')")}) {
    Mark();
    EXPECT_EQ(Call(refused), "false \"kept\"") << refused;
  }
}

TEST_F(ItemEntities, TemplatesMallAndSuits) {
  ASSERT_EQ(Eval("UI:Lua_GetItemTemplateHandleByID(5)"), "true");
  const std::string five = Eval("LuaRet");
  EXPECT_EQ(Call("UI:Lua_GetItemTemplateHandleByKeyName('Sword')"), "true " + five);
  EXPECT_EQ(Eval("UI:Lua_GetMallItemHandleByName('Gift')"), "true");
  const std::string gift = Eval("LuaRet");
  EXPECT_NE(gift, five);
  // No Mark comes before this call, so LuaRet still holds the mall number from the lookup above,
  // and the false result leaves it there.
  EXPECT_EQ(Call("UI:Lua_GetItemTemplatePropByHandle(" + gift + ", 0)"), "false " + gift)
      << "a mall number is no template";
  // Both values test that the fields are read unsigned: as signed numbers, 200 in one byte would
  // be -56 and 60000 in two bytes would be -5536.
  EXPECT_EQ(Call("UI:Lua_GetSuitPropByID(9, 4)"), "true 200");   // Att1: one byte
  EXPECT_EQ(Call("UI:Lua_GetSuitPropByID(9, 7)"), "true 60000"); // Att2: two bytes
  EXPECT_EQ(Call("UI:Lua_GetSuitPropByID(9, 5)"), "true -7");
  EXPECT_EQ(Call("UI:Lua_GetSuitPropByID(9, 1)"), "true \"Set\"");
  EXPECT_EQ(Call("UI:Lua_GetSuitItemListByID(9)"), "true {5,6}");
  // Names are matched by case, so 'sword' and 'gift' fail where 'Sword' and 'Gift' succeed. The
  // other rows use unknown ids or field numbers outside the range, on both sides of it.
  for (const char* refused :
       {"UI:Lua_GetItemTemplateHandleByID(7)", "UI:Lua_GetItemTemplateHandleByKeyName('sword')",
        "UI:Lua_GetMallItemHandleByName('gift')", "UI:Lua_GetSuitPropByID(9, 33)", "UI:Lua_GetSuitPropByID(9, -1)",
        "UI:Lua_GetSuitPropByID(11, 0)", "UI:Lua_GetSuitItemListByID(10)", "UI:Lua_GetSuitItemListByID(0)",
        "UI:Lua_GetSkillTemplateHandleByID(99)", "UI:Lua_GetSkillTemplatePropByID(99, 0)"}) {
    Mark();
    EXPECT_EQ(Call(refused), "false \"kept\"") << refused;
  }
}

TEST_F(ItemEntities, SkillTemplatesChainToTheirFields) {
  ASSERT_EQ(Eval("UI:Lua_GetSkillTemplateHandleByID(30)"), "true");
  const std::string skill = Eval("LuaRet");
  EXPECT_EQ(Call("UI:Lua_GetSkillTemplatePropByID(30, 3)"), "true 7");
  Mark();
  // The lookup by id first stores the template's number in LuaRet and only then is the field
  // refused, so "kept" is overwritten even though the result is false. With an unknown skill id,
  // LuaRet stays untouched.
  EXPECT_EQ(Call("UI:Lua_GetSkillTemplatePropByID(30, 141)"), "false " + skill);
}

TEST_F(ItemEntities, EquipmentListsOfSixteenIds) {
  // The ids go to Lua as strings, because a Lua number cannot hold every 64-bit id exactly. An
  // empty slot gives "0", so the list has sixteen entries at all times.
  const std::string zeros =
      "{\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\"}";
  EXPECT_EQ(Call("UI:Lua_GetPlayerSelfEquipData()"), "true " + zeros);
  ItemGUIDataStore* slots = ItemGUIDataStore::GetInstance();
  slots->GetEquipSlots()[0].ItemGUID = 18446744073709551615ull;
  slots->GetEquipSlots()[15].ItemGUID = 7;
  EXPECT_EQ(Eval("UI:Lua_GetPlayerSelfEquipData()"), "true");
  // Slots count from 0 in the store and from 1 in Lua, so slots 0 and 15 are read at 1 and 16. The
  // text begins with the length, 16, directly followed by the first id.
  EXPECT_EQ(Eval("#LuaRet .. LuaRet[1] .. ',' .. LuaRet[16]"), "'1618446744073709551615,7'");
  // The inspected player's only while the inspect window is open.
  slots->GetOtherEquipSlots()[3].ItemGUID = 99;
  Mark();
  EXPECT_EQ(Call("UI:Lua_GetPlayerTargetEquipData()"), "false \"kept\"");
  forms_.GUIFormManager_ShowOtherRoleEquiment();
  EXPECT_EQ(Eval("UI:Lua_GetPlayerTargetEquipData()"), "true");
  // The parts are the length 16, then 99 from slot 3 at index 4, then 0 from the empty first slot,
  // which joined give 16990.
  EXPECT_EQ(Eval("#LuaRet .. LuaRet[4] .. LuaRet[1]"), "'16990'");
  // A new state builds its tables in a state of its own.
  ASSERT_TRUE(Manager()->Reload());
  // The slot data and the open inspect window lie outside the Lua state, so after the reload the
  // same call gives 16 and 99 again.
  EXPECT_EQ(Eval("UI:Lua_GetPlayerTargetEquipData() and #LuaRet .. LuaRet[4]"), "'1699'");
}

} // namespace
