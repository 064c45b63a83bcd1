// The game server's entry, exit, kick and map handlers on the scene's game
// folder: what each leaves in the scene, the client environment, the
// seams' calls and the script events.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Core/Canvas/CoreGlobal.h"
#include "Core/Env/ClientEnvCL.h"
#include "Game/GameToServer/GameSence2Server.h"
#include "Game/GameToServer/RoleNameMap.h"
#include "Game/Lua/GameEventFlags.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Seams/SeamCall.h"
#include "GameBaseLib/Scene/SceneTestSupport.h"
#include "Platform/Os/SystemPath.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

namespace fs = std::filesystem;

// The local player an entry makes: its loads of the protection settings
// counted.
class ProtectCountingSelf : public CPlayerSelf {
public:
  using CPlayerSelf::CPlayerSelf;
  // Overrides the load and only counts it. The base version is never called, so the count is the
  // sole effect.
  void LoadProtectSettingData() override { ++loads; }
  int loads = 0;
};

// Swaps the scene's player factory, so the player that the entry handler creates is a counting one
// the test can recognise by its class.
class ProtectCountingScene : public TestScene {
public:
  // The canvas is read at the moment of the call, so CoreGlobal must already have one. SetUp
  // provides it before a test sends an entry.
  CPlayerSelf* NewPlayerSelf() override {
    return NewPooledRole<ProtectCountingSelf>(CoreGlobal::Instance().GetCanvas());
  }
};

// Records script events and seam calls as text lines, so a test can compare both content and
// order. Each test gets its own handlers object, which means map entry state starts fresh.
class EntryHandlerTest : public SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    CoreGlobal::Instance().SetCanvas(&canvas);
    // The folder name is the same on each run, so it is emptied first. A flag file left by an
    // earlier run would otherwise be read or found by AnyFlagFile.
    user_ = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "entry-handler-user";
    std::error_code ec;
    fs::remove_all(user_, ec);
    // Set before the client environment is reset and its override folders are initialised.
    // TearDown keeps the same order after unsetting the variable.
    setenv("GAME_USER_DIR", user_.c_str(), 1);
    ClientEnvCL::ResetForTest();
    ClientEnvCL::Instance().InitOverrideDirs();
    RoleNameMap::Instance().Clear();
    // The script host the events go to.
    LuaScriptManager::ResetForTest();
    LuaScriptManager::GetInstance()->Init();
    // Builds one line per event: the number, then each value after a space, text as it is and
    // anything else as a signed 32-bit number. Event 4 with "town", 0 and 0 becomes "4 town 0 0";
    // an event without values is just "2".
    SetLuaEventObserver([this](int event, const LuaEventValue* values, int count) {
      std::string line = std::to_string(event);
      for (int i = 0; i < count; ++i)
        line += values[i].kind() == LuaEventValue::Kind::Text ? " " + std::string(values[i].text())
                                                              : " " + std::to_string(int32_t(values[i].bits()));
      events.push_back(line);
    });
    // Quiet calls are dropped here, so the exact list comparisons see only the others.
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        calls.push_back(line);
    });
  }
  // Both hooks capture this fixture, so they are removed first and the later steps cannot add to
  // its vectors. The player is dropped while the canvas is still set, and the base class is torn
  // down last.
  void TearDown() override {
    SetSeamCallSink(nullptr);
    SetLuaEventObserver(nullptr);
    LuaScriptManager::ResetForTest();
    scene->SetPlayerSelf(nullptr);
    // The settings sit in a singleton that outlives the fixture, so they are released here to keep
    // one test's settings out of the next.
    CGameSettingMgr::Instance()->ReleaseBattleSetting();
    CGameSettingMgr::Instance()->ReleaseProtectSetting();
    unsetenv("GAME_USER_DIR");
    ClientEnvCL::ResetForTest();
    ClientEnvCL::Instance().InitOverrideDirs();
    CoreGlobal::Instance().SetCanvas(nullptr);
    SceneTest::TearDown();
  }
  // The defaults describe a successful first entry: a mark of 1 makes it a reentry, and a nonzero
  // result makes it a failure. The rest, including the text, stays zero.
  static CClientGS::EnterGSAck Entry(uint64_t roleId, uint8_t mark = 0, uint32_t result = 0) {
    CClientGS::EnterGSAck ack{};
    ack.reentryFlag = mark;
    ack.roleId = roleId;
    ack.result = result;
    return ack;
  }
  // The key is copied without a length check, so it must fit mapKey together with its terminator.
  static CClientGS::EnterMapNtf MapEntry(const char* key, uint16_t x = 10, uint16_t y = 12) {
    CClientGS::EnterMapNtf ntf{};
    std::strcpy(ntf.mapKey, key);
    ntf.cellX = x;
    ntf.cellY = y;
    return ntf;
  }
  // Counts calls that begin with the given text. Searching backwards from position 0 can match
  // only at the start, so leaving out the arguments counts a call whatever it was given.
  int Count(const std::string& start) const {
    int n = 0;
    for (const std::string& line : calls)
      n += line.rfind(start, 0) == 0 ? 1 : 0;
    return n;
  }
  // Looks through both the user folder and the fixture folder, since a stray file could land in
  // either. With the error code, a root that is missing gives an end iterator instead of an
  // exception.
  bool AnyFlagFile() const {
    std::error_code ec;
    for (const fs::path& root : {user_, fs::path(Os::ToSystemPath(FixtureFolder()))})
      for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it)
        if (it->path().filename() == "GameEventFlag.Dat")
          return true;
    return false;
  }

  fs::path user_;
  GameSence2Server handlers;
  std::vector<std::string> events;
  std::vector<std::string> calls;
};

