// The general methods of the Lua interface: logs, loading and reloading
// scripts, numbers and colours, web pages, the table document search, the
// form request and game-master command on the wire, and text measures.
#include "GeneralFixture.h"

#include <functional>

#include "Platform/Os/Tick.h"

namespace {

using luageneral::GeneralFixture;

// Drives the UI methods from Lua, and some functions behind them from C++, and judges them by
// return value plus side effect: printed text, frames kept by the recording net manager, seam
// calls or files on disk. Eval gives a bare Lua result, while Call also shows what the method left
// in the global LuaRet. Steps inside a test build on each other, so loaded scripts, the current
// font and the browser's last start carry over from line to line. That is why recorders are
// emptied and LuaRet is marked just before the step they judge.
class GeneralApi : public GeneralFixture {};

// The script counts its own runs, so the value of runs tells a real load from a refusal that
// merely returned false.
TEST_F(GeneralApi, ScriptsLoadOnceUnlessForced) {
  Write("guiscript/abc.lua", "runs = (runs or 0) + 1");
  // Discards output from the setup, so that the check for empty output below speaks of the first
  // load alone.
  Out();
  EXPECT_EQ(Eval("UI:Lua_LoadLuaFile('abc')"), "true");
  EXPECT_EQ(Eval("runs"), "1");
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Eval("UI:Lua_LoadLuaFile('abc')"), "false");
  EXPECT_EQ(Eval("runs"), "1");
  EXPECT_NE(Out().find(luatest::U8(u8"Lua_LoadLuaFile, lua文件加载错误:abc.")), std::string::npos);
  // The same file by its full name is refused too, and named as given.
  EXPECT_EQ(Eval("UI:Lua_LoadLuaFile('abc.lua')"), "false");
  EXPECT_NE(Out().find(luatest::U8(u8"Lua_LoadLuaFile, lua文件加载错误:abc.lua.")), std::string::npos);
  // The forced load runs the file again in the same state, so runs goes from 1 to 2 instead of
  // starting over.
  EXPECT_EQ(Eval("UI:Lua_LoadLuaFileForce('abc')"), "true");
  EXPECT_EQ(Eval("runs"), "2");
  // A missing file and one that fails: false with the line.
  Write("guiscript/bad.lua", "error('boom')");
  EXPECT_EQ(Eval("UI:Lua_LoadLuaFileForce('missing')"), "false");
  EXPECT_NE(Out().find(luatest::U8(u8"lua文件加载错误:missing.")), std::string::npos);
  EXPECT_EQ(Eval("UI:Lua_LoadLuaFile('bad')"), "false");
  EXPECT_NE(Out().find(luatest::U8(u8"lua文件加载错误:bad.")), std::string::npos);
}

