// The slot record: validity by kind and place, clearing, ids, classes,
// copies and their registration, use through the local player, and the
// cool-downs skill use starts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "GUI/src/ItemGUIData.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "ItemStoreTestSupport.h"

// Fills slot records by hand, calls their methods and reads the outcome either from the record's
// fields or from two fakes of the base fixture. `windows` keeps the addresses of registered
// records, while `host` logs uses as text and supplies the local player and the cursor. A record
// registers when it is default-constructed and leaves when it is destroyed, so the scopes in these
// tests matter. Cool-down tests pin the logic clock first, which makes start times exact.
class ItemSlotRecord : public ItemStoreTest {};

TEST_F(ItemSlotRecord, ANewRecordIsEmptyAndRegisteredUntilItGoes) {
  // Kept outside the inner scope so the hub can be asked about the address once the record is
  // gone; it is only compared, never followed.
  GameItemUseObserver* address = nullptr;
  {
    ItemGUIDataCL cell;
    address = &cell;
    EXPECT_FALSE(cell.IsValid());
    EXPECT_EQ(cell.Kind, 1u);
    EXPECT_EQ(cell.Pos, -1);
    EXPECT_EQ(cell.Count, 1u);
    EXPECT_EQ(cell.AuxCode, -1);
    EXPECT_EQ(cell.UserIndex, -1);
    EXPECT_TRUE(windows.Has(&cell));

    // A copy is a record of its own that never registers, so no address
    // the hub keeps can outlive its record.
    auto copy = std::make_unique<ItemGUIDataCL>(cell);
    EXPECT_FALSE(copy->IsRegistered());
    EXPECT_FALSE(windows.Has(copy.get()));
    EXPECT_EQ(windows.observers.size(), 1u);
    // Destroying an unregistered copy must not ask the hub for a removal, so the count stays 0 and
    // the original stays listed.
    copy.reset();
    EXPECT_EQ(windows.removals, 0);
    EXPECT_TRUE(windows.Has(&cell));
  }
  EXPECT_FALSE(windows.Has(address));
  EXPECT_TRUE(windows.observers.empty());
}

// On the skill bar an item needs a template and a count, so ObjID 5 with Count 0 fails. In the bag
// only the instance id decides: 200001 is valid even with ObjID 0 and Count 0. A skill needs just
// its ObjID, wherever it sits.
TEST_F(ItemSlotRecord, ValidityFollowsKindAndPlace) {
  struct Case {
    const char* what;
    uint32_t kind;
    int32_t pos;
    uint64_t guid;
    uint16_t obj;
    uint32_t count;
    bool valid;
  } cases[] = {
      {"item on the skill bar without a count", 1, 100000, 0, 5, 0, false},
      {"item on the skill bar with a count", 1, 100003, 0, 5, 3, true},
      {"item on the skill bar without a template", 1, 100009, 0, 0, 3, false},
      {"bag cell without an instance", 1, 22, 0, 5, 3, false},
      {"bag cell with an instance", 1, 22, 200001, 0, 0, true},
      {"skill with an id", 2, 200000, 0, 30, 0, true},
      {"skill without an id", 2, 100000, 7, 0, 1, false},
      {"another kind", 3, 22, 200001, 5, 1, false},
  };
  for (const Case& c : cases) {
    ItemGUIDataCL cell;
    cell.Kind = c.kind;
    cell.Pos = c.pos;
    cell.ItemGUID = c.guid;
    cell.ObjID = c.obj;
    cell.Count = c.count;
    EXPECT_EQ(cell.IsValid(), c.valid) << c.what;
  }
  // As a plain cell, Kind 2 with ObjID 30 would be valid; shop goods stay invalid until they also
  // carry an ItemGUID.
  NpcShopGUIDataCL goods;
  goods.Kind = 2;
  goods.ObjID = 30;
  EXPECT_FALSE(goods.IsValid());
  goods.ItemGUID = 110003;
  EXPECT_TRUE(goods.IsValid());
}

