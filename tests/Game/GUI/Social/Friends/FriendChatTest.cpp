// The private chat windows over the real friend store and history: lines
// typed and received, in their colours, stored and sent; the refusals; one
// window per partner, minimised onto the heads-up display's bar and brought
// back from it; the record panel; and texts and names longer than their
// fields.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Core/Base/FileHelpers.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/Data/Tools.h"
#include "Game/GUI/Social/FriendChatRecordWnd.h"
#include "Game/GUI/Social/FriendInfoWnd.h"
#include "Game/Seams/StateSeam.h"
#include "Platform/Os/SystemPath.h"
#include "tests/Game/GUI/Social/Friends/FriendWindowFixture.h"
#include "tools/FriendChatFile.h"

namespace friendwnd {
namespace {

constexpr uint32_t kOwn = 0xFF3BBBF0, kPartner = 0xFFFF9C00, kWhite = 0xFFFFFFFF;
const std::string kNow = "2026-12-14 10:00:00";

std::vector<FriendChatRecord> History() { return CFriendChatRecordMgr::GetInstance()->GetRecords(); }

// The colour of the first piece of a view whose text ends with `tail`; 0
// when none does.
uint32_t ColourOfPieceEnding(RDWnd2DRichEditCL* view, const std::string& tail) {
  std::string piece;
  for (int32_t i = 0; i < view->GetTextItemCount(); ++i) {
    view->GetItem(i)->GetText(piece);
    if (piece.size() >= tail.size() && piece.compare(piece.size() - tail.size(), tail.size(), tail) == 0)
      return view->GetTextItemColor(i);
  }
  return 0;
}

std::string AllText(RDWnd2DRichEditCL* view) {
  std::string all;
  view->GetAllText(all);
  return all;
}

std::string RecordLine(const FriendChatRecord& r) {
  return r.From() + "|" + r.To() + "|" + r.Text() + "|" + std::to_string(r.time);
}

TEST_F(FriendWindowTest, TypedAndReceivedLinesShowInTheirColoursAndAreStored) {
  FriendList({{"Ann", 1}});
  CFriendDataMgr::GetInstance()->EnsureChatWindow("Ann");
  FriendChatWnd* chat = Chat("Ann");
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->GetNameM(), "FriendChatWnd_Ann");
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:19 f1=\"Ann\""});
  Say(chat, "hi");
  EXPECT_EQ(Lines(chat->GetContent()), (std::vector<ViewLine>{{"Me " + kNow, kOwn}, {"hi", kWhite}}));
  EXPECT_EQ(chat->GetInput()->GetTextM(), "");
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:1 f1=5 f2.f1=\"Ann\" f2.f2=\"hi\""});
  ASSERT_EQ(History().size(), 1u);
  EXPECT_EQ(RecordLine(History().back()), "Me|Ann|hi|1797242400");
  EXPECT_EQ(CFriendDataMgr::GetInstance()->GetRecentList(), std::vector<std::string>{"Ann"});

  // The partner's line, a minute later, in orange; its markup keeps only
  // the item link, the history keeps it whole.
  g_friendWallClock += 60;
  const std::string marked = "a#COLORCOLOR_RED#b#ITEMLINK<STR:[sword],ITEMGUID:5>#";
  PrivateLine("Ann", marked);
  const std::vector<ViewLine> lines = Lines(chat->GetContent());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], (ViewLine{"Ann 2026-12-14 10:01:00", kPartner}));
  EXPECT_EQ(lines[3].text.find("COLOR"), std::string::npos) << lines[3];
  EXPECT_NE(lines[3].text.find("[sword]"), std::string::npos) << lines[3];
  EXPECT_EQ(ColourOfPieceEnding(chat->GetContent(), "b"), kWhite);
  EXPECT_EQ(History().back().Text(), marked);
  EXPECT_EQ(History().back().From(), "Ann");

  // The record panel shows the stored text unfiltered: its colour tag
  // colours what follows it.
  Press(chat, "ChatRecordBtn");
  FriendChatRecordWnd* panel = chat->GetRecordPanel();
  ASSERT_NE(panel, nullptr);
  const std::vector<ViewLine> stored = Lines(panel->GetView());
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored[0], (ViewLine{"Me " + kNow, kOwn}));
  EXPECT_EQ(stored[2], (ViewLine{"Ann 2026-12-14 10:01:00", kPartner}));
  const uint32_t tagged = ColourOfPieceEnding(panel->GetView(), "b");
  EXPECT_NE(tagged, kWhite);
  EXPECT_NE(tagged, 0u);
}

