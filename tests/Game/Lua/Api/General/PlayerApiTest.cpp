// The player family of the Lua interface: property record fields, the
// attribute arrays, roles by id, the inspected player, team members, the
// bag lists and the learned skills.
#include "GeneralFixture.h"

namespace {

using luageneral::GeneralFixture;
using luageneral::kMonsterId;
using luageneral::kOtherId;
using luageneral::kSelfId;

// Each test writes plain values into the records behind the interface, then runs one Lua call as
// text. Call() answers with the method's return value followed by what LuaRet holds afterwards, so
// "true 5" is a success with 5. Mark() puts 'kept' into LuaRet, and "false \"kept\"" therefore
// shows a refusal that wrote nothing.
class PlayerApi : public GeneralFixture {
protected:
  void SetUp() override {
    GeneralFixture::SetUp();
    Populate();
  }
};

TEST_F(PlayerApi, BaseFieldsByType) {
  SRoleProp& prop = Prop(me.get());
  // The longest name the 32-byte field takes: 31 letters and the terminator at index 31.
  std::memset(prop.name, 'n', 31);
  prop.name[31] = '\0';
  std::strcpy(prop.familyName, "Clan");
  std::strcpy(prop.familyTitle, "Elder");
  // memcpy, because strcpy would stop at the inner zero. The 10 bytes are "rel", a zero and
  // "hidden"; type 21 must end at the zero and answer "rel".
  std::memcpy(prop.relationText, "rel\0hidden", 10);
  // Types 2 and 3 have no field of their own: they read attributes[181] and attributes[1].
  prop.attributes[181] = 2;
  prop.attributes[1] = 3;
  prop.bodyLook = 10;
  prop.weaponItemId = 12;
  // Above 2147483647, so a signed 32-bit read would turn type 15 into -294967296.
  prop.appearValue12 = 4000000000u;
  prop.headPortrait = 17;
  prop.portraitWord = -18;
  // Type 0 answers as text, since a double holds integers exactly only up to 2^53 and would round
  // this one. The lookup by id does not go by this field: '1' still finds the local player below.
  prop.roleId = 0xFFFFFFFFFFFFFFFFull;
  struct Case {
    int type;
    std::string result;
  };
  const Case cases[] = {
      {0, "true \"18446744073709551615\""},
      {1, "true \"" + std::string(31, 'n') + "\""},
      {2, "true 2"},
      {3, "true 3"},
      {10, "true 10"},
      {12, "true 12"},
      {15, "true 4000000000"},
      {17, "true 17"},
      {18, "true -18"},
      {19, "true \"Clan\""},
      {20, "true \"Elder\""},
      {21, "true \"rel\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Call("UI:Lua_GetPlayerSelfPropBase(" + std::to_string(c.type) + ")"), c.result) << c.type;
  // 22 is the first number after the last known type. Mark() is needed because the loop above left
  // an answer in LuaRet.
  for (int type : {22, -1, 0x7FFFFFFF}) {
    Mark();
    EXPECT_EQ(Call("UI:Lua_GetPlayerSelfPropBase(" + std::to_string(type) + ")"), "false \"kept\"") << type;
  }
  // The own id by id answers as the local player; the monster from its own
  // record; a role that left, nothing.
  EXPECT_EQ(Call("UI:Lua_GetPlayerPropBase('1', 19)"), "true \"Clan\"");
  Prop(Role(kMonsterId)).attributes[0] = 33;
  EXPECT_EQ(Call("UI:Lua_GetPlayerProperty32('" + std::to_string(kMonsterId) + "', 0)"), "true 33");
  EXPECT_EQ(Call("UI:Lua_GetPlayerPropBase('2', 1)"), "true \"B\"");
  scene.RemovePlayer(kOtherId);
  Mark();
  EXPECT_EQ(Call("UI:Lua_GetPlayerPropBase('2', 1)"), "false \"kept\"");
  EXPECT_EQ(Call("UI:Lua_GetPlayerProperty32('2', 0)"), "false \"kept\"");
  EXPECT_EQ(Call("UI:Lua_GetPlayerProperty64('x', 0)"), "false \"kept\"");
  // No local player: every own getter refuses.
  scene.SetPlayerSelf(nullptr);
  // No new Mark() is needed: the refusals above left 'kept' in place, and these must do so too.
  EXPECT_EQ(Call("UI:Lua_GetPlayerSelfPropBase(1)"), "false \"kept\"");
  EXPECT_EQ(Call("UI:Lua_GetPlayerSelfProperty32(0)"), "false \"kept\"");
  EXPECT_EQ(Call("UI:Lua_GetPlayerSelfProperty64(0)"), "false \"kept\"");
}

TEST_F(PlayerApi, PositionTypesRefreshBothFieldsFromTheWalk) {
  RoleMoveTrack* track = me->GetMoveTrack();
  track->SetPixelPos(100, 100);
  track->AddGridPoint(100, 100);
  track->AddGridPoint(400, 100);
  track->AddGridPoint(400, 400);
  // Runs once the whole path is laid: right from (100, 100) to (400, 100), then down to (400,
  // 400).
  track->ComputeDurations(false);
  // One step moves the test tick, the logic clock and the frame counter together, so the next
  // GetCurPos sees both a later time and a new frame.
  const auto frame = [](uint32_t ms) {
    luageneral::g_generalTick += ms;
    SetLogicClock(luageneral::g_generalTick);
    IncrementLogicFrame();
  };
  frame(17);
  float x = 0, y = 0;
  track->GetCurPos(x, y); // starts the walk's clock
  frame(300);
  track->GetCurPos(x, y);
  const std::string answer = Call("UI:Lua_GetPlayerSelfPropBase(5)");
  EXPECT_EQ(answer, "true " + std::to_string(int(x)));
  EXPECT_GT(int(x), 100) << "on its way";
  frame(600);
  track->GetCurPos(x, y);
  // Type 6 asks for y alone, yet x must be refreshed as well. x has changed since the type 5 call,
  // so a positionX left over from that call would fail the check below.
  EXPECT_EQ(Call("UI:Lua_GetPlayerSelfPropBase(6)"), "true " + std::to_string(int(y)));
  EXPECT_EQ(Prop(me.get()).positionX, uint16_t(int(x)));
  EXPECT_EQ(Prop(me.get()).positionY, uint16_t(int(y)));
  EXPECT_NE(answer, "true " + std::to_string(int(x))) << "the walk moved on";
}

TEST_F(PlayerApi, AttributeArrays) {
  SRoleProp& prop = Prop(me.get());
  prop.attributes[209] = 5;
  // All bits set reads as -1 in the 32-bit array, which answers signed numbers. The same pattern
  // in the 64-bit array answers unsigned text, 18446744073709551615.
  prop.attributes[3] = int32_t(0xFFFFFFFFu);
  prop.extAttributes[4] = 1234567890123;
  prop.extAttributes[6] = -1;
  EXPECT_EQ(Call("UI:Lua_GetPlayerSelfProperty32(209)"), "true 5");
  EXPECT_EQ(Call("UI:Lua_GetPlayerSelfProperty32(3)"), "true -1");
  EXPECT_EQ(Call("UI:Lua_GetPlayerSelfProperty64(4)"), "true \"1234567890123\"");
  EXPECT_EQ(Call("UI:Lua_GetPlayerSelfProperty64(6)"), "true \"18446744073709551615\"");
  EXPECT_EQ(Call("UI:Lua_GetPlayerProperty64('1', 4)"), "true \"1234567890123\"");
  // The first index past each end: 0 to 209 are valid in the 32-bit array, 0 to 6 in the 64-bit
  // one.
  for (const char* call : {"UI:Lua_GetPlayerSelfProperty32(210)", "UI:Lua_GetPlayerSelfProperty32(-1)",
                           "UI:Lua_GetPlayerSelfProperty64(7)", "UI:Lua_GetPlayerSelfProperty64(-1)",
                           "UI:Lua_GetPlayerProperty32('1', 210)"}) {
    Mark();
    EXPECT_EQ(Call(call), "false \"kept\"") << call;
  }
}

TEST_F(PlayerApi, TheInspectedPlayerAndTeamMembers) {
  windows.inspected = 77;
  Mark();
  EXPECT_EQ(Call("UI:Lua_GetViewEquipTarPlayerGUID()"), "false \"kept\"") << "the window is closed";
  windows.SetEveryWindowOpen(true);
  EXPECT_EQ(Call("UI:Lua_GetViewEquipTarPlayerGUID()"), "true \"77\"");
  // The window stays open here, so the refusal comes from the id: 0 means nobody is inspected.
  windows.inspected = 0;
  Mark();
  EXPECT_EQ(Call("UI:Lua_GetViewEquipTarPlayerGUID()"), "false \"kept\"");

  TeamMemberRecord member;
  member.id = 9;
  member.name = "Mate";
  member.face = 12;
  // Type 2 answers a boolean, so any nonzero flag would do; 3 shows that the number itself is not
  // handed out.
  member.flag = 3;
  member.level = 45;
  member.job = 2;
  member.sex = 1;
  member.value = 0xFFFFFFFFFFFFFFFFull;
  member.mapName = "Town";
  state.members[9] = member;
  // The position in this array is the type number passed to the call, so the order matters.
  const char* const expected[] = {
      "true \"Mate\"", "true 12", "true true", "true 45", "true 2", "true 1", "true \"18446744073709551615\"",
      "true \"Town\""};
  for (int type = 0; type < 8; ++type)
    EXPECT_EQ(Call("UI:Lua_GetTeamPropByPlayerGUID('9', " + std::to_string(type) + ")"), expected[type]) << type;
  Mark();
  EXPECT_EQ(Call("UI:Lua_GetTeamPropByPlayerGUID('9', 8)"), "false \"kept\"");
  EXPECT_EQ(Call("UI:Lua_GetTeamPropByPlayerGUID('9', -1)"), "false \"kept\"");
  EXPECT_EQ(Call("UI:Lua_GetTeamPropByPlayerGUID('10', 0)"), "false \"kept\"");
}

TEST_F(PlayerApi, BagListsAndLearnedSkills) {
  ASSERT_EQ(Run("LuaRet = 'old'"), "");
  EXPECT_EQ(Call("UI:Lua_GetPackageItemGUIDataList()"), "false {}") << "an empty table replaces the old value";
  ASSERT_EQ(Run("LuaRet = 'old'"), "");
  EXPECT_EQ(Call("UI:Lua_GetPackageItemGUIDList()"), "false {}");
  // Filled in reverse on purpose: the lists must follow page and cell, putting page 0 cell 3
  // before page 2 cell 0. The ids lie above 32 bits, so a cut to 32 bits would make both of them
  // 1.
  Slot(2, 0).ItemGUID = 0x500000001ull;
  Slot(0, 3).ItemGUID = 0x400000001ull;
  const std::string handles =
      "true {" + std::to_string(Slot(0, 3).GetHandle()) + "," + std::to_string(Slot(2, 0).GetHandle()) + "}";
  EXPECT_EQ(Call("UI:Lua_GetPackageItemGUIDataList()"), handles);
  // LuaRet[2] is read as the argument before the call replaces LuaRet with its own answer, the
  // item id checked next.
  EXPECT_EQ(Eval("UI:Lua_GetItemGUIDataPropByType(LuaRet[2], 0)"), "true") << "the handle names the slot";
  EXPECT_EQ(Eval("LuaRet"), "'21474836481'");
  EXPECT_EQ(Call("UI:Lua_GetPackageItemGUIDList()"), "true {\"17179869185\",\"21474836481\"}");

  // Knowing no skill is still a success with an empty table, while an empty bag answers false with
  // one.
  EXPECT_EQ(Call("UI:Lua_GetPlayerSelfSkillList()"), "true {}");
  LearnedSkill first;
  first.skillId = 3;
  first.proficiency = 250;
  LearnedSkill second;
  second.skillId = 1;
  second.proficiency = 7;
  // The table is keyed by skill id, not by position: a plain list would put 250 at LuaRet[1],
  // where 7 is expected.
  me->GetSkillList()->push_back(first);
  me->GetSkillList()->push_back(second);
  ASSERT_EQ(Eval("UI:Lua_GetPlayerSelfSkillList()"), "true");
  EXPECT_EQ(Eval("LuaRet[3]"), "250");
  EXPECT_EQ(Eval("LuaRet[1]"), "7");

  // The two lists part ways without a local player: the skill list leaves LuaRet alone, the bag
  // list still replaces it with an empty table, although both slots remain filled.
  scene.SetPlayerSelf(nullptr);
  Mark();
  EXPECT_EQ(Call("UI:Lua_GetPlayerSelfSkillList()"), "false \"kept\"");
  EXPECT_EQ(Call("UI:Lua_GetPackageItemGUIDataList()"), "false {}");
}

} // namespace