TEST_F(GeneralApi, AScriptsReloadFinishesInTheOldStateThenLoadsTheScriptsAnew) {
  Write("guiscript/LoadAllFile.lua", "allLoaded = (allLoaded or 0) + 1");
  ASSERT_EQ(Eval("UI:Lua_LoadAllLuaFiles()"), "true");
  ASSERT_EQ(Eval("UI:Lua_LoadAllLuaFiles()"), "false") << "loaded before";
  // The function asks for a reload in the middle of its own run. It sets finished only after that
  // call returns, so finished holds the reload's result only if the rest of the function still
  // ran.
  ASSERT_EQ(Run("function outer() got = UI:Lua_ReloadAllLuaFiles() finished = got end"), "");
  Script::CLuaScript* old = Manager()->GetScript();
  lua_State* oldL = old->GetLuaState();
  // The call goes through BeginCallFunc and EndCallFunc rather than Eval, because the swap of
  // states is due once the outermost script call ends. The returned top is what the stack is set
  // back to.
  const int top = old->BeginCallFunc("outer");
  EXPECT_TRUE(old->EndCallFunc());
  lua_settop(oldL, top);
  // This reads the old state directly through oldL. Eval asks the state the manager holds now,
  // where finished was never set.
  EXPECT_EQ(luatest::Eval(oldL, "finished"), "true") << "the script ran to its end in the state it started in";
  ASSERT_NE(Manager()->GetScript(), old);
  EXPECT_EQ(Eval("finished"), "nil");
  // A count of 1, not 2, shows that the globals began afresh and the load-all script ran once in
  // the new state.
  EXPECT_EQ(Eval("allLoaded"), "1") << "the new state holds what LoadAllFile.lua made";
  EXPECT_EQ(Eval("type(UI)"), "'userdata'");
  EXPECT_EQ(Eval("UI:Lua_MakeARGB(0, 0, 0, 1)"), "true");

  // From the client itself the reload is at once, and its result is the load's.
  ASSERT_EQ(Run("marker = 1"), "");
  // No script is running here, so nothing has to finish first: marker is already gone on the next
  // line.
  EXPECT_TRUE(g_pLuaScriptLib->Lua_ReloadAllLuaFiles());
  EXPECT_EQ(Eval("marker"), "nil");
  EXPECT_EQ(Eval("allLoaded"), "1");
  // With the load-all script removed, the reload has nothing to load and reports false.
  std::filesystem::remove(game_.System("guiscript/LoadAllFile.lua"));
  EXPECT_FALSE(g_pLuaScriptLib->Lua_ReloadAllLuaFiles());
}

