// The hot-key manager: the combination held on the keyboard, its events
// through the game's key messages, the key texts, the settings file and the
// scripts' actions.
#include "HotKeyFixture.h"

namespace {

constexpr uint32_t kShift = Wnd::kVkShift, kCtrl = Wnd::kVkControl, kAlt = Wnd::kVkMenu;
constexpr uint32_t kF9 = Wnd::kVkF1 + 8, kF10 = Wnd::kVkF1 + 9, kF11 = Wnd::kVkF1 + 10;

KeyCombination Bytes(uint32_t b0, uint32_t b1 = 0, uint32_t b2 = 0, uint32_t b3 = 0) {
  return b0 | b1 << 8 | b2 << 16 | b3 << 24;
}

TEST_F(HotKeyTest, TheHeldCombinationFollowsTheScanOrder) {
  StartInGame();
  struct Case {
    const char* what;
    std::initializer_list<uint32_t> keys;
    KeyCombination expected;
  } cases[] = {
      {"ESC with CTRL", {kCtrl, Wnd::kVkEscape}, 27},
      {"ENTER with SHIFT", {kShift, Wnd::kVkReturn}, 13},
      {"SHIFT alone", {kShift}, 16},
      {"SHIFT and CTRL alone", {kShift, kCtrl}, 0},
      {"A and B", {'B', 'A'}, 'A'},
      {"TAB before letters", {'Q', Wnd::kVkTab}, 9},
      {"PAUSE never", {Wnd::kVkPause}, 0},
      {"modifiers in their order", {'Z', kAlt, kCtrl, kShift}, Bytes(16, 17, 18, 'Z')},
      {"CTRL + F9", {kCtrl, kF9}, Bytes(17, kF9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Down(c.keys);
    EXPECT_EQ(Keys().GetKeyCombination(), c.expected);
    for (const uint32_t vk : c.keys)
      Up({vk});
    EXPECT_EQ(Keys().GetKeyCombination(), 0u);
  }
}

TEST_F(HotKeyTest, FunctionKeysAloneComeFromTheGamesKeyDownOnly) {
  StartInGame();
  HotKeyManager& keys = Keys();
  ASSERT_TRUE(keys.SetBindingKey("包裹", "F9", ""));
  ASSERT_TRUE(keys.SetBindingKey("装备", "CTRL + F9", ""));
  // Polling refuses F9 alone; allowed, it runs.
  EXPECT_FALSE(keys.Dispatch(1, kF9, HotKeyManager::kEventDown, 0));
  Down({kF9});
  Up({kF9});
  EXPECT_EQ(Calls("call GUIFormManager::ShowPackage"), 1u);
  // With CTRL polling dispatches it, and the game's F9 press does not.
  Down({kCtrl, kF9});
  Up({kF9, kCtrl});
  EXPECT_EQ(Calls("call GUIFormManager::ShowRoleEquiment"), 1u);
  EXPECT_EQ(Calls("call GUIFormManager::ShowPackage"), 1u);
}

TEST_F(HotKeyTest, AHeldRepeatingBindingRunsOnceASecondEachRepeatAfterAnUp) {
  StartInGame();
  HotKeyManager& keys = Keys();
  ASSERT_TRUE(keys.SetBindingKey("包裹", "CTRL + F9", "")); // mask 6
  ASSERT_TRUE(RunLua("HotKeyUps = 0 function CountUp(pressed) HotKeyUps = HotKeyUps + 1 end"));
  ASSERT_TRUE(keys.RegisterLuaAction("CTRL + F9", 1, "CountUp"));
  Down({kCtrl, kF9});
  EXPECT_EQ(Calls("call GUIFormManager::ShowPackage"), 1u);
  EXPECT_EQ(LuaGlobal("HotKeyUps"), "0");
  // The keyboard's repeats: within the second nothing, then a repeat.
  g_shellTick += 500;
  Down({kF9});
  EXPECT_EQ(Calls("call GUIFormManager::ClosePackage"), 0u);
  g_shellTick += 600;
  Down({kF9});
  EXPECT_EQ(Calls("call GUIFormManager::ClosePackage"), 1u);
  EXPECT_EQ(LuaGlobal("HotKeyUps"), "1"); // the up the repeat sent first
  // The release: an up event, which mask 6 does not run.
  Up({kF9});
  EXPECT_EQ(LuaGlobal("HotKeyUps"), "2");
  EXPECT_EQ(CallsStarting("call GUIFormManager::ShowPackage") + CallsStarting("call GUIFormManager::ClosePackage"), 2u);
  Up({kCtrl});
  EXPECT_EQ(keys.GetLastCombination(), 0u);
  EXPECT_EQ(keys.GetPressedCombination(), 0u);
}

TEST_F(HotKeyTest, AnUpBindingRunsOnceOnReleaseAndAWrongOrderNeverMatches) {
  StartInGame();
  HotKeyManager& keys = Keys();
  ASSERT_TRUE(keys.SetBindingKey("商城", "CTRL + B", "")); // mask 1
  ASSERT_TRUE(keys.SetBindingKey("成就", "CTRL + SHIFT + A", ""));
  Down({kCtrl, 'B'});
  EXPECT_EQ(Calls("call GUIFormManager::ShowGameMall"), 0u);
  Up({'B'});
  EXPECT_EQ(Calls("call GUIFormManager::ShowGameMall"), 1u);
  Up({kCtrl});
  EXPECT_EQ(Calls("call GUIFormManager::ShowGameMall"), 1u);
  Down({kCtrl, kShift, 'A'});
  Up({'A', kShift, kCtrl});
  EXPECT_EQ(CallsStarting("call GUIFormManager::ShowAchieveWnd"), 0u);
}

TEST_F(HotKeyTest, AFunctionKeyIsGuardedForASecondUnlessAnotherCameBetween) {
  StartInGame();
  HotKeyManager& keys = Keys();
  ASSERT_TRUE(keys.SetBindingKey("装备", "F10", ""));
  ASSERT_TRUE(keys.SetBindingKey("技能", "F11", ""));
  // The keyboard's own repeats of a held key: no release between.
  struct Case {
    uint32_t after; // ms since the last press
    uint32_t key;
    size_t equipmentToggles;
  } cases[] = {
      {0, kF10, 1},   {999, kF10, 1}, {1, kF10, 2}, // 1000 ms after the one handled
      {100, kF11, 2}, {100, kF10, 3},               // F11 between: the guard starts again
  };
  for (const Case& c : cases) {
    g_shellTick += c.after;
    Send(Wnd::kMsgKeyDown, c.key);
    EXPECT_EQ(CallsStarting("call GUIFormManager::ShowRoleEquiment") +
                  CallsStarting("call GUIFormManager::CloseRoleEquiment"),
              c.equipmentToggles)
        << c.after << " " << c.key;
  }
  EXPECT_EQ(Calls("call GUIFormManager::ShowRoleSkill"), 1u);
}

TEST_F(HotKeyTest, KeyTextsAndCombinations) {
  HotKeyManager keys;
  struct Case {
    const char* text;
    KeyCombination combination;
  } cases[] = {
      {"ctrl+b", Bytes(17, 'B')},
      {" C T R L + B ", Bytes(17, 'B')},
      {"CTRL + B", Bytes(17, 'B')},
      {"`", 192},
      {"ALT + `", Bytes(18, 192)},
      {"CTRL + SHIFT + A", Bytes(17, 16, 'A')},
      {"CTRL + NOKEY + B", Bytes(17, 0, 'B')},
      {"SHIFT + CTRL + ALT + Z + A", Bytes(16, 17, 18, 'Z')}, // the fifth name is ignored
      {"", 0},
      {"无", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keys.TextToCombination(c.text), c.combination) << c.text;
  EXPECT_EQ(keys.CombinationToText(0x4111), "CTRL + A");
  EXPECT_EQ(keys.CombinationToText(Bytes(16, 17, 18, 'Z')), "SHIFT + CTRL + ALT + Z");
  EXPECT_EQ(keys.CombinationToText(Bytes(17, 0, 'B')), "CTRL + B");
  EXPECT_EQ(keys.KeyCodeToName(Wnd::kVkF1 + 11), "F12");
  EXPECT_EQ(keys.KeyCodeToName(200), "");
  // A binding's key text is kept upper-cased; a new description replaces
  // the old one, an empty one does not.
  ASSERT_TRUE(keys.SetBindingKey("商城", "ctrl + b", "mall"));
  ASSERT_TRUE(keys.SetBindingKey("商城", "ctrl + b", ""));
  const HotKeyBinding* mall = keys.FindByName("商城");
  ASSERT_NE(mall, nullptr);
  EXPECT_EQ(mall->keyText, "CTRL + B");
  EXPECT_EQ(mall->combination, Bytes(17, 'B'));
  EXPECT_EQ(mall->description, "mall");
  EXPECT_FALSE(keys.SetBindingKey("no such action", "CTRL + B", ""));
}

TEST_F(HotKeyTest, TheTableMakesOneBindingPerRowInTableOrder) {
  HotKeyManager keys;
  EXPECT_EQ(keys.GetBindings().size(), 63u);
  const HotKeyBinding* first = keys.FindByName("网页1");
  const HotKeyBinding* mall = keys.FindByName("商城");
  const HotKeyBinding* last = keys.FindByName("锁定聊天窗口");
  ASSERT_TRUE(first && mall && last);
  EXPECT_EQ(mall->order - first->order, 36);
  EXPECT_EQ(last->order - first->order, 62);
  EXPECT_EQ(mall->eventMask, 1);
  EXPECT_EQ(keys.FindByName("包裹")->eventMask, 6);
  EXPECT_EQ(keys.FindByName("显示掉落")->eventMask, 3);
  EXPECT_EQ(keys.FindByName("技能1")->callback, nullptr);
  EXPECT_TRUE(mall->keyText.empty()); // keys come from the file only
}

TEST_F(HotKeyTest, TheSettingsFileIsReadFromTheUserFolderFirst) {
  options.hotkeys = false;
  Write();
  // Nothing to read: no keys, and every access tries again.
  EXPECT_FALSE(Keys().IsLoaded());
  EXPECT_EQ(Keys().FindByName("商城")->combination, 0u);
  WriteProgramFile(SettingFile(Data("商城", "CTRL + B") + Data("大退", "ALT + Q")));
  EXPECT_TRUE(Keys().IsLoaded());
  EXPECT_EQ(Keys().FindByName("商城")->combination, Bytes(17, 'B'));

  // The user folder's copy wins; a row without "defhotkey" takes its key as
  // the default; rows naming no action are skipped.
  WriteUserFile(SettingFile("    <data name=\"商城\" hotkey=\"CTRL + N\" desc=\"商城窗口\" />\n" +
                            Data("没有这个动作", "CTRL + M") + Data("组队", "CTRL + D")));
  std::vector<HotKeyRecord> records;
  ASSERT_TRUE(Keys().Load(records, true));
  const std::vector<HotKeyRecord> expected = {{"商城", "CTRL + N", "CTRL + N", "商城窗口"},
                                              {"组队", "CTRL + D", "CTRL + D", ""}};
  EXPECT_EQ(records, expected);
  EXPECT_EQ(Keys().FindByName("商城")->combination, Bytes(17, 'N'));
  EXPECT_EQ(Keys().FindByName("商城")->description, "商城窗口");
  // Without apply the bindings keep their keys.
  WriteUserFile(SettingFile(Data("商城", "CTRL + K")));
  ASSERT_TRUE(Keys().Load(records, false));
  EXPECT_EQ(Keys().FindByName("商城")->combination, Bytes(17, 'N'));
  // No root: false, the records emptied.
  WriteUserFile("<?xml version=\"1.0\" ?>\n");
  EXPECT_FALSE(Keys().Load(records, true));
  EXPECT_TRUE(records.empty());
}

TEST_F(HotKeyTest, SavingWritesTheUserFolderCopyInTheFilesOwnForm) {
  Write();
  const std::vector<HotKeyRecord> records = {{"商城", "CTRL + B", "CTRL + B", ""},
                                             {"包裹", "F9", "ctrl + f9", "打开包裹"}};
  ASSERT_TRUE(Keys().Save(records, true));
  const std::string golden =
      "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\" ?>\n"
      "<root desc=\"快捷键列表\">\n"
      "    <data name=\"商城\" defhotkey=\"CTRL + B\" hotkey=\"CTRL + B\" desc=\"\" />\n"
      "    <data name=\"包裹\" defhotkey=\"F9\" hotkey=\"ctrl + f9\" desc=\"打开包裹\" />\n"
      "</root>\n";
  EXPECT_EQ(ReadSystemFile(UserFile()), golden);
  EXPECT_FALSE(std::filesystem::exists(Folder().System("Setting/HotKeySetting.xml")));
  EXPECT_EQ(Keys().FindByName("包裹")->combination, Bytes(17, kF9));
  // Read back, it gives the same records.
  std::vector<HotKeyRecord> again;
  ASSERT_TRUE(Keys().Load(again, false));
  EXPECT_EQ(again, records);

  // No records: false, the file as it was and no temporary left.
  EXPECT_FALSE(Keys().Save({}, true));
  EXPECT_EQ(ReadSystemFile(UserFile()), golden);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(UserFile().parent_path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

TEST_F(HotKeyTest, TheScriptsActionsRunInNameOrderAndTheLastOneDecides) {
  StartInGame();
  HotKeyManager& keys = Keys();
  ASSERT_TRUE(
      RunLua("HotKeyLog = '' "
             "function Zeta(p) HotKeyLog = HotKeyLog .. 'zeta:' .. tostring(p) .. ';' end "
             "function Alpha(p) HotKeyLog = HotKeyLog .. 'alpha:' .. tostring(p) .. ';' end "
             "HK = {} function HK.Up(p) HotKeyLog = HotKeyLog .. 'up:' .. tostring(p) .. ';' end"));
  const KeyCombination ctrlL = Bytes(17, 'L');
  ASSERT_TRUE(keys.RegisterLuaAction("CTRL + L", 2, "Zeta"));
  ASSERT_TRUE(keys.RegisterLuaAction("ctrl + l", 6, "Alpha"));
  ASSERT_TRUE(keys.RegisterLuaAction("CTRL + L", 1, "HK.Up"));
  // Walked Alpha, HK.Up, Zeta: the last one matches a down.
  EXPECT_TRUE(keys.Dispatch(1, ctrlL, HotKeyManager::kEventDown, 0));
  EXPECT_EQ(LuaGlobal("HotKeyLog"), "alpha:true;zeta:true;");
  // An up runs HK.Up, but Zeta, walked last, does not take it.
  EXPECT_FALSE(keys.Dispatch(0, ctrlL, HotKeyManager::kEventUp, 0));
  EXPECT_EQ(LuaGlobal("HotKeyLog"), "alpha:true;zeta:true;up:false;");
  // Through the keyboard as well.
  Down({kCtrl, 'L'});
  Up({'L', kCtrl});
  EXPECT_EQ(LuaGlobal("HotKeyLog"), "alpha:true;zeta:true;up:false;alpha:true;zeta:true;up:false;");

  // A binding's result counts too: the mall's up runs it (true) though the
  // script function does not take the up.
  ASSERT_TRUE(keys.SetBindingKey("商城", "CTRL + B", ""));
  ASSERT_TRUE(keys.RegisterLuaAction("CTRL + B", 2, "Zeta"));
  EXPECT_TRUE(keys.Dispatch(0, Bytes(17, 'B'), HotKeyManager::kEventUp, 0));
  EXPECT_TRUE(keys.Dispatch(1, Bytes(17, 'B'), HotKeyManager::kEventDown, 0));

  struct Case {
    const char* what;
    bool result;
  } rules[] = {
      {"register: no text", keys.RegisterLuaAction("", 1, "Zeta")},
      {"register: no function", keys.RegisterLuaAction("CTRL + L", 1, "")},
      {"register: no key", keys.RegisterLuaAction("NOKEY", 1, "Zeta")},
      {"delete: no key", keys.DeleteLuaAction("NOKEY", "Zeta")},
      {"delete: a combination without actions", keys.DeleteLuaAction("CTRL + K", "Zeta")},
      {"delete all of: no key", keys.DeleteLuaActions("NOKEY")},
  };
  for (const Case& c : rules)
    EXPECT_FALSE(c.result) << c.what;
  // Registering again changes the mask.
  ASSERT_TRUE(keys.RegisterLuaAction("CTRL + L", 1, "Zeta"));
  EXPECT_EQ(keys.GetLuaActions().at(ctrlL).at("Zeta"), 1);
  // Deleting an absent function is fine; the last one takes the entry.
  EXPECT_TRUE(keys.DeleteLuaAction("CTRL + L", "Nobody"));
  EXPECT_TRUE(keys.DeleteLuaAction("CTRL + L", "Zeta"));
  EXPECT_TRUE(keys.DeleteLuaAction("CTRL + L", "Alpha"));
  EXPECT_EQ(keys.GetLuaActions().count(ctrlL), 1u);
  EXPECT_TRUE(keys.DeleteLuaAction("CTRL + L", "HK.Up"));
  EXPECT_EQ(keys.GetLuaActions().count(ctrlL), 0u);
  EXPECT_TRUE(keys.DeleteLuaActions("CTRL + L")); // absent is fine
  EXPECT_TRUE(keys.DeleteLuaActions("CTRL + B"));
  ASSERT_TRUE(keys.RegisterLuaAction("ALT + W", 2, "Zeta"));
  keys.DeleteAllLuaActions();
  EXPECT_TRUE(keys.GetLuaActions().empty());
}

TEST_F(HotKeyTest, AnInactiveWindowForgetsTheKeysWithoutEvents) {
  StartInGame();
  HotKeyManager& keys = Keys();
  ASSERT_TRUE(keys.SetBindingKey("商城", "CTRL + B", ""));
  Down({kCtrl, 'B'});
  EXPECT_EQ(keys.GetLastCombination(), Bytes(17, 'B'));
  ClientEnvCL::Instance().SetActive(0);
  Up({'B'});
  EXPECT_EQ(keys.GetLastCombination(), 0u);
  EXPECT_EQ(keys.GetKeyCombination(), 0u); // the keyboard's bytes zeroed
  EXPECT_EQ(Calls("call GUIFormManager::ShowGameMall"), 0u);
  ClientEnvCL::Instance().SetActive(1);
  Up({kCtrl});
}

} // namespace