TEST_F(FriendWindowTest, SendingIsRefusedToBlockedAndOfflinePartnersAndSkippedWithoutText) {
  struct Case {
    std::string label;
    std::vector<Entry> friends; // the list; "Ann" the partner
    std::string input;
    bool inWorld;
    std::vector<std::string> sent;
    std::string sys; // the system list's new line
    size_t shown;    // lines in the window after
    std::string inputAfter;
  };
  const std::vector<Case> cases = {
      {"blacklisted", {{"Ann", 1, true}}, "hi", true, {}, "对方在黑名单中", 0, "hi"},
      {"offline", {{"Ann", 0}}, "hi", true, {}, "对方不在线", 0, "hi"},
      {"not a friend", {}, "hi", true, {"2:1 f1=5 f2.f1=\"Ann\" f2.f2=\"hi\""}, "", 2, ""},
      {"empty", {{"Ann", 1}}, "", true, {}, "", 0, ""},
      {"no local player", {{"Ann", 1}}, "hi", false, {}, "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CFriendDataMgr::GetInstance()->Clear();
    ForgetHistory();
    Settle();
    if (!c.friends.empty())
      FriendList(c.friends);
    CFriendDataMgr::GetInstance()->OpenChatWindow("Ann");
    FriendChatWnd* chat = Chat("Ann");
    ASSERT_NE(chat, nullptr);
    Sent();
    const size_t sysBefore = SysTexts().size();
    if (!c.inWorld)
      LeaveWorld();
    chat->GetInput()->SetTextM(c.input);
    Press(chat, "ChatSendBtn");
    EXPECT_EQ(Sent(), c.sent);
    const std::vector<std::string> sys = SysTexts();
    EXPECT_EQ(sys.size() > sysBefore ? sys.back() : std::string(), c.sys);
    EXPECT_EQ(Lines(chat->GetContent()).size(), c.shown);
    EXPECT_EQ(History().size(), c.shown / 2);
    EXPECT_EQ(chat->GetInput()->GetTextM(), c.inputAfter);
    if (!c.inWorld)
      EnterAsMe();
  }
}

TEST_F(FriendWindowTest, ALongLineIsOneFieldCutAtAWholeCharacter) {
  FriendList({{"Ann", 1}});
  CFriendDataMgr::GetInstance()->OpenChatWindow("Ann");
  FriendChatWnd* chat = Chat("Ann");
  ASSERT_NE(chat, nullptr);
  Sent();
  // 254 bytes, then a two-byte character that does not fit, then more.
  const std::string text = std::string(254, 'a') + "\xB0\xA1" + "tail";
  chat->GetInput()->SetMaxCharNum(1000);
  Say(chat, text);
  const std::string cut(254, 'a');
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:1 f1=5 f2.f1=\"Ann\" f2.f2=\"" + cut + "\""});
  EXPECT_EQ(History().back().Text(), cut);
  const std::string shown = AllText(chat->GetContent());
  EXPECT_EQ(shown.substr(shown.size() - cut.size()), cut);
  EXPECT_EQ(shown.find("tail"), std::string::npos);
}