TEST_F(ItemSlotRecord, InstanceIdsClassesAndSlotIndexes) {
  // Instance ids start above 100000, so 100000 itself is none. The two ids past 32 bits catch
  // truncation: cut to their low halves they would read 0 and 5 and fail the test.
  const struct {
    uint64_t id;
    bool instance;
  } ids[] = {{0, false},     {9, false},         {100000, false},         {100001, true},
             {110000, true}, {1ull << 32, true}, {(1ull << 32) | 5, true}};
  for (const auto& c : ids) {
    ItemGUIDataCL cell;
    cell.ItemGUID = c.id;
    EXPECT_EQ(cell.HasItemGUID(), c.instance) << c.id;
  }
  // Pairs of neighbours pin both ends of the ranges: 17 is still class 3 and 18 is class 0, 221 is
  // still class 1 and 222 is class 0. Places outside the ranges, -1 included, give 0.
  const struct {
    int32_t pos;
    int32_t itemClass;
  } classes[] = {{-1, 0},     {0, 0},      {1, 3},      {16, 3},     {17, 3},     {18, 0},     {21, 0},     {22, 1},
                 {221, 1},    {222, 0},    {311, 0},    {99999, 0},  {100000, 2}, {100010, 2}, {100011, 0}, {110000, 0},
                 {200000, 0}, {300100, 4}, {300125, 4}, {300126, 0}, {300200, 5}, {300225, 5}, {300226, 0}};
  for (const auto& c : classes) {
    ItemGUIDataCL cell;
    cell.Pos = c.pos;
    EXPECT_EQ(cell.GetItemClass(), c.itemClass) << c.pos;
  }
  ItemGUIDataCL cell;
  // Skill bar places lose their base, 100007 - 100000 = 7, while a low place such as 5 is returned
  // unchanged.
  cell.Pos = 100007;
  EXPECT_EQ(cell.GetSlotIndex(), 7);
  cell.Pos = 5;
  EXPECT_EQ(cell.GetSlotIndex(), 5);
}

// Kind and UserFlag survive as well. AuxCode and UserIndex go back to -1, not 0, and Count drops
// to 0 although a new record starts with 1, so a cleared cell is not the same as a new one.
TEST_F(ItemSlotRecord, ClearKeepsPlaceOpennessLockAndARunningCoolDown) {
  ItemGUIDataCL cell;
  cell.ItemGUID = 200001;
  cell.IconID = 1001;
  cell.Kind = 2;
  cell.ObjID = 30;
  cell.AuxCode = 4;
  cell.Count = 9;
  cell.Open = 1;
  cell.UserFlag = 6;
  cell.Pos = 40;
  cell.CoolTime = 5000;
  cell.CoolStart = 49000;
  cell.Cooling = 1;
  cell.lock = 1;
  cell.UserIndex = 3;
  cell.UserGUID = 77;
  cell.UserFlag2 = 8;
  cell.Clear();
  EXPECT_EQ(cell.ItemGUID, 0u);
  EXPECT_EQ(cell.IconID, 0u);
  EXPECT_EQ(cell.ObjID, 0u);
  EXPECT_EQ(cell.Count, 0u);
  EXPECT_EQ(cell.UserGUID, 0u);
  EXPECT_EQ(cell.UserFlag2, 0u);
  EXPECT_EQ(cell.AuxCode, -1);
  EXPECT_EQ(cell.UserIndex, -1);
  EXPECT_EQ(cell.Kind, 2u);
  EXPECT_EQ(cell.Open, 1u);
  EXPECT_EQ(cell.UserFlag, 6u);
  EXPECT_EQ(cell.Pos, 40);
  EXPECT_EQ(cell.CoolTime, 5000u);
  EXPECT_EQ(cell.CoolStart, 49000u);
  EXPECT_EQ(cell.Cooling, 1u);
  EXPECT_EQ(cell.lock, 1);
}

// The fields get different values, so a swapped or forgotten one shows up. ItemGUID uses bit 40,
// which a 32-bit copy would turn into 0.
TEST_F(ItemSlotRecord, AssignCopiesTheSixteenFieldsAndKeepsRegistrations) {
  ItemGUIDataCL source;
  source.ItemGUID = 1ull << 40;
  source.IconID = 1;
  source.Kind = 2;
  source.ObjID = 3;
  source.AuxCode = 4;
  source.Count = 5;
  source.Open = 6;
  source.UserFlag = 7;
  source.Pos = 8;
  source.CoolTime = 9;
  source.CoolStart = 10;
  source.Cooling = 11;
  source.lock = 12;
  source.UserIndex = 13;
  source.UserGUID = 14;
  source.UserFlag2 = 15;
  ItemGUIDataCL target;
  ItemGUIDataCL::CopyFrom(target, source);
  ItemGUIDataCL copy(source);
  for (const ItemGUIDataCL* cell : {&target, &copy}) {
    EXPECT_EQ(cell->ItemGUID, 1ull << 40);
    EXPECT_EQ(cell->IconID, 1u);
    EXPECT_EQ(cell->Kind, 2u);
    EXPECT_EQ(cell->ObjID, 3u);
    EXPECT_EQ(cell->AuxCode, 4);
    EXPECT_EQ(cell->Count, 5u);
    EXPECT_EQ(cell->Open, 6u);
    EXPECT_EQ(cell->UserFlag, 7u);
    EXPECT_EQ(cell->Pos, 8);
    EXPECT_EQ(cell->CoolTime, 9u);
    EXPECT_EQ(cell->CoolStart, 10u);
    EXPECT_EQ(cell->Cooling, 11u);
    EXPECT_EQ(cell->lock, 12);
    EXPECT_EQ(cell->UserIndex, 13);
    EXPECT_EQ(cell->UserGUID, 14u);
    EXPECT_EQ(cell->UserFlag2, 15u);
  }
  // The target registered when it was constructed, and assigning fields over it must neither drop
  // that nor move it to the source.
  EXPECT_TRUE(target.IsRegistered());
  EXPECT_TRUE(windows.Has(&target));
  EXPECT_TRUE(windows.Has(&source));
}

