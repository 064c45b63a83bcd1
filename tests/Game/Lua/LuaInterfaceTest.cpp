// The helpers (Lua log, Temporary and the tooltip handle, result tables, id
// texts) and the binder with the interface object.
#include <regex>
#include <set>

#include "Core/Util/HandleRegistry.h"
#include "Game/Lua/LuaScriptApi.h"
#include "Game/Lua/LuaScriptApiFamilies.h"
#include "LuaTestSupport.h"

namespace {

using luatest::Count;
using luatest::HandlerBlocks;

// Drives the helpers and the binder from both sides of one Lua state. C++ code calls the global
// LuaHelp functions or reads the probe's records, while Run and Eval execute script text that sees
// the same globals, such as Temporary, LuaGlobal and LuaRet. LuaFixture builds a new game folder,
// manager and state before each test and binds probe_ as the script global T. Inside these tests
// the fixture's own name hides the global LuaHelp, which is why the helpers are written with a
// leading "::".
class LuaHelp : public luatest::LuaFixture {
protected:
  // Reads the file anew on each call, in binary, so a caller can hold an earlier snapshot and
  // still see the CR LF line ends.
  std::string LuaLog() { return luatest::ReadFile(game_.System("Lua_log.txt")); }
};
class LuaBinder : public luatest::LuaFixture {};

TEST_F(LuaHelp, LuaLogLinesAreStampedAndAppended) {
  ::LuaHelp::WriteLuaLog("first");
  ::LuaHelp::WriteLuaLog("second line");
  std::string log = LuaLog();
  // The text part excludes CR and LF, so one match cannot run over into the next line.
  const std::regex line(R"(\[\d\d:\d\d:\d\d\]\[0\]: [^\r\n]*\r\n)");
  std::smatch m;
  size_t lines = 0;
  // Each round continues with what followed the last match. A match at a position other than 0
  // therefore means stray bytes between two lines.
  for (std::string rest = log; std::regex_search(rest, m, line); rest = m.suffix()) {
    EXPECT_EQ(m.position(0), 0) << "nothing between lines";
    ++lines;
  }
  EXPECT_EQ(lines, 2u) << log;
  EXPECT_NE(log.find("]: first\r\n"), std::string::npos);
  // A later run appends to the same file.
  ::LuaHelp::WriteLuaLog("third");
  // The earlier snapshot must still be the unchanged start of the file, which a truncating open
  // would break.
  EXPECT_EQ(LuaLog().substr(0, log.size()), log);
  EXPECT_NE(LuaLog().find("]: third\r\n"), std::string::npos);
  EXPECT_NE(Out().find("]: third\r\n"), std::string::npos) << "each line also goes to the debugger";
}

TEST_F(LuaHelp, TemporaryAndTheTooltipHandleReadNumbersOnly) {
  ::LuaHelp::SetTemporary(0x80000000u);
  // The value is above the largest signed 32-bit number, so a handle passed through a signed int
  // would show in Lua as -2147483648.
  EXPECT_EQ(::LuaHelp::GetTemporary(), 0x80000000u);
  EXPECT_EQ(Eval("Temporary"), "2147483648");
  struct Case {
    const char* value;
    // Decides whether GetValue returns the number read or the default 7.
    bool isNumber;
    uint32_t read;
  };
  // Numbers lose their fraction and wrap at 32 bits: 2^32 + 5 gives 5 and -1 gives 4294967295. The
  // string '123' is not converted, though Lua itself would accept it as a number. 0/0 is NaN,
  // which still has the number type and reads as 0.
  const Case cases[] = {
      {"'123'", false, 0}, {"12.9", true, 12}, {"-1", true, 4294967295u}, {"2^32 + 5", true, 5},
      {"nil", false, 0},   {"{}", false, 0},   {"true", false, 0},        {"0/0", true, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Run(std::string("Temporary = ") + c.value), "");
    EXPECT_EQ(::LuaHelp::GetTemporary(), c.read) << c.value;
    // GetTemporary gives 0 both for a non-number and for NaN; GetValue tells them apart, with 7
    // for the first and 0 for the second.
    EXPECT_EQ(::LuaHelp::GetValue("Temporary", 7), c.isNumber ? c.read : 7u) << c.value;
  }

  ::LuaHelp::SetCurTipPtr(0xFFFFFFFFu);
  EXPECT_EQ(::LuaHelp::GetCurTipPtr(), 0xFFFFFFFFu);
  EXPECT_EQ(Eval("LuaGlobal.CurTipPointer"), "4294967295");
  ASSERT_EQ(Run("LuaGlobal.CurTipPointer = 'x'"), "");
  EXPECT_EQ(::LuaHelp::GetCurTipPtr(), 0u);
  ASSERT_EQ(Run("LuaGlobal = 5"), "");
  EXPECT_EQ(::LuaHelp::GetCurTipPtr(), 0u);
  ::LuaHelp::SetCurTipPtr(1); // leaves a non-table alone
  EXPECT_EQ(Eval("LuaGlobal"), "5");

  // Scripts' metatables on the global table neither see nor block these.
  ASSERT_EQ(Run("setmetatable(_G, {__newindex = function() error('strict') end,"
                "                   __index = function() error('strict') end})"),
            "");
  ::LuaHelp::SetTemporary(9);
  EXPECT_EQ(::LuaHelp::GetTemporary(), 9u);
  // The name is absent, so an ordinary read would go to __index and raise 'strict'. Getting the
  // default shows that the lookup is raw.
  EXPECT_EQ(::LuaHelp::GetValue("Undeclared", 3), 3u);
  EXPECT_EQ(Out(), "");
}

TEST_F(LuaHelp, GlobalsAreReadAsTheirOwnTypeElseTheDefault) {
  // One value is read as all three types. At most one type fits, so the other columns hold the
  // defaults: 12.9 gives 12, true and "none". The flag's default is true so that the row for false
  // can be told from a default.
  struct Case {
    const char* value;
    int number;
    bool flag;
    // A std::string, because one expected text has a zero byte in the middle and a C string would
    // end there.
    std::string text;
  };
  // Defaults: 7, true, "none".
  const Case cases[] = {
      {"'abc'", 7, true, "abc"},  {"''", 7, true, ""},         {"'a\\0b'", 7, true, std::string("a\0b", 3)},
      {"12.9", 12, true, "none"}, {"false", 7, false, "none"}, {"nil", 7, true, "none"},
      {"{}", 7, true, "none"},
  };
  ASSERT_EQ(Run("LuaGlobal = {}"), "");
  for (const Case& c : cases) {
    // Assigning nil removes the field, so that row covers a missing field.
    ASSERT_EQ(Run(std::string("LuaGlobal.V = ") + c.value), "");
    EXPECT_EQ(::LuaHelp::GetLuaGlobal<int>("V", 7), c.number) << c.value;
    EXPECT_EQ(::LuaHelp::GetLuaGlobal<bool>("V", true), c.flag) << c.value;
    EXPECT_EQ(::LuaHelp::GetLuaGlobal<std::string>("V", "none"), c.text) << c.value;
  }
  // Without the table every form gives its default.
  ASSERT_EQ(Run("LuaGlobal = 5"), "");
  EXPECT_EQ(::LuaHelp::GetLuaGlobal<std::string>("V", "none"), "none");
}

TEST_F(LuaHelp, TheCurrentWindowIsNoneOnceItIsGone) {
  auto* wnd = new RDWndBaseCL("current", nullptr, 0);
  ::LuaHelp::SetTemporary(wnd->GetHandle());
  EXPECT_EQ(::LuaHelp::GetTemporaryWnd(), wnd);
  // Copied before the delete, since the window cannot be asked for it afterwards.
  const uint32_t handle = wnd->GetHandle();
  delete wnd;
  // The window is looked up by its handle on each call, so a deleted window gives null and not a
  // dangling pointer.
  EXPECT_EQ(::LuaHelp::GetTemporaryWnd(), nullptr);
  EXPECT_EQ(::LuaHelp::GetTemporary(), handle) << "the number stays; it names nothing";
  int tooltip = 0;
  // Registers the address of an int under another kind. Without the check of the kind, that
  // address would come back as a window pointer. The int is declared first so that it outlives its
  // registration.
  ScopedHandle other(HandleKind::Tooltip, &tooltip);
  ::LuaHelp::SetTemporary(other.Get());
  EXPECT_EQ(::LuaHelp::GetTemporaryWnd(), nullptr) << "a handle of another kind is not a window";
  ::LuaHelp::SetTemporary(0);
  EXPECT_EQ(::LuaHelp::GetTemporaryWnd(), nullptr);
}

TEST_F(LuaHelp, BuildersFillResultTablesFromOne) {
  Script::CLuaScript& s = Script();
  // Gives the builder an empty holder table, then makes the table it stored under "return" the
  // value of LuaRet, where the script text can inspect it.
  auto build = [&](auto fill) {
    Script::LuaObject holder = s.NewTable();
    fill(holder);
    ::LuaHelp::SetLuaRetObject(holder.GetField("return"));
  };
  // Describes LuaRet: "n:v1,v2,..." with n the entry count.
  const char* describe =
      "(function() local n = 0 for _ in pairs(LuaRet) do n = n + 1 end local parts = {} "
      "for i = 1, #LuaRet do local v = LuaRet[i] "
      "parts[i] = type(v) == 'table' and ('{' .. v[1] .. ',' .. v[2] .. '}') or tostring(v) end "
      "return n .. ':' .. table.concat(parts, ',') end)()";

  build([](auto& h) { CLuaScriptLib::LuaHelp_MakeStlListObject(h, std::list<std::string>{"a", "", "c"}); });
  // The count comes from pairs and the list from the length operator, so a stray key would raise
  // the 3 without adding a listed value.
  EXPECT_EQ(Eval(describe), "'3:a,,c'");
  EXPECT_EQ(Eval("LuaRet[2]"), "''");
  build([](auto& h) { CLuaScriptLib::LuaHelp_MakeStlListObject(h, std::list<std::string>{}); });
  EXPECT_EQ(Eval(describe), "'0:'");
  build([](auto& h) { CLuaScriptLib::LuaHelp_MakeStlListObject(h, std::list<int32_t>{-1, 0, 2147483647}); });
  EXPECT_EQ(Eval(describe), "'3:-1,0,2147483647'");
  const uint16_t words[] = {65535, 0, 1};
  build([&](auto& h) { CLuaScriptLib::LuaHelp_MakeArrayObject(h, words, 3); });
  EXPECT_EQ(Eval(describe), "'3:65535,0,1'");
  // A negative count builds an empty table, and that table still replaces the previous LuaRet.
  build([&](auto& h) { CLuaScriptLib::LuaHelp_MakeArrayObject(h, words, -2); });
  EXPECT_EQ(Eval(describe), "'0:'");
  const std::string texts[] = {std::string("a\0b", 3), "id"};
  build([&](auto& h) { CLuaScriptLib::LuaHelp_MakeArrayObject(h, texts, 2); });
  // The length 3 shows that the zero byte and the b after it arrived; joined with "id" it reads
  // 3id.
  EXPECT_EQ(Eval("#LuaRet[1] .. LuaRet[2]"), "'3id'");
  // The last two bytes form a signed 16-bit value, low byte first: FB FF is 0xFFFB, or 65531 -
  // 65536 = -5, and 00 80 is -32768. The middle field, 0xEE in the first record, appears in
  // neither listed value.
  const LuaPropertyRecord records[] = {{200, 0xEE, {0xFB, 0xFF}}, {7, 0, {0xFF, 0x7F}}, {0, 0, {0, 0x80}}};
  build([&](auto& h) { CLuaScriptLib::LuaHelp_MakePropertyObject(h, records, 3); });
  EXPECT_EQ(Eval(describe), "'3:{200,-5},{7,32767},{0,-32768}'");

  // A holder that is no table of an open state gets nothing and breaks
  // nothing.
  Script::LuaObject none;
  CLuaScriptLib::LuaHelp_MakeStlListObject(none, std::list<std::string>{"x"});
  EXPECT_FALSE(none.IsValid());
  // Neither the builders nor the refused holder may leave anything on the Lua stack.
  EXPECT_EQ(lua_gettop(L()), 0);
  EXPECT_EQ(Out(), "");
}

TEST_F(LuaHelp, IdTextsConvertBothWays) {
  EXPECT_EQ(Int64ToString(uint64_t(1) << 63), "9223372036854775808");
  EXPECT_EQ(Int64ToString(UINT64_MAX), "18446744073709551615");
  EXPECT_EQ(Int64ToString(255, true), "ff");
  EXPECT_EQ(Int64ToString(0), "0");
  struct Case {
    std::string text;
    uint64_t id;
    uint32_t number;
  };
  // Leading white space is skipped and reading stops at the first non-digit; a sign is no digit,
  // so "-5" gives 0. A number too large for the type gives 0 and does not wrap:
  // 18446744073709551615 cut to 32 bits would be 4294967295, yet 0 is expected.
  const Case cases[] = {
      {" 123abc", 123, 123},
      {"\t\n42", 42, 42},
      {"abc", 0, 0},
      {"", 0, 0},
      {"   ", 0, 0},
      {"-5", 0, 0},
      {"+5", 0, 0},
      {"4294967295", 4294967295u, 4294967295u},
      {"4294967296", 4294967296u, 0},
      {"18446744073709551615", UINT64_MAX, 0},
      {"18446744073709551616", 0, 0},
      {"9223372036854775809 ", (uint64_t(1) << 63) + 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringToInt64(c.text), c.id) << "'" << c.text << "'";
    EXPECT_EQ(StringToUInt(c.text), c.number) << "'" << c.text << "'";
  }
}

TEST_F(LuaBinder, NumbersAreCutTowardZeroThenWrapped) {
  struct Case {
    const char* lua;
    const char* seen; // int, unsigned int, unsigned long, unsigned char
  };
  // The fraction goes first, then the low bits are kept: -2.9 becomes -2, which is 4294967294 in
  // 32 bits and 254 in 8. unsigned long is expected to wrap at 32 bits as well, whatever its width
  // on the platform. The values beyond 2^63 show that the wrap also holds outside the 64-bit
  // integer range: 2^64 + 2^20 leaves 1048576. Infinity and NaN give 0.
  const Case cases[] = {
      {"-1", "-1 4294967295 4294967295 255"},
      {"2^32 + 5", "5 5 5 5"},
      {"256", "256 256 256 0"},
      {"2.9", "2 2 2 2"},
      {"-2.9", "-2 4294967294 4294967294 254"},
      {"2^31", "-2147483648 2147483648 2147483648 0"},
      {"2^63 + 2^40", "0 0 0 0"},
      {"2^64 + 2^20", "1048576 1048576 1048576 0"},
      {"-(2^70) - 2^30", "-1073741824 3221225472 3221225472 0"},
      {"1/0", "0 0 0 0"},
      {"0/0", "0 0 0 0"},
  };
  for (const Case& c : cases) {
    const std::string v = c.lua;
    ASSERT_EQ(Run("assert(T:Ints(" + v + ", " + v + ", " + v + ", " + v + ") == true)"), "") << c.lua;
    EXPECT_EQ(probe_.seen.back(), c.seen) << c.lua;
  }
}

TEST_F(LuaBinder, NineParametersArriveInOrder) {
  ASSERT_EQ(Run("ok = T:Nine(-7, 4294967295, 3, 300, true, 'x\\0y', 2^31 + 1, 12.5, false)"), "");
  EXPECT_EQ(Eval("ok"), "true");
  // The length 41 is given because the text contains a zero byte. The unsigned char turns 300 into
  // 300 - 256 = 44, and the int turns 2^31 + 1 into -2147483647.
  EXPECT_EQ(probe_.seen.back(), std::string("-7,4294967295,3,44,1,x\0y,-2147483647,12,0", 41));
  EXPECT_EQ(Eval("T:Flag(false)"), "false") << "the method's result reaches Lua";
}

TEST_F(LuaBinder, AMismatchIsALuaErrorInTheCallingScriptAndTheMethodIsNotEntered) {
  const char* calls[] = {
      "T:Ints('1', 2, 3, 4)", // a numeric string is not a number
      "T:Ints(1, 2, 3)",      // one missing
      "T:Ints(1, 2, 3, 4, 5)",
      "T:Flag(nil)", // nil is not false
      "T:Flag(0)",
      "T:Text(5)",
      "T:Text({})",
      "T.Text('x')", // a dot for the colon
      "T.Nothing()",
      "T.Text(T, 'x', 'y')",
      "T.Text(UI, 'x')", // another class's object
      "T:Nine(1, 2, 3, 4, true, 's', 7, 8, 'no')",
  };
  for (const char* call : calls) {
    const std::string error = Run(std::string("return ") + call);
    EXPECT_NE(error, "") << call;
    EXPECT_NE(error.find(":1:"), std::string::npos) << call << ": the error names the calling line: " << error;
  }
  // The probe methods count themselves before doing anything else, so 0 proves that the arguments
  // were checked ahead of the body.
  EXPECT_EQ(probe_.entered, 0);
  EXPECT_NE(Run("T.Text('x')").find("call with ':'"), std::string::npos);

  // Under the host's protocol the error is one handler report.
  ASSERT_EQ(Run("function misuse() T:Text(1) end"), "");
  // BeginCallFunc returns the stack top to go back to; the caller restores it after EndCallFunc,
  // whether or not the call succeeded.
  const int top = Script().BeginCallFunc("misuse");
  EXPECT_FALSE(Script().EndCallFunc());
  lua_settop(L(), top);
  // Run uses the raw API without the host's message handler, so the failed calls above added no
  // report to this count.
  EXPECT_EQ(HandlerBlocks(Out()), 1u);
  EXPECT_EQ(probe_.entered, 0);
}

TEST_F(LuaBinder, StringsKeepEveryByte) {
  ASSERT_EQ(Run("T:Text('a\\0b') T:Text('') T:Text('\\214\\208')"), "");
  ASSERT_EQ(probe_.seen.size(), 3u);
  EXPECT_EQ(probe_.seen[0], std::string("a\0b", 3));
  EXPECT_EQ(probe_.seen[1], "");
  // Lua's \214\208 are decimal escapes for D6 D0. The bytes pass through without any change of
  // encoding.
  EXPECT_EQ(probe_.seen[2], "\xD6\xD0");
}

TEST_F(LuaBinder, LuaRetHoldsTheLastValueProduced) {
  EXPECT_EQ(Eval("T:SetRet(1) and LuaRet"), "42");
  EXPECT_EQ(Eval("T:SetRet(2) and LuaRet"), "'text'");
  EXPECT_EQ(Eval("T:Nothing() and LuaRet"), "'text'") << "a method that produces nothing leaves it";
  EXPECT_EQ(Eval("T:SetRet(3) and LuaRet"), "true");
}

TEST_F(LuaBinder, AThrowingMethodReturnsFalseWithOneLineInEachLog) {
  // The log may have no path yet, which counts as no lines.
  const auto exceptionLines = [] {
    const std::string path = RDLogCL::Instance()->GetExceptLogPath();
    return path.empty() ? size_t(0)
                        : Count(luatest::ReadFile(Os::ToSystemPath(path)), "Function:CLuaScriptLib::Throws Line:");
  };
  // The process log is shared by the tests of this program, so only the difference counts.
  // Lua_log.txt lies in this test's new game folder and can be counted outright.
  const size_t before = exceptionLines();
  ASSERT_EQ(Run("result = T:Throws() after = 'went on'"), "");
  EXPECT_EQ(Eval("result"), "false");
  EXPECT_EQ(Eval("after"), "'went on'");
  EXPECT_EQ(exceptionLines(), before + 1);
  const std::vector<std::string> lines = luatest::Lines(luatest::ReadFile(game_.System("Lua_log.txt")));
  ASSERT_EQ(lines.size(), 1u);
  // Lines splits at LF only, so the CR stays at the end of the line.
  const std::string tail = "  Function:CLuaScriptLib::Throws\r";
  EXPECT_EQ(lines[0].substr(lines[0].size() - tail.size()), tail) << lines[0];
  EXPECT_NE(lines[0].find("]: File:"), std::string::npos);
  EXPECT_NE(lines[0].find("  Line:"), std::string::npos);

  // Without a catch-all of its own, the exception becomes a Lua error.
  const std::string error = Run("T:RawThrow()");
  EXPECT_NE(error.find("raw probe failure"), std::string::npos) << error;
}

TEST_F(LuaBinder, AnUnregisteredHandleNamesNoWindow) {
  auto* wnd = new RDWndBaseCL("Bag", nullptr, 0);
  ::LuaHelp::SetTemporary(wnd->GetHandle());
  EXPECT_EQ(Eval("T:WindowName() and LuaRet"), "'Bag'");
  delete wnd;
  // Temporary still holds the deleted window's number, and the method reports that with false, not
  // with a Lua error.
  EXPECT_EQ(Eval("T:WindowName()"), "false");
  ASSERT_EQ(Run("Temporary = 123456"), "");
  EXPECT_EQ(Eval("T:WindowName()"), "false");
}

TEST_F(LuaBinder, TheInterfaceClassCannotBeMadeOrChangedByScripts) {
  EXPECT_NE(Run("local x = CLuaScriptLib()"), "");
  EXPECT_NE(Run("CLuaScriptLib.Lua_Log = print"), "");
  EXPECT_NE(Run("local x = ProbeApi()"), "");
  // Scripts get a string in place of the metatable, so they cannot reach its fields this way.
  EXPECT_EQ(Eval("getmetatable(UI)"), "'CLuaScriptLib'");
  EXPECT_EQ(Eval("pcall(setmetatable, UI, {})"), "false");
  EXPECT_EQ(Eval("type(T.Text)"), "'function'");
}

TEST_F(LuaBinder, InterfaceNamesAreRegisteredFromTheFamilyTableOnce) {
  size_t total = 0;
  std::set<std::string> names;
  for (const LuaApiFamily& family : LuaApiFamilies()) {
    total += family.methods.size();
    for (const char* name : family.methods) {
      EXPECT_EQ(std::string(name).rfind("Lua_", 0), 0u) << name;
      EXPECT_TRUE(names.insert(name).second) << name << " belongs to one family only";
    }
    // A family is either built whole, in its table's order, or not at all.
    if (!family.bound.empty()) {
      // An ASSERT, because the loop below indexes bound with the positions of methods.
      ASSERT_EQ(family.bound.size(), family.methods.size()) << family.name;
      for (size_t i = 0; i < family.methods.size(); ++i)
        EXPECT_STREQ(family.bound[i].name, family.methods[i]) << family.name;
    }
    for (const char* name : family.methods)
      EXPECT_EQ(Eval(std::string("type(UI.") + name + ")"), family.bound.empty() ? "'nil'" : "'function'") << name;
  }
  EXPECT_EQ(LuaApiFamilies().size(), 16u);
  EXPECT_EQ(total, 234u);
  // The total counts entries and the set counts distinct names; both being 234 means that no name
  // occurs twice.
  EXPECT_EQ(names.size(), 234u);
  // A method whose family is not built yet is the ordinary Lua error.
  if (LuaApiFamilies()[1].bound.empty()) {
    EXPECT_NE(Run("UI:Lua_Log('x')").find("attempt to call method 'Lua_Log'"), std::string::npos);
  }
}

} // namespace