TEST_F(EntryHandlerTest, TheFirstEntryMakesTheNamedPlayerAndReadsItsFlagsAReentryKeepsIt) {
  RoleNameMap::Instance().Set(7, "Hero");
  const fs::path file = user_ / "extra" / "Config" / "Hero" / "GameEventFlag.Dat";
  fs::create_directories(file.parent_path());
  // One byte per flag, 128 in all. Byte 3 holds 9, which is what Get(3) must return after the
  // entry.
  std::string stored(128, '\0');
  stored[3] = 9;
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // handler reads them.
  std::ofstream(file, std::ios::binary) << stored;

  const auto first = Entry(7);
  handlers.OnRecv_EnterGSAck(&first);
  // Holding the player keeps its address from being reused, so the pointer comparison after the
  // reentry really means the same object.
  RDSmartPtr<CPlayerSelf> self = scene->GetPlayerSelf();
  ASSERT_TRUE(self);
  EXPECT_EQ(self->GetRoleName(), "Hero");
  EXPECT_EQ(scene->GetPlayerSelfID(), 7u);
  EXPECT_EQ(GameEventFlags::Instance().Get(3), 9);
  EXPECT_EQ(events, (std::vector<std::string>{"2"}));
  ClientEnvCL& env = ClientEnvCL::Instance();
  EXPECT_EQ(env.gameServerEntered, 1);
  EXPECT_EQ(env.autoReconnect, 1);

  // Mark 1: the same player, no event; the map and the request are undone.
  env.mapLoaded = 1;
  env.enterRequestPending = 1;
  // Carries role 8 on purpose: the id staying 7 shows that a reentry does not take over the id it
  // is sent.
  const auto again = Entry(8, 1);
  handlers.OnRecv_EnterGSAck(&again);
  EXPECT_EQ(scene->GetPlayerSelf().get(), self.get());
  EXPECT_EQ(scene->GetPlayerSelfID(), 7u);
  EXPECT_EQ(events.size(), 1u);
  EXPECT_EQ(env.mapLoaded, 0);
  EXPECT_EQ(env.enterRequestPending, 0);
}

TEST_F(EntryHandlerTest, EachFirstEntryLoadsTheNewPlayersProtectionSettingsOnce) {
  auto counting = std::make_unique<ProtectCountingScene>();
  // The singleton is switched before the assignment below lets go of the old scene, so it does not
  // point at a destroyed one.
  GameSence::SetInstance(counting.get());
  counting->SetCanvas(&canvas);
  scene = std::move(counting);
  // Returns -1 when there is no counting player, which keeps "no player" apart from "a player that
  // loaded nothing".
  auto loadsOfSelf = [&] {
    auto* self = dynamic_cast<ProtectCountingSelf*>(scene->GetPlayerSelf().get());
    return self ? self->loads : -1;
  };
  const auto failed = Entry(7, 0, 5);
  handlers.OnRecv_EnterGSAck(&failed);
  EXPECT_EQ(loadsOfSelf(), -1);
  const auto first = Entry(7);
  handlers.OnRecv_EnterGSAck(&first);
  EXPECT_EQ(loadsOfSelf(), 1);
  const auto again = Entry(7, 1);
  handlers.OnRecv_EnterGSAck(&again);
  EXPECT_EQ(loadsOfSelf(), 1);
  // A later first entry (another role) makes a new player that loads its own.
  const RDSmartPtr<CPlayerSelf> before = scene->GetPlayerSelf();
  const auto other = Entry(8);
  handlers.OnRecv_EnterGSAck(&other);
  // The old player is still held, so a different address proves a new object. Its counter began at
  // 0; a reused player would show 2 below.
  EXPECT_NE(scene->GetPlayerSelf().get(), before.get());
  EXPECT_EQ(loadsOfSelf(), 1);
}