TEST_F(ItemSlotRecord, UseGoesThroughTheLocalPlayerUnlessLocked) {
  ItemGUIDataCL item;
  item.Pos = 30;
  item.ItemGUID = 200007;
  ItemGUIDataCL skill;
  skill.Kind = 2;
  skill.ObjID = 31;
  item.Use();
  skill.Use();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"UseItem 200007", "UseSkill 31 0"}));

  // The slot control's action (the toolkit record's Refresh) is the same use.
  host.calls.clear();
  ItemGUIData* asSlotSees = &item;
  asSlotSees->Refresh();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"UseItem 200007"}));

  // Two separate reasons to do nothing: the item is locked while a player exists, then the
  // unlocked skill is used without a player.
  host.calls.clear();
  item.lock = 1;
  item.Use();
  item.TryUse();
  host.hasPlayer = false;
  skill.Use();
  skill.TryUse();
  EXPECT_TRUE(host.calls.empty());

  // TryUse only on the plain cursor.
  host.hasPlayer = true;
  host.cursorBaseType = 5;
  skill.TryUse();
  EXPECT_TRUE(host.calls.empty());
  host.cursorBaseType = 0;
  skill.TryUse();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"UseSkill 31 0"}));

  // With no shell installed there is no local player.
  host.calls.clear();
  // The host still reports a player here, so the empty log can only come from the shell being
  // gone.
  ItemStoreHost::Install(nullptr);
  skill.Use();
  skill.TryUse();
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(ItemSlotRecord, TemplateTextsComeFromTheItemTable) {
  ItemGUIDataCL cell;
  cell.ObjID = 5;
  ASSERT_NE(cell.GetTemplateText(), nullptr);
  EXPECT_STREQ(cell.GetTemplateText(), "desc five");
  EXPECT_STREQ(cell.GetTemplateText2(), "brief five");
  cell.ObjID = 999;
  EXPECT_EQ(cell.GetTemplateText(), nullptr);
  EXPECT_EQ(cell.GetTemplateText2(), nullptr);
}

// The used skill's own cell takes the full 4000, though it belongs to chain 7 too; the chain's
// 1500 is for the other members. The chain does not reach item cells: item 5 casts skill 30 of
// that chain, yet using skill 31 leaves it alone.
TEST_F(ItemSlotRecord, SkillUseStartsTheCoolDownsOfItsCells) {
  // Skill 31 used: CD 4000, chain 7, chain cool-down 1500.
  struct Case {
    const char* what;
    uint32_t kind;
    uint16_t obj;
    bool cools;
    uint32_t length;
  } cases[] = {
      {"the used skill's own cell", 2, 31, true, 4000},
      {"a skill of the same chain: the used skill's chain cool-down", 2, 30, true, 1500},
      {"a skill of the chain without a chain cool-down", 2, 32, false, 0},
      {"a skill of another chain", 2, 33, false, 0},
      {"an unknown skill", 2, 99, false, 0},
      {"an item that casts another skill", 1, 5, false, 0},
      {"an item that casts nothing", 1, 6, false, 0},
      {"an unknown item", 1, 99, false, 0},
  };
  SetLogicClock(61000);
  for (const Case& c : cases) {
    ItemGUIDataCL cell;
    cell.Kind = c.kind;
    cell.ObjID = c.obj;
    cell.OnSkillUsed(31, 7, 4000, 1500);
    EXPECT_EQ(cell.Cooling, c.cools ? 1u : 0u) << c.what;
    EXPECT_EQ(cell.CoolTime, c.length) << c.what;
    EXPECT_EQ(cell.CoolStart, c.cools ? 61000u : 0u) << c.what;
  }
  // An item cell cools with its skill's table CD, whatever the caller says.
  ItemGUIDataCL potion;
  // Kind stays at its default 1, so ObjID 5 is read as an item template.
  potion.ObjID = 5;
  potion.OnSkillUsed(30, 7, 1, 1);
  EXPECT_EQ(potion.Cooling, 1u);
  EXPECT_EQ(potion.CoolTime, 5000u);
  // A skill without a cool-down of its own starts none.
  ItemGUIDataCL plain;
  plain.Kind = 2;
  plain.ObjID = 33;
  // The cell matches the used skill, but a length of 0 must not leave it marked as cooling.
  plain.OnSkillUsed(33, 9, 0, 0);
  EXPECT_EQ(plain.Cooling, 0u);
}
