// The script manager (folders, loads, globals, reloads, the server's call)
// with the luarun tool, and the game events sent to scripts.
#include <cstdlib>

#include "Game/Lua/LuaScriptApi.h"
#include "LuaTestSupport.h"
#include "tests/TestPaths.h"

namespace {

using luatest::Count;
using luatest::HandlerBlocks;
using luatest::U8;

// Runs the script manager against real files in a temporary game folder and checks what the
// scripts left behind through Eval, the captured debugger output and the log files. The tests
// follow a script's way through the manager: finding the file, loading it once or by force,
// reloading the state, and running calls named by the server. The LuaGameEvents tests then fire
// events from C++ and look at LuaParam from the handler OnGameLuaEvent. L() and Script() ask the
// manager each time, because a reload replaces the state behind them.
class ScriptManager : public luatest::LuaFixture {
protected:
  // Game paths keep their backslashes here, the form in which GetScriptFolders lists them;
  // Os::ToSystemPath turns them into paths for the file system.
  std::string Folder(const std::string& rel) { return game_.Path() + rel; }
};
class LuaGameEvents : public luatest::LuaFixture {};

TEST_F(ScriptManager, TheAreaScriptFolderComesBeforeTheProgramFolder) {
  Write("guiscript/x.lua", "who = 'program'");
  Write("extra/7/guiscript/x.lua", "who = 'area'");
  Write("guiscript/only.lua", "only = 'program'");
  // SetUp has already run Init without an area id. The environment is therefore reset and given
  // the id before its folders are set up, and the manager is initialised again last.
  ClientEnvCL::ResetForTest();
  ClientEnvCL::Instance().SetAreaId("7");
  ClientEnvCL::Instance().InitOverrideDirs();
  Manager()->Init();
  const std::vector<std::string> folders = {Folder("\\extra\\7\\guiscript\\"), Folder("\\guiscript\\")};
  EXPECT_EQ(Manager()->GetScriptFolders(), folders);
  EXPECT_TRUE(Manager()->LoadFile("x", false));
  EXPECT_EQ(Eval("who"), "'area'");
  // The area folder has no such file, so the search goes on to the program folder.
  EXPECT_TRUE(Manager()->LoadFile("only", false));
  EXPECT_EQ(Eval("only"), "'program'");
  const std::string path = Eval("package.path");
  // Init has run twice by now, yet each folder may stand in package.path only once.
  EXPECT_EQ(Count(path, Os::ToSystemPath(Folder("\\extra\\7\\guiscript")) + "/?.lua;"), 1u);
  EXPECT_EQ(Count(path, Os::ToSystemPath(Folder("\\guiscript")) + "/?.lua;"), 1u);
}

TEST_F(ScriptManager, WithoutAnAreaFolderTheProgramFolderIsOneEntry) {
  // The list keeps its two places even without an area folder, and both name the program folder.
  // package.path does not repeat it.
  const std::vector<std::string> folders = {Folder("\\guiscript\\"), Folder("\\guiscript\\")};
  EXPECT_EQ(Manager()->GetScriptFolders(), folders);
  EXPECT_EQ(Count(Eval("package.path"), "/guiscript/?.lua;"), 1u);
}

TEST_F(ScriptManager, NamesFindTheirFileWhateverTheCaseAndStayInsideTheFolders) {
  Write("guiscript/Abc.lua", "abc = (abc or 0) + 1");
  Write("guiscript/SubDir/Def.LUA", "def = true");
  // Lies in the game folder, one level above guiscript, so a name that climbs out of the script
  // folder would find it.
  Write("secret.lua", "secret = true");
  struct Case {
    std::string name;
    bool found;
  };
  // The parts of a name are resolved as text, so "nope/../abc.lua" is found although there is no
  // folder nope. A leading backslash means the script folder, not the root of a drive. Names that
  // climb out, carry a drive letter or are empty find nothing.
  const Case cases[] = {
      {"abc.lua", true},         {"ABC.LUA", true},         {"subdir/def.lua", true}, {"SUBDIR\\DEF.lua", true},
      {"nope/../abc.lua", true}, {"\\abc.lua", true},       {"none.lua", false},      {"../secret.lua", false},
      {"..\\secret.lua", false}, {"C:\\secret.lua", false}, {"C:secret.lua", false},  {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(!Manager()->FindScriptFile(c.name).empty(), c.found) << c.name;

  EXPECT_TRUE(Manager()->LoadFile("abc", false));
  EXPECT_FALSE(Manager()->LoadFile("ABC.LUA", false)) << "the same file, already loaded";
  EXPECT_TRUE(Manager()->LoadFile("SubDir/def", false));
  EXPECT_EQ(Eval("def"), "true");
  // Forcing a load skips only the check for an earlier load, not the limits on the name.
  EXPECT_FALSE(Manager()->LoadFile("../secret", true));
  EXPECT_EQ(Eval("secret"), "nil");
}

TEST_F(ScriptManager, APlainLoadRunsAFileOnceAndAForcedLoadRunsItAgain) {
  Write("guiscript/count.lua", "count = (count or 0) + 1");
  // The counter is raised before the error, so it shows how often the file was started even though
  // it never finishes.
  Write("guiscript/bad.lua", "bad = (bad or 0) + 1\nerror('bad script')");
  EXPECT_TRUE(Manager()->LoadFile("count", false));
  // False here means that nothing was run; the name with its extension is the same file as the one
  // without.
  EXPECT_FALSE(Manager()->LoadFile("count.lua", false));
  EXPECT_EQ(Eval("count"), "1");
  EXPECT_TRUE(Manager()->LoadFile("count", true));
  EXPECT_EQ(Eval("count"), "2");

  EXPECT_FALSE(Manager()->LoadFile("bad", false));
  // Out also empties the capture, so the check after the second attempt sees only what that
  // attempt wrote.
  EXPECT_EQ(HandlerBlocks(Out()), 1u);
  EXPECT_FALSE(Manager()->LoadFile("bad", false)) << "a failed file stays recorded";
  EXPECT_EQ(Out(), "") << "and is not run again";
  EXPECT_EQ(Eval("bad"), "1");
  EXPECT_FALSE(Manager()->LoadFile("missing", true));
  // A file that does not exist gives false without any report, even when the load is forced.
  EXPECT_EQ(Out(), "");
  EXPECT_TRUE(Manager()->DoString("viaText = 3"));
  EXPECT_FALSE(Manager()->DoString(""));
  EXPECT_EQ(Eval("viaText"), "3");
}

TEST_F(ScriptManager, ReloadBringsTheGlobalsBackAndForgetsTheLoads) {
  struct Case {
    const char* expression;
    const char* value;
  };
  // The values are written as Eval describes them, with strings in quotes. next(t) == nil is true
  // only for an empty table, so that row covers all four tables at once.
  const Case defaults[] = {
      {"LuaGlobal.test", "'haha test Global'"},
      {"LuaGlobal.test2", "2323"},
      {"LuaGlobal.TeamMemberWindowCols", "2"},
      {"LuaGlobal.TeamMemberWindowRows", "5"},
      {"LuaGlobal.UseClientCommand", "false"},
      {"LuaGlobal.HintDefaultWidth", "161"},
      {"LuaGlobal.HintOrgXOffset", "12"},
      {"LuaGlobal.HintOrgYOffset", "10"},
      {"LuaGlobal.HintMarginX", "2"},
      {"LuaGlobal.HintCmpSameHeight", "false"},
      {"next(LuaRet) == nil and next(LuaErr) == nil and next(LuaParam) == nil and next(LuaArg) == nil", "true"},
      {"type(UI)", "'userdata'"},
      {"close()", "''"},
  };
  Write("guiscript/once.lua", "runs = (runs or 0) + 1");
  ASSERT_TRUE(Manager()->LoadFile("once", false));
  // The comma expression pushes UI first and then yields -1, the index of the value just pushed.
  // The pop that follows takes it off again.
  auto* before = Script::ToObject<CLuaScriptLib>(L(), (lua_getglobal(L(), "UI"), -1));
  lua_pop(L(), 1);
  EXPECT_EQ(before, g_pLuaScriptLib);
  // Changes some of the defaults first, so that finding them afterwards proves the reload set them
  // anew.
  ASSERT_EQ(Run("LuaGlobal.test2 = 1; LuaGlobal.UseClientCommand = true; LuaRet = 5; LuaErr.x = 1"), "");

  EXPECT_TRUE(Manager()->Reload());
  for (const Case& c : defaults)
    EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
  // L() must be called again here, because the reload has put another state in place of the one
  // used above.
  auto* after = Script::ToObject<CLuaScriptLib>(L(), (lua_getglobal(L(), "UI"), -1));
  lua_pop(L(), 1);
  EXPECT_EQ(after, g_pLuaScriptLib) << "UI is the same object";
  EXPECT_EQ(Eval("runs"), "nil");
  EXPECT_TRUE(Manager()->LoadFile("once", false)) << "loads were forgotten";
  EXPECT_EQ(Eval("runs"), "1");
}

TEST_F(ScriptManager, AReloadAskedInsideACallWaitsForTheOutermostCallToEnd) {
  Write("guiscript/once.lua", "");
  Write("guiscript/after.lua", "afterReload = (afterReload or 0) + 1");
  ASSERT_TRUE(Manager()->LoadFile("once", false));
  ASSERT_TRUE(Manager()->LoadFile("after", false));
  // inner goes on after asking for the reload and writes to LuaGlobal, then outer sets a global
  // too. Both must land in the old state without disturbing the new one.
  ASSERT_EQ(Run("function outer() inner() after = 'old state' end\n"
                "function inner() T:Reload() LuaGlobal.test2 = 7 end"),
            "");
  // Kept to finish the call on the old object and to compare it later with the manager's new one.
  Script::CLuaScript* old = Manager()->GetScript();
  const int top = old->BeginCallFunc("outer");
  EXPECT_TRUE(old->EndCallFunc()) << "the running state stays until the call ends";
  // The stack is restored through the old pointer, so the old state must still exist after
  // EndCallFunc has returned.
  lua_settop(old->GetLuaState(), top);
  EXPECT_EQ(probe_.entered, 1);
  EXPECT_NE(Manager()->GetScript(), old);
  EXPECT_EQ(Eval("after"), "nil");
  // The 7 was written to the old state; the new one has its default.
  EXPECT_EQ(Eval("LuaGlobal.test2"), "2323");
  // The file had already run once in the old state. The value 1, not 2, shows a first run in a new
  // state, and that a plain load was enough.
  EXPECT_EQ(Eval("afterReload"), "1") << "what the method asked to do after the reload ran in the new state";
  EXPECT_TRUE(Manager()->LoadFile("once", false)) << "loads were forgotten";
  EXPECT_EQ(Out(), "");

  // The script object itself refuses to replace a state that is running.
  BindProbe(L(), &probe_);
  // The new state had no T until it was bound again above. The rest of the chunk must still find
  // kept after Reopen was refused.
  EXPECT_TRUE(Manager()->DoString("kept = 1 T:Reopen() stillHere = kept"));
  EXPECT_EQ(Eval("stillHere"), "1");
  EXPECT_NE(Out().find("cannot be replaced while it runs"), std::string::npos);

  // Outside any call the reload, and what follows it, happen at once.
  ASSERT_EQ(Run("marker = 1"), "");
  // Called from C++ with no Lua call running, so there is nothing to wait for.
  EXPECT_TRUE(probe_.Reload());
  EXPECT_EQ(Eval("marker"), "nil");
  EXPECT_EQ(Eval("afterReload"), "1");
}

TEST_F(ScriptManager, TheServersCallIsCheckedAndItsArgumentsArePushedAsValues) {
  // Srv.Run is the one function here meant to be callable. The other entries put library
  // functions, the host object and a text into a script's table, and put script functions into
  // string and over print, so the cases can check both where a function comes from and the name it
  // is called by.
  Write("guiscript/srv.lua",
        "loads = (loads or 0) + 1\n"
        "Srv = {Run = function(...) got = table.concat({...}, '|') count = select('#', ...) end,\n"
        "       Rep = string.rep, Stop = collectgarbage, Host = UI, Text = 'text'}\n"
        "string.mine = function() got = 'mine' end\n"
        "print = function() got = 'print' end");
  // The log's lines go to "OALog.txt" until its first error line, to the
  // exception log after it.
  const auto logLines = [] {
    const std::string except = RDLogCL::Instance()->GetExceptLogPath();
    const std::string text =
        luatest::ReadFile(std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "OALog.txt") +
        (except.empty() ? std::string() : luatest::ReadFile(Os::ToSystemPath(except)));
    return Count(text, "Refused a server Lua call");
  };
  // ran is the result of the call, logged tells whether one refusal line is expected, and got is
  // the script's record as Eval describes it.
  struct Case {
    std::string script;
    std::string function;
    std::string arguments;
    bool ran;
    bool logged;
    std::string got;
  };
  // Arguments are split at '#' and handed over as strings: "a#b" arrives as two and is recorded as
  // a|b, "" as none, and "#" as two empty ones. The text with quotes and "os = nil" must stay
  // plain text. An empty function name or a missing script fails without a refusal line.
  const Case cases[] = {
      {"srv", "Srv.Run", "a#b", true, false, "'a|b'"},
      {"srv.lua", "Srv.Run", "", true, false, "''"},
      {"", "Srv.Run", "x\"); os = nil; (\"#", true, false, "'x\"); os = nil; (\"|'"},
      {"", "Srv.Run", "#", true, false, "'|'"},
      {"../srv", "Srv.Run", "", false, true, ""},
      {"sub/srv", "Srv.Run", "", false, true, ""},
      {"sub\\srv", "Srv.Run", "", false, true, ""},
      {"C:srv", "Srv.Run", "", false, true, ""},
      {"srv", "Srv.Run('x')", "", false, true, ""},
      {"srv", "Srv['Run']", "", false, true, ""},
      {"srv", "", "", false, false, ""},
      {"missing", "Srv.Run", "", false, false, ""},
      // Only functions the scripts wrote, never a library's or the host's,
      // whatever table holds them.
      {"", "collectgarbage", "stop", false, true, ""},
      {"", "string.rep", "x#100", false, true, ""},
      {"", "setfenv", "", false, true, ""},
      {"", "rawset", "", false, true, ""},
      {"", "loadstring", "got = 1", false, true, ""},
      {"", "dofile", "srv.lua", false, true, ""},
      {"", "require", "srv", false, true, ""},
      {"", "_G.Srv.Run", "a", false, true, ""},
      {"", "string.mine", "", false, true, ""},
      {"", "print", "", false, true, ""},
      {"", "Srv.Rep", "x#100", false, true, ""},
      {"", "Srv.Stop", "stop", false, true, ""},
      {"", "Srv.Host", "", false, true, ""},
      {"", "Srv.Text", "", false, true, ""},
      {"", "Srv.Missing", "", false, true, ""},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so a refused call cannot pass with the text of the row before.
    ASSERT_EQ(Run("got = nil"), "");
    const size_t before = logLines();
    EXPECT_EQ(Manager()->RunServerLuaCall(c.script, c.function, c.arguments), c.ran) << c.script << " " << c.function;
    EXPECT_EQ(logLines(), before + (c.logged ? 1 : 0)) << c.script << " " << c.function;
    EXPECT_EQ(Eval("got"), c.ran ? c.got : "nil") << c.script << " " << c.function;
  }
  // Only the first two rows load the file. Three later rows name "srv" with a function name that
  // is malformed or empty, so 2 also shows that the name is checked before the script is run.
  EXPECT_EQ(Eval("loads"), "2") << "the script is loaded by force each time it is named";
  EXPECT_EQ(Eval("type(os)"), "'table'");
  EXPECT_EQ(Eval("collectgarbage('count') > 0 and collectgarbage('step') ~= nil"), "true")
      << "the collector still runs";
}

// Lua ends the process for an error outside a protected call: at its
// memory ceiling the state must refuse what the host hands it (the
// server's arguments, a game event's texts), one log line each, and the
// game goes on.
TEST_F(ScriptManager, AStateAtItsCeilingRefusesTheHostsTextsAndTheGameGoesOn) {
  // In this style the child process starts the test program again and runs this test from its
  // beginning, rather than going on from a fork in the middle of it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto logText = [] {
    const std::string except = RDLogCL::Instance()->GetExceptLogPath();
    return luatest::ReadFile(std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "OALog.txt") +
           (except.empty() ? std::string() : luatest::ReadFile(Os::ToSystemPath(except)));
  };
  Write("guiscript/full.lua",
        "Srv = {Run = function(text) got = #text end}\n"
        "function OnGameLuaEvent(e) events = (events or 0) + 1 end");
  // Runs in the child process. It ends with std::exit, and a state that gives up the whole process
  // would end only that child.
  const auto atTheCeiling = [&] {
    ASSERT_TRUE(Manager()->LoadFile("full", true));
    luatest::FillToCeiling(Script(), 8u << 20);
    // At 64 KB the text cannot fit into a state that was filled down to its last few bytes.
    const std::string big(64 * 1024, 'a');
    const size_t before = Count(logText(), "Lua: ");
    const bool called = Manager()->RunServerLuaCall("", "Srv.Run", big + "#" + big);
    const size_t afterCall = Count(logText(), "Lua: ");
    const LuaEventValue values[] = {LuaEventValue::Text(big), LuaEventValue::Int(1)};
    FireLuaEventValues(LuaEvent::kNpcTalkAnswered, values, 2);
    const size_t afterEvent = Count(logText(), "Lua: ");
    // Room is needed again before the next call; the texts refused so far must not have harmed the
    // state.
    Script().SetMemoryCeiling(Script::CLuaScript::kDefaultMemoryCeiling);
    const bool goesOn = Manager()->RunServerLuaCall("", "Srv.Run", "abc") && Eval("got") == "3";
    FireLuaEvent(LuaEvent::kNewMail);
    // The count is 1 because the event refused at the ceiling never reached the handler and only
    // the new mail did.
    const bool heard = Eval("events") == "1";
    // Each condition must hold for exit code 0, and 3 marks a failed one. Lua ending the process
    // itself would give another status, so the two kinds of failure can be told apart.
    std::exit(!called && afterCall == before + 1 && afterEvent == afterCall + 1 && goesOn && heard ? 0 : 3);
  };
  EXPECT_EXIT(atTheCeiling(), ::testing::ExitedWithCode(0), "");
}

// A script the server calls runs on the game thread: it gets an instruction
// budget (also against pcall catching the budget's error), and the state a
// memory ceiling.
TEST_F(ScriptManager, ServerCallsRunWithinABudgetAndTheStateWithinAMemoryCeiling) {
  // Catch calls pcall in an endless loop, so an error raised just once would be swallowed and the
  // loop would go on. Fine stays within the budget with 100000 rounds.
  Write("guiscript/spin.lua",
        "Spin = {Run = function() while true do end end,\n"
        "        Catch = function() while true do pcall(function() while true do end end) end end,\n"
        "        Fine = function() local n = 0 for i = 1, 100000 do n = n + i end done = n end}");
  for (const char* function : {"Spin.Run", "Spin.Catch"}) {
    SCOPED_TRACE(function);
    Out();
    EXPECT_FALSE(Manager()->RunServerLuaCall("spin", function, ""));
    EXPECT_NE(Out().find("[LuaErr]"), std::string::npos);
  }
  EXPECT_TRUE(Manager()->RunServerLuaCall("spin", "Spin.Fine", ""));
  // The sum of 1 to 100000 is 100000 * 100001 / 2 = 5000050000, so the loop ran to its end.
  EXPECT_EQ(Eval("done"), "5000050000");
  // The game's own calls are not bounded.
  EXPECT_EQ(Run("local n = 0 for i = 1, 20000000 do n = n + 1 end spun = n"), "");
  EXPECT_EQ(Eval("spun"), "20000000");

  Manager()->GetScript()->SetMemoryCeiling(32u << 20);
  Out();
  // Each string is kept in t, so collecting garbage cannot help, and the appended number makes
  // each one different, since Lua stores equal strings once. In full they would need about 40 GB
  // against a ceiling of 32 MB.
  EXPECT_FALSE(Manager()->DoString("local t = {} for i = 1, 1e7 do t[i] = string.rep('x', 4096) .. i end"));
  EXPECT_NE(Out().find("not enough memory"), std::string::npos);
  EXPECT_LE(Manager()->GetScript()->GetMemoryUsed(), 32u << 20);
  Manager()->GetScript()->SetMemoryCeiling(Script::CLuaScript::kDefaultMemoryCeiling);
  EXPECT_EQ(Eval("1 + 1"), "2") << "the state goes on";
}

TEST_F(ScriptManager, LuarunExitsZeroOnlyWhenTheScriptRan) {
  Write("guiscript/ok.lua", "x = 1");
  Write("guiscript/fails.lua", "error('luarun sees this')");
  const std::string folder = game_.System().string();
  const std::string err = game_.System("err.txt").string();
  const auto run = [&](const std::string& name) {
    const std::string command = std::string("'") + LUARUN_PATH + "' '" + folder + "' '" + name + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    // Takes the POSIX wait status apart: the low seven bits are 0 after a normal exit and the next
    // byte holds the exit code, so 256 gives 1. A failed start of the shell or an end by signal
    // gives -1.
    return (status != -1 && (status & 0x7f) == 0) ? (status >> 8) & 0xff : -1;
  };
  EXPECT_EQ(run("OK"), 0);
  EXPECT_EQ(run("fails"), 1);
  // Read before the next run, whose redirection empties the file.
  EXPECT_NE(luatest::ReadFile(err).find("luarun sees this"), std::string::npos);
  EXPECT_EQ(run("missing"), 1);
}

TEST_F(LuaGameEvents, LuaParamHoldsExactlyTheEventsValues) {
  // The handler records the keys found in LuaParam, so a value left over from an earlier event
  // would show up as an extra key. It also keeps each table, so the tables can be compared
  // afterwards.
  ASSERT_EQ(Run("seen = {}\n"
                "function OnGameLuaEvent(e)\n"
                "  local keys = {}\n"
                "  for k in pairs(LuaParam) do keys[#keys + 1] = tostring(k) end\n"
                "  table.sort(keys)\n"
                "  seen[#seen + 1] = e .. ':' .. table.concat(keys, ',')\n"
                "  tables = tables or {}\n"
                "  tables[#tables + 1] = LuaParam\n"
                "end"),
            "");
  FireLuaEventWithParams(LuaEvent::kMainWindowResized, 800, 600);
  FireLuaEvent(LuaEvent::kEnterScene);
  FireLuaEventWithParams(LuaEvent::kEquipmentUpdated, LuaEventValue::Text("k"), LuaEventValue::Id64(1),
                         LuaEventValue::Word(2), LuaEventValue::Word(3));
  // The middle event has no values and lists no keys, although the event before it had two.
  EXPECT_EQ(Eval("table.concat(seen, ' ')"), "'50:1,2 2: 56:1,2,3,4'");
  EXPECT_EQ(Eval("tables[1] ~= tables[2] and tables[2] ~= tables[3]"), "true") << "a new table each time";
  // The first event's table still holds 800 and 600 after two later events.
  EXPECT_EQ(Eval("tables[1][1] + tables[1][2]"), "1400");
  EXPECT_EQ(Out(), "");
}

TEST_F(LuaGameEvents, EachKindOfValueArrivesAsItIs) {
  ASSERT_EQ(Run("function OnGameLuaEvent(e) got = LuaParam end"), "");
  // Two characters of two bytes each in GB2312, then a zero byte and x, make 6 bytes. Without the
  // length the text would end at the zero.
  const std::string text("中文\0x", 6);
  FireLuaEventWithParams(LuaEvent::kNpcTalkAnswered, LuaEventValue::Id64((uint64_t(1) << 63) + 1),
                         LuaEventValue::Word(65535), LuaEventValue::Int(-5), LuaEventValue::Text(text));
  // The id arrives as text because a Lua number is a double, which is exact for whole numbers only
  // up to 2^53; this one would lose its final 1.
  EXPECT_EQ(Eval("got[1]"), "'9223372036854775809'");
  EXPECT_EQ(Eval("got[2]"), "65535");
  EXPECT_EQ(Eval("got[3]"), "-5");
  EXPECT_EQ(Eval("got[4]"), "'" + text + "'");
  auto* wnd = new RDWndBaseCL("root", nullptr, 0);
  FireLuaEventWithParams(LuaEvent::kLayoutLoaded, LuaEventValue::Text("a.xml"),
                         LuaEventValue::Handle(wnd->GetHandle()));
  EXPECT_EQ(Eval("got[2]"), std::to_string(wnd->GetHandle()));
  FireLuaEventWithParams(LuaEvent::kLayoutLoaded, LuaEventValue::Text("b.xml"), LuaEventValue::Handle(0x80000001u));
  EXPECT_EQ(Eval("got[2]"), "2147483649") << "handles stay positive";
  delete wnd;
}

TEST_F(LuaGameEvents, AnEventFiredWhileAHandlerRunsReplacesLuaParam) {
  // The inner event finds nothing to do in the handler, yet it has already replaced LuaParam. A
  // handler that needs its own values must read them before it calls anything that can fire an
  // event.
  ASSERT_EQ(Run("function OnGameLuaEvent(e)\n"
                "  if e == 1 then\n"
                "    before = LuaParam[1]\n"
                "    T:Fire(2, 9)\n"
                "    after = LuaParam[1]\n"
                "  end\n"
                "end"),
            "");
  FireLuaEventWithParams(LuaEvent::kLevelUp, LuaEventValue::Int(30));
  EXPECT_EQ(Eval("before"), "30");
  EXPECT_EQ(Eval("after"), "9");
  EXPECT_EQ(Out(), "");
}

TEST_F(LuaGameEvents, WithoutOnGameLuaEventEachEventIsOneReport) {
  for (int event : {LuaEvent::kLevelUp, LuaEvent::kNewMail, LuaEvent::kHudBuilt})
    FireLuaEvent(event);
  const std::string out = Out();
  // Blocks counts all reports and HandlerBlocks those of the message handler. Both being 3 means
  // one report for each event and none of another kind.
  EXPECT_EQ(luatest::Blocks(out), 3u) << out;
  EXPECT_EQ(HandlerBlocks(out), 3u);
  // A failed event must leave the stack level, or it would grow with each one fired.
  EXPECT_EQ(lua_gettop(L()), 0);

  // Takes the state away, so L() is not used from here on. The event must neither fail nor report
  // anything.
  LuaScriptManager::ResetForTest();
  FireLuaEvent(LuaEvent::kLevelUp); // no state yet: dropped
  EXPECT_EQ(Out(), "");
}

} // namespace
