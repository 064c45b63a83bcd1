// The settings dialog and its pages on the game's own start-up: tabs and
// the hot-key pause, places kept across openings, sounds, ESC; the battle,
// basic and protection pages against the role's files written by the
// settings store (short lists and an item the Item table lacks among
// them), with and without a local player.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "Game/Forwarders/StateForwarder.h"
#include "Game/GUI/Hud/Panels/HudFixture.h"
#include "Game/GUI/Settings/GameBattleSetting.h"
#include "Game/GUI/Settings/GameProtectSetting.h"
#include "Game/GUI/Settings/GameSettingBasic.h"
#include "Game/GUI/Settings/GameSettingDlg.h"
#include "Game/Input/HotKeyManager.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "GameBaseLib/Audio/SoundPlayParam.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Window/VirtualKey.h"
#include "TestUserFolder.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/PlayerSelfName.h"
#include "data/Table/TableHolders.h"
#include "tools/TableCommands.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kRedPotion = 101;
constexpr int32_t kBluePotion = 102;
constexpr int32_t kGreatPotion = 103;
constexpr int32_t kUnknownItem = 999;

class SettingsTest : public hud::HudTest {
protected:
  void SetUp() override {
    user_ = std::make_unique<TestUserFolder>();
    HudTest::SetUp();
    LoadItems();
    WriteDefaults();
    CGameSettingMgr::ResetForTest();
    // The window's own sounds (a button's press has its own).
    CSoundManagerCL::Instance()->SetPlayObserver([this](const SoundPlayParam& request, int kind) {
      if (request.eventPath.find("anxiaanniu") == std::string::npos)
        sounds.push_back(request.eventPath + " " + std::to_string(kind));
    });
  }
  void TearDown() override {
    CloseDialog();
    CSoundManagerCL::Instance()->SetPlayObserver({});
    LeaveWorld();
    DestroyTable(TableId::Item);
    HudTest::TearDown();
    user_.reset();
  }

  // Item rows as the table writer writes them.
  void LoadItems() {
    const TableSpec& tableSpec = GetTableSpec(TableId::Item);
    const std::string json =
        R"([{"Id": 101, "Name": "red"}, {"Id": 102, "Name": "blue"}, {"Id": 103, "Name": "great"}])";
    const fs::path file = Folder().System("items") / (std::string(tableSpec.xmlBase) + ".xml");
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        << GameTools::TableXmlText(tableSpec, GameTools::ParseTableRows(tableSpec, json));
    DestroyTable(TableId::Item);
    ASSERT_TRUE(CreateTable(TableId::Item));
    GameTools::ReadTableFile(file.string(), *GetTable(TableId::Item));
    ASSERT_NE(CDBManager::Instance()->FindItem(kRedPotion), nullptr);
  }
  // The shipped defaults, saved by the store itself: short lists, and an
  // item list with an id the Item table lacks before the chosen one.
  void WriteDefaults() {
    GameProtectSettingData protect;
    protect.ItemList(0) = {kRedPotion, kUnknownItem, kBluePotion, 2};
    protect.ItemList(4) = {kBluePotion, kGreatPotion, 0};
    protect.ItemList(5) = {kBluePotion, 0};
    protect.ItemList(9) = {kGreatPotion, kRedPotion, 1};
    protect.m_HPData = {300, 200};
    protect.m_DelayTime = {2000};
    protect.m_CheckData = {true};
    ASSERT_TRUE(
        CGameSettingMgr::SaveSettingFile(protect.m_ClassInfo, Folder().Path() + "\\DB\\GameProtectSetting.xml"));
    GameBattleSettingData battle;
    battle.m_BattleSettingData = {false, true};
    battle.m_SelectIndex = 2;
    battle.m_DelayTime = 700;
    ASSERT_TRUE(
        CGameSettingMgr::SaveSettingFile(battle.m_ClassInfo, Folder().Path() + "\\Setting\\GameBattleSettingData.xml"));
    GameBasicSetting basic;
    basic.m_BasicSettingData = {false, true};
    ASSERT_TRUE(
        CGameSettingMgr::SaveSettingFile(basic.m_ClassInfo, Folder().Path() + "\\Setting\\GameBasicSetting.xml"));
  }

