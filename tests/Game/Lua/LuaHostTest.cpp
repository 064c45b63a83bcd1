// The script object (calls, values, reports, the package path) and the
// sandbox of what scripts reach.
#include <cstdlib>

#include "Game/Lua/CLuaParam.h"
#include "Game/Lua/LuaTrace.h"
#include "LuaTestSupport.h"

namespace {

using luatest::Blocks;
using luatest::Count;
using luatest::HandlerBlocks;
using luatest::kHyphens;
using luatest::U8;

// Both fixtures add nothing to LuaFixture and serve to name two groups of tests. In the tests
// below, Run gives an empty string on success, Eval gives the first result of an expression as a
// Lua literal (texts in single quotes), and Out gives the debugger text gathered since it was last
// called.
class LuaHost : public luatest::LuaFixture {};
class LuaSandbox : public luatest::LuaFixture {};

TEST_F(LuaHost, CallsFunctionsByGlobalDottedAndBracketNames) {
  ASSERT_EQ(Run("t = {f = function(a, b) return a + b end}\n"
                "LuaUI = {Bag = {btnClose = {OnClick = function(h) return 'clicked ' .. h end}}}\n"
                "function plain() return true end\n"
                "fns = {function() return 'by index' end}"),
            "");
  Script::CLuaScript& s = Script();
  // A call goes in a fixed order: BeginCallFunc, one push per argument, EndCallFunc, then
  // lua_settop with the height BeginCallFunc returned. Skipping the last step would leave values
  // on the stack, which the lua_gettop check at the end of this test would show.
  int top = s.BeginCallFunc("t.f");
  s.PushNumber(2);
  s.PushNumber(3);
  int sum = 0;
  EXPECT_TRUE(s.EndCallFunc(sum));
  EXPECT_EQ(sum, 5);
  lua_settop(L(), top);

  // Dots and brackets with either kind of quote may be mixed in one name; each step is a table
  // lookup by text.
  top = s.BeginCallFunc("LuaUI[\"Bag\"]['btnClose'].OnClick");
  EXPECT_EQ(Eval("BeginCallFunc == LuaUI.Bag.btnClose.OnClick"), "true") << "scripts see what the call resolved";
  s.PushNumber(7);
  std::string text;
  EXPECT_TRUE(s.EndCallFunc(text));
  EXPECT_EQ(text, "clicked 7");
  lua_settop(L(), top);

  bool flag = false;
  top = s.BeginCallFunc("plain");
  EXPECT_TRUE(s.EndCallFunc(flag));
  EXPECT_TRUE(flag);
  lua_settop(L(), top);

  // Other expressions are local content and still compile.
  top = s.BeginCallFunc("fns[1]");
  EXPECT_TRUE(s.EndCallFunc(text));
  EXPECT_EQ(text, "by index");
  lua_settop(L(), top);
  EXPECT_EQ(lua_gettop(L()), 0);
  EXPECT_EQ(Out(), "");
}

TEST_F(LuaHost, ANameThatDenotesNothingFailsWithOneReportAndNeverCallsThePreviousFunction) {
  ASSERT_EQ(Run("calls = 0\nt = {f = function() calls = calls + 1 return 1 end, s = 'text'}"), "");
  Script::CLuaScript& s = Script();
  // These fail at different points: a nil at the last step, an index into nil, into a text and
  // into a function, then an empty name and a null one. Each must end in the same single report.
  const char* names[] = {"missing", "t.missing", "nosuch.table.f", "t.s.x", "t['f'].x", "t.f.x", "", nullptr};
  int calls = 0;
  for (const char* name : names) {
    const std::string label = name ? name : "(null)";
    int out = 0;
    // A good call comes first in every round, so that a function left over from it would be there
    // to be called by mistake. The script's counter would then run ahead of the local one.
    int top = s.BeginCallFunc("t.f");
    ASSERT_TRUE(s.EndCallFunc(out)) << label;
    lua_settop(L(), top);
    ++calls;
    Out();

    top = s.BeginCallFunc(name);
    // A name that resolves to nothing must clear the global, or scripts would still see t.f there.
    EXPECT_EQ(Eval("BeginCallFunc"), "nil") << label;
    out = 77;
    EXPECT_FALSE(s.EndCallFunc(out)) << label;
    EXPECT_EQ(out, 77) << label << ": a failed call leaves the result alone";
    lua_settop(L(), top);
    const std::string report = Out();
    EXPECT_EQ(Blocks(report), 1u) << label << report;
    // Together with the count above, this says that the one block is the error handler's, with no
    // default block added by EndCallFunc.
    EXPECT_EQ(HandlerBlocks(report), 1u) << label << report;
    EXPECT_EQ(Eval("calls"), std::to_string(calls)) << label;
  }
}

TEST_F(LuaHost, ArgumentsAndResultsKeepTheirValues) {
  ASSERT_EQ(Run("function echo(...) return ... end\n"
                "function isMax(n) return n == 4294967295 end\n"
                "function str() return 'str' end\n"
                "function tbl() return {1, 2} end"),
            "");
  Script::CLuaScript& s = Script();
  bool flag = false;
  int top = s.BeginCallFunc("isMax");
  // 4294967295 is 2^32 - 1. Passed through a signed 32-bit integer it would reach the script as -1
  // and isMax would return false.
  s.PushNumber(4294967295u);
  EXPECT_TRUE(s.EndCallFunc(flag));
  EXPECT_TRUE(flag) << "the largest unsigned value arrives positive";
  lua_settop(L(), top);

  // The text holds a zero byte and two bytes that are not valid UTF-8, so it survives only if push
  // and read both carry the length and convert nothing.
  const std::string bytes("a\0b\xD6\xD0", 5);
  std::string text;
  top = s.BeginCallFunc("echo");
  s.PushString(bytes);
  EXPECT_TRUE(s.EndCallFunc(text));
  EXPECT_EQ(text, bytes);
  lua_settop(L(), top);

  for (bool value : {false, true}) {
    // The flag starts as the opposite of the expected value, so a result that was never written
    // cannot pass.
    flag = !value;
    top = s.BeginCallFunc("echo");
    s.PushBool(value);
    EXPECT_TRUE(s.EndCallFunc(flag));
    EXPECT_EQ(flag, value);
    lua_settop(L(), top);
  }
  EXPECT_EQ(Out(), "");

  // A result of the wrong type: the neutral value, one report, success.
  int number = 9;
  top = s.BeginCallFunc("str");
  // The function itself ran, so EndCallFunc returns true although the text does not fit. Unlike
  // after a failed call, the old 9 is overwritten with 0, and a caller cannot tell this from a
  // real 0 by the return value.
  EXPECT_TRUE(s.EndCallFunc(number));
  EXPECT_EQ(number, 0);
  lua_settop(L(), top);
  std::string report = Out();
  EXPECT_EQ(Blocks(report), 1u);
  // No Lua error was raised, so the handler has no part in this report; the mismatch is found
  // after the call has returned.
  EXPECT_EQ(HandlerBlocks(report), 0u);
  EXPECT_NE(report.find(U8(u8"函数返回类型不匹配！返回类型:STRING, 期望返回类型:NUMBER")), std::string::npos) << report;

  text = "kept";
  top = s.BeginCallFunc("tbl");
  EXPECT_TRUE(s.EndCallFunc(text));
  EXPECT_EQ(text, "");
  lua_settop(L(), top);
  EXPECT_NE(Out().find(U8(u8"返回类型:TABLE, 期望返回类型:STRING")), std::string::npos);

  Script::LuaObject object;
  top = s.BeginCallFunc("tbl");
  EXPECT_TRUE(s.EndCallFunc(object));
  // The stack is restored before the object is used, so a LuaObject must hold its table by itself
  // and not through a stack slot.
  lua_settop(L(), top);
  EXPECT_EQ(object.Type(), LUA_TTABLE);
  EXPECT_EQ(object.GetIndex(2).ToNumber(), 2);
  EXPECT_EQ(Out(), "");
}

TEST_F(LuaHost, ResultTablesSkipKeysThatCannotBeReadAndStopAtThemselves) {
  ASSERT_EQ(Run("r = {10, 'two', x = true, [{}] = 'table key', [print] = 'function key',\n"
                "     f = print, nested = {y = 3}}\n"
                "r.self = r"),
            "");
  // PopResult converts the value on top of the stack and removes it, which the height of 0
  // afterwards confirms.
  lua_getglobal(L(), "r");
  Script::CLuaParam p;
  Script().PopResult(p, Script::CLuaParam::kTable);
  EXPECT_EQ(lua_gettop(L()), 0);
  EXPECT_EQ(Out(), "");
  ASSERT_EQ(p.GetType(), Script::CLuaParam::kTable);
  const auto& entries = p.GetTable();
  EXPECT_EQ(entries.size(), 6u) << "1, 2, x, f, nested, self; the table and function keys are skipped";
  // An absent key gives a default-built CLuaParam here instead of failing, so the count of 6 above
  // matters for "f" and "self": they are entries whose value is nil, not skipped keys.
  auto at = [&](auto set) {
    Script::CLuaParam key;
    set(key);
    auto it = entries.find(key);
    return it == entries.end() ? Script::CLuaParam() : it->second;
  };
  EXPECT_EQ(at([](auto& k) { k.SetNumber(1); }).GetNumber(), 10);
  EXPECT_EQ(at([](auto& k) { k.SetNumber(2); }).GetString(), "two");
  EXPECT_TRUE(at([](auto& k) { k.SetString("x"); }).GetBool());
  EXPECT_EQ(at([](auto& k) { k.SetString("f"); }).GetType(), Script::CLuaParam::kNil) << "a function value";
  // The conversion walks into nested tables, so a table that contains itself has to be cut off
  // with nil; following it would never end.
  EXPECT_EQ(at([](auto& k) { k.SetString("self"); }).GetType(), Script::CLuaParam::kNil) << "the table itself";
  const Script::CLuaParam nested = at([](auto& k) { k.SetString("nested"); });
  ASSERT_EQ(nested.GetType(), Script::CLuaParam::kTable);
  Script::CLuaParam y;
  y.SetString("y");
  EXPECT_EQ(nested.GetTable().at(y).GetNumber(), 3);

  // A copy is deep.
  Script::CLuaParam copy = p;
  p.SetNil();
  EXPECT_EQ(copy.GetTable().size(), 6u);

  lua_pushliteral(L(), "text");
  Script().PopResult(p, Script::CLuaParam::kNumber);
  const std::string report = Out();
  EXPECT_EQ(Blocks(report), 1u);
  EXPECT_NE(report.find(U8(u8"返回类型:STRING, 期望返回类型:NUMBER")), std::string::npos);
}

TEST_F(LuaHost, ReportsReachTheDebuggerAsBlocks) {
  Script::CLuaScript& s = Script();
  // The line ends differ on purpose of the format: the opening rule is preceded by a line feed and
  // ends in "\r\n", the closing rule ends in a bare "\n". The exact comparisons below depend on
  // it.
  const std::string open = "\n" + kHyphens + "\r\n";
  const std::string close = kHyphens + "\n";

  // A syntax error: one default block with the library's status 3.
  EXPECT_FALSE(s.DoString("x = = 1"));
  EXPECT_EQ(Out(), open + U8(u8"[LuaErr] 错误码:(3),错误信息,") +
                       "[string \"x = = 1\"]:1: unexpected symbol near '='\r\n" + close);

  // A file that cannot be read: status 6.
  const std::string missing = game_.Path() + "\\guiscript\\none.lua";
  EXPECT_FALSE(s.DoFile(missing.c_str()));
  EXPECT_EQ(Out(), open + U8(u8"[LuaErr] 错误码:(6),错误信息,") + "cannot open " + missing + "\r\n" + close);

  // An error in a called function: the handler's block only, with nine
  // stack levels at most and no location (the names are cleared by then).
  ASSERT_EQ(Run("function deep(n) if n == 0 then error('deep end') end deep(n - 1) end"), "");
  int top = s.BeginCallFunc("deep");
  // Starting at 30 leaves 31 calls of deep on the stack when the error is raised, well over the
  // nine that are printed. The inner call is not a tail call, so Lua keeps every frame.
  s.PushNumber(30);
  EXPECT_FALSE(s.EndCallFunc());
  lua_settop(L(), top);
  std::string out = Out();
  EXPECT_EQ(Blocks(out), 1u);
  EXPECT_EQ(HandlerBlocks(out), 1u);
  // The output must begin with the opening rule and, as checked last, end with the closing one, so
  // no stray text surrounds the block.
  EXPECT_EQ(out.find("\n" + kHyphens + "\r\n"), 0u);
  EXPECT_NE(out.find(U8(u8"[LuaErr] 错误码:(255),错误信息,") + "[string \"function deep(n)"), std::string::npos) << out;
  EXPECT_NE(out.find("deep end"), std::string::npos);
  EXPECT_EQ(Count(out, U8(u8"[LuaErr] 堆栈 ")), 9u);
  EXPECT_EQ(Count(out, U8(u8"函数:(")), 0u);
  EXPECT_EQ(out.rfind(close), out.size() - close.size());

  // An error while a file runs: the handler's block naming the file, then
  // a default block with status 2 and no message.
  Write("guiscript/boom.lua", "local x = 1\nerror('boom')\n");
  const std::string boom = game_.Path() + "\\guiscript\\boom.lua";
  EXPECT_FALSE(s.DoFile(boom.c_str()));
  out = Out();
  EXPECT_EQ(Blocks(out), 2u);
  EXPECT_EQ(HandlerBlocks(out), 1u);
  const size_t location = out.find(U8(u8"[LuaErr] 文件:") + boom + "\r\n");
  const size_t status = out.find(U8(u8"[LuaErr] 错误码:(2),错误信息,(null)"));
  EXPECT_NE(location, std::string::npos) << out;
  EXPECT_NE(status, std::string::npos) << out;
  // The handler runs at the point of the error, while the stack still exists, and DoFile adds its
  // status block after the call has come back. The text was reported by then, hence "(null)" in
  // the second block.
  EXPECT_LT(location, status);
  EXPECT_NE(out.find("boom.lua:2: boom"), std::string::npos) << out;
  // Frames without a name are named by what they are, never "(null)".
  EXPECT_NE(out.find(U8(u8"函数类型(main),函数(main chunk),行号(2)")), std::string::npos) << out;
  EXPECT_NE(out.find(U8(u8"函数类型(C),函数(C function)")), std::string::npos) << out;
  EXPECT_EQ(Count(out, U8(u8"函数((null))")), 0u) << out;

  // The handler finds the script object through itself, not through a
  // global a script can overwrite.
  ASSERT_EQ(Run("CLuaScriptPtr = UI; function bad() error('x') end"), "");
  // CLuaScriptPtr now holds something other than the script object, and the failing call must
  // still produce the handler's block.
  top = s.BeginCallFunc("bad");
  EXPECT_FALSE(s.EndCallFunc());
  lua_settop(L(), top);
  EXPECT_EQ(HandlerBlocks(Out()), 1u);
  EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(LuaHost, TraceLinesAreWrittenWholeOrNotAtAll) {
  struct Case {
    std::string text;
    std::string written;
  };
  // The limit lies between 1023 bytes, written whole, and 1024, dropped whole. A line end is added
  // unless the text already ends in one, but a lone line feed still gets "\r\n".
  const Case cases[] = {
      {std::string(1023, 'a'), std::string(1023, 'a') + "\r\n"},
      {std::string(1024, 'b'), ""},
      {"ends in a line feed\n", "ends in a line feed\n"},
      {"\n", "\n\r\n"},
      {U8(u8"汉字"), U8(u8"汉字") + "\r\n"},
  };
  for (const Case& c : cases) {
    // The program's own text is GB2312; the debugger gets UTF-8.
    const std::string gb = c.text == U8(u8"汉字") ? std::string("汉字") : c.text;
    Script::LuaTrace("%s", gb.c_str());
    EXPECT_EQ(Out(), c.written) << c.text.size();
  }
  // A null format is accepted and writes nothing.
  Script::LuaTrace(nullptr);
  EXPECT_EQ(Out(), "");
}

TEST_F(LuaHost, SearchPathsAreAddedOnceAsNativeEntries) {
  Script::CLuaScript& s = Script();
  const std::string before = Eval("package.path");
  const std::string base = game_.Path();
  struct Case {
    std::string folder;
    int result;
  };
  // AddSearchPath returns 0 when it added the folder, 1 when it was there already and -1 when it
  // refused. The rows build on each other: the second to fourth are the first folder again,
  // spelled with another ending or other slashes.
  const Case cases[] = {
      {base + "\\mods\\", 0},
      {base + "\\mods;", 1},
      {base + "\\mods", 1},
      {base + "/mods/", 1},
      {base + "\\x\\mods", 0}, // ends like an entry, but is a folder of its own
      {"", -1},
      {";", -1},
      {"\\", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s.AddSearchPath(c.folder), c.result) << c.folder;
  const std::string mods = Os::ToSystemPath(base + "\\mods") + "/?.lua;";
  const std::string xmods = Os::ToSystemPath(base + "\\x\\mods") + "/?.lua;";
  // Eval puts quotes round the path, so the closing one is cut off, the two new entries are
  // appended in the order of the calls, and the quote is put back. Duplicates and refused folders
  // must leave no trace.
  EXPECT_EQ(Eval("package.path"), before.substr(0, before.size() - 1) + mods + xmods + "'");
  EXPECT_EQ(s.GetScriptFolders().back(), base + "\\x\\mods");

  ASSERT_EQ(Run("package.path = ''"), "");
  // Once a script has emptied package.path, adding even a new folder is refused.
  EXPECT_EQ(s.AddSearchPath(base + "\\other"), -1);
}

TEST_F(LuaHost, ReferencesIntoAReplacedStateGoQuiet) {
  Script::CLuaScript s;
  EXPECT_EQ(s.GetGlobalUserData("CLuaScriptPtr"), &s);
  Script::LuaObject table = s.NewTable();
  EXPECT_TRUE(table.SetIndex(1, 5.0));
  EXPECT_EQ(table.GetIndex(1).ToNumber(), 5);
  lua_State* first = s.GetLuaState();
  // Open gives the same script object a new Lua state. A LuaObject made in the old state must
  // notice this: it reports itself invalid, refuses writes and has type LUA_TNONE, and does not
  // reach into a state that is gone.
  s.Open();
  EXPECT_NE(s.GetLuaState(), nullptr);
  EXPECT_FALSE(table.IsValid());
  EXPECT_FALSE(table.SetIndex(1, 6.0));
  EXPECT_EQ(table.Type(), LUA_TNONE);
  // The old pointer is compared with null and never followed. Comparing it with the new one would
  // prove little, as an allocator may hand out the same address again.
  EXPECT_TRUE(first != nullptr);
  EXPECT_EQ(luatest::Eval(s.GetLuaState(), "CLuaScriptPtr ~= nil"), "true");
}

// What a script can reach, one row per name.
TEST_F(LuaSandbox, ScriptsReachOnlyTheSafeLibraries) {
  struct Case {
    const char* expression;
    const char* value;
  };
  // Values are written as Eval prints them, so texts carry single quotes. Stock Lua 5.1 has four
  // package loaders, two of them for C libraries, and two remain here. The package.loaded row
  // matters because require returns what it finds there without running a loader.
  const Case cases[] = {
      {"type(io)", "'nil'"},
      {"type(os.execute)", "'nil'"},
      {"type(os.exit)", "'nil'"},
      {"type(os.getenv)", "'nil'"},
      {"type(os.remove)", "'nil'"},
      {"type(os.rename)", "'nil'"},
      {"type(os.tmpname)", "'nil'"},
      {"type(os.setlocale)", "'nil'"},
      {"type(os.time)", "'function'"},
      {"type(os.date)", "'function'"},
      {"type(os.clock)", "'function'"},
      {"type(os.difftime)", "'function'"},
      {"type(debug.traceback)", "'function'"},
      {"type(debug.getinfo)", "'nil'"},
      {"type(debug.sethook)", "'nil'"},
      {"type(debug.getregistry)", "'nil'"},
      {"type(debug.setmetatable)", "'nil'"},
      {"type(package.loadlib)", "'nil'"},
      {"package.cpath", "''"},
      {"#package.loaders", "2"},
      {"type(package.loaded.io)", "'nil'"},
      {"package.loaded.os == os", "true"},
      {"package.loaded.debug == debug", "true"},
      {"type(string.format)", "'function'"},
      {"type(table.concat)", "'function'"},
      {"type(math.floor)", "'function'"},
      {"type(coroutine.wrap)", "'function'"},
      {"type(require)", "'function'"},
      {"type(pcall)", "'function'"},
      {"type(setmetatable)", "'function'"},
      {"type(dofile)", "'function'"},
      {"type(loadfile)", "'function'"},
      {"type(loadstring)", "'function'"},
      {"type(load)", "'function'"},
      {"select(2, pcall(require, 'io')) ~= nil", "true"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
  EXPECT_EQ(Eval("pcall(require, 'io')"), "false");
  // A failed require lists the files it tried. The dotted name would also bring in the loader that
  // looks for a C library under the first part, "socket", so a message without ".so" covers both C
  // loaders.
  const std::string message = Eval("select(2, pcall(require, 'socket.core'))");
  EXPECT_NE(message.find("no file"), std::string::npos) << message;
  EXPECT_EQ(message.find(".so"), std::string::npos) << "no C loader looked: " << message;
}

TEST_F(LuaSandbox, ThePackagePathStartsWithTheProgramFolderWhateverTheEnvironmentSays) {
  // The variables must be set before the script object is built, because Lua 5.1 reads them when
  // its package library opens. They are unset right after, so that later tests do not inherit
  // them.
  setenv("LUA_PATH", "/nowhere/?.lua", 1);
  setenv("LUA_CPATH", "/nowhere/?.so", 1);
  Script::CLuaScript s;
  unsetenv("LUA_PATH");
  unsetenv("LUA_CPATH");
  EXPECT_EQ(luatest::Eval(s.GetLuaState(), "package.path"), "'" + Os::ToSystemPath(game_.Path()) + "/?.lua;'");
  EXPECT_EQ(luatest::Eval(s.GetLuaState(), "package.cpath"), "''");
}

TEST_F(LuaSandbox, RequireFindsScriptFolderModulesInAnyCase) {
  Write("guiscript/MyMod.lua", "return {answer = 42}");
  // The module asks for a traceback from its second line and looks for "til.lua:2:" in it. If the
  // "#!" line were dropped together with its line end, the number would be 1 and the module would
  // return false.
  Write("guiscript/Sub/Util.lua", "#!shebang line\nreturn debug.traceback('here'):match('[Uu]til%.lua:2:') ~= nil");
  Write("root.lua", "return 'from the program folder'");
  EXPECT_EQ(Eval("require('mymod').answer"), "42");
  EXPECT_EQ(Eval("require('sub.util')"), "true") << "a first '#' line is skipped, line numbers kept";
  EXPECT_EQ(Eval("require('root')"), "'from the program folder'");
  EXPECT_EQ(Eval("pcall(require, 'nothing.here')"), "false");
  EXPECT_EQ(Out(), "");
}

// package.path is the script's to change; require reads the program folder
// and the script folders only, source only, and its errors name the module.
TEST_F(LuaSandbox, RequireReadsOnlyTheSandboxFoldersWhateverThePackagePathSays) {
  // Two traces would give away a read: running leak.lua sets a global, and parsing token.txt would
  // fail with a message that can quote its words.
  Write("private/leak.lua", "SECRETTOKEN = 1 return 'leaked'");
  Write("private/token.txt", "SECRETTOKEN here");
  // The explicit length 12 keeps the zero bytes, which a plain literal would cut at.
  Write("guiscript/bin.lua", std::string("\x1bLuaQ\0\x01\x04\x08\x04\x08\0", 12));
  const std::string priv = Os::ToSystemPath(game_.Path() + "\\private");
  struct Case {
    std::string path; // given to package.path
    std::string module;
  };
  // The rows try a normal template, a template without "?" that names one file for any module, and
  // a bare "?" where the module name supplies the whole file name.
  const Case cases[] = {
      {priv + "/?.lua", "leak"},
      {priv + "/token.txt", "anything"},
      {priv + "/?", "token.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_EQ(Run("package.path = '" + c.path + "'"), "");
    EXPECT_EQ(Eval("pcall(require, '" + c.module + "')"), "false");
    const std::string message = Eval("select(2, pcall(require, '" + c.module + "'))");
    EXPECT_NE(message.find(c.module), std::string::npos) << message;
    EXPECT_EQ(message.find("SECRETTOKEN"), std::string::npos) << message;
    // The error may name the module but not the folder from package.path, so a script cannot use
    // require to learn what exists there.
    EXPECT_EQ(message.find("private"), std::string::npos) << message;
  }
  EXPECT_EQ(Eval("SECRETTOKEN"), "nil");
  const std::string precompiled = Eval("select(2, pcall(require, 'bin'))");
  EXPECT_NE(precompiled.find("precompiled"), std::string::npos) << precompiled;
  Write("guiscript/fine.lua", "return 'fine'");
  // package.path still holds the last row's value at this point, so the module is found without
  // it.
  EXPECT_EQ(Eval("require('fine')"), "'fine'") << "the script folders still serve";
}

// Lua 5.1's matcher recurses once per pattern item: long patterns are a
// Lua error, not the end of the process.
TEST_F(LuaSandbox, PatternsOfTooManyItemsAreRefused) {
  struct Case {
    std::string call;
  };
  // Repeating "a?" 200000 times gives 200000 pattern items in 400000 bytes. The calls run inside
  // pcall, so a refusal comes back as false and a message naming the pattern.
  const std::string longPattern = "string.rep('a?', 200000)";
  const Case cases[] = {
      {"string.find('aaa', " + longPattern + ")"},       {"('aaa'):match(" + longPattern + ")"},
      {"string.gsub('aaa', " + longPattern + ", 'b')"},  {"string.gmatch('aaa', " + longPattern + ")()"},
      {"string.find('aaa', string.rep('(a)', 100000))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(Eval("pcall(function() return " + c.call + " end)"), "false");
    const std::string message = Eval("select(2, pcall(function() return " + c.call + " end))");
    EXPECT_NE(message.find("pattern"), std::string::npos) << message;
  }
  // Ordinary patterns, and plain finds of any length, work as before.
  EXPECT_EQ(Eval("string.find('hello', 'l+')"), "3");
  EXPECT_EQ(Eval("('key=value'):match('(%w+)=(%w+)')"), "'key'");
  EXPECT_EQ(Eval("select(2, string.gsub('a,b,c', ',', ';'))"), "2");
  // The final true asks for a plain find, which does not use the matcher. The same 2000 bytes
  // serve as subject and as search text, so the length alone must not cause a refusal.
  EXPECT_EQ(Eval("string.find(string.rep('a?', 1000), string.rep('a?', 1000), 1, true)"), "1");
}

TEST_F(LuaSandbox, DofileAndLoadfileStayInsideTheScriptFolders) {
  Write("guiscript/x.lua", "return 'x'");
  Write("guiscript/sub/y.lua", "return 'y'");
  Write("outside.lua", "return 'outside'");
  struct Case {
    std::string name;
    std::string result; // of dofile; "refused" when it raises
  };
  // What counts is where a path ends up, not whether it contains "..": "sub/../x.lua" stays inside
  // and runs, "sub/../../outside.lua" leaves and is refused. The four backslashes in C++ become
  // two in the Lua source and one in the name.
  const Case cases[] = {
      {"x.lua", "'x'"},
      {"X.LUA", "'x'"},
      {"sub/y.lua", "'y'"},
      {"sub\\\\y.lua", "'y'"},
      {"sub/../x.lua", "'x'"},
      {"../outside.lua", "refused"},
      {"sub/../../outside.lua", "refused"},
      {Os::ToSystemPath(game_.Path()) + "/outside.lua", "refused"},
      {"\\\\etc\\\\passwd", "refused"},
      {"C:/outside.lua", "refused"},
      {"missing.lua", "refused"},
  };
  for (const Case& c : cases) {
    const std::string call = "dofile('" + c.name + "')";
    // The second value of pcall is the file's result if it ran and the error message if it raised.
    // The next line runs the call again to learn which of the two it was.
    const std::string got = Eval("select(2, pcall(function() return " + call + " end))");
    const bool ran = Eval("pcall(function() return " + call + " end)") == "true";
    EXPECT_EQ(ran ? got : "refused", c.result) << c.name << ": " << got;
    const std::string loaded = Eval("type(loadfile('" + c.name + "'))");
    // loadfile reports a refusal by returning nil, where dofile raises an error, so both are
    // checked against the same row.
    EXPECT_EQ(loaded, c.result == "refused" ? "'nil'" : "'function'") << c.name;
  }
  // Stock dofile without a name runs standard input, which here would wait for or execute whatever
  // the process is fed.
  EXPECT_EQ(Eval("pcall(dofile)"), "false") << "no reading from standard input";
}

TEST_F(LuaSandbox, PrecompiledChunksAreRefusedFromTextAndFromFiles) {
  ASSERT_EQ(Run("dumped = string.dump(function() return 'ran' end)"), "");
  EXPECT_EQ(Eval("loadstring(dumped)"), "nil");
  EXPECT_EQ(Eval("select(2, loadstring(dumped))"), "'precompiled chunks are not accepted'");
  // load takes its text in pieces from a function until that returns nil. The reader hands out the
  // global once and clears it, so the check has to work on a piece as well as on a whole text.
  ASSERT_EQ(Run("piece = dumped"), "");
  EXPECT_EQ(Eval("select(2, load(function() local d = piece piece = nil return d end))"),
            "'precompiled chunks are not accepted'");
  EXPECT_EQ(Eval("loadstring('return 1')()"), "1");
  ASSERT_EQ(Run("src = 'return 5'"), "");
  EXPECT_EQ(Eval("load(function() local s = src src = nil return s end)()"), "5") << "source still loads";

  lua_getglobal(L(), "dumped");
  size_t size = 0;
  const char* bytes = lua_tolstring(L(), -1, &size);
  // The bytes are copied with their length, since a dumped chunk contains zero bytes, and before
  // the pop, since Lua guarantees the pointer only while the value is on the stack.
  const std::string chunk(bytes, size);
  lua_pop(L(), 1);
  Out();
  // Through c_str the chunk arrives cut at its first zero byte. The refusal must therefore come
  // from how the chunk begins, not from its being complete.
  EXPECT_FALSE(Script().DoString(chunk.c_str()));
  const std::string report = Out();
  EXPECT_EQ(Blocks(report), 1u);
  EXPECT_NE(report.find("precompiled chunks are not accepted"), std::string::npos);

  // A file in a script folder may have come with a download: it loads as
  // source only, and the refusal names it.
  Write("guiscript/compiled.lua", chunk);
  // The source file is the counterpart to the compiled one: the same ways of loading must accept
  // it, so the refusals are not due to the folder or the path.
  Write("guiscript/source.lua", "return 'source'");
  ASSERT_EQ(Run("ran = nil"), "");
  EXPECT_EQ(Eval("select(2, pcall(dofile, 'compiled.lua')):match('compiled%.lua: precompiled chunks are not accepted') "
                 "~= nil"),
            "true");
  EXPECT_EQ(
      Eval("select(2, loadfile('compiled.lua')):match('compiled%.lua: precompiled chunks are not accepted') ~= nil"),
      "true");
  EXPECT_EQ(Eval("dofile('source.lua')"), "'source'");
  Out();
  EXPECT_FALSE(Script().DoFile((game_.Path() + "\\guiscript\\compiled.lua").c_str()));
  const std::string fileReport = Out();
  EXPECT_EQ(Blocks(fileReport), 1u);
  EXPECT_NE(fileReport.find("compiled.lua: precompiled chunks are not accepted"), std::string::npos) << fileReport;
  // The game's own loads by name, and a module through require.
  EXPECT_FALSE(Manager()->LoadFile("compiled", true));
  // A module name not used before makes require look for the file itself, and the result is
  // checked through pcall.
  Write("guiscript/compiledmod.lua", chunk);
  EXPECT_EQ(Eval("pcall(require, 'compiledmod')"), "false");
  EXPECT_TRUE(Manager()->LoadFile("source", true));
}

} // namespace
