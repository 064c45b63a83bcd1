// The item pickup page of the settings dialog, the video window and the
// audio window on the game's own start-up: the pickup list against Item
// rows of several kinds and a settings file with malformed texts, the
// device request and run state of a size change (a fake 1920 x 1080
// screen), and the sound manager following the audio controls.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Core/Canvas/ClientStateCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "Game/Forwarders/StateForwarder.h"
#include "Game/GUI/Hud/Panels/HudFixture.h"
#include "Game/GUI/Settings/AudioSet.h"
#include "Game/GUI/Settings/GameItemSetting.h"
#include "Game/GUI/Settings/GameSettingDlg.h"
#include "Game/GUI/Settings/VedioSet.h"
#include "GameBaseLib/Scene/GroundItemRecord.h"
#include "Platform/Os/Tick.h"
#include "Platform/Sound/EventSystem.h"
#include "Platform/Window/VirtualKey.h"
#include "SoundTestSupport.h"
#include "TestUserFolder.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameSettingMgr.h"
#include "data/Table/TableHolders.h"
#include "tools/SoundCommands.h"
#include "tools/TableCommands.h"
#include "tools/TableJson.h"
#include "tools/TableWriter.h"

namespace {

namespace fs = std::filesystem;

// The settable items in table order, with their kinds (Type 1 is
// equipment, its SubType the part).
// UTF-8, as the table writer reads it.
const char8_t* const kPickupItems =
    u8R"([
  {"Id": 101, "Name": "red potion", "Type": 2, "WhetherShowinHack": 1, "WhetherPick": 1},
  {"Id": 102, "Name": "iron sword", "Type": 1, "SubType": 1, "WhetherShowinHack": 1},
  {"Id": 103, "Name": "jerkin", "Type": 1, "SubType": 4, "WhetherShowinHack": 1},
  {"Id": 104, "Name": "helmet", "Type": 1, "SubType": 2, "WhetherShowinHack": 1},
  {"Id": 105, "Name": "necklace", "Type": 1, "SubType": 8, "WhetherShowinHack": 1},
  {"Id": 106, "Name": "bracer", "Type": 1, "SubType": 3, "WhetherShowinHack": 1},
  {"Id": 107, "Name": "ring", "Type": 1, "SubType": 9, "WhetherShowinHack": 1},
  {"Id": 108, "Name": "boots", "Type": 1, "SubType": 6, "WhetherShowinHack": 1},
  {"Id": 109, "Name": "medal", "Type": 1, "SubType": 10, "WhetherShowinHack": 1},
  {"Id": 110, "Name": "gem", "Type": 1, "SubType": 5, "WhetherShowinHack": 1},
  {"Id": 111, "Name": "torch", "Type": 1, "SubType": 12, "WhetherShowinHack": 1},
  {"Id": 113, "Name": "啊啊", "Type": 2, "WhetherShowinHack": 1},
  {"Id": 112, "Name": "rock", "Type": 3}
])";
// The stored texts: the last three malformed.
const std::vector<std::string> kStoredChecks = {"0|1|1", "1|1|0", "0|0|1", "0|0|0", "0|0|0", "0|0|0",
                                                "0|0|0", "0|0|0", "1",     "x|1",   "",      "0|0|0"};

// The chat's temporary lines, as the windows tell them.
class WindowChat : public StateForwarder {
public:
  // Only the text is kept; the three numbers are dropped. Tests compare the whole list, so a
  // second or unexpected line fails them as surely as a wrong one.
  void CChatDataMgr_AddLocalMsg(const std::string& text, uint32_t, uint32_t, int32_t) override { told.push_back(text); }
  std::vector<std::string> told;
};

// Shared ground for the pickup, video and audio tests. Much of what they touch is process-wide
// (the item table, the flag maps, ClientEnvCL, ClientStateCL, the sound manager, the state seam),
// so SetUp fixes the starting values and TearDown puts back what a test may have changed. A test
// that changes another global needs a matching line in one of the two.
class PickupVideoAudioTest : public hud::HudTest {
protected:
  void SetUp() override {
    // The user folder comes before the base set-up and goes after the base tear-down, so it is
    // there for as long as the game that the base fixture runs.
    user_ = std::make_unique<TestUserFolder>();
    HudTest::SetUp();
    // The seam in place is remembered before the chat takes over, because TearDown has to hand it
    // back.
    before_ = &Seams::State();
    Seams::InstallState(&chat);
    LoadItems();
    // The store is dropped so that its next use reads the files again instead of keeping what an
    // earlier step loaded.
    CGameSettingMgr::ResetForTest();
    ClientEnvCL& env = ClientEnvCL::Instance();
    // Both switches start on, since the pickup tests turn them off and the values outlive a test.
    env.pickAllItems = 1;
    env.showAllItemNames = 1;
    ItemPickFlagMap.clear();
  }
  // Runs even after a failed assertion, so it cannot count on the test having closed its windows.
  // Windows go first, while the game behind them still stands, then the globals, then the seam and
  // the folders.
  void TearDown() override {
    Forms()->CloseGameSettingDlg();
    // The lookup yields null for a window the test has already closed, so only leftovers are
    // closed here.
    for (const char* name : {"VedioSet", "AudioSet"})
      if (RDWndBaseCL* w = RDGetDeskTop()->TryFindChildM(name))
        w->CloseM();
    Steps();
    // An empty source takes away the 1920 x 1080 lambda of the size test.
    VedioSet::SetScreenSizeSource({});
    ClientStateCL& state = ClientStateCL::Instance();
    // The size test ends in full screen with a logical width of 1920. Without these lines a later
    // video test would not start from 1024 x 768 windowed, the state in which row 0 counts as
    // unchanged.
    state.SetFullScreen(0);
    state.logicWidth = 1024;
    state.logicHeight = 768;
    state.SetWindowSize(1024, 768);
    CSoundManagerCL* sound = CSoundManagerCL::Instance();
    // One manager serves the whole process, so mutes and volumes set through the audio window
    // would otherwise carry over into the next test.
    sound->m_bAllMute = sound->m_bBGMMute = sound->m_bSEMute = false;
    sound->m_bMiniMute = true;
    sound->m_fBGMVol = sound->m_fSEVol = 0.5f;
    sound->m_fUIVol = 0.8f;
    DestroyTable(TableId::Item);
    // The chat is a member of this fixture and dies with it, so the global seam must stop pointing
    // at it before then.
    Seams::InstallState(before_);
    HudTest::TearDown();
    user_.reset();
  }

