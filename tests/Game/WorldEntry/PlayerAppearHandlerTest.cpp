// Players appearing and roles levelling up: the local player's own appear
// (its buffs but 71, each told to the scripts), another player's (every
// buff, nothing told), the default looks of unknown items, the board of a
// stalling player, and who wears and who hears of a level-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Game/GameToServer/GameSence2Server.h"
#include "Game/Lua/CustomVarSet.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "Game/Seams/SeamCall.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "GameBaseLib/Scene/PlayerSelf/PlayerSelfTestSupport.h"
#include "Platform/Os/TextCodec.h"

namespace {

// Feeds hand-built appear and level-up records straight to the message handlers and reads the
// outcome from the scene, the script events and the seam calls. The setup makes a local player
// with id 1, so a record with role id 1 is taken as its own and any other id as another player.
// Events and seam calls are written down as text lines in two lists, which tests clear before the
// step they look at. The own appear empties the scene of others, so tests using both kinds send it
// first.
class PlayerAppearHandlerTest : public PlayerSelfTest {
protected:
  void SetUp() override {
    PlayerSelfTest::SetUp();
    // The script host the events go to.
    LuaScriptManager::ResetForTest();
    LuaScriptManager::GetInstance()->Init();
    // Each event becomes one line: its number, then its values, split by spaces. 64-bit ids are
    // printed whole and other values as signed 32-bit numbers, so event 14 with role id 2 reads
    // "14 2".
    SetLuaEventObserver([this](int event, const LuaEventValue* values, int count) {
      std::string line = std::to_string(event);
      for (int i = 0; i < count; ++i)
        line += " " + (values[i].kind() == LuaEventValue::Kind::Id64 ? std::to_string(values[i].bits())
                                                                     : std::to_string(int32_t(values[i].bits())));
      events.push_back(line);
    });
    // Quiet calls are dropped, so an empty list means only that no loud call was made.
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        calls.push_back(line);
    });
    // The test holds its own reference beside the scene's, so the player can be read after
    // messages have changed the scene. The id is set apart from the player: both are needed before
    // a record with id 1 finds it.
    me = RDSmartPtr<CPlayerSelfCL>(NewPooledRole<CPlayerSelfCL>(static_cast<ICanvas*>(&canvas)));
    scene->SetPlayerSelf(me.get());
    scene->SetPlayerSelfID(1);
  }
  // The sink and the observer capture this fixture, so they are taken off before it goes. The
  // player is released while the base fixture and its canvas still stand.
  void TearDown() override {
    SetSeamCallSink(nullptr);
    SetLuaEventObserver(nullptr);
    LuaScriptManager::ResetForTest();
    me.Reset();
    PlayerSelfTest::TearDown();
  }
  // One record serves both kinds of player; only id, gender and cell differ. Fields not set here
  // stay zero, and tests change single fields on the returned copy.
  static CClientGS::PlayerAppearNtf Appear(uint64_t id, uint8_t gender, uint16_t cellX, uint16_t cellY) {
    CClientGS::PlayerAppearNtf msg{};
    msg.roleId = id;
    std::strcpy(msg.name, ("p" + std::to_string(id)).c_str());
    msg.gender = gender;
    msg.cellX = cellX;
    msg.cellY = cellY;
    msg.direction = 0xFC; // the low three bits: 4
    msg.headLook = 3;
    msg.bodyLook = 60000; // no such item
    msg.runSpeed = 300;
    msg.buffCount = 2;
    msg.buffs[0].buffId = 71;
    msg.buffs[1].buffId = FixtureIds::kRushBuff;
    return msg;
  }

  GameSence2Server handlers;
  RDSmartPtr<CPlayerSelfCL> me;
  std::vector<std::string> events;
  std::vector<std::string> calls;
};