  // The game's local player "Tester", as the store knows it.
  CPlayerSelfCL& EnterWorld() {
    me = RDSmartPtr<CPlayerSelfCL>(NewPooledRole<CPlayerSelfCL>(GameMain::GetInstance()->GetCanvas()));
    me->SetRoleName("Tester");
    GameSence::Instance()->SetPlayerSelf(me.get());
    SetPlayerSelfNameSource([]() -> std::optional<std::string> {
      RDSmartPtr<CPlayerSelf> self = GameSence::Instance()->GetPlayerSelf();
      return self ? std::optional<std::string>(self->GetRoleName()) : std::nullopt;
    });
    return *me;
  }
  void LeaveWorld() {
    GameSence::Instance()->SetPlayerSelf(nullptr);
    me.Reset();
    SetPlayerSelfNameSource({});
  }

  GameSettingDlg* OpenDialog() {
    Forms()->ShowGameSettingDlg();
    RDGuiUpDatedataM();
    return Forms()->GetGameSettingDlg();
  }
  // Closed, faded out and released.
  static void CloseDialog() {
    Forms()->CloseGameSettingDlg();
    Steps();
  }
  // Frames drawn and interface steps until no dialog stands on the desktop
  // (a closed one fades out first).
  static void Steps() {
    for (int i = 0; i < 200 && RDGetDeskTop()->TryFindChildM("GameSettingDlg") != nullptr; ++i) {
      RDGetUIManager()->RenderM(GameMain::GetInstance()->GetCanvas());
      RDGuiUpDatedataM();
    }
    RDGuiUpDatedataM();
  }

  std::string RoleFile(const char* name) const {
    return Os::ToSystemPath(ClientEnvCL::Instance().GetUserAreaDir() + "\\Config\\Tester\\" + name);
  }
  std::string UserFile(const char* name) const { return Os::ToSystemPath(user_->Path() + "\\Setting\\" + name); }
  template <class T>
  static T Read(const std::string& path) {
    T data;
    EXPECT_TRUE(data.m_ClassInfo.LoadValue(Os::FromSystemPath(path), 1)) << path;
    return data;
  }

  template <class T>
  static T* Find(RDWndBaseCL* parent, const char* format, int32_t n) {
    char name[24];
    std::snprintf(name, sizeof name, format, n);
    return parent != nullptr ? dynamic_cast<T*>(parent->TryFindChildM(name)) : nullptr;
  }
  // Typed into the edit after a click on it, one character at a time.
  static void Type(RDWnd2DEditCL* edit, const std::string& text, const std::function<void()>& afterEach = {}) {
    Click(edit);
    for (char c : text) {
      RDPostMessageGUI(nullptr, Wnd::kMsgChar, uintptr_t(uint8_t(c)), 0);
      if (afterEach)
        afterEach();
    }
  }
  static std::vector<bool> Shown(GameSettingDlg* dialog) {
    std::vector<bool> out;
    for (int32_t i = 0; i < GameSettingDlg::kPageCount; ++i)
      out.push_back(dialog->GetPage(i)->IsVisibleM());
    return out;
  }
  static std::vector<bool> Marks(GameSettingDlg* dialog) {
    std::vector<bool> out;
    for (int32_t i = 0; i < GameSettingDlg::kPageCount; ++i)
      out.push_back(Find<RDWnd2DButtonCL>(dialog, "Page%d", i)->GetIsActivePageBtn());
    return out;
  }

  std::unique_ptr<TestUserFolder> user_;
  RDSmartPtr<CPlayerSelfCL> me;
  std::vector<std::string> sounds;
};

// The chat's temporary lines, as the pages tell them.
class SettingsChat : public StateForwarder {
public:
  void CChatDataMgr_AddLocalMsg(const std::string& text, uint32_t, uint32_t, int32_t) override { told.push_back(text); }
  std::vector<std::string> told;
};

std::vector<bool> Only(int32_t page) {
  std::vector<bool> out(GameSettingDlg::kPageCount, false);
  out[size_t(page)] = true;
  return out;
}

// ---- the dialog ----