  // Turns the JSON rows into a table file and reads that file back, so the rows reach the table
  // through its file reader. It returns void because ASSERT needs that; a failure here leaves only
  // this method, and the framework then skips the test body.
  void LoadItems() {
    const TableSpec& tableSpec = GetTableSpec(TableId::Item);
    const fs::path file = Folder().System("items") / (std::string(tableSpec.xmlBase) + ".xml");
    // An output stream creates no folders, so the parent must exist first.
    fs::create_directories(file.parent_path());
    // char8_t is a type of its own, and the cast passes the same UTF-8 bytes on as char. The
    // stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is read below.
    std::ofstream(file, std::ios::binary) << GameTools::TableXmlText(
        tableSpec, GameTools::ParseTableRows(tableSpec, reinterpret_cast<const char*>(kPickupItems)));
    // Any Item table already there is removed first, so the rows below are the only ones.
    DestroyTable(TableId::Item);
    ASSERT_TRUE(CreateTable(TableId::Item));
    GameTools::ReadTableFile(file.string(), *GetTable(TableId::Item));
    ASSERT_NE(CDBManager::Instance()->FindItem(111), nullptr);
  }
  // The item settings file as the store saves it, in the user's area.
  void StoreChecks(const std::vector<std::string>& checks, bool pickAll = true) {
    GameItemSettingData data;
    data.m_CheckInfo = checks;
    data.m_PickAllItem = pickAll;
    ASSERT_TRUE(CGameSettingMgr::SaveSettingFile(data.m_ClassInfo, ItemFile()));
    // Must follow the save: asking for the file path already goes through the store's instance,
    // which could otherwise hold the settings from before the save.
    CGameSettingMgr::ResetForTest();
  }
  static std::string ItemFile() { return CGameSettingMgr::Instance()->GetItemSettingPath(); }
  template <class T>
  static T Read(const std::string& path) {
    // A function with a result cannot use ASSERT, so a failed load is recorded with its path and
    // the default-built data is returned. The comparisons after it may then fail too; the first
    // message is the one to read.
    T data;
    EXPECT_TRUE(data.m_ClassInfo.LoadValue(path, 1)) << path;
    return data;
  }
  // The path is in the game's own spelling with backslashes. Direct file system calls need
  // Os::ToSystemPath around it, as Exists does.
  std::string UserSetting(const char* name) const { return user_->Path() + "\\Setting\\" + name; }
  static bool Exists(const std::string& path) { return fs::exists(Os::ToSystemPath(path)); }

  // Takes the route a player takes: show the dialog, let the interface run one step, then click
  // the third page's tab. Gives null when there is no dialog, so each caller asserts on the
  // result.
  GameItemSetting* OpenPage() {
    Forms()->ShowGameSettingDlg();
    RDGuiUpDatedataM();
    GameSettingDlg* dialog = Forms()->GetGameSettingDlg();
    if (dialog == nullptr)
      return nullptr;
    Click(dynamic_cast<RDWnd2DBaseCL*>(dialog->TryFindChildM("Page3")));
    return dialog->GetItemPage();
  }
  static RDWnd2DListBoxCL* List(GameItemSetting* page) {
    return dynamic_cast<RDWnd2DListBoxCL*>(page->TryFindChildM("List"));
  }
  // The item ids of the rows shown.
  static std::vector<int32_t> ShownIds(GameItemSetting* page) {
    std::vector<int32_t> ids;
    RDWnd2DListBoxCL* list = List(page);
    // A row's number is not its entry's number once a filter hides rows. The data of cell 1 holds
    // the index into GetEntries; with only weapons shown, row 0 leads to the sword, although the
    // potion comes before it in the full list. An index out of range throws from at().
    for (int32_t row = 0; row < list->GetRowCountM(); ++row)
      ids.push_back(page->GetEntries().at(list->GetCellData(row, 1)).itemId);
    return ids;
  }
  // The four cells are name, tip, pick and show, the last three in the same order as the parts of
  // a stored text: "1|1|0" for the sword reads as tip 1, pick 1, show 0.
  static std::vector<std::string> Row(RDWnd2DListBoxCL* list, int32_t row) {
    std::vector<std::string> cells;
    for (int32_t column = 0; column < 4; ++column)
      cells.push_back(list->GetItemTextM(row, column));
    return cells;
  }
  // Gives -1 when the current filter hides the item or the list lacks it.
  static int32_t RowOf(GameItemSetting* page, int32_t itemId) {
    RDWnd2DListBoxCL* list = List(page);
    for (int32_t row = 0; row < list->GetRowCountM(); ++row)
      if (page->GetEntries().at(list->GetCellData(row, 1)).itemId == itemId)
        return row;
    return -1;
  }
  // Frames drawn and interface steps until no closed window is fading.
  static void Steps() {
    // A fixed number of rounds rather than a wait for a condition, so a window that never finishes
    // closing fails a check instead of hanging the run.
    for (int i = 0; i < 100; ++i) {
      RDGetUIManager()->RenderM(GameMain::GetInstance()->GetCanvas());
      RDGuiUpDatedataM();
    }
  }
  static void PressEsc() {
    RDPostMessageGUI(nullptr, Wnd::kMsgKeyDown, Wnd::kVkEscape, 0);
    RDPostMessageGUI(nullptr, Wnd::kMsgKeyUp, Wnd::kVkEscape, 0);
    Steps();
  }
  // A closed window may still be found by name, so one that is found but no longer alive counts as
  // gone too.
  static bool Gone(const char* name) {
    RDWndBaseCL* w = RDGetDeskTop()->TryFindChildM(name);
    return w == nullptr || !w->IsAliveM();
  }
  // The canvas records other calls as well. Searching backwards from position 0 can match only at
  // the start, which makes this a prefix test.
  std::vector<std::string> DeviceChanges() const {
    std::vector<std::string> out;
    for (const std::string& call : canvas->calls)
      if (call.rfind("ChangeDevice", 0) == 0)
        out.push_back(call);
    return out;
  }

