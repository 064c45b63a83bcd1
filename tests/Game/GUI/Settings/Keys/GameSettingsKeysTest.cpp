// The settings dialog's hot-key page (the grid, scrolling, capturing chords
// pressed as real key events, OK, Cancel and Reset against the user
// folder's file and the manager's bindings) and its operation guide page
// (the tree, the texts shown, the tree's scroll rule, links).
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "Core/Env/KeyStateSource.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/RDWnd2DTreeCtrlCL.h"
#include "Game/Data/UserGuideMgr.h"
#include "Game/Forwarders/StateForwarder.h"
#include "Game/GUI/Hud/Panels/HudFixture.h"
#include "Game/GUI/Settings/GameSettingDlg.h"
#include "Game/GUI/Settings/GameUserGuide.h"
#include "Game/GUI/Settings/HotKeySet.h"
#include "Game/Input/HotKeyManager.h"
#include "Game/Input/HotKeySettingFile.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/SyntheticInput.h"
#include "Platform/Window/VirtualKey.h"
#include "TestUserFolder.h"
#include "tools/LookupFiles.h"

namespace {

namespace fs = std::filesystem;

// The chat's temporary lines, as the page tells them.
class KeysChat : public StateForwarder {
public:
  void CChatDataMgr_AddLocalMsg(const std::string& text, uint32_t, uint32_t, int32_t) override { told.push_back(text); }
  std::vector<std::string> told;
};

// The link helper as the guide page reaches it.
class KeysLinks : public RoleWindowForm {
public:
  void HyperLinkHelper_OnLinkClick(RDWnd2DRichEditCL* edit, RDWndBaseCL* window) override {
    clicks.emplace_back(edit, window);
  }
  std::vector<std::pair<RDWnd2DRichEditCL*, RDWndBaseCL*>> clicks;
};

// The hidden window's key table as the game's key queries read it.
class WindowKeys : public IKeyStateSource {
public:
  explicit WindowKeys(Wnd::MainWindow* w) : window(w) {}
  int16_t GetKeyState(uint32_t vk) override { return window->GetKeyState(vk); }
  void GetKeyboardState(uint8_t (&keys)[256]) override { window->GetKeyboardState(keys); }
  Wnd::MainWindow* window;
};

HotKeyRecord Row(const std::string& name, const std::string& key) { return {name, key, key, ""}; }

// Rebindable, fixed and not editable actions, and one without a key.
std::vector<HotKeyRecord> MixedRows() {
  return {Row("网页1", ""),     Row("商城", "CTRL + B"), Row("技能1", "F1"),
          Row("截屏", "PAUSE"), Row("组队", "1"),        Row("快捷键1", "1")};
}
// The default table's first n rows.
std::vector<HotKeyRecord> FirstRows(size_t n) {
  std::vector<HotKeyRecord> rows = DefaultHotKeyRecords();
  rows.resize(std::min(n, rows.size()));
  return rows;
}

class KeysTest : public hud::HudTest {
protected:
  void SetUp() override {
    user_ = std::make_unique<TestUserFolder>();
    HudTest::SetUp();
    HotKeyManager::ResetForTest();
    before_ = &Seams::State();
    Seams::InstallState(&chat);
    Seams::InstallRoleWindows(&links);
    std::string error;
    window_ = Wnd::MainWindow::Create({"keys", 1024, 768, false, true}, &error);
    ASSERT_NE(window_, nullptr) << error;
    keys_ = std::make_unique<WindowKeys>(window_.get());
    InstallKeyStateSource(keys_.get());
  }
  void TearDown() override {
    Forms()->CloseGameSettingDlg();
    Steps();
    InstallKeyStateSource(nullptr);
    keys_.reset();
    window_.reset();
    Seams::InstallRoleWindows(nullptr);
    Seams::InstallState(before_);
    HotKeyManager::ResetForTest();
    UserGuideMgr::GetInstance()->Load(Folder().Path() + "\\nothing.xml");
    HudTest::TearDown();
    user_.reset();
  }