TEST_F(EntryHandlerTest, ARoleWithoutAUsableNameKeepsZeroFlagsAndWritesNoFile) {
  struct Case {
    const char* name; // in the role list; null: not in it
  };
  // Covers a role missing from the list, both kinds of path separator, and the parent folder name,
  // none of which may become a folder.
  for (const Case& c : {Case{nullptr}, Case{"..\\x"}, Case{"a/b"}, Case{".."}}) {
    SCOPED_TRACE(c.name ? c.name : "(missing)");
    RoleNameMap::Instance().Clear();
    if (c.name)
      RoleNameMap::Instance().Set(9, c.name);
    // Starts with a nonzero flag, so the all-zero result proves that the entry cleared the flags.
    GameEventFlags::Instance().Set(0, 1);
    const auto ack = Entry(9);
    handlers.OnRecv_EnterGSAck(&ack);
    ASSERT_TRUE(scene->GetPlayerSelf());
    // The name itself is kept unchanged even though it is refused as a folder.
    EXPECT_EQ(scene->GetPlayerSelf()->GetRoleName(), c.name ? c.name : "");
    EXPECT_EQ(GameEventFlags::Instance().Bytes(), (std::array<uint8_t, 128>{}));
    EXPECT_FALSE(AnyFlagFile());
  }
}

TEST_F(EntryHandlerTest, AFailedEntryDisconnectsWithTheServersTextCutAtACharacter) {
  // 3 + 127 two-byte characters: the line would be 14 + 254 bytes.
  CClientGS::EnterGSAck ack = Entry(7, 0, 5);
  std::string text = "abc";
  // With two-byte characters the strict comparison leaves at least one zero byte from Entry's
  // fill, so the copied text stays terminated.
  while (text.size() + 2 < sizeof ack.text)
    text += "中";
  std::memcpy(ack.text, text.data(), text.size());
  ClientEnvCL::Instance().mapLoaded = 1;
  handlers.OnRecv_EnterGSAck(&ack);
  EXPECT_FALSE(scene->GetPlayerSelf());
  EXPECT_EQ(ClientEnvCL::Instance().mapLoaded, 0);
  EXPECT_EQ(ClientEnvCL::Instance().autoReconnect, 0);
  ASSERT_EQ(boxes.size(), 1u);
  const std::string& shown = boxes[0];
  const std::string head = "进入场景失败:abc";
  ASSERT_LE(shown.size(), 255u);
  // Guards the subtraction below, which is unsigned, and makes sure some of the long text survived
  // the cut.
  ASSERT_GT(shown.size(), head.size());
  EXPECT_EQ(shown.substr(0, head.size()), head);
  // The head ends on a whole character, so what follows must be whole pairs: 238 bytes are 119
  // characters, while 239 would end in half of one.
  EXPECT_EQ((shown.size() - head.size()) % 2, 0u) << "cut inside a character";
  EXPECT_EQ(Count("call MessageBoxCL::SetBoxType obj 2"), 1);
  EXPECT_TRUE(events.empty());
}