  std::unique_ptr<TestUserFolder> user_;
  // Not owned; it is only kept to be installed again.
  StateSeam* before_ = nullptr;
  WindowChat chat;
};

// ---- the item pickup page ----

TEST_F(PickupVideoAudioTest, RowsFollowTheTableAndTheKindFilter) {
  StoreChecks(kStoredChecks);
  GameItemSetting* page = OpenPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->IsVisibleM());
  RDWnd2DListBoxCL* list = List(page);
  ASSERT_NE(list, nullptr);
  // 113 comes last because it does in the table. 112 is absent because its row has no
  // WhetherShowinHack.
  EXPECT_EQ(ShownIds(page), (std::vector<int32_t>{101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 113}));
  // Stored as "0|1|1": no tip, picked, shown.
  EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"red potion", "0", "1", "1"}));
  EXPECT_EQ(Row(list, 1), (std::vector<std::string>{"iron sword", "1", "1", "0"}));
  // Missing and malformed parts read as 0.
  EXPECT_EQ(Row(list, 8), (std::vector<std::string>{"medal", "1", "0", "0"}));
  // Stored as "x|1": the unreadable first part becomes 0, while the part after it still counts.
  // One bad part does not spoil the rest of the text.
  EXPECT_EQ(Row(list, 9), (std::vector<std::string>{"gem", "0", "1", "0"}));
  EXPECT_EQ(Row(list, 10), (std::vector<std::string>{"torch", "0", "0", "0"}));
  auto* master = dynamic_cast<RDWnd2DCheckCL*>(page->TryFindChildM("Check0"));
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->GetTextM(), "全部拾取");
  // Ticked because StoreChecks saves the pick-all switch as on unless told otherwise.
  EXPECT_TRUE(master->GetCheckM());

  auto* kinds = dynamic_cast<RDWnd2DComboBoxCL*>(page->TryFindChildM("ComboBox"));
  ASSERT_NE(kinds, nullptr);
  ASSERT_EQ(kinds->GetList()->GetRowCountM(), 10);
  const struct {
    int32_t kind;
    const char* text;
    std::vector<int32_t> ids;
  } cases[] = {
      {1, "其他", {101, 110, 111, 113}},
      {2, "武器", {102}},
      {3, "衣服", {103}},
      {4, "头盔", {104}},
      {5, "项链", {105}},
      {6, "护腕", {106}},
      {7, "戒指", {107}},
      {8, "靴子", {108}},
      {9, "勋章", {109}},
      {0, "全部", {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 113}},
  };
  // Kind 1 gathers what has no kind of its own: the two Type 2 items, and the equipment of SubType
  // 5 and 12. Kind 0 stands last to show that the whole list returns after the narrow ones.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    kinds->SetCurSelect(c.kind);
    EXPECT_EQ(page->GetKind(), c.kind);
    EXPECT_EQ(kinds->GetTextM(), c.text);
    EXPECT_EQ(ShownIds(page), c.ids);
  }
  // An id the Item table lacks is of no kind; a kind above 9 shows nothing.
  for (int32_t kind = 0; kind <= 10; ++kind) {
    // Even kind 0, which shows every listed item, refuses an id without a table row.
    EXPECT_FALSE(GameItemSetting::MatchesKind(999, kind)) << kind;
    EXPECT_EQ(GameItemSetting::MatchesKind(102, kind), kind == 0 || kind == 2) << kind;
  }
}