TEST_F(PlayerAppearHandlerTest, TheLocalPlayerShowsEveryBuffBut71AndTellsEachOtherPlayersShowAll) {
  const std::string rush = std::to_string(FixtureIds::kRushBuff);
  struct Case {
    uint64_t id;
    uint8_t gender;
    bool own;
  };
  // The own appear runs first, since it would clear player 2 from the scene and spoil the count at
  // the end.
  for (const Case& c : {Case{1, 1, true}, Case{2, 2, false}}) {
    SCOPED_TRACE(c.id);
    events.clear();
    const auto msg = Appear(c.id, c.gender, 12, 14);
    handlers.OnRecv_PlayerAppearNtf(&msg);
    RDSmartPtr<CPlayer> player = c.own ? scene->GetPlayerSelfAsPlayer() : scene->GetPlayer(c.id);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->HasBuff(71), !c.own);
    EXPECT_TRUE(player->HasBuff(FixtureIds::kRushBuff));
    // Order matters here: the buff's event comes before the appear's. Buff 71 leaves no line for
    // the local player, and another player's buffs leave none at all, though the player does carry
    // them.
    const std::vector<std::string> told =
        c.own ? std::vector<std::string>{"13 " + rush, "14 1"} : std::vector<std::string>{"14 2"};
    EXPECT_EQ(events, told);
    int32_t x = 0, y = 0;
    player->GetMoveTrack()->GetServerCell(x, y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 14);
    EXPECT_EQ(player->GetRoleName(), "p" + std::to_string(c.id));
    // Unknown body items give the gender's default body and shadow; the
    // head look moves by the gender's offset.
    const SRoleProp& prop = player->GetProperty()->GetProp();
    // Gender 2 lies 50 above gender 1 in all three looks. Head look 3 gives 7000 + 3 = 7003 for
    // the first and 7050 + 3 = 7053 for the second, while body look 60000 falls back to 8100 or
    // 8150.
    EXPECT_EQ(prop.bodyLook, c.gender == 1 ? 8100 : 8150);
    EXPECT_EQ(prop.shadowLook, c.gender == 1 ? 8000 : 8050);
    EXPECT_EQ(prop.hairLook, c.gender == 1 ? 7003u : 7053u);
  }
  // The local player is not counted in this list, so only player 2 is there.
  EXPECT_EQ(scene->GetPlayerList().size(), 1u);
}

TEST_F(PlayerAppearHandlerTest, TheOwnAppearClearsTheOthersAndTheEnteringFlagAndAsksForMissingBodies) {
  AddPlayer(2, 14, 14);
  AddMonster(kMonsterIdBase | 1, 15, 14);
  // Raised by hand, so that the zero read below can only come from the handler.
  ClientEnvCL::Instance().entering = 1;
  const auto msg = Appear(1, 1, 12, 14);
  handlers.OnRecv_PlayerAppearNtf(&msg);
  EXPECT_TRUE(scene->GetPlayerList().empty());
  EXPECT_TRUE(scene->GetMonsterList().empty());
  EXPECT_EQ(ClientEnvCL::Instance().entering, 0);
  // Requests are gathered in the order made, whatever part asked for them, so an extra picture
  // request from the setup would break the count too.
  std::vector<uint32_t> asked;
  for (const auto& call : canvas.calls)
    if (call.kind == RecordingCanvas::Kind::Request)
      asked.push_back(call.id);
  ASSERT_EQ(asked.size(), 25u);
  // The default body 8100 stands in front of the id: 810000400 / 100000 = 8100. The last id is
  // 24000 higher, which fits 25 pictures spaced 1000 apart.
  EXPECT_EQ(asked.front(), 810000400u);
  EXPECT_EQ(asked.back(), 810024400u);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "call GUIFormManager::CloseRelifeDialog"), calls.end());
}

TEST_F(PlayerAppearHandlerTest, AStallingPlayersBoardShowsItsMaskedStallName) {
  // The word filter marks what it was given.
  struct MaskingScreens : WindowManagerForm {
    // The brackets show that the title went through the filter: an unfiltered name would read
    // "wares" without them.
    std::string ProhibitWordFilter_MaskChatWords(const std::string& text) override { return "[" + text + "]"; }
  } screens;
  Seams::InstallWindowManager(&screens);
  struct Case {
    uint64_t id;
    uint8_t stallState;
    int32_t shownState;
    const char* title;
  };
  // The local player first: its appear empties the scene of the others.
  for (const Case& c : {Case{1, 2, 1, "[wares]"}, Case{2, 2, 1, "[wares]"}, Case{3, 1, 0, ""}}) {
    SCOPED_TRACE(c.id);
    auto msg = Appear(c.id, 1, uint16_t(10 + c.id), 14);
    msg.stallState = c.stallState;
    std::strcpy(msg.stallName, "wares");
    msg.buffCount = 0; // the rush buff would take the state
    handlers.OnRecv_PlayerAppearNtf(&msg);
    RDSmartPtr<CPlayer> player = c.id == 1 ? scene->GetPlayerSelfAsPlayer() : scene->GetPlayer(c.id);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->GetStallState(), c.shownState);
    EXPECT_EQ(player->GetState() == kStateStall, c.shownState == 1);
    EXPECT_EQ(player->GetStallTitle().GetTitle(), c.title);
  }
  // The form lives on this test's stack, so the seam must let go of it before the test returns.
  Seams::InstallWindowManager(nullptr);
}

