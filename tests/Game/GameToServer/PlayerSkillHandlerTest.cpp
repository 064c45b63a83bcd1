// The local player's skill messages, extended attributes and the
// inspection of a player, on the real local player with the skill table
// loaded.
#include <string>
#include <vector>

#include "Core/Env/ClientEnvCL.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Seams/StateSeam.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "HandlerFixture.h"
#include "HandlerTables.h"

namespace {

using Lines = std::vector<std::string>;

// The local player, its item sounds counted.
class SoundCountingSelf : public CPlayerSelf {
public:
  using CPlayerSelf::CPlayerSelf;
  // The list holds the kind for a sound played without an item and -1 for one played with an item,
  // so a single number tells both facts.
  void PlayItemSound(int32_t kind, const ItemRecord* item, uint32_t, uint32_t) override {
    sounds.push_back(item ? -1 : kind);
  }
  std::vector<int32_t> sounds;
};

// The shortcut keys the item store answers.
class ShortcutState : public StateForm {
public:
  uint16_t keys[16] = {};
  // An index outside 0 to 15 answers 0, the same as a key that was never set, so the array is not
  // read out of bounds.
  uint16_t ItemGUIDataStore_GetShortcutData(int32_t index) override {
    return index >= 0 && index < 16 ? keys[index] : 0;
  }
};

class PlayerSkillHandlerTest : public HandlerTest {
protected:
  // The replaced state is installed before the script host starts. The player's id goes to two
  // places, the scene and the window form, and both have to agree for the player to count as the
  // local one.
  void SetUp() override {
    HandlerTest::SetUp();
    ClientEnvCL::ResetForTest();
    Seams::InstallState(&state);
    LuaScriptManager::ResetForTest();
    LuaScriptManager::GetInstance()->Init();
    SetLuaEventObserver([this](int event, const LuaEventValue* values, int count) {
      std::string line = "lua-event " + std::to_string(event);
      for (int i = 0; i < count; ++i)
        line += " [" + std::to_string(i + 1) + "]=" + std::to_string(values[i].bits());
      // Lua events share the list with the recorded calls, which lets a test demand that event 5
      // comes before the quick bar is rewritten.
      calls.push_back(line);
    });
    self = RDSmartPtr<SoundCountingSelf>(NewPooledRole<SoundCountingSelf>(nullptr));
    GameSence::Instance()->SetPlayerSelf(self.get());
    GameSence::Instance()->SetPlayerSelfID(kSelf);
    windows.selfId = kSelf;
  }
  // What holds a raw pointer is cleared first: the scene forgets the player before the smart
  // pointer releases it, and the state is uninstalled while the fixture's member still exists.
  void TearDown() override {
    GameSence::Instance()->SetPlayerSelf(nullptr);
    GameSence::Instance()->SetPlayerSelfID(0);
    self = {};
    SetLuaEventObserver(nullptr);
    LuaScriptManager::ResetForTest();
    Seams::InstallState(nullptr);
    HandlerTest::TearDown();
  }
  // A list of one skill: id, level 3, proficiency 40, and the switch word, nine bytes in all after
  // the count. The learned skill is checked against these fixed numbers.
  static WireBytes SkillAdd(uint16_t skill, uint32_t switchWord) {
    return WireBytes().header(3, 64).u16(1).u16(skill).u8(3).u16(40).u32(switchWord);
  }
  // The ids keep the order of the player's list, so a comparison checks order as well as content.
  std::vector<uint16_t> LearnedIds() const {
    std::vector<uint16_t> ids;
    for (const LearnedSkill& s : *self->GetSkillList())
      ids.push_back(s.skillId);
    return ids;
  }