TEST_F(PickupVideoAudioTest, SearchShowsEveryKindAndAHiddenRowKeepsItsFlags) {
  StoreChecks(kStoredChecks);
  GameItemSetting* page = OpenPage();
  ASSERT_NE(page, nullptr);
  auto* kinds = dynamic_cast<RDWnd2DComboBoxCL*>(page->TryFindChildM("ComboBox"));
  auto* search = dynamic_cast<RDWnd2DEditCL*>(page->TryFindChildM("Edit"));
  ASSERT_TRUE(kinds && search);
  // The row in the box is the kind itself, so 2 means weapons.
  kinds->SetCurSelect(2);
  ASSERT_EQ(ShownIds(page), std::vector<int32_t>{102});
  // The sword's pick cell, cleared while only weapons show.
  List(page)->SetCurSelM(0, GameItemSetting::kPickColumn);
  // A search goes through every kind.
  Click(search);
  for (const char c : std::string("o"))
    RDPostMessageGUI(nullptr, Wnd::kMsgChar, uintptr_t(uint8_t(c)), 0);
  EXPECT_EQ(page->GetSearchText(), "o");
  // The "o" is in potion, iron sword, boots and torch, which are four different kinds although the
  // box still says weapons. "rock" has one too, but it is not among the settable items.
  EXPECT_EQ(ShownIds(page), (std::vector<int32_t>{101, 102, 108, 111}));
  EXPECT_EQ(Row(List(page), 1), (std::vector<std::string>{"iron sword", "1", "0", "0"}));
  // A kind chosen after the search ignores it.
  kinds->SetCurSelect(0);
  EXPECT_EQ(ShownIds(page).size(), 12u);
  // The sword is looked up by id, since its row changes with the filter: it was row 0 among
  // weapons and is row 1 here. Its pick flag is still the cleared one.
  EXPECT_EQ(Row(List(page), RowOf(page, 102)), (std::vector<std::string>{"iron sword", "1", "0", "0"}));
  // A text no name holds shows nothing.
  Click(search);
  RDPostMessageGUI(nullptr, Wnd::kMsgChar, uintptr_t('z'), 0);
  // The edit still held the "o", so choosing a kind sets the search aside for the list but does
  // not empty the text.
  EXPECT_EQ(page->GetSearchText(), "oz");
  EXPECT_TRUE(ShownIds(page).empty());
  // GB2312 names match whole characters: "啊" finds "啊啊", while the
  // bytes that straddle its two characters find nothing.
  const std::string twice = "啊啊";
  // In GB2312 "啊" is the bytes B0 A1, so the name is B0 A1 B0 A1. The second text takes bytes 1
  // and 2, A1 B0: a plain byte search would find them inside the name, a search by whole
  // characters must not.
  const struct {
    std::string text;
    std::vector<int32_t> ids;
  } texts[] = {{twice.substr(0, 2), {113}}, {twice.substr(1, 2), {}}};
  for (const auto& t : texts) {
    // Emptied first, or the typed bytes would be added to the search before.
    search->SetTextM("");
    Click(search);
    // Each byte is sent as one character message. The step through uint8_t matters for bytes of
    // 0x80 and above, which a signed char would widen to a huge value.
    for (const char c : t.text)
      RDPostMessageGUI(nullptr, Wnd::kMsgChar, uintptr_t(uint8_t(c)), 0);
    EXPECT_EQ(page->GetSearchText(), t.text);
    EXPECT_EQ(ShownIds(page), t.ids);
  }
}

TEST_F(PickupVideoAudioTest, EveryClickIsWrittenInItemOrder) {
  StoreChecks(kStoredChecks);
  GameItemSetting* page = OpenPage();
  ASSERT_NE(page, nullptr);
  RDWnd2DListBoxCL* list = List(page);
  ASSERT_EQ(ItemPickFlagMap.at(101), 1); // the stored choice acts from the start
  // A real click on the potion's pick cell.
  const RDPoint at = ScreenOf(list);
  // Four pixels inside the pick column and half a row down, which lands on the first row, the
  // potion.
  const int32_t x = at.x + list->GetColumnPos(GameItemSetting::kPickColumn) + 4;
  const int32_t y = at.y + list->GetRowHeightM() / 2;
  Mouse(Wnd::kMsgMouseMove, x, y);
  Mouse(Wnd::kMsgLButtonDown, x, y, Wnd::kMkLButton);
  Mouse(Wnd::kMsgLButtonUp, x, y);
  EXPECT_EQ(list->GetItemTextM(0, GameItemSetting::kPickColumn), "0");
  EXPECT_EQ(ItemPickFlagMap.at(101), 0);
  // One click rewrites all twelve texts from the page's flags, so the malformed ones come out in
  // full form: "1" becomes "1|0|0", "x|1" becomes "0|1|0" and the empty text "0|0|0". Only the
  // first entry changes its meaning.
  std::vector<std::string> expected = {"0|0|1", "1|1|0", "0|0|1", "0|0|0", "0|0|0", "0|0|0",
                                       "0|0|0", "0|0|0", "1|0|0", "0|1|0", "0|0|0", "0|0|0"};
  EXPECT_EQ(Read<GameItemSettingData>(ItemFile()).m_CheckInfo, expected);
  // Tip and show cells, each flag back and forth with its map.
  const struct {
    int32_t row, column;
    const char* text;
    std::map<int32_t, int32_t>* flags;
    int32_t item;
  } cases[] = {{1, GameItemSetting::kTipColumn, "0", &ItemTipFlagMap, 102},
               {2, GameItemSetting::kShowColumn, "0", &ItemShowFlagMap, 103},
               {3, GameItemSetting::kShowColumn, "1", &ItemShowFlagMap, 104}};
  // Selecting a flag cell flips it: the sword's tip goes from 1 to 0, the jerkin's show from 1 to
  // 0 and the helmet's show from 0 to 1. The cell text and the map must agree each time.
  for (const auto& c : cases) {
    list->SetCurSelM(c.row, c.column);
    EXPECT_EQ(list->GetItemTextM(c.row, c.column), c.text) << c.row;
    EXPECT_EQ(c.flags->at(c.item), std::string(c.text) == "1" ? 1 : 0) << c.row;
  }
  expected[1] = "0|1|0";
  expected[2] = "0|0|0";
  expected[3] = "0|0|1";
  EXPECT_EQ(Read<GameItemSettingData>(ItemFile()).m_CheckInfo, expected);
  // A name click changes nothing and still writes.
  fs::remove(Os::ToSystemPath(ItemFile()));
  // With the file deleted just before, a successful read afterwards can only come from a write
  // made by this click.
  list->SetCurSelM(0, 0);
  EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"red potion", "0", "0", "1"}));
  EXPECT_EQ(Read<GameItemSettingData>(ItemFile()).m_CheckInfo, expected);
  // A new store (the next start) reads the choices back into its maps.
  CGameSettingMgr::ResetForTest();
  // Emptied so that the values checked below must have been filled in by the new store.
  ItemPickFlagMap.clear();
  EXPECT_EQ(CGameSettingMgr::Instance()->GetItemSetting()->m_CheckInfo, expected);
  EXPECT_EQ(ItemPickFlagMap.at(101), 0);
  EXPECT_EQ(ItemShowFlagMap.at(104), 1);

  // A store that filled its texts and maps from other choices since the
  // page's last save: the next click writes the page's whole list again,
  // not only the cell clicked.
  StoreChecks(std::vector<std::string>(expected.size(), "1|1|1"));
  // Makes sure the store really differs from the page before the click; otherwise the check of a
  // full rewrite would prove nothing.
  ASSERT_EQ(CGameSettingMgr::Instance()->GetItemSetting()->m_CheckInfo[5], "1|1|1");
  ASSERT_EQ(ItemPickFlagMap.at(106), 1);
  list->SetCurSelM(0, GameItemSetting::kTipColumn);
  // The page still holds "0|0|1" for the potion, so flipping its tip gives "1|0|1". The stored
  // "1|1|1" plays no part, neither here nor for the entries not clicked.
  expected[0] = "1|0|1";
  EXPECT_EQ(Read<GameItemSettingData>(ItemFile()).m_CheckInfo, expected);
  EXPECT_EQ(ItemPickFlagMap.at(106), 0);
  EXPECT_EQ(ItemTipFlagMap.at(101), 1);
}