TEST_F(SettingsTest, TabsShowOnePageAndTheHotKeyPagePausesTheKeys) {
  GameSettingDlg* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Shown(dialog), Only(0));
  EXPECT_EQ(Marks(dialog), Only(0));
  const RDPoint places[] = {{11, 77}, {10, 77}, {10, 77}, {10, 77}, {10, 77}, {10, 77}};
  const char* names[] = {"GameSettingBasic", "GameProtectSetting", "GameBattleSetting",
                         "GameItemSetting",  "GameUserGuide",      "HotKeySet"};
  for (int32_t i = 0; i < GameSettingDlg::kPageCount; ++i) {
    EXPECT_EQ(dialog->GetPage(i)->GetPosM(), places[i]) << i;
    EXPECT_EQ(dialog->GetPage(i)->GetNameM(), names[i]);
  }
  ClientEnvCL& env = ClientEnvCL::Instance();
  for (const int32_t page : {5, 2, 1, 5, 4, 3, 0}) {
    Click(Find<RDWnd2DButtonCL>(dialog, "Page%d", page));
    EXPECT_EQ(Shown(dialog), Only(page)) << page;
    EXPECT_EQ(Marks(dialog), Only(page)) << page;
    EXPECT_EQ(env.hotKeysOff, page == 5 ? 1 : 0) << page;
  }
  // Closed on page 3 (and on the hot-key page: the keys act again), it
  // reopens on the basic page.
  Click(Find<RDWnd2DButtonCL>(dialog, "Page%d", 3));
  dialog->ShowPage(5);
  CloseDialog();
  EXPECT_EQ(env.hotKeysOff, 0);
  EXPECT_EQ(Forms()->GetGameSettingDlg(), nullptr);
  dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Shown(dialog), Only(0));
  EXPECT_EQ(Marks(dialog), Only(0));
  // An index outside the pages hides them all.
  dialog->ShowPage(6);
  EXPECT_EQ(Shown(dialog), std::vector<bool>(6, false));
}

// Only the dialog that paused the game's keys resumes them: a dialog that
// never paused them (one made while another stands, and let go at once)
// and an old one fading out after a newer one took the keys leave the
// pause alone as they go.
TEST_F(SettingsTest, OnlyTheDialogThatPausedTheKeysResumesThem) {
  ClientEnvCL& env = ClientEnvCL::Instance();
  GameSettingDlg* old = OpenDialog();
  ASSERT_NE(old, nullptr);
  old->ShowPage(GameSettingDlg::kHotKeyPage);
  ASSERT_EQ(env.hotKeysOff, 1);
  (new GameSettingDlg("OtherSettings"))->Release();
  EXPECT_EQ(env.hotKeysOff, 1) << "a dialog that never paused the keys";

  const uint32_t oldHandle = old->GetHandle();
  auto* fresh = new GameSettingDlg("OtherSettings");
  const uint32_t freshHandle = fresh->GetHandle();
  fresh->ShowPage(GameSettingDlg::kHotKeyPage);
  Forms()->CloseGameSettingDlg();
  for (int i = 0; i < 200 && RDWndBaseCL::FromHandle(oldHandle) != nullptr; ++i) {
    RDGetUIManager()->RenderM(GameMain::GetInstance()->GetCanvas());
    RDGuiUpDatedataM();
  }
  ASSERT_EQ(RDWndBaseCL::FromHandle(oldHandle), nullptr);
  EXPECT_EQ(env.hotKeysOff, 1) << "the old one faded out after the new one took the keys";
  ASSERT_EQ(RDWndBaseCL::FromHandle(freshHandle), fresh);
  fresh->ShowPage(GameSettingDlg::kBasicPage);
  EXPECT_EQ(env.hotKeysOff, 0);
  fresh->Release();
}

