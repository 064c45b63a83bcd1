/*
 * Tests the chat panel inside a running heads-up display: which lines it shows and in what
 * colours, what it writes to the log on disk, and how its filters, lock, input box and channel bar
 * respond. Lines enter through the shared chat store or straight through the window, and the
 * results are read back from the view's text pieces, the log file and the controls. The player,
 * the login name, the store and the layout flag live in process-wide singletons, so the fixture
 * sets them up before each test and clears what would leak into the next. The names and the layout
 * flag are set before the display opens. Log writes and clicks on the channel button take effect
 * by the next interface update, which is why updates stand between an action and its check.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/LocalTime.h"
#include "Core/Log/RDLogCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "Game/Data/Stores/CChatDataMgr.h"
#include "Game/Data/Tools.h"
#include "Game/GUI/Chat/ChatWindow.h"
#include "Game/GUI/Hud/Panels/HudFixture.h"
#include "Game/GUI/Hud/RelifeDialog.h"
#include "Game/Seams/LoginWindowSeam.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "tests/Core/Font/SilentFont.h"

namespace {

// Freezes the clock so that log lines carry the stamp "[09:05:07]: " and can be compared as whole
// strings.
LocalTime FixedChatTime() {
  LocalTime t;
  t.hour = 9;
  t.minute = 5;
  t.second = 7;
  return t;
}

// Six pixels a byte: the chat's text laid out with fixed advances.
class ChatFont : public SilentFont {
public:
  // strlen counts bytes, so "hi" is 12 pixels wide and one two-byte character is 12 as well.
  int32_t GetTextWidth(const char* text) override { return int32_t(6 * std::strlen(text)); }
  int32_t GetTextWidthW(const uint16_t*) override { return 0; }
};

// One text piece of the view: its text and colours.
struct ShownPiece {
  std::string text;
  uint32_t colour;
  uint32_t back;
  int32_t kind;
  bool operator==(const ShownPiece&) const = default;
};

// Opens the chat panel for a local player "Me" on account "acct" and gives the tests helpers to
// feed lines in and read the view and the log back.
class ChatTest : public hud::HudTest {
protected:
  // The clock, login name and player are in place before OpenChat, because the log's folder is
  // named after the account and the role and the opening itself already logs lines.
  void SetUp() override {
    HudTest::SetUp();
    canvas->fallbackFont = &font_;
    SetLocalTimeSource(&FixedChatTime);
    ClientEnvCL::Instance().loginName = "acct";
    ClientEnvCL::Instance().compactBar = 0;
    CChatDataMgr::GetInstance()->ClearLines();
    SetPlayer("Me");
    OpenChat();
    // A fatal failure in SetUp makes the framework skip the test body, so the tests use chat_ and
    // its content view without checking them again.
    ASSERT_NE(chat_, nullptr);
    ASSERT_NE(chat_->GetContent(), nullptr);
  }
  // The HUD opened and its chat panel as a test starts from: the portrait
  // tells the first attack mode in temporary lines, which also reach the
  // log; both are cleared.
  void OpenChat() {
    GameMainInterface* hud = Open();
    chat_ = hud ? hud->GetChatWindow() : nullptr;
    // The null chat_ is left for the assertion in SetUp to report.
    if (!chat_)
      return;
    // The order matters: the flush writes out the lines still waiting, and then the file is
    // removed. With the removal first, the waiting lines would turn up in the new log and break
    // the exact comparisons.
    chat_->OnClearTempInfoTimer();
    chat_->FlushLog();
    Os::RemoveFile(chat_->GetLogPath());
  }
  // The display goes first, while the player, the clock and the font it uses still exist. The
  // canvas must drop its font pointer because font_ ends with the fixture.
  void TearDown() override {
    CloseHud();
    GameSence::Instance()->SetPlayerSelf(nullptr);
    CChatDataMgr::GetInstance()->ClearLines();
    // The channel flags live in the store singleton, so a filter that a test switched off would
    // hide lines in later tests.
    for (int channel = 0; channel < CChatDataMgr::kChannelCount; ++channel)
      CChatDataMgr::GetInstance()->SetChannelFlag(channel, 1);
    SetLocalTimeSource(nullptr);
    canvas->fallbackFont = nullptr;
    HudTest::TearDown();
  }
  void SetPlayer(const std::string& name) {
    GameSence* scene = GameSence::Instance();
    // The scene is handed a raw pointer, and self_ holds the player for as long as the fixture
    // needs it. A second call replaces the player, so the folder test closes the display before
    // calling it.
    self_ = RDSmartPtr<CPlayerSelf>(scene->NewPlayerSelf());
    self_->SetRoleName(name);
    scene->SetPlayerSelf(self_.get());
  }
  // Builds a line without showing or storing it. In these tests kind 2 goes with a named speaker
  // and kind 3 with a system line that has no name.
  static ChatLine Line(uint32_t channel, int32_t kind, const std::string& name, const std::string& text) {
    ChatLine line;
    line.channel = channel;
    line.kind = kind;
    SetChatLineName(line, name);
    SetChatLineText(line, text);
    return line;
  }
  // A line as a server's would come: through the store, kept and shown.
  static void Receive(uint32_t channel, const std::string& name, const std::string& text) {
    ChatLine line = Line(channel, 2, name, text);
    CChatDataMgr::GetInstance()->AddChatLine(line, 1, 0);
  }
  // Copies the text pieces out of the view, in order, so the result stays valid after the view is
  // cleared. Items that are not text are passed over.
  std::vector<ShownPiece> Pieces() const {
    std::vector<ShownPiece> out;
    RDWnd2DRichEditCL* view = chat_->GetContent();
    for (int32_t i = 0; i < view->GetTextItemCount(); ++i)
      if (auto* item = dynamic_cast<const RDWnd2DRichEditCL::TextItem*>(view->GetItem(i)))
        out.push_back({item->text, item->colour, item->backColour, item->kind});
    return out;
  }
  std::string ViewText() const {
    std::string all;
    chat_->GetContent()->GetAllText(all);
    return all;
  }
  // The log as the next update leaves it.
  std::string Log(const std::string& account = "acct", const std::string& role = "Me") const {
    if (chat_)
      chat_->FlushLog();
    std::ifstream in(Folder().System("data/[" + account + "]/[" + role + "]/chat_log.txt"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Set by OpenChat. After CloseHud it must be fetched again before use, as the folder and layout
  // tests do.
  ChatWindow* chat_ = nullptr;
  RDSmartPtr<CPlayerSelf> self_;
  ChatFont font_;
};

TEST_F(ChatTest, RecordsShowInTheirChannelsColours) {
  struct Case {
    uint32_t channel;
    int32_t kind;
    const char* name;
    const char* text;
    uint32_t textColour;
    uint32_t textBack;
    // The record colours are what the line itself carries, and textColour and textBack are what
    // must show. In the system row on channel 2 the record asks for white text, yet the channel's
    // 0xFFF489CD is expected, while the background equals the record's. An empty texts list skips
    // the comparison of pieces.
    uint32_t recordColour = 0;
    uint32_t recordBack = 0;
    std::vector<std::string> texts = {};
  } cases[] = {
      {1, 2, "A", "hi", 0xFFFFFFFF, 0, 0, 0, {"A", ": ", "hi"}},
      {2, 2, "A", "hi", 0xFFF489CD, 0},
      {3, 2, "A", "hi", 0xFFE87C2D, 0},
      {4, 2, "A", "hi", 0xFF000000, 0xFFFFE400},
      {5, 2, "A", "hi", 0xFFFFFFFF, 0xFFFF00FF},
      {7, 2, "A", "hi", 0xFF73CFFF, 0, 0, 0, {"<=", "A", ": ", "hi"}},
      {7, 2, "Me", "hi", 0xFF2384FD, 0, 0, 0, {"<=", "Me", ": ", "hi"}},
      {1, 3, "", "sys", 0xFFFFFFFF, 0xFFD10108, 0xFFFFFFFF, 0xFFD10108, {"sys"}},
      {2, 3, "", "sys", 0xFFF489CD, 0xFFD10108, 0xFFFFFFFF, 0xFFD10108, {"sys"}},
      {1, 0, "", "plain", 0xFFFFFFFF, 0, 0, 0, {"plain"}},
      {1, 2, "A", "#UILINK<WND:x,STR:y>#see #ITEMLINK<STR:sword,OWERGUID:1,ITEMGUID:2>#", 0xFFFFFFFF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channel) + " " + c.text);
    // Without this the pieces of earlier rows would stay in front and spoil the comparison of the
    // whole list.
    chat_->GetContent()->Clear();
    ChatLine line = Line(c.channel, c.kind, c.name, c.text);
    line.textColor = c.recordColour;
    line.backColor = c.recordBack;
    chat_->AddContentToChatWindow(line, true);
    const std::vector<ShownPiece> pieces = Pieces();
    ASSERT_FALSE(pieces.empty());
    // The message comes after the speaker: "A" saying "hi" gives "A", ": ", "hi", so the last
    // piece carries the body's colours.
    const ShownPiece& last = pieces.back();
    // The row with an item link ends in that link instead of plain body text, so its colours are
    // not compared.
    if (std::string(c.text).find("ITEMLINK") == std::string::npos) {
      EXPECT_EQ(last.colour, c.textColour);
      EXPECT_EQ(last.back, c.textBack);
    }
    if (!c.texts.empty()) {
      std::vector<std::string> texts;
      for (const ShownPiece& p : pieces)
        texts.push_back(p.text);
      EXPECT_EQ(texts, c.texts);
    }
    // A speaker's name is a link of the received kind.
    if (c.name[0] != '\0')
      for (const ShownPiece& p : pieces)
        if (p.text == c.name) {
          EXPECT_EQ(p.kind, 2);
        }
    // A speaker's UI link markup must vanish from the view, while an item link still shows its
    // item's name. System lines differ: they keep a working UI link, as the click test shows.
    if (std::string(c.text).find("UILINK") != std::string::npos) {
      EXPECT_EQ(ViewText().find("WND"), std::string::npos) << ViewText();
      EXPECT_NE(ViewText().find("sword"), std::string::npos) << ViewText();
    }
  }
  // Without a local player nothing shows.
  chat_->GetContent()->Clear();
  GameSence::Instance()->SetPlayerSelf(nullptr);
  ChatLine line = Line(1, 2, "A", "hi");
  chat_->AddContentToChatWindow(line, true);
  EXPECT_TRUE(Pieces().empty());
}

TEST_F(ChatTest, NewLinesAreLoggedARebuildIsNot) {
  Receive(7, "A", "hi");
  Receive(2, "B", "yo");
  ChatLine system = Line(1, 3, "", "note");
  CChatDataMgr::GetInstance()->AddChatLine(system, 1, 0);
  // Channel 7 puts "<=" before the name, and a line without a name has no ": " before its text.
  const std::string expected = "[09:05:07]: <=A: hi\r\n[09:05:07]: B: yo\r\n[09:05:07]: note\r\n";
  EXPECT_EQ(Log(), expected);
  // A rebuild draws the stored lines again, so it must not pass them to the log a second time.
  chat_->ChatContentReload();
  EXPECT_EQ(Log(), expected);
  EXPECT_NE(ViewText().find("note"), std::string::npos);
}

// The lines of a step reach the file with the panel's update; a log removed
// meanwhile is made again, not written into the removed file.
TEST_F(ChatTest, TheLogIsWrittenAtTheUpdateAndMadeAgainWhenRemoved) {
  // Reads the file without flushing, unlike Log, so that a match proves the interface update did
  // the writing.
  auto onDisk = [&] {
    std::ifstream in(Folder().System("data/[acct]/[Me]/chat_log.txt"), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  Receive(2, "A", "one");
  RDGuiUpDatedataM();
  EXPECT_EQ(onDisk(), "[09:05:07]: A: one\r\n");
  Os::RemoveFile(chat_->GetLogPath());
  // Two lines wait for the same update, which must create the file again and write both in order.
  Receive(2, "B", "two");
  Receive(2, "C", "three");
  RDGuiUpDatedataM();
  EXPECT_EQ(onDisk(), "[09:05:07]: B: two\r\n[09:05:07]: C: three\r\n");
}

TEST_F(ChatTest, LogFoldersOfOutsideNamesStayBelowTheUserFolder) {
  // Gives the names as they come in and the folder names expected on disk. In "..\x" both dots and
  // the backslash turn into underscores, giving "___x", so the name cannot climb out of its parent
  // folder.
  struct Case {
    const char* account;
    const char* role;
    const char* accountFolder;
    const char* roleFolder;
  } cases[] = {
      {"acct", "..\\x", "acct", "___x"},
      {"acct", "a\\b", "acct", "a_b"},
      {"c:x", "Me", "c_x", "Me"},
      // A two-byte name stands as it is (the folder's name on disk is UTF-8).
      {"acct", "名字", "acct", reinterpret_cast<const char*>(u8"名字")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    // The panel is closed and opened again for each row, so that it starts with the new account
    // and role names.
    CloseHud();
    ClientEnvCL::Instance().loginName = c.account;
    SetPlayer(c.role);
    OpenChat();
    Receive(1, "A", "hi");
    EXPECT_EQ(Log(c.accountFolder, c.roleFolder), "[09:05:07]: A: hi\r\n");
  }
  EXPECT_EQ(ChatLogFolderName("ab\xB0"), "ab_"); // a cut two-byte character
  // An empty name still yields a folder name.
  EXPECT_EQ(ChatLogFolderName(""), "_");
}

TEST_F(ChatTest, LongLogLinesAreCutAtAWholeCharacter) {
  std::string text;
  // 600 characters of two bytes make 1200 bytes, more than one log line may hold.
  for (int i = 0; i < 600; ++i)
    text += "字";
  chat_->LogChatToFile("", text, "", true);
  const std::string log = Log();
  ASSERT_LE(log.size(), 1023u);
  ASSERT_EQ(log.substr(log.size() - 2), "\r\n");
  // What remains after the 12-byte stamp and the 2-byte line end must be an even number of bytes.
  // Of the 1023 bytes allowed, 1009 are left for text, so at most 1008 bytes or 504 characters
  // fit; an odd count would mean half a character.
  EXPECT_EQ((log.size() - 2 - std::string("[09:05:07]: ").size()) % 2, 0u);
}

// A log that passed its bound keeps its newest whole lines: a long session
// never fills the disk.
TEST_F(ChatTest, ALongLogKeepsItsNewestLines) {
  Receive(1, "A", "first");
  RDGuiUpDatedataM(); // written before the old lines come
  std::string old;
  // Adds lines until the bound is passed, so the next write has to shorten the file.
  for (int i = 0; old.size() <= ChatWindow::kLogMostBytes; ++i)
    old += "[09:00:00]: old " + std::to_string(i) + "\r\n";
  // The stream is a temporary that closes at the end of this statement, so the old lines are on
  // disk before the next flush. Append mode keeps "first" at the top as the oldest line.
  std::ofstream(Folder().System("data/[acct]/[Me]/chat_log.txt"), std::ios::binary | std::ios::app) << old;
  Receive(1, "B", "newest");
  const std::string log = Log();
  EXPECT_LE(log.size(), ChatWindow::kLogKeptBytes);
  // Cutting at a line start may drop part of the kept size, but less than one line. The old lines
  // are far shorter than 64 bytes, so a larger gap would mean that too much was cut.
  EXPECT_GT(log.size(), ChatWindow::kLogKeptBytes - 64);
  // rfind with position 0 tests the beginning of the text: the shortened log must start with a
  // whole line, stamp included.
  EXPECT_EQ(log.rfind("[09:00:00]: old ", 0), 0u) << log.substr(0, 64);
  const std::string newest = "[09:05:07]: B: newest\r\n";
  ASSERT_GE(log.size(), newest.size());
  EXPECT_EQ(log.substr(log.size() - newest.size()), newest);
  EXPECT_EQ(log.find("first"), std::string::npos);
  // Below the bound nothing is cut.
  Receive(1, "C", "more");
  EXPECT_EQ(Log(), log + "[09:05:07]: C: more\r\n");
}

// The filter acts when a line arrives, not on what is stored: a hidden line stays in the store,
// and switching the channel on again does not bring it back until the view is rebuilt.
TEST_F(ChatTest, FilterHidesNewLinesUntilARebuild) {
  RDWnd2DBaseCL* team = Child(chat_, "ChatTeam");
  ASSERT_NE(team, nullptr);
  Click(team);
  EXPECT_FALSE(CChatDataMgr::GetInstance()->GetChannelFlag(2));
  // The button is selected while its channel is hidden, the reverse of the channel's flag.
  EXPECT_TRUE(dynamic_cast<RDWnd2DButtonCL*>(team)->IsSelected());
  Receive(2, "A", "missed");
  EXPECT_EQ(ViewText().find("missed"), std::string::npos);
  // The line is stored although it was not shown, which is what lets the rebuild find it later.
  EXPECT_EQ(CChatDataMgr::GetInstance()->GetLines().size(), 1u);
  Click(team);
  EXPECT_TRUE(CChatDataMgr::GetInstance()->GetChannelFlag(2));
  Receive(2, "A", "seen");
  EXPECT_NE(ViewText().find("seen"), std::string::npos);
  EXPECT_EQ(ViewText().find("missed"), std::string::npos);
  chat_->ChatContentReload();
  EXPECT_NE(ViewText().find("missed"), std::string::npos);
}

TEST_F(ChatTest, LockKeepsTheViewAndTheBarFollowsIt) {
  RDWnd2DRichEditCL* view = chat_->GetContent();
  RDWnd2DScrollBarVCL* bar = chat_->GetScroll();
  ASSERT_NE(bar, nullptr);
  // Text that fits: the bar stands at 0 when the view reports its place.
  chat_->RichEdit_OnPosChange(EventDataD{});
  EXPECT_EQ(bar->GetPos(), 0);
  // Ten lines are more than the view can hold, so it has to scroll to follow the newest.
  for (int i = 0; i < 10; ++i)
    Receive(1, "A", "line " + std::to_string(i));
  const int32_t followed = view->GetScrollPos();
  EXPECT_GT(followed, 0);
  chat_->ChatLockBtn_ChangeState();
  EXPECT_TRUE(chat_->IsLocked());
  for (int i = 0; i < 30; ++i)
    Receive(1, "A", "more " + std::to_string(i));
  EXPECT_EQ(view->GetScrollPos(), followed);
  // The bar shows how far down the view's lower edge stands, in percent of the content. With a
  // scroll of 60, a view of 100 and content of 320 that is 160 of 320, so 50. The product is a
  // double and the cast drops the fraction.
  const int expected = int(100.0 * (view->GetScrollPos() + view->GetViewHeight()) / view->GetContentHeight());
  EXPECT_EQ(bar->GetPos(), expected);
  EXPECT_LT(bar->GetPos(), 100);
  // The bar at 50 scrolls to half.
  chat_->RichEdit_OnScrollChange(EventDataD{nullptr, 50, 0, 0});
  // Scrolling by the bar uses another scale: the percentage applies to the text height less the
  // view height. Text of 320 in a view of 100 scrolls to 110 at 50.
  EXPECT_EQ(view->GetScrollPos(), (view->GetTextHeight() - view->GetViewHeight()) * 50 / 100);
  chat_->ChatLockBtn_ChangeState();
  Receive(1, "A", "last");
  // Once unlocked, the next line takes the view back to the very bottom.
  EXPECT_EQ(view->GetScrollPos(), view->GetContentHeight() - view->GetViewHeight());
}

// Leading blanks are skipped, then "!!" selects 2, "!~" 3, "!<" 5, any other "!" 4 and "/" 7.
// Everything else, empty input included, is channel 1.
TEST_F(ChatTest, TypedMarksSelectChannelsAndLeaveTheText) {
  RDWnd2DEditCL* input = chat_->GetInput();
  ASSERT_NE(input, nullptr);
  struct Case {
    const char* text;
    int channel;
  } cases[] = {{"!!a", 2},     {"!~", 3}, {"!<", 5},    {"!x", 4},   {"!", 4},
               {"/Bob hi", 7}, {"", 1},   {"  !!a", 2}, {"hello", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    input->SetTextM(c.text);
    // The change event is raised by hand, so the check does not depend on whether setting the text
    // sends one.
    input->RaiseEventM(GuiEvent::kEditChange, EventDataD{input, 0, 0, 0});
    EXPECT_EQ(chat_->GetCurChannel(), c.channel);
    // The mark stays in the box: choosing the channel must not rewrite what the player typed.
    EXPECT_EQ(input->GetTextM(), c.text);
  }
  EXPECT_EQ(ChatWindow::ChannelOfInput("   "), 1);
}

TEST_F(ChatTest, ChannelCycleLimitsAndPrivateChat) {
  RDWnd2DEditCL* input = chat_->GetInput();
  chat_->SetCurSelChannel(5, true);
  chat_->ChangeToNextChannel();
  EXPECT_EQ(chat_->GetCurChannel(), 7);
  chat_->ChangeToNextChannel();
  EXPECT_EQ(chat_->GetCurChannel(), 1);
  std::vector<int> cycle;
  for (int i = 0; i < 6; ++i) {
    chat_->ChangeToNextChannel();
    cycle.push_back(chat_->GetCurChannel());
  }
  // The cycle leaves out 6: after 5 comes 7, and after 7 it starts again at 1.
  EXPECT_EQ(cycle, (std::vector<int>{2, 3, 4, 5, 7, 1}));
  chat_->SetCurSelChannel(8, true);
  EXPECT_EQ(chat_->GetCurChannel(), 1);
  EXPECT_TRUE(chat_->IsInputActive());

  for (int channel : {1, 2, 3, 4, 5, 7}) {
    chat_->SetCurSelChannel(channel, true);
    // Channels 4 and 5 take shorter messages than the others, so the limit has to change with
    // every selection.
    EXPECT_EQ(input->GetMaxCharNum(), channel == 4 || channel == 5 ? 120 : 200) << channel;
  }
  chat_->SetCurSelChannel(4, true);
  EXPECT_EQ(input->GetTextM(), "!");

  chat_->SetCurSelChannel(1, true);
  // A private chat with oneself is refused and the channel stays as it was.
  chat_->StartPrivateChat("Me");
  EXPECT_EQ(chat_->GetCurChannel(), 1);
  chat_->StartPrivateChat("Bob");
  EXPECT_EQ(chat_->GetCurChannel(), 7);
  // The name is followed by a blank, so the player can go on typing the message at once.
  EXPECT_EQ(input->GetTextM(), "/Bob ");

  // The channel button opens the bar, whose buttons select channels; a
  // second press closes it.
  RDWnd2DBaseCL* button = Child(chat_, "ChatChannelBtn");
  Click(button);
  // The bar is looked up after an update, because the press alone need not have shown it yet.
  RDGuiUpDatedataM();
  RDWnd2DBaseCL* bar = Child(chat_, "ChannelBar");
  ASSERT_NE(bar, nullptr);
  Click(Child(bar, "ChannelBar_WorldBtn"));
  EXPECT_EQ(chat_->GetCurChannel(), 4);
  EXPECT_EQ(input->GetTextM(), "!");
  // The choice of a channel closed the bar, so this press opens it again and the next one closes
  // it.
  Click(button);
  RDGuiUpDatedataM();
  ASSERT_TRUE(Shown(Child(chat_, "ChannelBar")));
  Click(button);
  RDGuiUpDatedataM();
  EXPECT_FALSE(Shown(Child(chat_, "ChannelBar")));
}

TEST_F(ChatTest, TheChannelBarSelectsThePressedButtonsChannelAndCloses) {
  RDWnd2DEditCL* input = chat_->GetInput();
  RDWnd2DBaseCL* button = Child(chat_, "ChatChannelBtn");
  const struct {
    const char* button;
    int channel;
    int limit;
  } cases[] = {{"ChannelBar_CurBtn", 1, 200},     {"ChannelBar_TeamBtn", 2, 200},  {"ChannelBar_FamilyBtn", 3, 200},
               {"ChannelBar_PrivacyBtn", 7, 200}, {"ChannelBar_WorldBtn", 4, 120}, {"ChannelBar_SpeakerBtn", 5, 120}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Starts from a channel other than the expected one, 3 for the team row and 2 for the rest, so
    // a button that does nothing cannot pass.
    chat_->SetCurSelChannel(c.channel == 2 ? 3 : 2, true);
    Click(button);
    RDGuiUpDatedataM();
    RDWnd2DBaseCL* bar = Child(chat_, "ChannelBar");
    ASSERT_TRUE(Shown(bar));
    // It takes the size of its six buttons.
    EXPECT_EQ(bar->GetSizeM().width, 24);
    EXPECT_EQ(bar->GetSizeM().height, 120);
    Click(Child(bar, c.button));
    EXPECT_EQ(chat_->GetCurChannel(), c.channel);
    EXPECT_EQ(input->GetMaxCharNum(), c.limit);
    RDGuiUpDatedataM();
    EXPECT_FALSE(Shown(Child(chat_, "ChannelBar")));
  }

  // Pressed on a button but released outside it: nothing chosen, the bar
  // stays.
  chat_->SetCurSelChannel(2, true);
  Click(button);
  RDGuiUpDatedataM();
  RDWnd2DBaseCL* bar = Child(chat_, "ChannelBar");
  ASSERT_TRUE(Shown(bar));
  const RDPoint at = ScreenOf(Child(bar, "ChannelBar_WorldBtn"));
  // A whole drag: the press lands 5 pixels inside the button, the move with the button held leaves
  // it, and the release falls outside.
  Mouse(Wnd::kMsgMouseMove, at.x + 5, at.y + 5);
  Mouse(Wnd::kMsgLButtonDown, at.x + 5, at.y + 5, Wnd::kMkLButton);
  Mouse(Wnd::kMsgMouseMove, at.x + 300, at.y - 200, Wnd::kMkLButton);
  Mouse(Wnd::kMsgLButtonUp, at.x + 300, at.y - 200);
  RDGuiUpDatedataM();
  EXPECT_EQ(chat_->GetCurChannel(), 2);
  EXPECT_TRUE(Shown(Child(chat_, "ChannelBar")));
}

// Both calls show lines that a rebuild from the store does not bring back, while the received line
// survives it.
TEST_F(ChatTest, TemporaryLinesGoAtTheNextRebuild) {
  Tools::AddTempSystemInfo("temp", 0xFFFFFFFF, 0xFFD10108);
  Tools::ShowTypeMessage(1, "typed", 1);
  Receive(1, "A", "kept");
  EXPECT_NE(ViewText().find("temp"), std::string::npos);
  EXPECT_NE(ViewText().find("typed"), std::string::npos);
  // Calls the timer's handler directly instead of waiting for the timer.
  chat_->OnClearTempInfoTimer();
  EXPECT_EQ(ViewText().find("temp"), std::string::npos);
  EXPECT_EQ(ViewText().find("typed"), std::string::npos);
  EXPECT_NE(ViewText().find("kept"), std::string::npos);
}

TEST_F(ChatTest, LayoutsPlaceThePanel) {
  // The content width follows from the layout: 1024 - 470 - 25 = 529 here, and 300 - 25 = 275 in
  // the compact one below.
  EXPECT_EQ(chat_->GetContent()->GetSizeM().width, 1024 - 470 - 25);
  EXPECT_TRUE(Shown(Child(chat_, "ChatTeam")));
  EXPECT_EQ(Child(chat_, "BackImg"), nullptr);
  CloseHud();
  // The flag is set before the display opens, since the panel is laid out at that point.
  ClientEnvCL::Instance().compactBar = 1;
  chat_ = Open()->GetChatWindow();
  ClientEnvCL::Instance().compactBar = 1;
  EXPECT_EQ(chat_->GetContent()->GetSizeM().width, 300 - 25);
  EXPECT_FALSE(Shown(Child(chat_, "ChatTeam")));
  EXPECT_FALSE(Shown(Child(chat_, "BlockBtn")));
  auto* back = dynamic_cast<RDWnd2DImageCL*>(Child(chat_, "BackImg"));
  ASSERT_NE(back, nullptr);
  // The frame lies under every other child.
  ASSERT_FALSE(chat_->GetChildListM().empty());
  EXPECT_EQ(chat_->GetChildListM().front(), back);
  chat_->SetDragable();
  const RDPoint at = back->GetPosM();
  // The hit test has a side effect the next check relies on: a point inside makes the frame fully
  // opaque, and one outside drops its alpha to 0x50.
  EXPECT_TRUE(chat_->PtInWindowM(at.x + 1, at.y + 1));
  EXPECT_EQ(back->GetColor(), 0xFFFFFFFFu);
  // Called for its effect on the frame's colour, so the result is not used.
  chat_->PtInWindowM(at.x - 100, at.y - 100);
  EXPECT_EQ(back->GetColor(), 0x50FFFFFFu);
  ClientEnvCL::Instance().compactBar = 0;
}

} // namespace

namespace {

TEST_F(ChatTest, AKillersNameReachesTheReviveLineWithoutItsMarkup) {
  Forms()->ShowRelifeDialog();
  RelifeDialog* dialog = Forms()->GetRelifeDialog();
  ASSERT_NE(dialog, nullptr);
  // The link markup is cut out of the middle of the name, leaving "Badguy" in the line that
  // reaches the chat view.
  Seams::LoginWindows().RelifeDialog_SetKillerName(dialog, "Bad#UILINK<WND:x,STR:y>#guy");
  EXPECT_NE(ViewText().find("您被Badguy击败了"), std::string::npos) << ViewText();
  // Complete markup goes, but a lone "#" belongs to the name and stays.
  EXPECT_EQ(Tools::PlainMarkupName("#ITEMLINK<STR:a>#b#c"), "b#c");
}

} // namespace

namespace {

// The UI links the chat panel hands on: "WND PARAM" of each.
class UiLinkRecorder : public RoleWindowForm {
public:
  // Keeps the link as text instead of opening a window, so a test can check what was clicked.
  void HyperLinkHelper_OnUILinkClick(const GUIStringParse::ControlCode& link) override {
    links.push_back(UiLinkWindow(link));
  }
  std::vector<std::string> links;
};

TEST_F(ChatTest, ClicksOnANameStartAPrivateChatAndOnAUiLinkRunIt) {
  UiLinkRecorder recorder;
  RoleWindowSeam* previous = &Seams::RoleWindows();
  Seams::InstallRoleWindows(&recorder);
  // A system line keeps its markup: its UI link is a hot piece.
  ChatLine notice = Line(1, 3, "", "see #UILINK<WND:成就,PARAM:7,STR:[deeds]># now");
  notice.textColor = 0xFFFFFFFF;
  CChatDataMgr::GetInstance()->AddChatLine(notice, 1, 0);
  Receive(1, "Bob", "hi");
  RDWnd2DRichEditCL* view = chat_->GetContent();
  // These point at the view's own items, so no line may be added and no rebuild may happen between
  // finding them and clicking them.
  const RDWnd2DRichEditCL::RenderItem *link = nullptr, *name = nullptr, *plain = nullptr;
  for (int32_t i = 0; i < view->GetTextItemCount(); ++i) {
    const auto* item = dynamic_cast<const RDWnd2DRichEditCL::TextItem*>(view->GetItem(i));
    if (item == nullptr)
      continue;
    if (item->kind == RDWnd2DRichEditCL::kKindUiLink)
      link = item;
    else if (item->text == "Bob")
      name = item;
    else if (item->text == "hi")
      plain = item;
  }
  ASSERT_NE(link, nullptr);
  ASSERT_NE(name, nullptr);
  ASSERT_NE(plain, nullptr);
  const auto clickOn = [&](const RDWnd2DRichEditCL::RenderItem* item) {
    // The update comes first so that the pieces have their final places. The click then lands 2
    // pixels inside the piece, counted from the view's corner on the screen.
    RDGuiUpDatedataM();
    const RDPoint at = ScreenOf(view);
    const int32_t x = at.x + item->x + 2, y = at.y + item->GetY() + 2;
    Mouse(Wnd::kMsgMouseMove, x, y);
    Mouse(Wnd::kMsgLButtonDown, x, y, Wnd::kMkLButton);
    Mouse(Wnd::kMsgLButtonUp, x, y);
  };

  // Plain text is the control: a click on it must neither run a link nor change the channel.
  clickOn(plain);
  EXPECT_TRUE(recorder.links.empty());
  EXPECT_EQ(chat_->GetCurChannel(), 1);
  clickOn(link);
  // The link's WND and PARAM values arrive joined by a blank.
  EXPECT_EQ(recorder.links, std::vector<std::string>{"成就 7"});
  EXPECT_EQ(chat_->GetCurChannel(), 1);
  clickOn(name);
  // The name click must not count as a UI link; it starts the private chat instead, with the same
  // "/Bob " in the input box.
  EXPECT_EQ(recorder.links.size(), 1u);
  EXPECT_EQ(chat_->GetCurChannel(), 7);
  EXPECT_EQ(chat_->GetInput()->GetTextM(), "/Bob ");
  Seams::InstallRoleWindows(previous);
}

// The process log's lines so far (the exception log's after its first error).
std::string ProcessLog() {
  std::string text;
  for (const std::string& path : {Os::ExecutableDirectory() + "\\OALog.txt", RDLogCL::Instance()->GetExceptLogPath()}) {
    if (path.empty())
      continue;
    std::ifstream in(Os::ToSystemPath(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    text += s.str();
  }
  return text;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  // Moves on by one character after each match, so overlapping matches count too: "aa" occurs
  // twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

TEST_F(ChatTest, AnUnwritableLogFolderLosesTheLogNotTheChat) {
  namespace fs = std::filesystem;
  const fs::path role = Folder().System("data/[acct]/[Me]");
  ASSERT_TRUE(fs::is_directory(role));
  const std::string said = "chat log not written: " + chat_->GetLogPath();
  // The process log may already hold this message from earlier, so the test compares the growth
  // instead of the total.
  const size_t before = Count(ProcessLog(), said);
  // Read-only; and since the super user writes into read-only folders, a
  // folder stands where the log would be.
  fs::create_directory(role / "chat_log.txt");
  // The blocking folder is made before the write permission goes, since it could not be created
  // afterwards.
  fs::permissions(role, fs::perms::owner_read | fs::perms::owner_exec);
  Receive(1, "A", "one");
  Receive(2, "B", "two");
  Receive(7, "C", "three");
  chat_->FlushLog();
  // Permissions return before the checks, so a failing check cannot leave a folder that later
  // clean-up is unable to empty.
  fs::permissions(role, fs::perms::owner_all);
  EXPECT_TRUE(fs::is_directory(role / "chat_log.txt"));
  for (const char* text : {"one", "two", "three"})
    EXPECT_NE(ViewText().find(text), std::string::npos) << text;
  EXPECT_EQ(CChatDataMgr::GetInstance()->GetLines().size(), 3u);
  // Three lines that could not be written give one report, not three.
  EXPECT_EQ(Count(ProcessLog(), said), before + 1);
}

} // namespace