TEST_F(PickupVideoAudioTest, PickEverythingHoldsAfterARestartAndBeatsTheCells) {
  StoreChecks(kStoredChecks);
  GameItemSetting* page = OpenPage();
  ASSERT_NE(page, nullptr);
  List(page)->SetCurSelM(0, GameItemSetting::kPickColumn); // the potion: not picked
  // Zero-filled ground items; the item id is all these checks set.
  GroundItemRecord potion{};
  potion.itemId = 101;
  GroundItemRecord sword{};
  sword.itemId = 102;
  // The potion's own pick flag is 0 by now, so this true comes from the switch alone.
  EXPECT_TRUE(GroundItemIsPick(potion)); // everything is picked
  auto* pickAll = dynamic_cast<RDWnd2DCheckCL*>(page->TryFindChildM("Check0"));
  auto* showAll = dynamic_cast<RDWnd2DCheckCL*>(page->TryFindChildM("Check1"));
  ASSERT_TRUE(pickAll && showAll);
  EXPECT_EQ(showAll->GetTextM(), "全部显示");
  Click(pickAll);
  EXPECT_EQ(ClientEnvCL::Instance().pickAllItems, 0);
  // With the switch off the single flags decide: the potion was cleared above, while the sword is
  // stored as "1|1|0" and so still picked.
  EXPECT_FALSE(GroundItemIsPick(potion));
  EXPECT_TRUE(GroundItemIsPick(sword));
  GameItemSettingData file = Read<GameItemSettingData>(ItemFile());
  EXPECT_FALSE(file.m_PickAllItem);
  // Saving one switch leaves the other as it was.
  EXPECT_TRUE(file.m_ShowAllItemName);
  Click(showAll);
  EXPECT_EQ(ClientEnvCL::Instance().showAllItemNames, 0);
  EXPECT_FALSE(Read<GameItemSettingData>(ItemFile()).m_ShowAllItemName);
  // The store of the next start finds both.
  CGameSettingMgr::ResetForTest();
  const GameItemSettingData* held = CGameSettingMgr::Instance()->GetItemSetting();
  EXPECT_FALSE(held->m_PickAllItem);
  EXPECT_FALSE(held->m_ShowAllItemName);
  // The page was opened before the store was reset, and its click must still reach the new store
  // and its file.
  Click(pickAll);
  EXPECT_TRUE(GroundItemIsPick(potion));
  EXPECT_TRUE(Read<GameItemSettingData>(ItemFile()).m_PickAllItem);
  // Reopened, the box shows the switch.
  Forms()->CloseGameSettingDlg();
  Steps();
  // The file now says on while the running switch says off. The box must come up cleared, which
  // shows that it follows ClientEnvCL and not the file.
  ClientEnvCL::Instance().pickAllItems = 0;
  page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(dynamic_cast<RDWnd2DCheckCL*>(page->TryFindChildM("Check0"))->GetCheckM());
}

// ---- the video window ----

class VideoTest : public PickupVideoAudioTest {
protected:
  // The interface step after showing the window lets it settle before a test reads its controls.
  // The cast gives null if another kind of window was made, which the callers assert against.
  VedioSet* Open() {
    RDWnd2DBaseCL* made = Forms()->ShowDesktopWindow("VedioSet");
    RDGuiUpDatedataM();
    return dynamic_cast<VedioSet*>(made);
  }
  static RDWnd2DComboBoxCL* Sizes(VedioSet* w) {
    return dynamic_cast<RDWnd2DComboBoxCL*>(w->TryFindChildM("ScreenSize"));
  }
  static RDWnd2DCheckCL* Full(VedioSet* w) { return dynamic_cast<RDWnd2DCheckCL*>(w->TryFindChildM("WindowStyle")); }
  static RDWnd2DBaseCL* Button(VedioSet* w, const char* name) {
    return dynamic_cast<RDWnd2DBaseCL*>(w->TryFindChildM(name));
  }
};