TEST_F(SettingsTest, ItOpensWhereItWasLeftWithItsSoundsAndEscForgetsIt) {
  GameSettingDlg* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetPosM(), (RDPoint{307, 154})); // 30 % and 20 % of 1024 x 768
  EXPECT_EQ(sounds, std::vector<std::string>{"Sound/UI/mianbantanchu 5"});
  DragTo(dialog, {200, 10}, 100, 120);
  ASSERT_EQ(dialog->GetPosM(), (RDPoint{100, 120}));
  Click(dynamic_cast<RDWnd2DBaseCL*>(dialog->TryFindChildM("Close")));
  Steps();
  EXPECT_EQ(Forms()->GetGameSettingDlg(), nullptr);
  EXPECT_EQ(sounds, (std::vector<std::string>{"Sound/UI/mianbantanchu 5", "Sound/UI/guanbi 5"}));
  // The place is read back from the position file.
  const std::string file = WndPosMgr::GetInstance()->GetFilePath();
  WndPosMgr::GetInstance()->ResetForTest();
  WndPosMgr::GetInstance()->SetFilePath(file);
  WndPosMgr::GetInstance()->SetMainWndSize(1024, 768);
  ASSERT_EQ(WndPosMgr::GetInstance()->LoadXml(), 1);
  dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  // Kept as whole percents of the screen.
  EXPECT_EQ(dialog->GetPosM(), (RDPoint{102, 123}));
  // ESC closes it; the form manager forgets it and makes a new one.
  RDPostMessageGUI(nullptr, Wnd::kMsgKeyDown, Wnd::kVkEscape, 0);
  RDPostMessageGUI(nullptr, Wnd::kMsgKeyUp, Wnd::kVkEscape, 0);
  Steps();
  EXPECT_EQ(Forms()->GetGameSettingDlg(), nullptr);
  EXPECT_NE(OpenDialog(), nullptr);
}

TEST_F(SettingsTest, TheSettingsKeyTogglesItInTheGame) {
  ClientEnvCL::Instance().inGame = 1;
  const HotKeyBinding* key = HotKeyManager::GetInstance()->FindByName("系统设置");
  ASSERT_TRUE(key != nullptr && key->callback);
  key->callback(0, key->eventMask, key->argument);
  RDGuiUpDatedataM();
  ASSERT_NE(Forms()->GetGameSettingDlg(), nullptr);
  key->callback(0, key->eventMask, key->argument);
  Steps();
  EXPECT_EQ(Forms()->GetGameSettingDlg(), nullptr);
}

// ---- the battle page ----

TEST_F(SettingsTest, BattleChangesReachTheRolesFileAtOnce) {
  EnterWorld();
  GameSettingDlg* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  GameBattleSetting* page = dialog->GetBattlePage();
  Click(Find<RDWnd2DButtonCL>(dialog, "Page%d", 2));
  // From the role's file (a short option list): option 1 on, F3, 700 ms.
  for (int32_t i = 0; i < GameBattleSetting::kOptionCount; ++i) {
    RDWnd2DCheckCL* box = Find<RDWnd2DCheckCL>(page, "Check%d", i);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetCheckM(), i == 1) << i;
    EXPECT_EQ(box->GetTextColorM(), 0xFFE6E06Cu);
  }
  EXPECT_EQ(Find<RDWnd2DCheckCL>(page, "Check%d", 9)->GetTextM(), "自动红绿毒");
  auto* keys = Find<RDWnd2DComboBoxCL>(page, "Combox%d", 0);
  auto* delay = Find<RDWnd2DEditCL>(page, "Edit%d", 0);
  ASSERT_TRUE(keys && delay);
  EXPECT_EQ(keys->GetCurSelect(), 2);
  EXPECT_EQ(keys->GetList()->GetRowCountM(), 8);
  EXPECT_EQ(keys->GetList()->GetRowTextM(7), "F8");
  EXPECT_EQ(delay->GetTextM(), "700");

  Click(Find<RDWnd2DCheckCL>(page, "Check%d", 3));
  EXPECT_TRUE(Read<GameBattleSettingData>(RoleFile("GameBattleSettingData.xml")).m_BattleSettingData.at(3));
  // Every digit typed is saved.
  delay->SetTextM("");
  std::vector<int32_t> saved;
  Type(delay, "250", [&] {
    RDGuiUpDatedataM();
    saved.push_back(Read<GameBattleSettingData>(RoleFile("GameBattleSettingData.xml")).m_DelayTime);
  });
  EXPECT_EQ(saved, (std::vector<int32_t>{2, 25, 250}));
  keys->SetCurSelect(4);
  EXPECT_EQ(Read<GameBattleSettingData>(RoleFile("GameBattleSettingData.xml")).m_SelectIndex, 4);

  // The hot key's mirror flips the box only; other options are ignored.
  page->ToggleOption(9);
  page->ToggleOption(10);
  page->ToggleOption(-1);
  EXPECT_TRUE(Find<RDWnd2DCheckCL>(page, "Check%d", 9)->GetCheckM());
  EXPECT_FALSE(Read<GameBattleSettingData>(RoleFile("GameBattleSettingData.xml")).m_BattleSettingData.at(9));
  Seams::WindowManager().GameBattleSetting_FlipCheck(9);
  EXPECT_FALSE(Find<RDWnd2DCheckCL>(page, "Check%d", 9)->GetCheckM());

  CloseDialog();
  const GameBattleSettingData file = Read<GameBattleSettingData>(RoleFile("GameBattleSettingData.xml"));
  EXPECT_EQ(file.m_BattleSettingData,
            (std::vector<bool>{false, true, false, true, false, false, false, false, false, false}));
  EXPECT_EQ(file.m_SelectIndex, 4);
  EXPECT_EQ(file.m_DelayTime, 250);
}