  // The program's hot-key file (as the folder writer writes it) and a
  // fresh manager reading it.
  void WriteKeys(const std::vector<HotKeyRecord>& rows) {
    const fs::path file = Folder().System("Setting/HotKeySetting.xml");
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << FormatHotKeySettingFile(rows);
    HotKeyManager::ResetForTest();
    ASSERT_TRUE(HotKeyManager::GetInstance()->IsLoaded());
  }
  void WriteGuide(const std::vector<GameTools::GuideStepRow>& rows) {
    const fs::path file = Folder().System("guide/UserGuideMgr.xml");
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << GameTools::UserGuideXmlText(rows);
    UserGuideMgr::GetInstance()->Load(Os::FromSystemPath(file.string()));
  }

  GameSettingDlg* OpenPage(int32_t page) {
    Forms()->ShowGameSettingDlg();
    RDGuiUpDatedataM();
    GameSettingDlg* dialog = Forms()->GetGameSettingDlg();
    if (dialog != nullptr)
      Click(dynamic_cast<RDWnd2DBaseCL*>(dialog->TryFindChildM("Page" + std::to_string(page))));
    return dialog;
  }
  HotKeySet* OpenKeys() {
    GameSettingDlg* dialog = OpenPage(GameSettingDlg::kHotKeyPage);
    return dialog != nullptr ? dialog->GetHotKeyPage() : nullptr;
  }
  static void Steps() {
    for (int i = 0; i < 200 && RDGetDeskTop()->TryFindChildM("GameSettingDlg") != nullptr; ++i) {
      RDGetUIManager()->RenderM(GameMain::GetInstance()->GetCanvas());
      RDGuiUpDatedataM();
    }
    RDGuiUpDatedataM();
  }

  // Keys go down in order (all held before the interface sees the first
  // message), then up; the window's key messages reach the interface.
  void Press(std::initializer_list<uint32_t> keys) {
    for (const uint32_t vk : keys)
      ASSERT_TRUE(Wnd::InjectKey(*window_, vk, true)) << vk;
    Deliver();
    for (const uint32_t vk : keys)
      ASSERT_TRUE(Wnd::InjectKey(*window_, vk, false)) << vk;
    Deliver();
  }
  void Deliver() {
    window_->PumpEvents();
    for (Wnd::Message m; window_->Messages().Peek(m);)
      if (m.message == Wnd::kMsgKeyDown || m.message == Wnd::kMsgKeyUp)
        RDPostMessageGUI(nullptr, m.message, m.wparam, m.lparam);
  }
  static void Wheel(RDWnd2DBaseCL* over, int32_t notches) {
    const RDPoint at = ScreenOf(over);
    Mouse(Wnd::kMsgMouseMove, at.x + 5, at.y + 5);
    Mouse(Wnd::kMsgMouseWheel, at.x + 5, at.y + 5, Wnd::MakeWheelParam(notches * Wnd::kWheelDelta, 0));
  }