TEST_F(GeneralApi, NumbersAndColours) {
  struct Case {
    const char* call;
    const char* result;
  };
  // The number parser reads hex only after "0x" or "x"; otherwise it reads decimal and stops at
  // the first other character, so "1F" gives 1 and "zz" gives 0. Colour parts keep their low 8
  // bits: alpha 256 becomes 0, leaving 0x00010203 = 66051, and alpha -1 becomes 255, giving
  // 0xFF000000 = 4278190080.
  const Case cases[] = {
      {"UI:Lua_HexToInt('0x10')", "true 16"},
      {"UI:Lua_HexToInt('x10')", "true 16"},
      {"UI:Lua_HexToInt('10')", "true 10"},
      {"UI:Lua_HexToInt('1F')", "true 1"},
      {"UI:Lua_HexToInt('zz')", "true 0"},
      {"UI:Lua_MakeARGB(255, 255, 0, 0)", "true 4294901760"},
      {"UI:Lua_MakeARGB(256, 1, 2, 3)", "true 66051"},
      {"UI:Lua_MakeARGB(-1, 0, 0, 0)", "true 4278190080"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Call(c.call), c.result) << c.call;
}

TEST_F(GeneralApi, FormsAndGameMasterCommandsReachTheWireWhole) {
  struct Case {
    std::string form, function, parameters;
    std::vector<std::string> values; // empty with `refused`
    bool refused = false;
  };
  const std::string part1023(1023, 'p');
  // "v#" a hundred times is exactly 100 values, since a closing # ends the last value and opens no
  // new one. One more "v" makes 101, which is over the limit.
  std::string hundred, hundredOne;
  for (int i = 0; i < 100; ++i)
    hundred += "v#";
  hundredOne = hundred + "v";
  // The rows sit on both sides of the limits: 1023 bytes of parameters pass and 1024 do not, and a
  // form or function name of 256 bytes is refused, as is an empty one. Empty values between two #
  // and spaces around a value are kept.
  const Case cases[] = {
      {"F", "Fn", "1#2#", {"1", "2"}},
      {"F", "Fn", "1##2", {"1", "", "2"}},
      {"F", "Fn", "", {}},
      {"F", "Fn", " a #b", {" a ", "b"}},
      {"F", "Fn", part1023, {part1023}},
      {"F", "Fn", hundred, std::vector<std::string>(100, "v")},
      {"", "Fn", "1", {}, true},
      {"F", "", "1", {}, true},
      {"F", "Fn", hundredOne, {}, true},
      {"F", "Fn", std::string(1024, 'p'), {}, true},
      {std::string(256, 'f'), "Fn", "1", {}, true},
      {"F", std::string(256, 'n'), "1", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters.substr(0, 20) + " form " + std::to_string(c.form.size()));
    net.frames.clear();
    lua_State* L = this->L();
    lua_getglobal(L, "UI");
    lua_getfield(L, -1, "Lua_SubmitForm");
    // Moves the method below UI, so that UI becomes the self argument. The call then has four
    // arguments: self and the three texts.
    lua_insert(L, -2);
    lua_pushlstring(L, c.form.data(), c.form.size());
    lua_pushlstring(L, c.function.data(), c.function.size());
    lua_pushlstring(L, c.parameters.data(), c.parameters.size());
    ASSERT_EQ(lua_pcall(L, 4, 1, 0), 0) << lua_tostring(L, -1);
    const bool ok = lua_toboolean(L, -1) != 0;
    // Takes the result off again, so the stack does not grow from case to case.
    lua_pop(L, 1);
    EXPECT_EQ(ok, !c.refused);
    const std::vector<luageneral::Sent> frames = Frames();
    // A refusal must send nothing at all, not a shortened form.
    if (c.refused) {
      EXPECT_TRUE(frames.empty());
      continue;
    }
    ASSERT_EQ(frames.size(), 1u);
    // Reading moves the position inside the Sent, so all fields must be read from this one copy
    // and in wire order.
    luageneral::Sent f = frames[0];
    EXPECT_EQ(f.id, 31);
    EXPECT_EQ(f.Text(), c.form);
    EXPECT_EQ(f.Text(), c.function);
    // The count takes two bytes, then comes a type byte and a length-prefixed text for each value.
    // "1##2" gives a count of 3 with text lengths 1, 0 and 1.
    const uint32_t count = f.Read(2);
    ASSERT_EQ(count, c.values.size());
    for (const std::string& value : c.values) {
      EXPECT_EQ(f.Read(1), 9u);
      EXPECT_EQ(f.Text(), value);
    }
  }

  net.frames.clear();
  EXPECT_EQ(Eval("UI:Lua_SendGMCommand('level', '60')"), "true");
  ASSERT_EQ(Frames().size(), 1u);
  luageneral::Sent gm = Frames()[0];
  EXPECT_EQ(gm.id, 25);
  EXPECT_EQ(gm.Text(), "level");
  EXPECT_EQ(gm.Text(), "60");
  net.frames.clear();
  EXPECT_EQ(Eval("UI:Lua_SendGMCommand(string.rep('a', 256), '1')"), "false");
  EXPECT_EQ(Eval("UI:Lua_SendGMCommand('1', string.rep('a', 256))"), "false");
  EXPECT_EQ(Eval("UI:Lua_SendGMCommand(string.rep('a', 255), '')"), "true");
  // Only the command with 255 bytes was sent. The two with 256 bytes, one in each argument, left
  // no frame.
  EXPECT_EQ(Frames().size(), 1u);
}

TEST_F(GeneralApi, TheDocumentSearchListsEveryMatchInOrder) {
  Mark();
  // The arguments are the document, the attribute to list, the attribute to match and the wanted
  // value. Rows "x" and "y" have id 3, and "q" between them is skipped.
  EXPECT_EQ(Call("UI:Lua_FindDBE('things', 'name', 'id', '3')"), "true {\"x\",\"y\"}");
  // The hit above overwrote LuaRet, so it is marked again. The failing searches that follow must
  // leave "kept" untouched.
  Mark();
  EXPECT_EQ(Call("UI:Lua_FindDBE('things', 'name', 'id', '4')"), "false \"kept\"");
  EXPECT_EQ(Call("UI:Lua_FindDBE('../things', 'name', 'id', '3')"), "false \"kept\"");
  EXPECT_EQ(Call("UI:Lua_FindDBE('nothing', 'name', 'id', '3')"), "false \"kept\"");
  // A missing result attribute lists empty texts; a missing key matches "".
  EXPECT_EQ(Call("UI:Lua_FindDBE('things', 'none', 'id', '5')"), "true {\"\"}");
  // No row has the attribute "none", so all three match the empty text and their ids come in
  // document order.
  EXPECT_EQ(Call("UI:Lua_FindDBE('things', 'id', 'none', '')"), "true {\"3\",\"5\",\"3\"}");
  EXPECT_EQ(Eval("UI:Lua_ReloadAllDBFiles()"), "true");
  EXPECT_EQ(Call("UI:Lua_FindDBE('things', 'name', 'id', '5')"), "true {\"q\"}");
}

TEST_F(GeneralApi, FontsMeasureWithTheSelectedOrTheCurrentFont) {
  // Three bytes at 10 pixels each in the "big" font. This call also makes "big" the current font,
  // which the "nosuch" line below relies on.
  EXPECT_EQ(Call("UI:Lua_GetFontStrWidth('big', 'abc')"), "true 30");
  EXPECT_EQ(Call("UI:Lua_GetFontStrHeight('big')"), "true 20");
  EXPECT_EQ(Call("UI:Lua_GetFontStrWidth('nosuch', 'abc')"), "true 30") << "the font current before";
  EXPECT_EQ(Call("UI:Lua_GetFontStrWidth('system', 'abc')"), "true 18");
  // The unknown name again leaves the current font in place, now "system" from the line before, so
  // the height is 12 and not 20.
  EXPECT_EQ(Call("UI:Lua_GetFontStrHeight('nosuch')"), "true 12");
  // Without a canvas there is no font to measure with: the calls return false and do not touch
  // LuaRet.
  RDGetUIManager()->SetCanvas(nullptr);
  Mark();
  EXPECT_EQ(Call("UI:Lua_GetFontStrWidth('big', 'abc')"), "false \"kept\"");
  EXPECT_EQ(Call("UI:Lua_GetFontStrHeight('big')"), "false \"kept\"");
}

TEST_F(GeneralApi, LogsAndTheChatLine) {
  Out();
  EXPECT_EQ(Eval("UI:Lua_Log('text')"), "true");
  EXPECT_EQ(Out(), "text\r\n");
  // Lua_Log writes to the output only; the log file first appears with Lua_LogFile.
  EXPECT_FALSE(std::filesystem::exists(game_.System("Lua_log.txt")));
  EXPECT_EQ(Eval("UI:Lua_LogFile('into the file')"), "true");
  const std::vector<std::string> lines = luatest::Lines(luatest::ReadFile(game_.System("Lua_log.txt")));
  ASSERT_EQ(lines.size(), 1u);
  // Only the end of the line is compared, because a varying prefix stands before the colon.
  EXPECT_NE(lines[0].find(": into the file"), std::string::npos);
  calls.clear();
  EXPECT_EQ(Eval("UI:Lua_ChatMsg('hello')"), "true");
  const std::vector<std::string> chat = Calls("call CChatDataMgr::AddLocalMsg");
  ASSERT_EQ(chat.size(), 1u);
  EXPECT_NE(chat[0].find("\"hello\""), std::string::npos);
}

TEST_F(GeneralApi, OnlyWebAddressesReachTheBrowser) {
  // A browser opener of the test's own, first in PATH, notes its arguments.
  const std::string bin = game_.System("bin").string();
  const std::string record = game_.System("opened.txt").string();
  std::filesystem::create_directories(bin);
  // The script notes its argument count as well as the first argument, so an address split into
  // several arguments would show up as a number other than 1.
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << record << "'\n";
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  LuaHelp::ResetBrowserStartsForTest(); // another test's start may be less than a second old
  // The method returns true even for addresses it does not open, so the record file is the only
  // proof that nothing was started.
  for (const char* refused : {"file:///etc/passwd", "/usr/bin/xterm", "calc", ""})
    EXPECT_EQ(Eval(std::string("UI:Lua_OpenUrlUseIE('") + refused + "')"), "true") << refused;
  // Kind 4 names no setting, and the settings of the others are empty here.
  for (int kind : {4, 1, 0, -1})
    EXPECT_EQ(Eval("UI:Lua_OpenUrlUseIEByType(" + std::to_string(kind) + ")"), "true");
  EXPECT_EQ(Eval("UI:Lua_OpenUrlUseIE('https://a.example/p')"), "true");
  std::string opened;
  // The opener runs as a process of its own, so its record is polled for, up to a minute on a slow
  // machine.
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       opened.empty() && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    opened = luatest::ReadFile(record);
  }
  // A moment more for any opener that should not have run.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(luatest::ReadFile(record), "1|https://a.example/p\n");
}