TEST_F(SettingsTest, WithoutARoleTheBattlePageShowsDefaultsAndStoresNothing) {
  GameSettingDlg* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  GameBattleSetting* page = dialog->GetBattlePage();
  dialog->ShowPage(2);
  for (int32_t i = 0; i < GameBattleSetting::kOptionCount; ++i)
    EXPECT_FALSE(Find<RDWnd2DCheckCL>(page, "Check%d", i)->GetCheckM()) << i;
  EXPECT_EQ(Find<RDWnd2DComboBoxCL>(page, "Combox%d", 0)->GetCurSelect(), 0);
  auto* delay = Find<RDWnd2DEditCL>(page, "Edit%d", 0);
  EXPECT_EQ(delay->GetTextM(), "1000");
  Click(Find<RDWnd2DCheckCL>(page, "Check%d", 3));
  EXPECT_TRUE(Find<RDWnd2DCheckCL>(page, "Check%d", 3)->GetCheckM());
  Type(delay, "5");
  Find<RDWnd2DComboBoxCL>(page, "Combox%d", 0)->SetCurSelect(4);
  CloseDialog();
  for (const auto& entry : fs::recursive_directory_iterator(Os::ToSystemPath(user_->Path())))
    EXPECT_NE(entry.path().filename(), "GameBattleSettingData.xml") << entry.path();
}

// ---- the basic page ----

TEST_F(SettingsTest, EveryBasicClickIsWrittenAndNoShiftReachesThePlayer) {
  const std::string file = UserFile("GameBasicSetting.xml");
  for (const bool withPlayer : {false, true}) {
    SCOPED_TRACE(withPlayer);
    CGameSettingMgr::ResetForTest();
    if (withPlayer)
      EnterWorld().SetNeedShiftForPlayers(1);
    GameSettingDlg* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    GameSettingBasic* page = dialog->GetBasicPage();
    // The boxes start from the file: the shipped one, then the user's with
    // the eighth box the first round left checked.
    for (int32_t i = 0; i < GameSettingBasic::kOptionCount; ++i)
      EXPECT_EQ(Find<RDWnd2DCheckCL>(page, "Check%d", i)->GetCheckM(), i == 1 || (withPlayer && i == 7)) << i;
    EXPECT_EQ(Find<RDWnd2DCheckCL>(page, "Check%d", 4)->GetTextM(), "免Shift");
    EXPECT_EQ(Find<RDWnd2DCheckCL>(page, "Check%d", 13)->GetTextColorM(), 0xFFE6E06Cu);
    RDWnd2DCheckCL* noShift = Find<RDWnd2DCheckCL>(page, "Check%d", 4);
    Click(noShift);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(Read<GameBasicSetting>(file).m_BasicSettingData.at(4));
    if (withPlayer) {
      EXPECT_EQ(me->GetNeedShiftForPlayers(), 0);
    }
    // A double toggle writes twice.
    RDWnd2DCheckCL* blink = Find<RDWnd2DCheckCL>(page, "Check%d", 7);
    for (int k = 0; k < 2; ++k) {
      fs::remove(file);
      Click(blink);
      EXPECT_TRUE(fs::exists(file)) << k;
    }
    Click(noShift);
    EXPECT_FALSE(Read<GameBasicSetting>(file).m_BasicSettingData.at(4));
    if (withPlayer) {
      EXPECT_EQ(me->GetNeedShiftForPlayers(), 1);
    }
    // The eighth box ends where it began: checked for the second round.
    if (!withPlayer)
      Click(blink);
    CloseDialog();
  }
}

