// The local role's event flags on disk, the values the game reads from the
// scripts, and the magic, screen-flower and event-flag methods of the Lua
// interface, against a real Lua state with the interface installed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Core/Canvas/CoreGlobal.h"
#include "Core/Util/LogicClock.h"
#include "GUI/RecordingCanvas.h"
#include "Game/Lua/Api/InstallLuaInterface.h"
#include "Game/Lua/GameEventFlags.h"
#include "Game/Lua/LuaTestSupport.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "Game/Shell/GameMain.h"
#include "Game/Shell/ScreenEffect.h"
#include "GameBaseLib/Magic/CMagicManagerCL.h"
#include "GameBaseLib/Magic/MagicTestSupport.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/Tick.h"

namespace {

namespace fs = std::filesystem;

// Checks three things that join the game and its scripts: event flags kept in a file for each
// role, numbers, texts and lists that LuaHelp fetches from Lua, and script calls that start magic
// and screen flowers. This struct is the first base of the fixtures that call UI methods, so the
// interface is installed before LuaFixture is constructed. Flag changes are made in memory, marked
// as pending and written by a later save. The magic tests run on a logic clock that moves only
// when they set it.
struct FlagInterfaceFirst {
  FlagInterfaceFirst() { InstallLuaInterface(); }
};

// Saves through the real file, counting them.
int g_flagWrites = 0;
// Writes to the temporary path it is given and reports whether the stream is still good. The count
// lets a test tell one save from many, which the file's contents could not show.
bool CountingFlagWriter(const std::string& temporary, std::span<const uint8_t> bytes) {
  ++g_flagWrites;
  std::ofstream out(Os::ToSystemPath(temporary), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}
// Writes part of the file, then fails: a disk that filled up.
bool FailingFlagWriter(const std::string& temporary, std::span<const uint8_t> bytes) {
  // The five bytes leave a partial temporary behind, so the caller has something to remove after
  // the false result.
  std::ofstream(Os::ToSystemPath(temporary), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 5);
  return false;
}

std::string Bytes(const fs::path& file) { return luatest::ReadFile(file); }

// A scratch user folder; the flags forgotten before and after.
class EventFlags : private FlagInterfaceFirst, public luatest::LuaFixture {
protected:
  void SetUp() override {
    // The folder is deleted first, so files from an earlier run cannot pass for saved flags.
    user_ = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") / "event-flag-user";
    std::error_code ec;
    fs::remove_all(user_, ec);
    // The variable is set before the base set-up and the reset, so whatever they look up under the
    // user folder already leads to the scratch folder. TearDown undoes the steps in reverse order.
    setenv("GAME_USER_DIR", user_.c_str(), 1);
    luatest::LuaFixture::SetUp();
    GameEventFlags::Instance().ResetForTest();
    g_flagWrites = 0;
  }
  void TearDown() override {
    GameEventFlags::Instance().ResetForTest();
    luatest::LuaFixture::TearDown();
    unsetenv("GAME_USER_DIR");
  }
  static GameEventFlags& Flags() { return GameEventFlags::Instance(); }
  fs::path File(const std::string& role) { return Os::ToSystemPath(GameEventFlags::PathFor(role)); }
  // Puts a role's file in place before LoadForRole() reads it; the parent folder has to be created
  // because the stream would not do so.
  void Store(const std::string& role, const std::string& bytes) {
    fs::create_directories(File(role).parent_path());
    std::ofstream(File(role), std::ios::binary) << bytes;
  }
  // Searches the whole user folder, so a flag file under an unexpected role name counts too. With
  // the error code a missing folder gives the end iterator and the count stays 0.
  size_t FlagFiles() {
    size_t n = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(user_, ec); it != fs::recursive_directory_iterator(); ++it)
      n += it->path().filename() == "GameEventFlag.Dat" ? 1 : 0;
    return n;
  }

  fs::path user_;
};

TEST_F(EventFlags, EachFlagIsOneBitOfTheRolesFileAndNumbersOutsideChangeNothing) {
  ASSERT_TRUE(Flags().LoadForRole("Hero"));
  EXPECT_EQ(Bytes(File("Hero")), std::string(128, '\0')); // a new role's file
  struct Case {
    int flag, value, result;
    size_t byte;
    char expected; // the byte afterwards
  } cases[] = {
      {9, 1, 1, 1, 0x02},
      {9, 0, 1, 1, 0x00},
      {1023, 7, 1, 127, char(0x80)},
      {0, -5, 1, 0, 0x01},
      {1024, 1, 0, 127, char(0x80)},
      {-1, 1, 0, 0, 0x01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    const std::string before = Bytes(File("Hero"));
    EXPECT_EQ(Flags().SetFlag(c.flag, c.value), c.result);
    // Only an accepted number leaves a change pending. The save on the next line succeeds in both
    // cases, since having nothing to write is no failure.
    EXPECT_EQ(Flags().HasPendingChange(), c.result == 1);
    EXPECT_TRUE(LuaHelp::SaveGameEventFlags());
    const std::string after = Bytes(File("Hero"));
    ASSERT_EQ(after.size(), 128u);
    EXPECT_EQ(after[c.byte], c.expected);
    if (c.result == 0) {
      EXPECT_EQ(after, before);
    }
  }
  EXPECT_EQ(Bytes(File("Hero")), std::string(1, 0x01) + std::string(126, '\0') + char(0x80));
  // Numbers outside 0 to 1023 read as set, although setting them is refused. 1023 and 0 read 1
  // because the rows above set them.
  for (const int n : {1024, -1, 5000, 1023, 0})
    EXPECT_EQ(LuaHelp::GetGameEventFlag(n), 1) << n;
  EXPECT_EQ(LuaHelp::GetGameEventFlag(9), 0);
}

TEST_F(EventFlags, AShortFileFillsTheFlagsItCoversAndTheNextChangeWritesAllOfThem) {
  Store("Hero", std::string(10, char(0xFF)));
  ASSERT_TRUE(Flags().LoadForRole("Hero"));
  // Ten bytes of 0xFF cover flags 0 to 79; the rest start as 0.
  for (int n = 0; n < 1024; ++n)
    ASSERT_EQ(Flags().GetFlag(n), n < 80 ? 1 : 0) << n;
  EXPECT_EQ(Bytes(File("Hero")).size(), 10u); // reading writes nothing
  Flags().SetFlag(100, 1);
  ASSERT_TRUE(Flags().Save());
  // Flag 100 is bit 4 of byte 12, so 0x10. The file grows to its full size: 10 + 2 + 1 + 115 = 128
  // bytes.
  EXPECT_EQ(Bytes(File("Hero")), std::string(10, char(0xFF)) + std::string(2, '\0') + '\x10' + std::string(115, '\0'));

  // A longer file gives its first 128 bytes.
  Store("Long", std::string(128, '\x01') + std::string(40, char(0xFF)));
  ASSERT_TRUE(Flags().LoadForRole("Long"));
  EXPECT_EQ(Flags().Bytes(), (std::array<uint8_t, 128>{} = [] {
              std::array<uint8_t, 128> a{};
              a.fill(1);
              return a;
            }()));
}

TEST_F(EventFlags, WithoutARoleTheFlagsLiveInMemoryOnly) {
  // Something is set beforehand, so the empty array below shows that loading without a role clears
  // the flags even though it returns false.
  Flags().Set(4, 0xFF);
  EXPECT_FALSE(Flags().LoadForRole(""));
  EXPECT_EQ(Flags().Bytes(), (std::array<uint8_t, 128>{}));
  EXPECT_EQ(Flags().SetFlag(3, 1), 1);
  EXPECT_EQ(Flags().GetFlag(3), 1);
  // The save fails for want of a role and also drops the pending mark, unlike a failed write for a
  // named role, which keeps it.
  EXPECT_FALSE(LuaHelp::SaveGameEventFlags());
  EXPECT_FALSE(Flags().HasPendingChange()); // nothing is tried again each frame
  EXPECT_EQ(FlagFiles(), 0u);
}

TEST_F(EventFlags, AnExistingFileThatCannotBeReadStaysAsItIs) {
  // A folder under the file's name cannot be read as a file.
  fs::create_directories(File("Hero"));
  std::ofstream(File("Hero") / "inside", std::ios::binary) << "kept";
  EXPECT_FALSE(Flags().LoadForRole("Hero"));
  // The flag can still be set in memory after the failed load. The save that follows must not
  // replace what it could not read, so the test looks at the disk and not at the save's result.
  EXPECT_EQ(Flags().SetFlag(9, 1), 1);
  LuaHelp::SaveGameEventFlags();
  ASSERT_TRUE(fs::is_directory(File("Hero")));
  EXPECT_EQ(Bytes(File("Hero") / "inside"), "kept");
}

TEST_F(EventFlags, AFailedWriteLeavesTheOldFileWholeAndTheChangePending) {
  Store("Hero", std::string(128, '\x55'));
  ASSERT_TRUE(Flags().LoadForRole("Hero"));
  Flags().SetWriterForTest(&FailingFlagWriter);
  Flags().SetFlag(1, 1);
  EXPECT_FALSE(LuaHelp::SaveGameEventFlags());
  EXPECT_EQ(Bytes(File("Hero")), std::string(128, '\x55'));
  // The role's folder may hold only the flag file itself; a second entry would be the partial
  // temporary.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(File("Hero").parent_path()))
    ++entries;
  EXPECT_EQ(entries, 1u); // no temporary left beside it
  EXPECT_TRUE(Flags().HasPendingChange());
  // A null writer brings the normal one back. The next save succeeds without another SetFlag()
  // because the change was still pending.
  Flags().SetWriterForTest(nullptr);
  EXPECT_TRUE(LuaHelp::SaveGameEventFlags());
  // 0x55 has bits 0, 2, 4 and 6 set; flag 1 adds bit 1 and gives 0x57.
  EXPECT_EQ(Bytes(File("Hero")), '\x57' + std::string(127, '\x55'));
}

TEST_F(EventFlags, AHundredSetsInOneFrameAreOneWrite) {
  ASSERT_TRUE(Flags().LoadForRole("Hero"));
  // Set after loading, because loading a new role creates its file and that write is not to be
  // counted.
  Flags().SetWriterForTest(&CountingFlagWriter);
  ASSERT_EQ(Run("for n = 0, 99 do assert(UI:Lua_SetGameEventFlag(n * 10, 1)) end"), "");
  EXPECT_EQ(g_flagWrites, 0);
  // The end of the frame's pass saves: no logic step is due here.
  SetLogicClock(Os::GetTickCount());
  GameMain::GetInstance()->RenderProcess();
  EXPECT_EQ(g_flagWrites, 1);
  // A second frame without a new change must not write again.
  GameMain::GetInstance()->RenderProcess();
  EXPECT_EQ(g_flagWrites, 1);
  const std::string stored = Bytes(File("Hero"));
  ASSERT_EQ(stored.size(), 128u);
  // The loop set flags 0, 10, 20 up to 990, so exactly the multiples of ten may be 1.
  for (int n = 0; n < 1000; ++n)
    ASSERT_EQ((stored[size_t(n / 8)] >> (n % 8)) & 1, n % 10 == 0 ? 1 : 0) << n;
}

TEST_F(EventFlags, LeavingTheWorldAndShuttingDownWriteAPendingChange) {
  ASSERT_TRUE(Flags().LoadForRole("Hero"));
  RDSmartPtr<CPlayerSelfCL> me(NewPooledRole<CPlayerSelfCL>(static_cast<ICanvas*>(nullptr)));
  Flags().SetFlag(9, 1);
  // Leaving the world saves by itself; the test makes no save call of its own here or at the
  // shutdown below.
  me->OnQuiteGame();
  EXPECT_FALSE(Flags().HasPendingChange());
  EXPECT_EQ(Bytes(File("Hero"))[1], 0x02);

  Flags().SetFlag(10, 1);
  GameMain::GetInstance()->Shutdown();
  EXPECT_FALSE(Flags().HasPendingChange());
  // Flag 10 is bit 2 of byte 1, so 0x04 joins the 0x02 already stored.
  EXPECT_EQ(Bytes(File("Hero"))[1], 0x06);
}

TEST_F(EventFlags, EnteringAnotherRoleSavesThePreviousRolesChangeFirst) {
  ASSERT_TRUE(Flags().LoadForRole("Hero"));
  Flags().SetFlag(0, 1);
  // Loading replaces the flags in memory, so the previous role's change has to reach its own file
  // first. The checks below also show that flag 0 does not pass on to the new role.
  ASSERT_TRUE(Flags().LoadForRole("Other"));
  EXPECT_EQ(Bytes(File("Hero"))[0], 0x01);
  EXPECT_EQ(Bytes(File("Other")), std::string(128, '\0'));
  EXPECT_EQ(Flags().GetFlag(0), 0);
}

TEST_F(EventFlags, ScriptsSetAndReadFlagsThroughTheInterface) {
  ASSERT_TRUE(Flags().LoadForRole("Hero"));
  struct Case {
    const char* call;
    const char* result;
    const char* luaRet; // null: not looked at
  } cases[] = {
      {"UI:Lua_SetGameEventFlag(1023, 7)", "true", nullptr},  {"UI:Lua_GetGameEventFlag(1023)", "true", "1"},
      {"UI:Lua_SetGameEventFlag(1023, 0)", "true", nullptr},  {"UI:Lua_GetGameEventFlag(1023)", "true", "0"},
      {"UI:Lua_SetGameEventFlag(1024, 1)", "false", nullptr}, {"UI:Lua_SetGameEventFlag(-1, 1)", "false", nullptr},
      {"UI:Lua_GetGameEventFlag(5000)", "true", "1"},         {"UI:Lua_GetGameEventFlag(-1)", "true", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // The call returns only success; the flag's value arrives in LuaRet, so the call has to run
    // before LuaRet is read. A read outside the range still succeeds and gives 1.
    EXPECT_EQ(Eval(c.call), c.result);
    if (c.luaRet) {
      EXPECT_EQ(Eval("LuaRet"), c.luaRet);
    }
  }
  // A boolean is no flag value.
  EXPECT_NE(Run("UI:Lua_SetGameEventFlag(3, true)"), "");
  EXPECT_EQ(Flags().GetFlag(3), 0);
}

// ---- values read from the scripts ----

class ScriptValues : public luatest::LuaFixture {
protected:
  // Reads the log file anew on each call. It grows during a test, so the tests compare counts from
  // before and after.
  std::string LuaLog() { return luatest::ReadFile(game_.System("Lua_log.txt")); }
};

TEST_F(ScriptValues, NumbersFromTheTuningFunctions) {
  // Each function returns something different to convert: fractions are cut toward zero (12.9
  // gives 12, -7.9 gives -7), while a text, a raised error and 0/0 give 0.
  ASSERT_EQ(Run("function GetEnhanceTransferGold() return 12.9 end\n"
                "function GetEnhanceChangeGold() return 'x' end\n"
                "function GetHorseIdentifyGold() error('no price') end\n"
                "function GetHorseRestoreGold() return -7.9 end\n"
                "function GetEquipmentEnhanceGoldByLevel(l) return 0/0 end\n"
                "function GetXinyunPctAddByItemID(id) seenId = id return 250 end\n"
                "function GetEquipedBaseRefineLevel(own) seenOwn = own return 4 end\n"
                "function GetEquipmentEnhance2StoneByLevel(l) return l * 2 end\n"),
            "");
  // Called only for its effect, so that the output counted below comes from the calls made after
  // it.
  Out();
  EXPECT_EQ(LuaHelp::GetEquipmentIdentifyGold(), 0); // not defined
  EXPECT_EQ(LuaHelp::GetEnhanceTransferGold(), 12);
  EXPECT_EQ(LuaHelp::GetEnhanceChangeGold(), 0);
  // The message belongs to the function returning 'x'. The undefined function called before it
  // gives 0 without this message.
  EXPECT_EQ(luatest::Count(Out(), luatest::U8(u8"函数返回类型不匹配")), 1u);
  EXPECT_EQ(LuaHelp::GetHorseIdentifyGold(), 0);
  EXPECT_EQ(LuaHelp::GetHorseRestoreGold(), -7);
  EXPECT_EQ(LuaHelp::GetEquipmentEnhanceGoldByLevel(3), 0);
  EXPECT_EQ(LuaHelp::GetXinyunPctAddByItemID(-1), 250);
  // The id reaches the script as an unsigned 32-bit number, so -1 arrives as 4294967295.
  EXPECT_EQ(Eval("seenId"), "4294967295");
  EXPECT_EQ(LuaHelp::GetEquipedBaseRefineLevel(false), 4);
  EXPECT_EQ(Eval("seenOwn"), "false");
  EXPECT_EQ(LuaHelp::GetEquipedBaseRefineLevel(true), 4);
  EXPECT_EQ(Eval("seenOwn"), "true");
  EXPECT_EQ(LuaHelp::GetEquipmentEnhance2StoneByLevel(21), 42);
  EXPECT_EQ(lua_gettop(L()), 0); // every call put the stack back
  // Not cached: a changed script counts at the next call.
  ASSERT_EQ(Run("function GetEnhanceTransferGold() return 30 end"), "");
  EXPECT_EQ(LuaHelp::GetEnhanceTransferGold(), 30);
}

TEST_F(ScriptValues, TextsFromTheScripts) {
  EXPECT_EQ(LuaHelp::GetEquipmentEnhanceDesc(), "");
  ASSERT_EQ(Run("function GetEquipmentEnhanceDesc() return '精炼' end\n"
                "function GetEnhanceTypeStrByType(k) if k == 2 then return '敏捷' end return k end"),
            "");
  EXPECT_EQ(LuaHelp::GetEquipmentEnhanceDesc(), "精炼");
  EXPECT_EQ(LuaHelp::GetEnhanceTypeStrByType(2), "敏捷");
  // For 3 the script returns the number itself. It is not turned into the text \"3\" but gives an
  // empty text.
  EXPECT_EQ(LuaHelp::GetEnhanceTypeStrByType(3), "");
}

TEST_F(ScriptValues, RefineLevelsAreTheLengthsOfTheTables) {
  EXPECT_EQ(LuaHelp::GetEquipmentEnhanceLevels(), 0);
  ASSERT_EQ(Run("EquipmentEnhanceParam = {1, 2, 3}\nEquipmentEnhanceParam2 = {{}, {}}"), "");
  // The levels are the number of entries; what an entry holds does not matter, so two empty tables
  // count as 2.
  EXPECT_EQ(LuaHelp::GetEquipmentEnhanceLevels(), 3);
  EXPECT_EQ(LuaHelp::GetEquipmentEnhance2Levels(), 2);
  ASSERT_EQ(Run("EquipmentEnhanceParam = 7"), "");
  // A value that is not a table gives 0, like a missing one, but also leaves an entry in the log.
  EXPECT_EQ(LuaHelp::GetEquipmentEnhanceLevels(), 0);
  EXPECT_NE(LuaLog().find("  Function:LuaHelp::GetEquipmentEnhanceLevels"), std::string::npos);
}

TEST_F(ScriptValues, AttributeKindNames) {
  // The list starts with a value no script supplies, so the rows can tell a list left alone from
  // one that was emptied or filled.
  const LuaHelp::EnhanceTypeList sentinel = {{"kept", 9}};
  struct Case {
    const char* script;
    bool result;
    LuaHelp::EnhanceTypeList list;
    bool errorLine;
  } cases[] = {
      {"EnhanceTypeStr = nil", false, sentinel, false},
      {"EnhanceTypeStr = {}", false, sentinel, false},
      {"EnhanceTypeStr = {{'力量', 1}, {'敏捷', 2.7}}", true, {{"力量", 1}, {"敏捷", 2}}, false},
      {"EnhanceTypeStr = {{'力量', 1}, {5, 1}, {'敏捷', 2}}", true, {{"力量", 1}}, true},
      {"EnhanceTypeStr = {{'力量', 1}, {'敏捷', '2'}}", true, {{"力量", 1}}, true},
      {"EnhanceTypeStr = {setmetatable({}, {__index = function() error('x') end})}", true, {}, true},
      {"EnhanceTypeStr = {{'力量', 1}, 3}", true, {{"力量", 1}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ASSERT_EQ(Run(c.script), "");
    const size_t logBefore = luatest::Count(LuaLog(), "  Function:LuaHelp::GetEnhanceTypeStr");
    LuaHelp::EnhanceTypeList list = sentinel;
    EXPECT_EQ(LuaHelp::GetEnhanceTypeStr(list), c.result);
    EXPECT_EQ(list, c.list);
    EXPECT_EQ(luatest::Count(LuaLog(), "  Function:LuaHelp::GetEnhanceTypeStr") - logBefore, c.errorLine ? 1u : 0u);
  }
  EXPECT_EQ(Eval("1 + 1"), "2"); // the state goes on
}

TEST_F(ScriptValues, WhichAttributeKindsAnItemKindTakes) {
  using Rules = LuaHelp::ItemEnhanceRuleList;
  const Rules sentinel = {{9, {"kept"}}};
  struct Case {
    const char* script;
    bool result;
    Rules list;
    bool errorLine;
  } cases[] = {
      {"ItemCanEnhanceTypes = {}", false, sentinel, false},
      {"ItemCanEnhanceTypes = {{1, {'a', 'b'}}, {3, {'c'}}}", true, {{1, {"a", "b"}}, {3, {"c"}}}, false},
      {"ItemCanEnhanceTypes = {{1, {'a'}}, {2, {}}}", false, {}, false},
      {"ItemCanEnhanceTypes = {{1, {'a'}}, {2}}", false, {}, false},
      {"ItemCanEnhanceTypes = {{1, {'a'}}, {'x', {'b'}}}", true, {{1, {"a"}}}, true},
      {"ItemCanEnhanceTypes = {{1, {'a'}}, {2, {'b', 3}}}", true, {{1, {"a"}}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ASSERT_EQ(Run(c.script), "");
    const size_t logBefore = luatest::Count(LuaLog(), "  Function:LuaHelp::GetItemCanEnhanceTypes");
    Rules list = sentinel;
    EXPECT_EQ(LuaHelp::GetItemCanEnhanceTypes(list), c.result);
    EXPECT_EQ(list, c.list);
    EXPECT_EQ(luatest::Count(LuaLog(), "  Function:LuaHelp::GetItemCanEnhanceTypes") - logBefore,
              c.errorLine ? 1u : 0u);
  }
}

TEST_F(ScriptValues, ItemIdListsFromANamedFunction) {
  // Of these entries only '123' and ' 77' give ids: the number and the table are passed over,
  // 'abc' holds no number, and '0' is not taken as an id.
  ASSERT_EQ(Run("function Marked() return {'123', 5, {}, 'abc', '0', ' 77'} end\n"
                "Windows = {Box = {Marked = function() return {'18446744073709551615'} end}}\n"
                "function NotATable() return '123' end\n"
                "function Fails() error('no list') end"),
            "");
  struct Case {
    const char* function;
    std::vector<uint64_t> ids;
  } cases[] = {
      {"Marked", {77, 123}}, {"Windows.Box.Marked", {18446744073709551615ull}}, {"NotATable", {}}, {"Fails", {}},
      {"Missing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    // The old entry 1 must be gone even when the function is missing or fails. The result is
    // sorted because this test does not rely on its order.
    std::vector<uint64_t> ids = {1};
    LuaHelp::GetGUIDListByLuaFunc(c.function, ids);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(lua_gettop(L()), 0);
  }
}

// ---- magic and screen flowers ----

class MagicFlower : private FlagInterfaceFirst, public luatest::LuaFixture {
protected:
  static constexpr int32_t kDelayed = 10; // waits its self delay

  void SetUp() override {
    luatest::LuaFixture::SetUp();
    SetLogicClock(1000000);
    ScreenEffect::GetInstance()->Clear();
    CoreGlobal::Instance().SetCanvas(&canvas_);
    CMagicTemplateManagerCL::Instance().Clear();
    CMagicTemplateManagerCL::EnsureLoaded(false);
    // The two delays differ, 500 and 0, so a request shows which of them was chosen. It is the
    // only template the test adds; 999 is used later as an unknown id.
    CMagicTemplateManagerCL::Instance().AddTemplate(MakeMagicTemplate({{"m_MagicID", std::to_string(kDelayed)},
                                                                       {"m_MagicName", "delayed"},
                                                                       {"m_AniSpeed", "40"},
                                                                       {"m_LifeCycle", "800"},
                                                                       {"m_SelfTimeDelay", "500"},
                                                                       {"m_NotSelfTimeDelay", "0"}}));
    Magics().Clear();
    GameSence::SetInstance(&scene_);
  }
  void TearDown() override {
    // The canvas and the scene are members and outlive this function only briefly, so the requests
    // that point to them are dropped first and the global pointers are cleared after that.
    Magics().Clear();
    scene_.SetPlayerSelf(nullptr);
    GameSence::SetInstance(nullptr);
    CMagicTemplateManagerCL::Instance().Clear();
    CoreGlobal::Instance().SetCanvas(nullptr);
    ScreenEffect::GetInstance()->Clear();
    luatest::LuaFixture::TearDown();
  }
  static CMagicManagerCL& Magics() { return CMagicManagerCL::GetManager(); }
  static ScreenEffect& Effect() { return *ScreenEffect::GetInstance(); }
  // The logic clock moves on by ms; the effect updates.
  void Later(uint32_t ms) {
    // The clock moves before the update, so the effect sees the whole step at once.
    SetLogicClock(GetLogicClock() + ms);
    Effect().Update(&canvas_);
  }

  RecordingCanvas canvas_{800, 600};
  GameSence scene_;
};

TEST_F(MagicFlower, FlowerTextsStartABurstOrOneFixedPicture) {
  struct Case {
    const char* text;
    const char* result;
    size_t falling, fixed;
  } cases[] = {
      {"", "true", 1, 0},
      {"0", "true", 1, 0},
      {"0#1#2", "true", 1, 0},
      {"1#0#100#200#3000#100", "true", 0, 1},
      {"1#0#x#200#3000#100", "true", 0, 1},
      {"1#0#100#200", "false", 0, 0},
      {"1#0#100#200#3000#100#", "true", 0, 1}, // a separator at the end adds no field
      {"1#0#100#200#3000#100#7", "false", 0, 0},
      {"2", "false", 0, 0},
      {"#", "true", 1, 0}, // one empty field: mode 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Effect().Clear();
    Later(1000); // past the gap between bursts
    EXPECT_EQ(Eval(std::string("UI:Lua_BeginFlower(1078600000, '") + c.text + "')"), c.result);
    size_t falling = 0, fixed = 0;
    // A burst's size varies, so falling particles are only checked for being there, while fixed
    // pictures are counted exactly. DeleteWhenDone() tells the two apart.
    for (ScreenParticle* p : Effect().Active())
      (p->DeleteWhenDone() ? fixed : falling) += 1;
    EXPECT_EQ(fixed, c.fixed);
    EXPECT_EQ(falling > 0 ? 1u : 0u, c.falling);
  }
}

TEST_F(MagicFlower, AFixedPictureStandsWhereAndAsLongAsAsked) {
  // The third and fourth fields are the position and the fifth is the time in milliseconds; an x
  // that is not a number is read as 0.
  for (const auto& [text, x] : {std::pair{"1#0#100#200#3000#100", 100}, std::pair{"1#0#x#200#3000#100", 0}}) {
    SCOPED_TRACE(text);
    Effect().Clear();
    ASSERT_EQ(Eval(std::string("UI:Lua_BeginFlower(1078600000, '") + text + "')"), "true");
    ASSERT_EQ(Effect().Active().size(), 1u);
    EXPECT_EQ(Effect().Active()[0]->X(), x);
    EXPECT_EQ(Effect().Active()[0]->Y(), 200);
    // The picture still stands at 2999 ms and is gone at exactly 3000.
    Later(2999);
    EXPECT_EQ(Effect().ActiveCount(), 1u);
    Later(1);
    EXPECT_EQ(Effect().ActiveCount(), 0u);
  }
}

TEST_F(MagicFlower, TwoBurstsCloseTogetherAddParticlesOnce) {
  Later(1000);
  EXPECT_EQ(Eval("UI:Lua_BeginFlower(1078600000, '')"), "true");
  const size_t first = Effect().ActiveCount();
  EXPECT_GE(first, 1u);
  EXPECT_LE(first, 5u);
  // The clock is set without an update, so no particle can end in between. The second call still
  // returns true although it adds nothing.
  SetLogicClock(GetLogicClock() + 100);
  EXPECT_EQ(Eval("UI:Lua_BeginFlower(1078600000, '0')"), "true");
  EXPECT_EQ(Effect().ActiveCount(), first);
}

TEST_F(MagicFlower, MagicAtAPointIsRequestedAsTheLocalPlayersOwn) {
  struct Case {
    int life;
    int32_t requestedLife;
  } cases[] = {{0, 0}, {5000, 5000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.life);
    // Cleared for each case, so that the one waiting request below comes from the call under test.
    Magics().Clear();
    ASSERT_EQ(
        Eval("UI:Lua_AddMagicToPoint(" + std::to_string(kDelayed) + ", 10, 20, 0, " + std::to_string(c.life) + ")"),
        "true");
    // The magic waits 500 ms and the clock stands still, so its request can be examined before the
    // magic starts.
    ASSERT_EQ(Magics().GetDelayedMagics().size(), 1u);
    const MagicRequest& request = Magics().GetDelayedMagics().front();
    EXPECT_EQ(request.m_MagicID, kDelayed);
    EXPECT_EQ(request.m_Canvas, &canvas_);
    ASSERT_FALSE(request.m_Points.empty());
    EXPECT_EQ(request.m_Points[0], (Point{10, 20}));
    EXPECT_EQ(request.m_AniSpeed, 0); // the template's
    EXPECT_EQ(request.m_LifeCycle, c.requestedLife);
    EXPECT_TRUE(request.m_IsSelf);
    EXPECT_EQ(request.m_Delay, 500); // the self delay, not the other's 0
    // LuaRet gives the script the group number of the request it has just made.
    EXPECT_EQ(Eval("LuaRet"), std::to_string(request.m_GroupID));
  }
  // An unknown template makes nothing: 0.
  EXPECT_EQ(Eval("UI:Lua_AddMagicToPoint(999, 10, 20, 0, 0)"), "true");
  EXPECT_EQ(Eval("LuaRet"), "0");
  // Removal: where the magic is, and where none is, both true.
  EXPECT_EQ(Eval("UI:Lua_DelMagicFromPoint(" + std::to_string(kDelayed) + ", 10, 20)"), "true");
  EXPECT_TRUE(Magics().GetDelayedMagics().empty());
  EXPECT_EQ(Eval("UI:Lua_DelMagicFromPoint(" + std::to_string(kDelayed) + ", 10, 20)"), "true");
}

TEST_F(MagicFlower, MagicOnARoleNeedsARoleOfThatId) {
  // The local player with id 7 is the only role these tests put into the scene, so 8 names nobody.
  RDSmartPtr<CPlayerSelf> me(scene_.NewPlayerSelf());
  me->SetID(7);
  scene_.SetPlayerSelf(me.get());
  ASSERT_EQ(Run("LuaRet = 'kept'"), "");
  for (const char* id : {"8", "abc", "", "0"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Eval(std::string("UI:Lua_AddMagicToRole(10, '") + id + "', 0, 0)"), "false");
    EXPECT_EQ(Eval(std::string("UI:Lua_DelMagicFromRole(10, '") + id + "')"), "false");
    EXPECT_EQ(Eval("LuaRet"), "'kept'");
  }
  EXPECT_TRUE(Magics().GetDelayedMagics().empty());
  ASSERT_EQ(Eval("UI:Lua_AddMagicToRole(10, '7', 0, 0)"), "true");
  ASSERT_EQ(Magics().GetDelayedMagics().size(), 1u);
  const MagicRequest& request = Magics().GetDelayedMagics().front();
  ASSERT_FALSE(request.m_Roles.empty());
  // The request holds the role through a base class, so the player pointer is converted before the
  // two are compared.
  EXPECT_EQ(request.m_Roles[0].get(), static_cast<AttacAbleObject*>(me.get()));
  EXPECT_TRUE(request.m_IsSelf);
  EXPECT_EQ(Eval("LuaRet"), std::to_string(request.m_GroupID));
  // The removal takes the request out of the list, so the reference to it must not be used after
  // this call.
  EXPECT_EQ(Eval("UI:Lua_DelMagicFromRole(10, '7')"), "true");
  EXPECT_TRUE(Magics().GetDelayedMagics().empty());
}

TEST_F(MagicFlower, WithoutACanvasTheMagicMethodsRefuse) {
  CoreGlobal::Instance().SetCanvas(nullptr);
  ASSERT_EQ(Run("LuaRet = 'kept'"), "");
  for (const char* call : {"UI:Lua_AddMagicToPoint(10, 1, 2, 0, 0)", "UI:Lua_AddMagicToRole(10, '7', 0, 0)",
                           "UI:Lua_DelMagicFromPoint(10, 1, 2)", "UI:Lua_DelMagicFromRole(10, '7')"}) {
    SCOPED_TRACE(call);
    // With a canvas, removing from a point returns true even when no magic is there, so this false
    // comes from the missing canvas.
    EXPECT_EQ(Eval(call), "false");
  }
  EXPECT_EQ(Eval("LuaRet"), "'kept'");
  EXPECT_TRUE(Magics().GetDelayedMagics().empty());
}

} // namespace