  static constexpr uint64_t kSelf = 5;
  HandlerTables tables;
  ShortcutState state;
  RDSmartPtr<SoundCountingSelf> self;
};

TEST_F(PlayerSkillHandlerTest, ANewSkillTakesOverItsFamilysQuickBarSlotsAndShortcutKeys) {
  // Slot 0 holds the family's skill, slot 1 a skill without a family, slot
  // 2 an item whose value happens to be the family's skill id.
  windows.quickBar[0] = {true, 2, HandlerTables::kFamilySkill, 11};
  windows.quickBar[1] = {true, 2, HandlerTables::kLoneSkill, 12};
  windows.quickBar[2] = {true, 1, HandlerTables::kFamilySkill, 13};
  // Keys are read from this state and written through the recorded windows, so the input and the
  // result lie in two separate arrays.
  state.keys[3] = HandlerTables::kFamilySkill;
  state.keys[4] = HandlerTables::kLoneSkill;
  windows.GUIFormManager_ShowRoleSkill();

  // Slot 0 alone is rewritten: its value becomes 101 while kind 2 and id 11 stay. Slot 1 holds
  // another skill. Slot 2 matches by number, but its kind is 1, so comparing values without the
  // kind would wrongly replace the item.
  EXPECT_EQ(CallsOf(SkillAdd(HandlerTables::kFamilySkillNext, 1)),
            (Lines{"lua-event 5 [1]=101", "call ItemGUIDataStore::SetQuickBarSlot 0 2 101 11",
                   "call ItemGUIDataStore::SetShortcutKeys obj", "call RoleSkill::UpdataSkill obj"}));
  // The keys go out as a full record of sixteen. Key 3 takes the new skill, key 4 must survive
  // unchanged, and the other fourteen stay 0.
  std::vector<uint16_t> keys(16);
  keys[3] = HandlerTables::kFamilySkillNext;
  keys[4] = HandlerTables::kLoneSkill;
  EXPECT_EQ(windows.shortcutKeys, keys);
  ASSERT_EQ(self->GetSkillList()->size(), 1u);
  const LearnedSkill& learned = self->GetSkillList()->front();
  EXPECT_EQ(learned.linkage, 56);
  EXPECT_EQ(learned.level, 3);
  EXPECT_EQ(learned.proficiency, 40);
  EXPECT_EQ(self->GetSwitchFlag(2), 1); // family 56 is the switch of kind 2

  // A skill without a family rebinds nothing (the slot of family 0 stays).
  EXPECT_EQ(CallsOf(SkillAdd(HandlerTables::kLoneSkill, 0)),
            (Lines{"lua-event 5 [1]=102", "call RoleSkill::UpdataSkill obj"}));
}

TEST_F(PlayerSkillHandlerTest, SkillsAreRemovedAndTakeTheirProficiency) {
  Send(SkillAdd(HandlerTables::kFamilySkill, 1));
  Send(SkillAdd(HandlerTables::kSwitch4Skill, 0));
  // The skill window is still closed, so the new proficiency is stored without any call. The skill
  // was added second, hence the look at the back of the list.
  EXPECT_EQ(CallsOf(WireBytes().header(3, 69).u16(HandlerTables::kSwitch4Skill).u16(900)), Lines{});
  EXPECT_EQ(self->GetSkillList()->back().proficiency, 900);
  windows.GUIFormManager_ShowRoleSkill();
  EXPECT_EQ(CallsOf(WireBytes().header(3, 66).u16(HandlerTables::kFamilySkill)),
            Lines{"call RoleSkill::UpdataSkill obj"});
  EXPECT_EQ(LearnedIds(), std::vector<uint16_t>{HandlerTables::kSwitch4Skill});
}

TEST_F(PlayerSkillHandlerTest, TheSwitchAnswerShowsTheLineOfTheSkillsSwitchKind) {
  // Just this one skill is learned, with its switch on. The family skill in the first case is not
  // in the player's list, yet its answer must still show a line and set its flag.
  Send(SkillAdd(HandlerTables::kSwitch4Skill, 1));
  struct Case {
    uint16_t skill;
    uint8_t on;
    Lines expected;
  };
  const std::string colours = " 4294967295 4291887368";
  // The second number picks the opening or closing word in front of the skill's name. A skill with
  // no switch kind and the id 999 both end without a line.
  const Case cases[] = {
      {HandlerTables::kFamilySkill, 1, {"call Tools::AddTempSystemInfo \"" + Utf8("开启攻心斩") + "\"" + colours}},
      {HandlerTables::kSwitch4Skill, 0, {"call Tools::AddTempSystemInfo \"" + Utf8("关闭月弧弯刀") + "\"" + colours}},
      {HandlerTables::kLoneSkill, 1, {}},
      {999, 1, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CallsOf(WireBytes().header(3, 68).u16(c.skill).u8(c.on)), c.expected) << c.skill;
  // The answer of 0 in the second case reached both the learned skill's switch word, which started
  // at 1, and the flag of kind 4.
  EXPECT_EQ(self->GetSkillList()->front().switchWord, 0);
  EXPECT_EQ(self->GetSwitchFlag(4), 0);
  EXPECT_EQ(self->GetSwitchFlag(2), 1);
}

TEST_F(PlayerSkillHandlerTest, WithoutTheSkillTableNothingIsLearned) {
  // Without its table the skill cannot be looked up, so the add stops before event 5 and before
  // anything enters the list.
  CDBManager::Instance()->UnloadTables();
  EXPECT_EQ(CallsOf(SkillAdd(HandlerTables::kFamilySkill, 0)), Lines{});
  EXPECT_TRUE(self->GetSkillList()->empty());
}

TEST_F(PlayerSkillHandlerTest, ExtendedAttributesPlayTheMoneySoundOnlyInPlayAndOnAChange) {
  const auto ext = [](uint64_t role, uint16_t index, uint64_t value) {
    return WireBytes().header(3, 28).u64(role).u16(1).u16(index).u64(value);
  };
  // The pointer leads into the live property, so it is taken once and shows the values stored by
  // the loop below.
  const int64_t* stored = self->GetProperty()->GetProp().extAttributes;
  // The last member is the running total of sounds since the test began, not the number for that
  // case.
  struct Case {
    int entering;
    uint64_t role;
    uint16_t index;
    uint64_t value;
    size_t sounds;
  };
  // Index 4 goes from 100 to 150 and gives the first sound, and index 5 gives the second. Index 6
  // is stored without one, index 7 lies outside the table, and role 6 is not the local player, so
  // the total stays at 2.
  const Case cases[] = {
      {1, kSelf, 4, 100, 0},                                           // entering: stored silently
      {0, kSelf, 4, 100, 0},                                           // unchanged
      {0, kSelf, 4, 150, 1}, {0, kSelf, 5, 7, 2}, {0, kSelf, 6, 9, 2}, // not a money index
      {0, kSelf, 7, 9, 2},                                             // beyond the table
      {0, 6, 4, 1, 2},                                                 // another player keeps none
  };
  for (const Case& c : cases) {
    ClientEnvCL::Instance().entering = c.entering;
    Send(ext(c.role, c.index, c.value));
    EXPECT_EQ(self->sounds.size(), c.sounds) << c.index << " " << c.value;
  }
  EXPECT_EQ(stored[4], 150);
  EXPECT_EQ(stored[5], 7);
  EXPECT_EQ(stored[6], 9);
  // Two zeros mean that both sounds were of kind 0 and were played without an item.
  EXPECT_EQ(self->sounds, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(CallsOf(ext(kSelf, 1, 2)), Lines{"call ObserverMgr::NotifyRoleProperty"});
}

TEST_F(PlayerSkillHandlerTest, AQueryShowsAnotherPlayerOrSetsTheLocalPlayersFamilyTitle) {
  // The answer ends with a 16-bit count and two equipment records. These have the same shape, with
  // empty extension text and no custom variables, and differ in id and name.
  const auto query = [](uint64_t id, const std::string& title) {
    return WireBytes()
        .header(3, 121)
        .u64(id)
        .str("name")
        .u8(1)
        .u8(2)
        .u32(33)
        .str("family")
        .str(title)
        .str("x")
        .u16(2)
        .append(WireBytes().u64(1).u16(5).str("a").u64(0).u16(0).u16(1).u32(0).u32(0).u16(0).u8(0).u32(0).u8(0).u16(0))
        .append(WireBytes().u64(2).u16(5).str("b").u64(0).u16(0).u16(1).u32(0).u32(0).u16(0).u8(0).u32(0).u8(0).u16(0));
  };
  EXPECT_EQ(CallsOf(query(8, "t")), (Lines{"call GUIFormManager::ShowOtherRoleEquiment",
                                           "call OtherRoleEquiment::SetPlayerInfo obj 8 \"name\" 33 \"family\" \"t\"",
                                           "call OtherRoleEquiment::SetEquiement obj obj 2"}));
  // With the equipment window closed, a query about oneself changes nothing, not even the title.
  // The same payload takes effect below once the window is open.
  EXPECT_EQ(CallsOf(query(kSelf, "长老")), Lines{});
  EXPECT_EQ(self->GetFamilyTitle(), "");
  windows.GUIFormManager_ShowRoleEquiment();
  EXPECT_EQ(CallsOf(query(kSelf, "长老")), Lines{"call RoleEquiment::NotifyRoleProperty obj"});
  EXPECT_EQ(self->GetFamilyTitle(), "长老");
}

} // namespace