// A file that cannot be written (a folder stands in its place) is said in
// a line naming it; the box and the row keep what the player chose, and
// the next change that can be written is.
TEST_F(SettingsTest, AFileThatCannotBeWrittenIsSaidAndTheChoiceStays) {
  SettingsChat chat;
  struct Restore {
    StateSeam* seam;
    ~Restore() { Seams::InstallState(seam); }
  } restore{&Seams::State()};
  Seams::InstallState(&chat);
  EnterWorld();
  GameSettingDlg* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  const std::string basic = UserFile("GameBasicSetting.xml");
  const std::string protect = RoleFile("GameProtectSetting.xml");
  fs::remove(basic);
  fs::create_directories(basic);
  RDWnd2DCheckCL* box = Find<RDWnd2DCheckCL>(dialog->GetBasicPage(), "Check%d", 4);
  Click(box);
  EXPECT_EQ(chat.told, std::vector<std::string>{"设置未能保存到 GameBasicSetting.xml"});
  EXPECT_TRUE(box->GetCheckM());
  EXPECT_TRUE(CGameSettingMgr::Instance()->GetBasicSetting()->m_BasicSettingData.at(4));

  chat.told.clear();
  fs::remove(protect);
  fs::create_directories(protect);
  dialog->ShowPage(GameSettingDlg::kProtectPage);
  Find<RDWnd2DEditCL>(dialog->GetProtectPage(), "HPEdit%d", 2)->SetTextM("77");
  dialog->GetProtectPage()->Apply();
  EXPECT_EQ(chat.told, std::vector<std::string>{"设置未能保存到 GameProtectSetting.xml"});
  EXPECT_EQ(CGameSettingMgr::Instance()->GetProtectSetting()->m_HPData.at(2), 77);
  fs::remove_all(protect);
  chat.told.clear();
  dialog->GetProtectPage()->Apply();
  EXPECT_TRUE(chat.told.empty());
  EXPECT_EQ(Read<GameProtectSettingData>(protect).m_HPData.at(2), 77);
  fs::remove_all(basic);
  CloseDialog();
}

// ---- the protection page ----

class ProtectTest : public SettingsTest {
protected:
  GameProtectSetting* OpenPage() {
    EnterWorld();
    GameSettingDlg* dialog = OpenDialog();
    if (dialog == nullptr)
      return nullptr;
    dialog->ShowPage(1);
    return dialog->GetProtectPage();
  }
};

TEST_F(ProtectTest, RowsBecomeAutoUseEntries) {
  GameProtectSetting* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // Row 0 offers red and blue (the unknown id has no row) with blue chosen.
  auto* combo0 = Find<RDWnd2DComboBoxCL>(page, "Combox%d", 0);
  ASSERT_EQ(combo0->GetList()->GetRowCountM(), 2);
  EXPECT_EQ(combo0->GetCurSelect(), 1);
  EXPECT_EQ(combo0->GetTextM(), "blue");
  EXPECT_EQ(Find<RDWnd2DEditCL>(page, "HPEdit%d", 0)->GetTextM(), "300");
  EXPECT_EQ(Find<RDWnd2DEditCL>(page, "DelayEdit%d", 0)->GetTextM(), "2000");
  EXPECT_EQ(Find<RDWnd2DEditCL>(page, "DelayEdit%d", 1)->GetTextM(), "0"); // a short list reads 0
  EXPECT_TRUE(Find<RDWnd2DCheckCL>(page, "Check%d", 0)->GetCheckM());

  struct Case {
    int32_t row;
    bool checked;
    int32_t comboRow; // -1: leave it
    const char* threshold;
    const char* interval;
    uint32_t kind, item, entryThreshold, entryInterval;
  } cases[] = {
      {0, true, 0, "500", "500", 1, kRedPotion, 500, 1100},
      {0, true, 1, "600", "3000", 1, kBluePotion, 600, 3000},
      {0, false, 0, "500", "500", 0, 0, 0, 0},
      {5, true, -1, "40", "1200", 2, kBluePotion, 40, 1200},
      {9, true, 0, "70", "100", 3, kGreatPotion, 70, 1100},
      {9, true, 1, "", "1500", 3, kRedPotion, 0, 1500},
      {3, true, -1, "100", "100", 0, 0, 0, 0}, // no item to choose
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Find<RDWnd2DCheckCL>(page, "Check%d", c.row)->SetCheckM(c.checked ? 1 : 0);
    if (c.comboRow >= 0)
      Find<RDWnd2DComboBoxCL>(page, "Combox%d", c.row)->SetCurSelect(c.comboRow);
    Find<RDWnd2DEditCL>(page, "HPEdit%d", c.row)->SetTextM(c.threshold);
    Find<RDWnd2DEditCL>(page, "DelayEdit%d", c.row)->SetTextM(c.interval);
    page->Apply();
    const CPlayerSelfCL::ProtectEntry& entry = me->GetProtectEntries()[size_t(c.row)];
    EXPECT_EQ(entry.kind, c.kind);
    if (c.kind != 0) {
      EXPECT_EQ(entry.item, c.item);
      EXPECT_EQ(entry.threshold, c.entryThreshold);
      EXPECT_EQ(entry.interval, c.entryInterval);
    }
  }
  // The settings keep what was typed.
  GameProtectSettingData* held = CGameSettingMgr::Instance()->GetProtectSetting();
  EXPECT_EQ(held->m_DelayTime.at(9), 1500);
  EXPECT_EQ(held->m_HPData.at(9), 0);
  // A click and a typed digit apply at once.
  Click(Find<RDWnd2DCheckCL>(page, "Check%d", 0));
  EXPECT_EQ(me->GetProtectEntries()[0].kind, 1u);
  Type(Find<RDWnd2DEditCL>(page, "HPEdit%d", 0), "7");
  EXPECT_EQ(me->GetProtectEntries()[0].threshold, 5007u);
}

