// The friend panel over the real friend store: its lists as the centre's
// answers fill them, the search, the name menu's items and actions, adding
// a friend through the input box, the header and the details panel, and
// what a removal takes off the lists.
#include "tests/Game/GUI/Social/Friends/FriendWindowFixture.h"

#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/GUI/Notices/InputBoxCL.h"
#include "Game/GUI/Social/FriendInfoWnd.h"

namespace friendwnd {
namespace {

constexpr const char* kOnline = "FF319FD8";
constexpr const char* kOffline = "FF787878";
constexpr const char* kBlackOnline = "FFFF0505";

TEST_F(FriendWindowTest, ListsPutOnlineNamesFirstInTheirColoursAndTheNewestContactFirst) {
  ASSERT_NE(OpenPanel(), nullptr);
  // Names in the store's order (by name): "Ann" offline comes after "Zed"
  // online; a state of 2 is not listed.
  FriendList({{"Ann", 0}, {"Zed", 1}, {"Cy", 1, true}, {"Di", 0, true}, {"Odd", 2}});
  EXPECT_EQ(Rows(List("FriendLB")),
            (std::vector<std::string>{std::string("Zed ") + kOnline, std::string("Ann ") + kOffline}));
  EXPECT_EQ(Rows(List("BlackListLB")),
            (std::vector<std::string>{std::string("Cy ") + kBlackOnline, std::string("Di ") + kOffline}));
  EXPECT_EQ(List("FriendLB")->GetCurSelM().y, 0);
  EXPECT_EQ(List("BlackListLB")->GetCurSelM().y, 0);
  // The store keeps the newest contact last; the page shows it first.
  for (const char* name : {"Zed", "Ann", "Bo"})
    CFriendDataMgr::GetInstance()->TouchRecent(name);
  EXPECT_EQ(Rows(List("RecentContactLB")), (std::vector<std::string>{"Bo FFFFFFFF", "Ann FFFFFFFF", "Zed FFFFFFFF"}));
  EXPECT_EQ(List("RecentContactLB")->GetCurSelM().y, 0);
  // The page buttons show one list at a time.
  Press(Panel(), "BlackListBtn");
  EXPECT_EQ(Panel()->GetPage(), FriendWindow::kBlackListPage);
  EXPECT_TRUE(List("BlackListLB")->IsVisibleM());
  EXPECT_FALSE(List("FriendLB")->IsVisibleM());
  EXPECT_FALSE(List("RecentContactLB")->IsVisibleM());
  // Opening the panel raised its script event.
  EXPECT_NE(std::find(luaEvents.begin(), luaEvents.end(), "36"), luaEvents.end());
}

TEST_F(FriendWindowTest, SearchKeepsTheRowsHoldingTheTextFromACharactersStart) {
  ASSERT_NE(OpenPanel(), nullptr);
  // "啊" is B0 A1, "阿" B0 A2: "\xA1\xB0" lies across the two characters
  // of "啊啊" but starts no character of it.
  FriendList({{"Ann"}, {"Bob", 0}, {"Dan"}, {"\xB0\xA1\xB0\xA1"}, {"x\xA1\xB0"}});
  auto* search = dynamic_cast<RDWnd2DEditCL*>(Panel()->TryFindChildM("SearchEdit"));
  ASSERT_NE(search, nullptr);
  struct Case {
    std::string text;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"n", {std::string("Ann ") + kOnline, std::string("Dan ") + kOnline}},
      {"b", {std::string("Bob ") + kOffline}},
      {"\xA1\xB0", {std::string("x\xA1\xB0 ") + kOnline}},
      {"\xB0\xA1", {std::string("\xB0\xA1\xB0\xA1 ") + kOnline}},
      {"",
       {std::string("Ann ") + kOnline, std::string("Dan ") + kOnline, std::string("x\xA1\xB0 ") + kOnline,
        std::string("\xB0\xA1\xB0\xA1 ") + kOnline, std::string("Bob ") + kOffline}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    search->SetTextM(c.text);
    Press(Panel(), "SearchBtn");
    EXPECT_EQ(Rows(List("FriendLB")), c.rows);
  }
  // Typing searches as the text changes (its change event).
  search->SetTextM("D");
  search->RaiseEventM(GuiEvent::kEditChange, EventDataD(search, 0, 0, 0));
  EXPECT_EQ(Rows(List("FriendLB")), (std::vector<std::string>{std::string("Dan ") + kOnline}));
}

TEST_F(FriendWindowTest, TheMenuOffersWhatThePageAndTheNameAllow) {
  ASSERT_NE(OpenPanel(), nullptr);
  FriendList({{"Ann", 1}, {"Bob", 0}, {"Cy", 1, true}, {"Di", 0, true}});
  CFriendDataMgr::GetInstance()->TouchRecent("Eve");
  struct Case {
    int32_t page;
    std::string list;
    int32_t row;
    std::vector<int32_t> items;
  };
  const std::vector<Case> cases = {
      {FriendWindow::kFriendPage, "FriendLB", 0, {0, 2, 3, 5, 6, 7}},
      {FriendWindow::kFriendPage, "FriendLB", 1, {7}},
      {FriendWindow::kBlackListPage, "BlackListLB", 0, {2, 3, 4}},
      {FriendWindow::kBlackListPage, "BlackListLB", 1, {4}},
      {FriendWindow::kRecentPage, "RecentContactLB", 0, {0, 1, 2, 3, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list + " " + std::to_string(c.row));
    RDGetUIManager()->SetPopupMenu(nullptr, false);
    Panel()->SelectPage(c.page);
    RightClickRow(List(c.list), c.row);
    EXPECT_EQ(List(c.list)->GetCurSelM().y, c.row);
    EXPECT_EQ(ShownItems(), c.items);
  }
  // A name the store does not hold, and an empty list: no menu.
  RDGetUIManager()->SetPopupMenu(nullptr, false);
  Panel()->SelectPage(FriendWindow::kFriendPage);
  List("FriendLB")->AddStringM("Ghost");
  RightClickRow(List("FriendLB"), 2);
  EXPECT_EQ(RDGetUIManager()->GetPopupMenu(), nullptr);
  CFriendDataMgr::GetInstance()->Clear();
  Panel()->UpdateFriendList();
  Panel()->SelectPage(FriendWindow::kRecentPage);
  EXPECT_FALSE(Panel()->PrepareMenu());
}

TEST_F(FriendWindowTest, MenuItemsActOnTheSelectedName) {
  ASSERT_NE(OpenPanel(), nullptr);
  FriendList({{"Ann", 1}, {"Bob", 0}});
  struct Case {
    std::string name;
    int32_t item;
    std::vector<std::string> sent;
    std::string chats;  // the chat windows open after
    std::string notice; // in the chat panel
  };
  const std::vector<Case> cases = {
      {"Ann", FriendWndMenu::kChat, {"2:19 f1=\"Ann\""}, "FriendChatWnd_Ann", ""},
      {"Bob", FriendWndMenu::kChat, {}, "", "Bob 不在线"},
      {"Ann", FriendWndMenu::kAddFriend, {}, "", "对方已经是你的好友！"},
      {"Bob", FriendWndMenu::kRemoveFriend, {"2:17 f1=\"Bob\" f2=0"}, "", ""},
      {"Ann", FriendWndMenu::kRemoveBlack, {"2:17 f1=\"Ann\" f2=0"}, "", ""},
      {"Ann", FriendWndMenu::kBlackList, {"2:17 f1=\"Ann\" f2=1"}, "", ""},
      {"Ann", FriendWndMenu::kInviteTeam, {"2:5 f1=\"Ann\""}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.item));
    CFriendDataMgr::GetInstance()->Clear();
    FriendList({{"Ann", 1}, {"Bob", 0}});
    CChatDataMgr::GetInstance()->ClearLines();
    Hud()->GetChatWindow()->ChatContentReload();
    Settle();
    Sent();
    ClickRow(List("FriendLB"), c.name == "Ann" ? 0 : 1);
    Panel()->SelectPage(FriendWindow::kFriendPage);
    Menu()->RunItem(c.item);
    Settle();
    EXPECT_EQ(Sent(), c.sent);
    const std::vector<std::string> chats = OpenChats();
    EXPECT_EQ(chats.empty() ? std::string() : chats.front(), c.chats);
    if (!c.notice.empty())
      EXPECT_NE(ChatView().find(c.notice), std::string::npos) << ChatView();
  }
  // Whispering puts the name into the chat panel's input.
  ClickRow(List("FriendLB"), 0);
  Menu()->RunItem(FriendWndMenu::kWhisper);
  EXPECT_EQ(Hud()->GetChatWindow()->GetInput()->GetTextM(), "/Ann ");
  // Nothing selected: nothing, whatever the item.
  List("FriendLB")->ClearM();
  for (int32_t item = 0; item < FriendWndMenu::kItemCount; ++item)
    Menu()->RunItem(item);
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  EXPECT_EQ(Panel()->GetInfoPanel(), nullptr);
}

TEST_F(FriendWindowTest, ChosenMenuItemsAndDoubleClicksOpenTheChatAndTheDetails) {
  ASSERT_NE(OpenPanel(), nullptr);
  FriendList({{"Ann", 1}, {"Bob", 0}});
  // The menu's details item, clicked: the panel beside the window, asking
  // for the details; a second time no second panel.
  RightClickRow(List("FriendLB"), 0);
  ChooseItem(FriendWndMenu::kDetails);
  Settle();
  FriendInfoWnd* info = Panel()->GetInfoPanel();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetPosM().x, Panel()->GetSizeM().width);
  EXPECT_EQ(info->GetPosM().y, 0);
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:19 f1=\"Ann\""});
  Panel()->ShowInfoPanel("Ann");
  EXPECT_EQ(Panel()->GetInfoPanel(), info);
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  // A double click on an offline friend: its line, no window.
  DoubleClickRow(List("FriendLB"), 1);
  EXPECT_EQ(OpenChats(), std::vector<std::string>{});
  EXPECT_NE(ChatView().find("Bob 不在线"), std::string::npos);
  // On an online one: its window, once however often.
  DoubleClickRow(List("FriendLB"), 0);
  DoubleClickRow(List("FriendLB"), 0);
  Settle();
  EXPECT_EQ(OpenChats(), std::vector<std::string>{"FriendChatWnd_Ann"});
  // On the recent page the name also leaves the bar (Ann's window, over
  // the list, closed first).
  CFriendDataMgr::GetInstance()->CloseChatWindow("Ann");
  Settle();
  Hud()->GetFriendChatMinWnd()->AddMinimizedChat("Eve");
  CFriendDataMgr::GetInstance()->TouchRecent("Eve");
  Panel()->SelectPage(FriendWindow::kRecentPage);
  DoubleClickRow(List("RecentContactLB"), 0);
  Settle();
  EXPECT_EQ(BarNames(), std::vector<std::string>{});
  EXPECT_NE(Chat("Eve"), nullptr);
}

