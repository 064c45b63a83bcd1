// Script hot keys: registered by key text and function name, run by the
// hot-key manager's key events, removed by name, by key and all at once;
// names that are no path of Lua names are never kept.
#include "ManagerFixture.h"

#include "Platform/Window/VirtualKey.h"

namespace luamanager {
namespace {

// Each test registers script functions through the UI calls, then plays the keyboard against the
// real hot-key manager and reads back what the functions wrote. The Lua functions append to the
// global table `heard`, so its order is the order in which they ran. Press must come before
// Release, because the release is judged from the keys being gone, and Heard empties the table for
// the next round. Registered looks past Lua into the manager's own map, which shows what is kept
// even when nothing runs.
class ScriptHotKeys : public ManagerTest {
protected:
  void SetUp() override {
    ManagerTest::SetUp();
    ASSERT_EQ(Run("heard = {}\n"
                  "function f(down) heard[#heard + 1] = 'f' .. tostring(down) end\n"
                  "function g(down) heard[#heard + 1] = 'g' .. tostring(down) end\n"
                  "Keys = {b = function(down) heard[#heard + 1] = 'Keys.b' end}\n"
                  "function a(down) heard[#heard + 1] = 'a' end"),
              "");
  }
  // The keys go down together (one polled key event), then up.
  void Press(std::initializer_list<uint32_t> vks) {
    keys.held.insert(vks.begin(), vks.end());
    // The tick source returns only this variable, so without the step each poll would happen at
    // the same instant.
    g_managerTick += 2000;
    HotKeyManager::GetInstance()->PollKeyboard();
  }
  void Release() {
    keys.held.clear();
    g_managerTick += 10;
    HotKeyManager::GetInstance()->OnKeyUp();
  }
  std::string Heard() {
    std::string out = Eval("table.concat(heard, ',')");
    // Eval gives a string back in quotes, so the first and last characters are cut off.
    out = out.size() >= 2 ? out.substr(1, out.size() - 2) : out;
    EXPECT_EQ(Run("heard = {}"), "");
    return out;
  }
  // Counts functions, not keys: two functions on CTRL + B count as 2.
  static size_t Registered() {
    size_t n = 0;
    for (const auto& [key, functions] : HotKeyManager::GetInstance()->GetLuaActions())
      n += functions.size();
    return n;
  }
};

constexpr uint32_t kCtrl = Wnd::kVkControl;

TEST_F(ScriptHotKeys, TriggersPickPressAndReleaseInTheWrittenOrderOnly) {
  // Key text is matched without regard to case or spaces: this entry and 'CTRL+A' below are the
  // same one. The function name gets no such trimming.
  EXPECT_EQ(Result("Lua_HotKeyRegister(' ctrl + a ', 3, 'f')"), "true");
  Press({kCtrl, 'A'});
  Release();
  EXPECT_EQ(Heard(), "ftrue,ffalse");
  // Registered again, the trigger is replaced: only the release.
  EXPECT_EQ(Result("Lua_HotKeyRegister('CTRL+A', 1, 'f')"), "true");
  Press({kCtrl, 'A'});
  Release();
  EXPECT_EQ(Heard(), "ffalse");
  // Key first, modifier second: never the combination the keyboard makes.
  EXPECT_EQ(Result("Lua_HotKeyRegister('A+CTRL', 3, 'g')"), "true");
  Press({kCtrl, 'A'});
  Release();
  EXPECT_EQ(Heard(), "ffalse");
  // Triggers outside 1, 2, 3 and 6 never run.
  EXPECT_EQ(Result("Lua_HotKeyRegister('CTRL+G', 4, 'g')"), "true");
  EXPECT_EQ(Result("Lua_HotKeyRegister('CTRL+G', 2, 'f')"), "true");
  Press({kCtrl, 'G'});
  Release();
  EXPECT_EQ(Heard(), "ftrue");
}

TEST_F(ScriptHotKeys, FunctionsOfOneKeyRunInNameOrderAndDottedNamesWork) {
  for (const char* name : {"g", "Keys.b", "a"})
    EXPECT_EQ(Result(std::string("Lua_HotKeyRegister('CTRL + B', 2, '") + name + "')"), "true") << name;
  Press({kCtrl, 'B'});
  Release();
  // The order is by byte value, so capital 'K' comes before 'a' and 'g', whatever the order of
  // registration. Only g writes its argument.
  EXPECT_EQ(Heard(), "Keys.b,a,gtrue");
}

TEST_F(ScriptHotKeys, RemovalsByNameAndByKey) {
  ASSERT_EQ(Result("Lua_HotKeyRegister('CTRL + B', 2, 'f')"), "true");
  ASSERT_EQ(Result("Lua_HotKeyRegister('CTRL + B', 2, 'g')"), "true");
  struct Case {
    const char* call;
    const char* result;
    size_t left;
  } cases[] = {
      {"Lua_HotKeyDeleteByName('CTRL + C', 'f')", "false", 2}, // a key without script functions
      {"Lua_HotKeyDeleteByName('', 'f')", "false", 2},
      {"Lua_HotKeyDeleteByName('NOKEY', 'f')", "false", 2},
      {"Lua_HotKeyDeleteByName('CTRL + B', 'other')", "true", 2}, // the key has others
      {"Lua_HotKeyDeleteByName('ctrl+b', 'f')", "true", 1},
      {"Lua_HotKeyDelete('')", "false", 1},
      {"Lua_HotKeyDelete('NOKEY')", "false", 1},
      {"Lua_HotKeyDelete('CTRL + C')", "true", 1},
  };
  // The cases share one registry and run in order, so `left` is the running total: 2 until f goes,
  // then 1.
  for (const Case& c : cases) {
    EXPECT_EQ(Result(c.call), c.result) << c.call;
    EXPECT_EQ(Registered(), c.left) << c.call;
  }
  Press({kCtrl, 'B'});
  Release();
  EXPECT_EQ(Heard(), "gtrue");
  EXPECT_EQ(Result("Lua_HotKeyDelete('CTRL + B')"), "true");
  EXPECT_EQ(Registered(), 0u);
}

TEST_F(ScriptHotKeys, OnlyPathsOfNamesAreKept) {
  // os.exit is replaced first, so a name run as code would set a flag here instead of ending the
  // test process.
  ASSERT_EQ(Run("exited = false; os.exit = function() exited = true end"), "");
  for (const char* name : {"os.exit()", "f or g", "f; g", "", "1", "f ", "a.b:c", "x[1]"}) {
    EXPECT_EQ(Result(std::string("Lua_HotKeyRegister('CTRL + E', 3, '") + name + "')"), "false") << name;
    // The manager is asked directly too, so the check cannot live in the Lua call alone.
    EXPECT_EQ(HotKeyManager::GetInstance()->RegisterLuaAction("CTRL + E", 3, name), false) << name;
  }
  EXPECT_EQ(Result("Lua_HotKeyRegister('', 3, 'f')"), "false");
  EXPECT_EQ(Result("Lua_HotKeyRegister('NOKEY', 3, 'f')"), "false");
  EXPECT_EQ(Registered(), 0u);
  Press({kCtrl, 'E'});
  Release();
  EXPECT_EQ(Eval("exited"), "false");
}

TEST_F(ScriptHotKeys, AReloadOfTheScriptsKeepsThemAndDeleteAllRemovesThem) {
  // Again does not exist yet: a registration needs only a well-formed name, and the function is
  // defined after the reload.
  ASSERT_EQ(Result("Lua_HotKeyRegister('CTRL + R', 2, 'Again')"), "true");
  ASSERT_EQ(Result("Lua_HotKeyRegister('ALT + 1', 1, 'Again')"), "true");
  ASSERT_TRUE(Manager()->Reload());
  ASSERT_EQ(Run("n = 0; function Again(down) n = n + 1 end"), "");
  EXPECT_EQ(Registered(), 2u);
  Press({kCtrl, 'R'});
  Release();
  EXPECT_EQ(Eval("n"), "1");
  EXPECT_EQ(Result("Lua_HotKeyDeleteAll()"), "true");
  EXPECT_EQ(Registered(), 0u);
  Press({kCtrl, 'R'});
  Release();
  EXPECT_EQ(Eval("n"), "1");
}

} // namespace
} // namespace luamanager