TEST_F(FriendWindowTest, OneWindowAPartnerMinimisedOntoTheBarAndBroughtBackFromIt) {
  FriendList({{"Ann", 1}, {"Bob", 1}});
  CFriendDataMgr* friends = CFriendDataMgr::GetInstance();
  friends->EnsureChatWindow("Ann");
  FriendChatWnd* ann = Chat("Ann");
  ASSERT_NE(ann, nullptr);
  Say(ann, "one");
  friends->EnsureChatWindow("Ann");
  Settle();
  EXPECT_EQ(OpenChats(), std::vector<std::string>{"FriendChatWnd_Ann"});
  EXPECT_EQ(Chat("Ann"), ann);
  EXPECT_EQ(Lines(ann->GetContent()).size(), 2u);

  // Minimised: gone, its name on the bar.
  Press(ann, "MinBtn");
  Settle();
  EXPECT_EQ(Chat("Ann"), nullptr);
  EXPECT_EQ(BarNames(), std::vector<std::string>{"Ann"});
  // The close buttons put nothing on the bar.
  for (const char* closer : {"CloseBtn", "ChatCloseBtn"}) {
    friends->EnsureChatWindow("Bob");
    Press(Chat("Bob"), closer);
    Settle();
    EXPECT_EQ(Chat("Bob"), nullptr) << closer;
    EXPECT_EQ(BarNames(), std::vector<std::string>{"Ann"}) << closer;
  }
  // A line with no window open: the name on the bar as unread, no window.
  PrivateLine("Bob", "are you there");
  Settle();
  EXPECT_EQ(OpenChats(), std::vector<std::string>{});
  EXPECT_EQ(BarNames(), (std::vector<std::string>{"Ann", "Bob!"}));
  // Its button brings the window back with the line from the history.
  FriendChatMinWnd* bar = Hud()->GetFriendChatMinWnd();
  RDWnd2DButtonCL* bobSlot = nullptr;
  for (int32_t i = 0; i < FriendChatMinWnd::kSlots; ++i)
    if (bar->GetSlot(i)->IsVisibleM() && bar->GetSlot(i)->GetTextM() == "Bob")
      bobSlot = bar->GetSlot(i);
  ASSERT_NE(bobSlot, nullptr);
  // A click on its name (the strip lies over the main bar's top).
  Click(bobSlot);
  Settle();
  FriendChatWnd* bob = Chat("Bob");
  ASSERT_NE(bob, nullptr);
  EXPECT_EQ(Lines(bob->GetContent()), (std::vector<ViewLine>{{"Bob " + kNow, kPartner}, {"are you there", kWhite}}));
  EXPECT_EQ(BarNames(), std::vector<std::string>{"Ann"});
  // A line to the open window shows there at once.
  PrivateLine("Bob", "yes");
  EXPECT_EQ(Lines(bob->GetContent()).back().text, "yes");
  // A partner going offline closes the window and takes it off the bar.
  Receive("2:18 f1=3 f2.f1=101 f2.f2=\"Bob\" f2.f3=0 f2.f4=0");
  Settle();
  EXPECT_EQ(Chat("Bob"), nullptr);
}

TEST_F(FriendWindowTest, TheRecordPanelTogglesBesideTheChatWithThatPartnersLinesOnly) {
  CFriendChatRecordMgr* history = CFriendChatRecordMgr::GetInstance();
  history->AddRecord(Record("Ann", "Me", "from ann", 1797242400 - 3600), false);
  history->AddRecord(Record("Me", "Ann", "to ann", 1797242400 - 60), false);
  history->AddRecord(Record("Ann", "Cy", "ann to cy", 1797242400), false);
  history->AddRecord(Record("Cy", "Me", "from cy", 1797242400), false);
  CFriendDataMgr::GetInstance()->EnsureChatWindow("Ann");
  FriendChatWnd* chat = Chat("Ann");
  ASSERT_NE(chat, nullptr);
  const std::vector<ViewLine> conversation = {{"Ann 2026-12-14 09:00:00", kPartner},
                                              {"from ann", kWhite},
                                              {"Me 2026-12-14 09:59:00", kOwn},
                                              {"to ann", kWhite}};
  EXPECT_EQ(Lines(chat->GetContent()), conversation);
  Press(chat, "ChatRecordBtn");
  FriendChatRecordWnd* panel = chat->GetRecordPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetParentM(), chat);
  EXPECT_EQ(panel->GetPosM().x, 330);
  EXPECT_EQ(panel->GetPosM().y, 0);
  EXPECT_EQ(panel->GetSizeM().width, 195);
  EXPECT_EQ(panel->GetSizeM().height, 318);
  EXPECT_EQ(Lines(panel->GetView()), conversation);
  // Hidden and shown again, it reads the history again.
  history->AddRecord(Record("Ann", "Me", "later", 1797242400), false);
  panel->SetVisibleM(false);
  panel->SetVisibleM(true);
  EXPECT_EQ(Lines(panel->GetView()).back().text, "later");
  Press(chat, "ChatRecordBtn");
  EXPECT_EQ(chat->GetRecordPanel(), nullptr);
  Press(chat, "ChatRecordBtn");
  EXPECT_NE(chat->GetRecordPanel(), nullptr);
}