// Each change reaches the role's file at once, with the dialog still open:
// a game that ends then (its process ends without destructors) loses none.
TEST_F(ProtectTest, EachChangeIsWrittenAtOnceWithEachChoice) {
  GameProtectSetting* page = OpenPage();
  ASSERT_NE(page, nullptr);
  const std::string file = RoleFile("GameProtectSetting.xml");
  Find<RDWnd2DComboBoxCL>(page, "Combox%d", 0)->SetCurSelect(0); // red, the list's first
  Find<RDWnd2DComboBoxCL>(page, "Combox%d", 9)->SetCurSelect(0); // great
  Find<RDWnd2DCheckCL>(page, "Check%d", 4)->SetCheckM(1);
  Find<RDWnd2DEditCL>(page, "HPEdit%d", 4)->SetTextM("90");
  page->Apply();
  const GameProtectSettingData after = Read<GameProtectSettingData>(file);
  EXPECT_EQ(after.ItemList(0), (std::vector<int32_t>{kRedPotion, kUnknownItem, kBluePotion, 0}));
  EXPECT_EQ(after.ItemList(9), (std::vector<int32_t>{kGreatPotion, kRedPotion, 0}));
  EXPECT_EQ(after.ItemList(5), (std::vector<int32_t>{kBluePotion, 0}));
  EXPECT_EQ(after.m_HPData.size(), 10u);
  EXPECT_EQ(after.m_HPData.at(4), 90);
  EXPECT_EQ(after.m_DelayTime.size(), 10u); // padded before use, and saved so
  EXPECT_TRUE(after.m_CheckData.at(4));
  // A typed digit is written too.
  Type(Find<RDWnd2DEditCL>(page, "HPEdit%d", 4), "5");
  EXPECT_EQ(Read<GameProtectSettingData>(file).m_HPData.at(4), 905);
  // Reopened, the choice shows again through the list positions.
  CloseDialog();
  GameSettingDlg* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  auto* combo0 = Find<RDWnd2DComboBoxCL>(dialog->GetProtectPage(), "Combox%d", 0);
  EXPECT_EQ(combo0->GetCurSelect(), 0);
  EXPECT_EQ(combo0->GetTextM(), "red");
  combo0->SetCurSelect(1);
  dialog->GetProtectPage()->Apply();
  EXPECT_EQ(me->GetProtectEntries()[0].item, uint32_t(kBluePotion));
  EXPECT_EQ(CGameSettingMgr::Instance()->GetProtectSetting()->ItemList(0).back(), 2);
}

} // namespace