TEST_F(PlayerAppearHandlerTest, OnlyTheLocalPlayersLevelUpIsToldAndEveryPlayerWearsIt) {
  const auto own = Appear(1, 1, 12, 14);
  handlers.OnRecv_PlayerAppearNtf(&own);
  const auto other = Appear(2, 1, 14, 14);
  handlers.OnRecv_PlayerAppearNtf(&other);
  RDSmartPtr<CMonster> wolf = AddMonster(kMonsterIdBase | 1, 15, 14);
  // The two appears have told events of their own, which would otherwise mix with those of the
  // level-ups.
  events.clear();
  calls.clear();
  CMagicManagerCL& magics = CMagicManagerCL::Instance();
  magics.Clear();
  // Whether the level-up effect is on the role (taken off by the look).
  auto celebrated = [&](RoleCL* role) {
    return magics.DelMagicFromRole(int32_t(FixtureIds::kLevelUpMagic), RDSmartPtr<AttacAbleObject>(role), true);
  };
  CClientGS::LevelUpNtf up{};
  up.roleId = 2;
  up.newLevel = 8;
  handlers.OnRecv_LevelUpNtf(&up);
  EXPECT_TRUE(celebrated(scene->GetPlayer(2).get()));
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(calls.empty());
  up.roleId = 1;
  handlers.OnRecv_LevelUpNtf(&up);
  EXPECT_TRUE(celebrated(me.get()));
  // Event 1 carries the new level, 8, and not the role id.
  EXPECT_EQ(events, (std::vector<std::string>{"1 8"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"call Tools::AddTempSystemInfo \"" + Os::Utf8FromGbk("恭喜您升级了") +
                                             "\" 4286951762 0"}));
  up.roleId = kMonsterIdBase | 1;
  handlers.OnRecv_LevelUpNtf(&up);
  EXPECT_FALSE(celebrated(wolf.get()));
  // A monster takes the level as its servant word and wears no effect. The event count stays at
  // the one told for the local player.
  EXPECT_EQ(wolf->GetServantWord(), 8);
  EXPECT_EQ(events.size(), 1u);
  magics.Clear();
}

TEST_F(PlayerAppearHandlerTest, AnotherPlayersTextsEndOnACharacterAndItsVariablesReachThePlayer) {
  CustomVarSet vars;
  vars.SetStr("master_name", "Mo");
  vars.SetStr("配偶姓名", "Su");
  vars.SetInt("intimacy", 12);
  vars.SetInt("jyjjc_rongyao", 340);
  vars.SetInt("__vip_level", 3);
  std::vector<uint8_t> blob;
  ASSERT_TRUE(vars.Serialize(blob));
  // The 16 characters of two bytes fill the field to its last byte, so a reader that waits for a
  // NUL would run on into the next field.
  std::string pairs; // two-byte characters filling the 32-byte field, no NUL
  for (int i = 0; i < 16; ++i)
    pairs += "\xD6\xD0";
  // The second round sends no variables under a new id, so it shows the defaults and that nothing
  // lingers from the first.
  for (const bool withVars : {true, false}) {
    SCOPED_TRACE(withVars);
    const uint64_t id = withVars ? 2 : 3;
    auto msg = Appear(id, 1, uint16_t(10 + id), 14);
    msg.weaponLook = 61000; // no such item: no weapon part, the id stays
    std::memcpy(msg.familyName, pairs.data(), sizeof msg.familyName);
    std::memcpy(msg.familyTitle, pairs.data(), sizeof msg.familyTitle);
    if (withVars) {
      // The first two bytes of the serialized form are left out, because the record keeps the
      // length in its own byteCount field.
      msg.customVariables.byteCount = uint16_t(blob.size() - 2);
      std::memcpy(msg.customVariables.bytes, blob.data() + 2, blob.size() - 2);
    }
    handlers.OnRecv_PlayerAppearNtf(&msg);
    RDSmartPtr<CPlayer> player = scene->GetPlayer(id);
    ASSERT_TRUE(player);
    // Of the 32 bytes 30 are kept, which is 15 whole characters. A cut at 31 would leave half a
    // character at the end.
    EXPECT_EQ(player->GetFamilyName(), pairs.substr(0, 30));
    EXPECT_EQ(player->GetFamilyTitle(), pairs.substr(0, 30));
    EXPECT_EQ(player->GetMasterName(), withVars ? "Mo" : "");
    EXPECT_EQ(player->GetSpouseName(), withVars ? "Su" : "");
    // The variables reach the player, not only the message's record.
    EXPECT_EQ(player->GetIntimacy(), withVars ? 12 : 0);
    EXPECT_EQ(player->GetArenaHonor(), withVars ? 340 : 0);
    const SRoleProp& prop = player->GetProperty()->GetProp();
    EXPECT_EQ(prop.vipLevel, withVars ? 3 : 0);
    EXPECT_EQ(prop.weaponItemId, 61000); // picks the weapon's sounds
  }
}

} // namespace