TEST_F(FriendWindowTest, ALongConversationShowsTheLinesAllOfItWouldLeave) {
  // More records than the view keeps lines, some wrapping over several
  // lines, both ways, among another partner's.
  CFriendChatRecordMgr* history = CFriendChatRecordMgr::GetInstance();
  std::vector<FriendChatRecord> conversation;
  for (int i = 0; i < 130; ++i) {
    const bool mine = i % 3 == 0;
    const std::string text = "line " + std::to_string(i) + std::string(size_t(i % 5 == 0 ? 120 : i % 7), 'w');
    FriendChatRecord r = Record(mine ? "Me" : "Ann", mine ? "Ann" : "Me", text, 1797242400 + i);
    history->AddRecord(r, false);
    history->AddRecord(Record("Cy", "Me", "other", 1797242400 + i), false);
    conversation.push_back(r);
  }
  CFriendDataMgr::GetInstance()->EnsureChatWindow("Ann");
  FriendChatWnd* chat = Chat("Ann");
  ASSERT_NE(chat, nullptr);
  RDWnd2DRichEditCL* view = chat->GetContent();
  RDWnd2DRichEditCL all("all", nullptr, 0, 0, view->GetSizeM().width, view->GetSizeM().height, 0, 0);
  all.SetStyleM(view->GetStyleM());
  for (const FriendChatRecord& r : conversation)
    FriendChatWnd::AppendMessage(all, r.From() + " " + Tools::TimeToString(r.time), r.Text(),
                                 r.From() == "Me" ? kOwn : kPartner);
  EXPECT_EQ(Lines(view), Lines(&all));
  EXPECT_GT(Lines(view).size(), 90u);
  EXPECT_EQ(Lines(view).back().text, conversation.back().Text());
}

TEST_F(FriendWindowTest, AStoredTextFillingItsFieldShowsWithinItsField) {
  // A history file whose first record's text fills its 256 bytes with no
  // NUL (a file written by another program), then the cut record of a crash.
  GameTools::FriendChatRow row{"Ann", "Me", std::string(255, 'x'), 1797242400};
  std::vector<uint8_t> bytes = GameTools::FriendChatFileBytes({row}, 600);
  bytes[767] = 'y';
  const std::filesystem::path file(Os::ToSystemPath(CFriendChatRecordMgr::HistoryPath(GetUserPath(), kSelfId)));
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  ASSERT_NE(OpenPanel(), nullptr);
  ASSERT_EQ(History().size(), 2u);
  EXPECT_EQ(History().front().Text().size(), 256u);
  CFriendDataMgr::GetInstance()->EnsureChatWindow("Ann");
  FriendChatWnd* chat = Chat("Ann");
  ASSERT_NE(chat, nullptr);
  Press(chat, "ChatRecordBtn");
  ASSERT_NE(chat->GetRecordPanel(), nullptr);
  for (RDWnd2DRichEditCL* view : {chat->GetContent(), chat->GetRecordPanel()->GetView()}) {
    const std::string shown = AllText(view);
    EXPECT_NE(shown.find(std::string(255, 'x')), std::string::npos) << view->GetNameM();
    EXPECT_EQ(shown.find(std::string(256, 'x')), std::string::npos) << view->GetNameM();
    EXPECT_EQ(shown.find('y'), std::string::npos) << view->GetNameM();
  }
  std::filesystem::remove(file);
}

TEST_F(FriendWindowTest, DetailsWithNamesFillingTheirFieldsShowCutNamesAndNoUnknownPicture) {
  ASSERT_NE(OpenPanel(), nullptr);
  FriendList({{"Ann", 1}});
  CFriendDataMgr::GetInstance()->EnsureChatWindow("Ann");
  Panel()->ShowInfoPanel("Ann");
  FriendInfoWnd* info = Panel()->GetInfoPanel();
  ASSERT_NE(info, nullptr);
  // The names end in a character's first byte at the 32nd: the cut keeps
  // 30 bytes.
  FriendDetail detail{};
  std::memset(detail.name, 'n', sizeof detail.name);
  detail.name[30] = char(0xB0);
  std::memset(detail.familyName, 'f', sizeof detail.familyName);
  std::memset(detail.title, 't', sizeof detail.title);
  std::memset(detail.mapName, 'm', sizeof detail.mapName);
  detail.face = 65535;
  detail.sex = 1;
  detail.online = 1;
  Seams::State().CFriendDataMgr_UpdateFriend(&detail);
  EXPECT_EQ(Text(info, "Name"), std::string(30, 'n'));
  EXPECT_EQ(Text(info, "FamilyEdit"), std::string(31, 'f'));
  EXPECT_EQ(Text(info, "TitleEdit"), std::string(31, 't'));
  EXPECT_EQ(Text(info, "MapEdit"), std::string(31, 'm'));
  auto* face = dynamic_cast<RDWnd2DImageCL*>(info->TryFindChildM("Avatar"));
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(RDGetUICanvas()->IsImageAvailable(face->GetImageID()), 0);
}

} // namespace
} // namespace friendwnd