TEST_F(FriendWindowTest, AddingAFriendGoesThroughTheInputBox) {
  ASSERT_NE(OpenPanel(), nullptr);
  FriendList({{"Ann", 1}});
  struct Case {
    std::string name;
    std::vector<std::string> sent;
    std::string sys;    // the system list's last line
    std::string notice; // in the chat panel
  };
  const std::vector<Case> cases = {
      {"Me", {}, "不能添加自己", ""},
      {"Ann", {}, "", "对方已经是你的好友！"},
      {"Bob", {"2:13 f1=\"Bob\""}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Press(Panel(), "AddFriendBtn");
    Settle();
    InputBoxCL* box = nullptr;
    for (RDWndBaseCL* wnd : RDGetDeskTop()->GetChildListM())
      if (auto* b = dynamic_cast<InputBoxCL*>(wnd); b != nullptr && !b->IsClosingM())
        box = b;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(box, "TitleEdit"), "请输入您想添加进的好友名字");
    auto* edit = dynamic_cast<RDWnd2DEditCL*>(box->TryFindChildM("TextEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetMaxCharNum(), FriendWindow::kAddFriendChars);
    box->SetText(c.name);
    const uint32_t handle = box->GetHandle();
    Press(box, "ConfirmBtn");
    Settle();
    EXPECT_TRUE(RDWndBaseCL::FromHandle(handle) == nullptr || box->IsClosingM());
    EXPECT_EQ(Sent(), c.sent);
    if (!c.sys.empty())
      EXPECT_EQ(SysTexts().back(), c.sys);
    if (!c.notice.empty())
      EXPECT_NE(ChatView().find(c.notice), std::string::npos);
  }
}

TEST_F(FriendWindowTest, TheHeaderAndTheDetailsShowWhatTheyAreGiven) {
  ASSERT_NE(OpenPanel(), nullptr);
  auto* avatar = dynamic_cast<RDWnd2DImageCL*>(Panel()->TryFindChildM("AvatarImg"));
  ASSERT_NE(avatar, nullptr);
  EXPECT_EQ(avatar->GetImageID(), 1989900003u);
  EXPECT_EQ(Text(Panel(), "NameEdit"), "Me");
  EXPECT_EQ(Text(Panel(), "ProfessionEdit"), "法师");
  EXPECT_EQ(Text(Panel(), "GradeEdit"), "30级");
  self_->GetProperty()->GetProp().sex = 2;
  Panel()->ShowSelfInfo();
  EXPECT_EQ(avatar->GetImageID(), 1989905003u);

  Panel()->ShowInfoPanel("Ann");
  FriendInfoWnd* info = Panel()->GetInfoPanel();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(Text(info, "FamilyS"), "行会:");
  EXPECT_EQ(Text(info, "IsOnlineS"), "是否在线:");
  EXPECT_FALSE(info->TryFindChildM("MapEdit")->IsEnableM());
  struct Case {
    int sex, online, team;
    bool inTeam;
    std::string map;
    std::string sexText, onlineText, mapText, teamText;
  };
  const std::vector<Case> cases = {
      {1, 0, 4, true, "Meadow", "男", "否", "Meadow", "已有队伍 共4人"},
      {2, 1, 0, false, "Town", "女", "是", "Town", "没有队伍"},
      // No place: place and team stay as they were.
      {0, 5, 2, true, "", "未知", "未知", "Town", "没有队伍"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    Receive("2:20 f1.f1=9 f1.f2=\"Ann\" f1.f3=\"Oaks\" f1.f4=\"Sir\" f1.f5=\"" + c.map + "\" f1.f6=3 f1.f7=1 f1.f8=" +
            std::to_string(c.sex) + " f1.f9=12 f1.f10=0 f1.f11=" + (c.inTeam ? "1" : "0") +
            " f1.f12=" + std::to_string(c.team) + " f1.f13=" + std::to_string(c.online));
    EXPECT_EQ(Text(info, "Name"), "Ann");
    EXPECT_EQ(Text(info, "Sex"), c.sexText);
    EXPECT_EQ(Text(info, "Profession"), "战士");
    EXPECT_EQ(Text(info, "FamilyEdit"), "Oaks");
    EXPECT_EQ(Text(info, "TitleEdit"), "Sir");
    EXPECT_EQ(Text(info, "IsOnlineEdit"), c.onlineText);
    EXPECT_EQ(Text(info, "MapEdit"), c.mapText);
    EXPECT_EQ(Text(info, "TeamEdit"), c.teamText);
    auto* face = dynamic_cast<RDWnd2DImageCL*>(info->TryFindChildM("Avatar"));
    EXPECT_EQ(face->GetImageID(), c.sex == 1 ? 1989900003u : 1989905003u);
  }
  // Its buttons close it first; ChatBtn then opens the chat window,
  // PrivateChatBtn the chat panel's whisper.
  Press(info, "ChatBtn");
  Settle();
  EXPECT_EQ(Panel()->GetInfoPanel(), nullptr);
  EXPECT_NE(Chat("Ann"), nullptr);
  Panel()->ShowInfoPanel("Bob");
  info = Panel()->GetInfoPanel();
  ASSERT_NE(info, nullptr);
  Press(info, "PrivateChatBtn");
  EXPECT_EQ(Panel()->GetInfoPanel(), nullptr);
  EXPECT_EQ(Hud()->GetChatWindow()->GetInput()->GetTextM(), "/Bob ");
  // A details answer with no name empties the stored one: the buttons then
  // do nothing, not even close.
  Settle();
  Panel()->ShowInfoPanel("Cy");
  info = Panel()->GetInfoPanel();
  ASSERT_NE(info, nullptr);
  Receive("2:20 f1.f1=9 f1.f2=\"\"");
  Press(info, "ChatBtn");
  Press(info, "PrivateChatBtn");
  EXPECT_EQ(Panel()->GetInfoPanel(), info);
  EXPECT_EQ(Chat(""), nullptr);
}

TEST_F(FriendWindowTest, ARemovalLeavesTheListsAndARemoveRequestNamesTheSelection) {
  ASSERT_NE(OpenPanel(), nullptr);
  FriendList({{"Ann", 1}, {"Bob", 1}, {"Ann2", 1, true}});
  // Two rows of one name: the first goes, in each list.
  List("FriendLB")->AddColorStringM("Bob", 0xFF000000);
  List("BlackListLB")->AddColorStringM("Bob", 0xFF000000);
  Panel()->DeleteFriend(false, "Bob", 0);
  EXPECT_EQ(Rows(List("FriendLB")), (std::vector<std::string>{std::string("Ann ") + kOnline, "Bob FF000000"}));
  EXPECT_EQ(Rows(List("BlackListLB")), (std::vector<std::string>{std::string("Ann2 ") + kBlackOnline}));
  ClickRow(List("FriendLB"), 0);
  Panel()->DeleteFriend(true, "ignored", 0);
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:17 f1=\"Ann\" f2=0"});
  // The centre's confirmation takes the name off the list.
  Receive("2:18 f1=2 f2.f1=100 f2.f2=\"Ann\" f2.f3=1 f2.f4=0");
  EXPECT_EQ(Rows(List("FriendLB")), std::vector<std::string>{"Bob FF000000"});
}

TEST_F(FriendWindowTest, AFriendListCountingMoreThanItCarriesListsWhatItCarries) {
  ASSERT_NE(OpenPanel(), nullptr);
  std::string text = "2:16 f1.f1=7 f1.f2=300";
  for (int i = 0; i < 50; ++i) {
    const std::string p = " f1.f3[" + std::to_string(i) + "].";
    text += p + "f1=" + std::to_string(100 + i) + p + "f2=\"P" + std::to_string(100 + i) + "\"" + p + "f3=1";
  }
  Receive(text);
  EXPECT_EQ(List("FriendLB")->GetRowCountM(), 50);
}

} // namespace
} // namespace friendwnd