// Lives outside the test because the tick source is a lambda without captures, which can read only
// a variable like this.
uint32_t g_browserNow = 0;

// Scripts, the server and pages all start the user's browser through one
// door: at most once a second by the game's tick, never for a page the
// player did not click, and a run of refusals writes one log line.
TEST_F(GeneralApi, TheBrowserStartsAtMostOnceASecond) {
  const std::string bin = game_.System("bin").string();
  const std::string record = game_.System("opened.txt").string();
  std::filesystem::create_directories(bin);
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record << "'\n";
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  // Counts the refusal lines in both logs. Earlier tests may have written some too, so only the
  // difference from the count in before means anything.
  const auto refusals = [] {
    const std::string except = RDLogCL::Instance()->GetExceptLogPath();
    return luatest::Count(
        luatest::ReadFile(std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "OALog.txt") +
            (except.empty() ? std::string() : luatest::ReadFile(Os::ToSystemPath(except))),
        "the browser is not started");
  };
  // Waits by the real clock, as the game's tick stands still during the test. On success done is
  // called once more for the return value, so it must stay true when asked again.
  const auto waitFor = [](const std::function<bool()>& done) {
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !done() && std::chrono::steady_clock::now() < end;)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return done();
  };
  g_browserNow = 50000;
  Os::SetTickSource([] { return g_browserNow; });
  LuaHelp::ResetBrowserStartsForTest();
  const size_t before = refusals();
  EXPECT_TRUE(LuaHelp::OpenUrl("https://a.example/1"));
  EXPECT_TRUE(waitFor([&] { return luatest::ReadFile(record) == "https://a.example/1\n"; }));
  // Tick 50999 is 999 after the first start, one short of a second. The next three attempts are
  // refused and together add one log line.
  g_browserNow += 999;
  EXPECT_FALSE(LuaHelp::OpenUrl("https://a.example/2"));
  // The script method returns true although this start is refused as well.
  EXPECT_EQ(Eval("UI:Lua_OpenUrlUseIE('https://a.example/3')"), "true");
  EXPECT_FALSE(LuaHelp::OpenUrl("https://a.example/4"));
  EXPECT_EQ(refusals(), before + 1);
  // Now exactly 1000 have passed and a start is allowed again, so the fifth address is turned down
  // only for its false argument.
  g_browserNow += 1;
  EXPECT_FALSE(LuaHelp::OpenUrl("https://a.example/5", false)) << "no player asked";
  // The first start's thread may still be ending: asked again until it has.
  bool sixth = false;
  // The result is kept in sixth because waitFor asks once more after success. A second OpenUrl at
  // the same tick would be refused and turn that success into false.
  EXPECT_TRUE(waitFor([&] { return sixth = sixth || LuaHelp::OpenUrl("https://a.example/6"); }));
  EXPECT_TRUE(waitFor([&] { return luatest::ReadFile(record) == "https://a.example/1\nhttps://a.example/6\n"; }));
  // Only 10 after the sixth start. That start ended the earlier run of refusals, so this refusal
  // opens a new run and writes the second line.
  g_browserNow += 10;
  EXPECT_FALSE(LuaHelp::OpenUrl("https://a.example/7"));
  EXPECT_EQ(refusals(), before + 2) << "one line for each run of refusals";
  Os::SetTickSource(nullptr);
  ::setenv("PATH", oldPath.c_str(), 1);
  // Leaves time for an opener that was wrongly started to write its line before the record is
  // compared whole.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(luatest::ReadFile(record), "https://a.example/1\nhttps://a.example/6\n");
}

} // namespace