TEST_F(VideoTest, RowsAndTheSavedChoice) {
  GameStartSetting start;
  // Neither value is what Reset chooses, so the checks can tell a loaded choice from a reset one.
  start.m_ScreenSizeIndex = 4;
  start.m_IsFullScreen = true;
  ASSERT_TRUE(CGameSettingMgr::SaveSettingFile(start.m_ClassInfo, UserSetting("GameStartSetting.xml")));
  CGameSettingMgr::ResetForTest();
  VedioSet* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Forms()->ShowDesktopWindow("VedioSet"), window) << "one at a time";
  RDWnd2DComboBoxCL* sizes = Sizes(window);
  ASSERT_NE(sizes, nullptr);
  // Thirteen fixed sizes, then row 13 for the size of the desktop.
  ASSERT_EQ(sizes->GetList()->GetRowCountM(), 14);
  EXPECT_EQ(sizes->GetList()->GetRowTextM(0), "1024 × 768");
  EXPECT_EQ(sizes->GetList()->GetRowTextM(1), "1280 × 720");
  EXPECT_EQ(sizes->GetList()->GetRowTextM(12), "800 × 600");
  EXPECT_EQ(sizes->GetList()->GetRowTextM(13), "桌面分辨率");
  EXPECT_EQ(sizes->GetCurSelect(), 4);
  EXPECT_TRUE(Full(window)->GetCheckM());
  EXPECT_EQ(window->TryFindChildM("Edit1")->GetTextM(), "屏幕分辨率");
  // Reset chooses 1024 x 768 windowed; Cancle leaves everything.
  Click(Button(window, "Reset"));
  EXPECT_EQ(sizes->GetCurSelect(), 0);
  EXPECT_FALSE(Full(window)->GetCheckM());
  // Read as raw bytes and called on the spot, so the stream is closed again before the next click.
  const std::string before = [&] {
    std::ifstream in(Os::ToSystemPath(UserSetting("GameStartSetting.xml")), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  Click(Button(window, "Cancle"));
  Steps();
  EXPECT_TRUE(Gone("VedioSet"));
  EXPECT_TRUE(DeviceChanges().empty());
  std::ifstream in(Os::ToSystemPath(UserSetting("GameStartSetting.xml")), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
  // The saved setting says full screen, yet showing it in the window does not switch the running
  // game.
  EXPECT_EQ(ClientStateCL::Instance().fullScreen.load(), 0);
}

TEST_F(VideoTest, OkAsksTheDeviceAndSavesTheChoice) {
  VedioSet::SetScreenSizeSource([] { return RDSize{1920, 1080}; });
  // The size and mode in use: nothing changes, the window still closes.
  VedioSet* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Sizes(window)->GetCurSelect(), 0);
  Click(Button(window, "OK"));
  Steps();
  EXPECT_TRUE(Gone("VedioSet"));
  EXPECT_TRUE(DeviceChanges().empty());
  // An OK without a change writes no file either.
  EXPECT_FALSE(Exists(UserSetting("GameStartSetting.xml")));

  // The last number of a request is 1 for windowed and 0 for full screen. Row 13 takes its size
  // from the fake screen. The order of the cases matters: the third expects a logical width of
  // 1920 only because the second left it there.
  const struct {
    int32_t row;
    bool full;
    const char* request;
    uint16_t logicWidth;
  } cases[] = {
      {1, false, "ChangeDevice 1280 720 1", 1280},
      {13, false, "ChangeDevice 1920 1080 1", 1920},
      {2, true, "ChangeDevice 1280 800 0", 1920}, // full screen keeps the logical size
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // The log is emptied so that only this case's request is compared.
    canvas->calls.clear();
    window = Open();
    ASSERT_NE(window, nullptr);
    Sizes(window)->SetCurSelect(c.row);
    Full(window)->SetCheckM(c.full ? 1 : 0);
    Click(Button(window, "OK"));
    // Checked before any frame runs, so the click itself must have made the request, and exactly
    // once.
    EXPECT_EQ(DeviceChanges(), std::vector<std::string>{c.request});
    const ClientStateCL& state = ClientStateCL::Instance();
    EXPECT_EQ(state.fullScreen.load(), c.full ? 1 : 0);
    EXPECT_EQ(state.logicWidth.load(), c.logicWidth);
    const GameStartSetting saved = Read<GameStartSetting>(UserSetting("GameStartSetting.xml"));
    EXPECT_EQ(saved.m_ScreenSizeIndex, c.row);
    EXPECT_EQ(saved.m_IsFullScreen, c.full);
    Steps();
    EXPECT_TRUE(Gone("VedioSet"));
  }
}

// A start settings file that cannot be written (a folder stands in its
// place): OK says so naming it and the window stays with the choice; the
// next OK that can write closes it.
TEST_F(VideoTest, AFailedSaveIsSaidAndTheWindowStays) {
  // The call also creates the Setting folder above it, so the folder in the file's place is the
  // only obstacle to the save.
  fs::create_directories(Os::ToSystemPath(UserSetting("GameStartSetting.xml")));
  VedioSet* window = Open();
  ASSERT_NE(window, nullptr);
  Sizes(window)->SetCurSelect(1);
  Click(Button(window, "OK"));
  Steps();
  EXPECT_EQ(chat.told, std::vector<std::string>{"设置未能保存到 GameStartSetting.xml"});
  EXPECT_FALSE(Gone("VedioSet"));
  EXPECT_EQ(Sizes(window)->GetCurSelect(), 1);
  fs::remove_all(Os::ToSystemPath(UserSetting("GameStartSetting.xml")));
  chat.told.clear();
  // A different row from the failed attempt, so the file read at the end shows which of the two
  // choices was written.
  Sizes(window)->SetCurSelect(2);
  Click(Button(window, "OK"));
  Steps();
  EXPECT_TRUE(chat.told.empty());
  EXPECT_TRUE(Gone("VedioSet"));
  EXPECT_EQ(Read<GameStartSetting>(UserSetting("GameStartSetting.xml")).m_ScreenSizeIndex, 2);
}

// ---- the audio window ----

class AudioTest : public PickupVideoAudioTest {
protected:
  // The base set-up has to run first, since it provides the program folder written to here.
  void SetUp() override {
    PickupVideoAudioTest::SetUp();
    // The stored settings: the shipped file of the program folder.
    GameAudioSetting stored;
    // 60 and 40 differ from each other, from the manager's resting 0.5 and from the 50 and 80 of a
    // reset, so a value seen later tells where it came from.
    stored.m_nBGMVol = 60;
    stored.m_nSEVol = 40;
    ASSERT_TRUE(
        CGameSettingMgr::SaveSettingFile(stored.m_ClassInfo, Folder().Path() + "\\Setting\\GameAudioSetting.xml"));
    // The store may have been used during the base set-up, before this file was written.
    CGameSettingMgr::ResetForTest();
  }
  AudioSet* Open() {
    RDWnd2DBaseCL* made = Forms()->ShowDesktopWindow("AudioSet");
    RDGuiUpDatedataM();
    return dynamic_cast<AudioSet*>(made);
  }
  static RDWnd2DScrollBarVCL* Slider(AudioSet* w, const char* name) {
    return dynamic_cast<RDWnd2DScrollBarVCL*>(w->TryFindChildM(name));
  }
  static RDWnd2DCheckCL* Box(AudioSet* w, const char* name) {
    return dynamic_cast<RDWnd2DCheckCL*>(w->TryFindChildM(name));
  }
  static RDWnd2DBaseCL* Button(AudioSet* w, const char* name) {
    return dynamic_cast<RDWnd2DBaseCL*>(w->TryFindChildM(name));
  }
  static CSoundManagerCL* Sound() { return CSoundManagerCL::Instance(); }
  // The file in the user's area. It does not exist until a save makes it; until then the values
  // come from the program folder.
  std::string File() const { return UserSetting("GameAudioSetting.xml"); }
};

TEST_F(AudioTest, ControlsActAtOnceAndUnkeptClosesBringTheStoredValuesBack) {
  // The second pass also shows that the first left nothing behind: the window has to open at 60
  // and 40 again.
  for (const bool byEsc : {true, false}) {
    SCOPED_TRACE(byEsc);
    AudioSet* window = Open();
    ASSERT_NE(window, nullptr);
    RDWnd2DScrollBarVCL* music = Slider(window, "RangeBGMVol");
    RDWnd2DScrollBarVCL* effects = Slider(window, "RangeSEVol");
    ASSERT_TRUE(music && effects);
    EXPECT_EQ(music->GetPos(), 60);
    EXPECT_EQ(effects->GetPos(), 40);
    EXPECT_EQ(music->GetStep(), 5);
    EXPECT_EQ(music->GetUpButton(), nullptr);
    ASSERT_NE(music->GetThumbButton(), nullptr);
    // The two boxes read opposite ways. A ticked Check_BGMMute means that music is on, so the
    // click below sets the mute flag. A ticked Check_MiniMute means that its flag is set, so the
    // click there clears it.
    EXPECT_TRUE(Box(window, "Check_BGMMute")->GetCheckM());
    EXPECT_TRUE(Box(window, "Check_MiniMute")->GetCheckM());
    music->MoveTo(30);
    EXPECT_FLOAT_EQ(Sound()->m_fBGMVol, 0.3f);
    effects->MoveTo(70);
    EXPECT_FLOAT_EQ(Sound()->m_fSEVol, 0.7f);
    // The interface sounds have no slider in this test; their volume follows the effects slider.
    EXPECT_FLOAT_EQ(Sound()->m_fUIVol, 0.7f);
    Click(Box(window, "Check_BGMMute"));
    EXPECT_TRUE(Sound()->m_bBGMMute);
    Click(Box(window, "Check_MiniMute"));
    EXPECT_FALSE(Sound()->m_bMiniMute);
    Click(Box(window, "Check_AllMute"));
    EXPECT_TRUE(Sound()->m_bAllMute);
    // The window's working values keep the slider's whole number, while the manager gets it
    // divided by 100: 30 here, 0.3 there.
    EXPECT_EQ(window->GetWorking().m_nBGMVol, 30);
    if (byEsc)
      PressEsc();
    else
      Click(Button(window, "Cancle"));
    Steps();
    EXPECT_TRUE(Gone("AudioSet"));
    // The stored 60 and 40 return as 0.6 and 0.4, with the interface volume again equal to the
    // effects.
    EXPECT_FLOAT_EQ(Sound()->m_fBGMVol, 0.6f);
    EXPECT_FLOAT_EQ(Sound()->m_fSEVol, 0.4f);
    EXPECT_FLOAT_EQ(Sound()->m_fUIVol, 0.4f);
    EXPECT_FALSE(Sound()->m_bBGMMute);
    EXPECT_TRUE(Sound()->m_bMiniMute);
    EXPECT_FALSE(Sound()->m_bAllMute);
    EXPECT_FALSE(Exists(File()));
  }
}

TEST_F(AudioTest, OkSavesAndResetSavesTheDefaultsThatOkThenKeeps) {
  AudioSet* window = Open();
  ASSERT_NE(window, nullptr);
  Slider(window, "RangeBGMVol")->MoveTo(30);
  Click(Box(window, "Check_SEMute"));
  EXPECT_TRUE(Sound()->m_bSEMute);
  Click(Button(window, "OK"));
  Steps();
  EXPECT_TRUE(Gone("AudioSet"));
  GameAudioSetting saved = Read<GameAudioSetting>(File());
  EXPECT_EQ(saved.m_nBGMVol, 30);
  // Not touched in the window: the 40 of the program folder's file is written along, so the user's
  // file holds the full set of values.
  EXPECT_EQ(saved.m_nSEVol, 40);
  EXPECT_TRUE(saved.m_bSEMute);
  EXPECT_FLOAT_EQ(Sound()->m_fBGMVol, 0.3f); // kept playing as chosen

  window = Open();
  ASSERT_NE(window, nullptr);
  // The user's file now wins over the shipped one, which still says 60.
  EXPECT_EQ(Slider(window, "RangeBGMVol")->GetPos(), 30);
  Click(Button(window, "Reset"));
  EXPECT_FALSE(Gone("AudioSet"));
  // Read before OK is clicked, so Reset itself must have written the defaults.
  saved = Read<GameAudioSetting>(File());
  EXPECT_EQ(saved.m_nBGMVol, 50);
  EXPECT_EQ(saved.m_nSEVol, 80);
  EXPECT_FALSE(saved.m_bSEMute);
  EXPECT_TRUE(saved.m_bMiniMute);
  EXPECT_FLOAT_EQ(Sound()->m_fBGMVol, 0.5f);
  EXPECT_FLOAT_EQ(Sound()->m_fSEVol, 0.8f);
  EXPECT_FALSE(Sound()->m_bSEMute);
  EXPECT_EQ(Slider(window, "RangeSEVol")->GetPos(), 80);
  // Ticked again because a ticked box means that effects are not muted.
  EXPECT_TRUE(Box(window, "Check_SEMute")->GetCheckM());
  Click(Button(window, "OK"));
  Steps();
  // OK after Reset must keep the defaults and not bring back the 30 and the mute the window opened
  // with.
  saved = Read<GameAudioSetting>(File());
  EXPECT_EQ(saved.m_nBGMVol, 50);
  EXPECT_EQ(saved.m_nSEVol, 80);
  EXPECT_FALSE(saved.m_bSEMute);
}

// An audio file that cannot be written (a folder stands in its place): OK
// says so naming it, and the window stays open with the values chosen.
TEST_F(AudioTest, AFailedSaveIsSaidAndTheWindowKeepsItsValues) {
  fs::create_directories(Os::ToSystemPath(File()));
  AudioSet* window = Open();
  ASSERT_NE(window, nullptr);
  Slider(window, "RangeBGMVol")->MoveTo(30);
  Click(Button(window, "OK"));
  Steps();
  EXPECT_EQ(chat.told, std::vector<std::string>{"设置未能保存到 GameAudioSetting.xml"});
  EXPECT_FALSE(Gone("AudioSet"));
  // Nothing was stored, so the window must not count its values as kept.
  EXPECT_FALSE(window->IsKept());
  EXPECT_EQ(Slider(window, "RangeBGMVol")->GetPos(), 30);
  EXPECT_FLOAT_EQ(Sound()->m_fBGMVol, 0.3f);
  fs::remove_all(Os::ToSystemPath(File()));
  chat.told.clear();
  // The slider is not touched again, so the 30 read at the end is the value the window held
  // through the failed save.
  Click(Button(window, "OK"));
  Steps();
  EXPECT_TRUE(chat.told.empty());
  EXPECT_TRUE(Gone("AudioSet"));
  EXPECT_EQ(Read<GameAudioSetting>(File()).m_nBGMVol, 30);
}

// On real output: the music that plays takes the window's volume at once,
// falls silent when its box is cleared and gets the stored volume back
// with "Cancle".
TEST_F(AudioTest, PlayingMusicFollowsTheWindowOnTheWaveOutput) {
  // Without wave output the test hands itself to a separate run and returns; only a run in which
  // InWaveChild is true goes on below.
  if (!soundtest::InWaveChild())
    return soundtest::RunCurrentTestWithWaveOutput();
  // The same folder in two spellings: the game's for the sound manager, the system's for the files
  // made here.
  const std::string media = Os::ExecutableDirectory() + "\\audio-page-sound";
  const fs::path sys(Os::ToSystemPath(media));
  fs::create_directories(sys);
  // The tone comes first because the project refers to theme.wav. It lasts one second and is set
  // to loop, so the music does not run out while the controls are used.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"tone", (sys / "theme.wav").string(), "--hz", "330", "--ms", "1000"},
        std::vector<std::string>{"sound-project", (sys / "Sound.events.xml").string(),
                                 "Music/Main/theme=theme.wav,loop"}}) {
    std::ostringstream err;
    ASSERT_EQ(GameTools::RunSoundCommand(args, err), 0) << err.str();
  }
  Os::SetTickSource(nullptr); // the manager meets real output
  CSoundManagerCL* sound = Sound();
  // The game's start made it over the folder's empty project: it starts
  // over on this one.
  sound->Release();
  sound->Init(media, "Sound.fev", std::string(), false, false);
  ASSERT_TRUE(sound->IsInitialised());
  AudioSet* window = Open();
  ASSERT_NE(window, nullptr);
  const int handle = sound->PlaySound("Sound/Music/Main/theme", 1, 0, 0);
  ASSERT_NE(handle, 0);
  sound->Update();
  // Asks for the sound by its handle each time and gives -1 when it no longer plays or its volume
  // cannot be read. A lost sound therefore cannot pass for a muted one, which reads 0.
  const auto heard = [&] {
    const PlayingSound* playing = sound->GetPlayingSound(uint16_t(handle));
    float volume = -1;
    if (playing == nullptr || sound->GetEventSystem()->GetVolume(playing->event, &volume) != Sound::kOk)
      return -1.0f;
    return volume;
  };
  Slider(window, "RangeBGMVol")->MoveTo(30);
  // No manager update stands between the slider and this check, so the change must reach the
  // playing sound at once.
  EXPECT_FLOAT_EQ(heard(), 0.3f);
  Click(Box(window, "Check_BGMMute"));
  EXPECT_FLOAT_EQ(heard(), 0.0f);
  Click(Button(window, "Cancle"));
  // Cancle has to undo both changes: with only the volume restored the music would still be muted
  // and read 0.
  EXPECT_FLOAT_EQ(heard(), 0.6f);
  sound->Update();
  // The output runs in real time, so it needs a moment to record something; the manager is
  // released before the recording is examined.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  sound->Release();
  const auto windows = soundtest::RecordedEnergy(50);
  // The energy is summed over the whole recording and only has to show that sound came out. The
  // exact volumes were checked through the event system above.
  EXPECT_GT(soundtest::Sum(windows, 0, windows.size()).Total(), 1.0) << soundtest::Describe(windows);
}

} // namespace