  static std::vector<std::string> KeyTexts(HotKeySet* page) {
    std::vector<std::string> out;
    for (int32_t c = 0; c < HotKeySet::kCellCount; ++c)
      out.push_back(page->CellKey(c)->GetTextM());
    return out;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void ClickNode(GameUserGuide* guide, TreeNode* node) {
    node->hover = 1;
    guide->OnNodeClick(EventDataD(guide->Tree(), 0, 0, 0));
    node->hover = 0;
  }
  std::string UserKeyFile() const { return Os::ToSystemPath(user_->Path() + "\\Setting\\HotKeySetting.xml"); }
  static std::string BindingKey(const char* name) { return HotKeyManager::GetInstance()->FindByName(name)->keyText; }

  std::unique_ptr<TestUserFolder> user_;
  KeysChat chat;
  KeysLinks links;
  StateSeam* before_ = nullptr;
  std::unique_ptr<Wnd::MainWindow> window_;
  std::unique_ptr<WindowKeys> keys_;
};

// ---- the grid ----

TEST_F(KeysTest, TheGridShowsTwoRecordsARowWithItsBarRangeAndDisabledCells) {
  // A row of an action the game does not have is not shown.
  std::vector<HotKeyRecord> rows = MixedRows();
  rows.push_back(Row("无此动作", "CTRL + K"));
  WriteKeys(rows);
  HotKeySet* page = OpenKeys();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(ClientEnvCL::Instance().hotKeysOff, 1);
  EXPECT_EQ(page->GetRowCount(), 3);
  EXPECT_EQ(page->CellName(1)->GetTextM(), "商城");
  // Key texts without spaces; the rest of the grid empty and bare.
  EXPECT_EQ(KeyTexts(page),
            (std::vector<std::string>{"", "CTRL+B", "F1", "PAUSE", "1", "1", "", "", "", "", "", "", "", ""}));
  // Rebindable actions on the normal image, fixed and not editable ones
  // on the disabled one.
  const uint32_t normal = page->GetNormalImage(), disabled = page->GetDisabledImage();
  ASSERT_NE(normal, disabled);
  const uint32_t images[] = {normal, normal, disabled, disabled, normal, disabled};
  for (int32_t c = 0; c < 6; ++c) {
    EXPECT_TRUE(page->CellBackground(c)->IsVisibleM()) << c;
    EXPECT_EQ(page->CellBackground(c)->GetImageID(), images[c]) << c;
  }
  EXPECT_FALSE(page->CellBackground(6)->IsVisibleM());
  // A disabled cell cannot be chosen: no highlight, no active key edit.
  Click(page->CellKey(2));
  EXPECT_FALSE(page->CellHighlight(2)->IsVisibleM());
  Click(page->CellKey(0));
  EXPECT_TRUE(page->CellHighlight(0)->IsVisibleM());
  // Hover: the hover image on a rebindable cell only; leaving restores.
  Mouse(Wnd::kMsgMouseMove, ScreenOf(page->CellKey(4)).x + 3, ScreenOf(page->CellKey(4)).y + 3);
  EXPECT_EQ(page->CellBackground(4)->GetImageID(), page->GetHoverImage());
  Mouse(Wnd::kMsgMouseMove, ScreenOf(page->CellKey(5)).x + 3, ScreenOf(page->CellKey(5)).y + 3);
  EXPECT_EQ(page->CellBackground(4)->GetImageID(), normal);
  EXPECT_EQ(page->CellBackground(5)->GetImageID(), disabled);
}

TEST_F(KeysTest, TheBarAndTheWheelScrollByRowsWithinTheirRange) {
  struct Case {
    size_t records;
    int32_t rows, barMax;
  };
  for (const Case& c : {Case{14, 7, 1}, Case{15, 8, 1}, Case{20, 10, 3}}) {
    SCOPED_TRACE(c.records);
    WriteKeys(FirstRows(c.records));
    HotKeySet* page = OpenKeys();
    ASSERT_NE(page, nullptr);
    auto* bar = dynamic_cast<RDWnd2DScrollBarVCL*>(page->TryFindChildM("ScrollBar"));
    ASSERT_NE(bar, nullptr);
    int32_t minimum = -1, maximum = -1;
    bar->GetRange(&minimum, &maximum);
    EXPECT_EQ(page->GetRowCount(), c.rows);
    EXPECT_EQ(std::pair(minimum, maximum), std::pair(0, c.barMax));
    const std::vector<HotKeyRecord>& list = page->GetWorkingList();
    // Wheel: one row a notch within 0 .. rows - 7, the bar following;
    // with seven rows or fewer nothing moves.
    Wheel(page->CellKey(3), -1);
    EXPECT_EQ(page->GetFirstRow(), c.rows > 7 ? 1 : 0);
    EXPECT_EQ(bar->GetPos(), page->GetFirstRow());
    for (int i = 0; i < 5; ++i)
      Wheel(page->CellKey(3), -1);
    EXPECT_EQ(page->GetFirstRow(), std::max(c.rows - 7, 0));
    Wheel(page->CellKey(3), 1);
    EXPECT_EQ(page->GetFirstRow(), std::max(c.rows - 8, 0));
    // The bar at 1 shows the list from record 2 on, even when nothing
    // could scroll.
    // (The layout's bar has no thumb to drag: its report is raised as a
    // drag raises it.)
    bar->SetPos(1);
    bar->RaiseEventM(GuiEvent::kScrollPos, EventDataD(bar, 1, 0, 0));
    EXPECT_EQ(page->GetFirstRow(), 1);
    EXPECT_EQ(page->CellName(0)->GetTextM(), list[2].name);
    if (c.records == 15) {
      EXPECT_EQ(page->CellName(12)->GetTextM(), list[14].name);
      EXPECT_EQ(page->CellName(13)->GetTextM(), "");
      EXPECT_FALSE(page->CellBackground(13)->IsVisibleM());
    }
    Forms()->CloseGameSettingDlg();
    Steps();
  }
}

// ---- capturing chords ----

TEST_F(KeysTest, AChordMovesFromARebindableHolderAndAFixedHolderRefusesIt) {
  WriteKeys(MixedRows());
  HotKeySet* page = OpenKeys();
  ASSERT_NE(page, nullptr);
  Click(page->CellKey(0));
  Press({Wnd::kVkControl, 'B'});
  EXPECT_EQ(KeyTexts(page)[0], "CTRL+B");
  EXPECT_EQ(KeyTexts(page)[1], "");
  EXPECT_EQ(page->GetWorkingList()[0].keyText, "CTRL + B");
  EXPECT_EQ(chat.told, std::vector<std::string>{"此快捷键被[商城]占用，[商城]的快捷键被清除。"});
  // Nothing reached the manager yet.
  EXPECT_EQ(BindingKey("商城"), "CTRL + B");
  EXPECT_EQ(ClientEnvCL::Instance().hotKeysOff, 1);

  // "1" is held by a rebindable action before a fixed one: refused, and
  // the rebindable holder keeps it.
  chat.told.clear();
  const std::vector<HotKeyRecord> beforeRefusal = page->GetWorkingList();
  Press({'1'});
  EXPECT_EQ(page->GetWorkingList(), beforeRefusal);
  EXPECT_EQ(KeyTexts(page)[4], "1");
  EXPECT_EQ(chat.told, std::vector<std::string>{"此快捷键被[快捷键1]占用，并且不能修改。"});

  // CTRL and SHIFT alone, and the cell's own chord: nothing, no message.
  chat.told.clear();
  Press({Wnd::kVkControl, Wnd::kVkShift});
  Press({Wnd::kVkControl, 'B'});
  EXPECT_EQ(page->GetWorkingList(), beforeRefusal);
  EXPECT_TRUE(chat.told.empty());
  // A fixed action's cell takes no chord.
  Click(page->CellKey(2));
  Press({Wnd::kVkControl, 'K'});
  EXPECT_EQ(page->GetWorkingList(), beforeRefusal);
}

// ---- the buttons ----

TEST_F(KeysTest, OkSavesAndAppliesCancelRestoresResetGoesToTheDefaults) {
  std::vector<HotKeyRecord> rows = MixedRows();
  rows[4].defaultKeyText = "CTRL + D";
  WriteKeys(rows);
  HotKeySet* page = OpenKeys();
  ASSERT_NE(page, nullptr);
  Click(page->CellKey(0));
  Press({Wnd::kVkControl, 'B'});
  // Closing without a button leaves file and bindings alone.
  Forms()->CloseGameSettingDlg();
  Steps();
  EXPECT_EQ(ClientEnvCL::Instance().hotKeysOff, 0);
  EXPECT_FALSE(fs::exists(UserKeyFile()));
  EXPECT_EQ(BindingKey("商城"), "CTRL + B");

  page = OpenKeys();
  ASSERT_NE(page, nullptr);
  Click(page->CellKey(0));
  Press({Wnd::kVkControl, 'B'});
  chat.told.clear();
  Click(dynamic_cast<RDWnd2DBaseCL*>(page->TryFindChildM("OK")));
  std::vector<HotKeyRecord> saved = MixedRows();
  saved[4].defaultKeyText = "CTRL + D";
  saved[0].keyText = "CTRL + B";
  saved[1].keyText = "";
  EXPECT_EQ(ReadFile(UserKeyFile()), FormatHotKeySettingFile(saved));
  EXPECT_EQ(chat.told, std::vector<std::string>{"已经保存快捷键配置。"});
  EXPECT_EQ(BindingKey("网页1"), "CTRL + B");
  EXPECT_EQ(BindingKey("商城"), "");
  HotKeyManager* keys = HotKeyManager::GetInstance();
  EXPECT_EQ(keys->FindByName("网页1")->combination, keys->TextToCombination("CTRL + B"));

  // Changed again, then Cancel: the saved grid back, the file rewritten.
  Click(page->CellKey(4));
  Press({Wnd::kVkControl, 'K'});
  EXPECT_EQ(KeyTexts(page)[4], "CTRL+K");
  fs::remove(UserKeyFile());
  chat.told.clear();
  Click(dynamic_cast<RDWnd2DBaseCL*>(page->TryFindChildM("Cancel")));
  EXPECT_EQ(KeyTexts(page)[4], "1");
  EXPECT_EQ(ReadFile(UserKeyFile()), FormatHotKeySettingFile(saved));
  EXPECT_EQ(chat.told, std::vector<std::string>{"已经恢复至上次保存的快捷键配置。"});

  // Reset: every record on its default key.
  chat.told.clear();
  Click(dynamic_cast<RDWnd2DBaseCL*>(page->TryFindChildM("Reset")));
  std::vector<HotKeyRecord> defaults = saved;
  for (HotKeyRecord& r : defaults)
    r.keyText = r.defaultKeyText;
  EXPECT_EQ(ReadFile(UserKeyFile()), FormatHotKeySettingFile(defaults));
  EXPECT_EQ(KeyTexts(page)[4], "CTRL+D");
  EXPECT_EQ(BindingKey("组队"), "CTRL + D");
  EXPECT_EQ(chat.told, std::vector<std::string>{"已经恢复默认的快捷键配置！"});

  // A file that cannot be written (a folder stands in its place): OK says
  // so and nothing else, the grid keeps its chord, and Cancel still goes
  // back to the list saved last.
  fs::remove(UserKeyFile());
  fs::create_directories(UserKeyFile());
  Click(page->CellKey(4));
  Press({Wnd::kVkControl, 'K'});
  chat.told.clear();
  Click(dynamic_cast<RDWnd2DBaseCL*>(page->TryFindChildM("OK")));
  EXPECT_EQ(chat.told, std::vector<std::string>{"设置未能保存到 " + HotKeyManager::UserSettingPath()});
  EXPECT_EQ(KeyTexts(page)[4], "CTRL+K");
  EXPECT_EQ(page->GetSavedList(), defaults);
  fs::remove_all(UserKeyFile());
  Click(dynamic_cast<RDWnd2DBaseCL*>(page->TryFindChildM("Cancel")));
  EXPECT_EQ(KeyTexts(page)[4], "CTRL+D");
  EXPECT_EQ(ReadFile(UserKeyFile()), FormatHotKeySettingFile(defaults));

  // The page's end lets the game's keys act again.
  EXPECT_EQ(ClientEnvCL::Instance().hotKeysOff, 1);
  Forms()->CloseGameSettingDlg();
  Steps();
  EXPECT_EQ(ClientEnvCL::Instance().hotKeysOff, 0);
}

// ---- the operation guide ----

TEST_F(KeysTest, TheGuideOpensOnBasicOperationsAndShowsWhatIsClicked) {
  WriteGuide({{"基本操作", "移动", "点击地面移动"},
              {"基本操作", "攻击", "#LINKPOS<1,10,20>#长老"},
              {"战斗", "技能", "按F1"},
              {"战斗", "战斗", "同名"}});
  GameSettingDlg* dialog = OpenPage(GameSettingDlg::kGuidePage);
  ASSERT_NE(dialog, nullptr);
  GameUserGuide* guide = dialog->GetGuidePage();
  ASSERT_TRUE(guide->IsVisibleM());
  EXPECT_EQ(guide->Title()->GetTextM(), "基本操作");
  TreeNode* root = guide->Tree()->GetRoot();
  ASSERT_EQ(root->children.size(), 2u);
  EXPECT_EQ(root->children[0]->caption, "基本操作");
  EXPECT_EQ(root->children[1]->children.size(), 2u);
  EXPECT_EQ(root->children[1]->children[1]->caption, "战斗");
  // The category's entries, each as a yellow title line, its text and a
  // blank line.
  const int32_t categoryLines = guide->Text()->GetLineCount();
  EXPECT_GE(categoryLines, 6);

  // A click on a category leaves the right side alone; a click on an
  // entry shows it alone. (The node under the mouse is the one the last
  // frame found there.)
  ClickNode(guide, root->children[1]);
  EXPECT_EQ(guide->Title()->GetTextM(), "基本操作");
  EXPECT_EQ(guide->Text()->GetLineCount(), categoryLines);
  ClickNode(guide, root->children[1]->children[0]);
  EXPECT_EQ(guide->Title()->GetTextM(), "技能");
  EXPECT_LT(guide->Text()->GetLineCount(), categoryLines);
  // An entry named like its category: the first node of that text, the
  // category, so nothing changes.
  ClickNode(guide, root->children[1]->children[1]);
  EXPECT_EQ(guide->Title()->GetTextM(), "技能");
  // Another category by name; an unknown one empties the text.
  guide->ShowCategory("战斗");
  EXPECT_EQ(guide->Title()->GetTextM(), "战斗");
  guide->ShowCategory("无此类");
  EXPECT_EQ(guide->Title()->GetTextM(), "无此类");
  EXPECT_EQ(guide->Text()->GetLineCount(), 0);

  // A link in the text reaches the helper.
  RDWnd2DRichEditCL* text = guide->Text();
  text->RaiseEventM(GuiEvent::kLButtonDown, EventDataD(text, 0, 5, 5));
  ASSERT_EQ(links.clicks.size(), 1u);
  EXPECT_EQ(links.clicks[0].first, text);
  EXPECT_EQ(links.clicks[0].second, guide);
}

TEST_F(KeysTest, AMissingGuideGivesAnEmptyTreeAndText) {
  UserGuideMgr::GetInstance()->Load(Folder().Path() + "\\missing.xml");
  GameSettingDlg* dialog = OpenPage(GameSettingDlg::kGuidePage);
  ASSERT_NE(dialog, nullptr);
  GameUserGuide* guide = dialog->GetGuidePage();
  EXPECT_TRUE(guide->Tree()->GetRoot()->children.empty());
  EXPECT_EQ(guide->Text()->GetLineCount(), 0);
  EXPECT_EQ(guide->Title()->GetTextM(), "基本操作");
}

TEST(GuideTreeScroll, BarAndTopRowFollowTheirRounding) {
  // (rows, visible, top) -> bar
  EXPECT_EQ(GameUserGuide::TreeBarPosition(5, 10, 3), 0);
  EXPECT_EQ(GameUserGuide::TreeBarPosition(20, 10, 10), 100);
  EXPECT_EQ(GameUserGuide::TreeBarPosition(20, 10, 12), 100);
  EXPECT_EQ(GameUserGuide::TreeBarPosition(13, 10, 1), 33);
  // (rows, visible, position, min, max) -> top row
  EXPECT_EQ(GameUserGuide::TreeTopRow(5, 10, 40, 0, 100), 0);
  EXPECT_EQ(GameUserGuide::TreeTopRow(11, 10, 50, 0, 100), 0); // exactly 0.5: down
  EXPECT_EQ(GameUserGuide::TreeTopRow(11, 10, 51, 0, 100), 1); // above 0.5: up
  EXPECT_EQ(GameUserGuide::TreeTopRow(17, 10, 100, 0, 100), 7);
  EXPECT_EQ(GameUserGuide::TreeTopRow(17, 10, 99, 0, 100), 7);
  EXPECT_EQ(GameUserGuide::TreeTopRow(30, 10, 5, 0, 0), 1); // a flat range counts 100
}

} // namespace