TEST_F(EntryHandlerTest, LeavingToTheRoleListOnlyOnSuccess) {
  struct Case {
    uint8_t kind;
    uint32_t result;
    bool leaves;
  };
  // Only kind 2 with result 0 leaves. The first case has the wrong kind and the second has the
  // right kind but a failure.
  for (const Case& c : {Case{1, 0, false}, Case{2, 3, false}, Case{2, 0, true}}) {
    SCOPED_TRACE(int(c.kind) * 10 + int(c.result));
    calls.clear();
    ClientEnvCL::Instance().inGame = 1;
    ClientEnvCL::Instance().gameServerEntered = 1;
    CClientGS::ExitGSAck ack{};
    ack.exitKind = c.kind;
    ack.result = c.result;
    handlers.OnRecv_ExitGSAck(&ack);
    EXPECT_EQ(ClientEnvCL::Instance().inGame, c.leaves ? 0 : 1);
    // Back with the login server: leaving from there is its leave.
    EXPECT_EQ(ClientEnvCL::Instance().gameServerEntered, c.leaves ? 0 : 1);
    // Compares the whole list, so the order counts too: data is cleared and the scene's windows
    // closed before the role list opens.
    if (c.leaves)
      EXPECT_EQ(calls, (std::vector<std::string>{"call ItemGUIDataStore::ClearData", "call GameItemData::ResetData",
                                                 "call GUIFormManager::CloseAllSenceGUI",
                                                 "call GUIFormManager::ShowSelectRole"}));
    else
      EXPECT_TRUE(calls.empty());
  }
}

TEST_F(EntryHandlerTest, MapEntriesClearTheRolesEachTimeAndOpenTheCampaignOnce) {
  ClientEnvCL::Instance().campaignPop = 1;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // The roles are added again in each round because the previous entry removed them; without
    // this the second round would check lists that were already empty.
    AddPlayer(2, 12, 12);
    AddMonster(kMonsterIdBase | 1, 13, 12);
    AddNpc(kNpcIdBase | 1, 14, 12);
    const auto entry = MapEntry("town", 10, 12);
    handlers.OnRecv_EnterMapNtf(&entry);
    EXPECT_TRUE(scene->GetPlayerList().empty());
    EXPECT_TRUE(scene->GetMonsterList().empty());
    EXPECT_TRUE(scene->GetNpcList().empty());
    EXPECT_EQ(scene->GetCurMapName(), "town");
    // Still 1 after the second entry, so this is a flag and not a count.
    EXPECT_EQ(handlers.GetMapEntered(), 1u);
    EXPECT_EQ(handlers.GetEntryCellX(), 10);
    EXPECT_EQ(handlers.GetEntryCellY(), 12);
  }
  EXPECT_EQ(Count("call GUIFormManager::ShowCampaign"), 1);
  EXPECT_EQ(Count("call GameMain::SetFadeIn 1"), 2);
  EXPECT_EQ(Count("call CFamilyDataMgr::RequestFamilyInfo"), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"4 town 0 0", "4 town 0 0"}));
  EXPECT_EQ(ClientEnvCL::Instance().mapLoaded, 1);
  EXPECT_EQ(ClientEnvCL::Instance().campaignShown, 1);
}

// The roles are cleared and the key and cell are kept even though no map loads, and the
// achievement request still goes out.
TEST_F(EntryHandlerTest, AnUnknownMapKeyLoadsNothingAndRaisesNoEvent) {
  AddPlayer(2, 12, 12);
  const auto entry = MapEntry("nowhere", 3, 4);
  handlers.OnRecv_EnterMapNtf(&entry);
  EXPECT_TRUE(scene->GetPlayerList().empty());
  EXPECT_EQ(scene->GetCurMapName(), "");
  EXPECT_EQ(handlers.GetMapKey(), "nowhere");
  EXPECT_EQ(handlers.GetEntryCellX(), 3);
  EXPECT_EQ(ClientEnvCL::Instance().mapLoaded, 0);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Count("call CAchieveDataMgr::RequestAchieveData"), 1);
}

TEST_F(EntryHandlerTest, AKickLeavesTheGameAndShowsTheServersReason) {
  ClientEnvCL::Instance().inGame = 1;
  CClientGS::KickRoleNtf kick{};
  std::strcpy(kick.text, "bye");
  handlers.OnRecv_KickRoleNtf(&kick);
  EXPECT_EQ(ClientEnvCL::Instance().inGame, 0);
  EXPECT_EQ(ClientEnvCL::Instance().autoReconnect, 0);
  EXPECT_EQ(Count("call ItemGUIDataStore::ResetAll 0"), 1);
  EXPECT_EQ(Count("call GUIFormManager::ShowServerSelect"), 1);
  EXPECT_EQ(boxes, (std::vector<std::string>{"bye"}));
  // Unlike a failed entry, which sets box type 2, a kick leaves the box type alone.
  EXPECT_EQ(Count("call MessageBoxCL::SetBoxType"), 0);
}

} // namespace
