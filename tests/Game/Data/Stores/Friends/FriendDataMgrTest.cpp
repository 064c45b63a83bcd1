// The friend store: relation results, list pages, requests, private lines,
// details and the chat windows, as the windows, the HUD, the scripts and
// the chat centre see them.
#include "tests/Game/Data/Stores/Friends/FriendFixture.h"

#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaScriptManager.h"

namespace {

// Checks the friend store from both ends: results, pages and private lines are handed in as the
// chat centre would, and the calls on windows, the HUD and the script host are recorded and
// compared. Group 0xFFFF marks a blacklisted name; the friends here have lower groups. The fixture
// counts how often each chat window is closed, so a double close shows up. Recorded calls and
// frames add up, so tests clear them before the step they measure. Script events land in this
// list, which FriendEvents empties when it is constructed.
std::vector<int> g_friendEvents;

// Keeps a fresh script host and an event observer in place for one scope. Each case of the table
// makes its own, so events can't carry over from one case to the next.
class FriendEvents {
public:
  // The script host the events go to.
  FriendEvents() {
    g_friendEvents.clear();
    LuaScriptManager::ResetForTest();
    LuaScriptManager::GetInstance()->Init();
    // The observer notes the event number alone and has no captures, which is why the list lives
    // outside the class.
    SetLuaEventObserver([](int event, const LuaEventValue*, int) { g_friendEvents.push_back(event); });
  }
  ~FriendEvents() {
    // The observer goes first, so nothing the host raises while it is being reset is recorded.
    SetLuaEventObserver(nullptr);
    LuaScriptManager::ResetForTest();
  }
};

} // namespace

TEST_F(FriendDataMgrTest, RelationResultsChangeTheListsAndSayWhatHappened) {
  struct Case {
    const char* what;
    std::vector<FriendRecord> held;
    bool chatOpen, friendWindowOpen;
    uint8_t kind;
    FriendRecord result;
    const char* notice; // empty: none
    int event;          // 0: none
    bool present;
    uint16_t group;
    uint8_t online;
    bool chatClosed;
  };
  const FriendRecord annFriendOffline = Entry("Ann", 0, 0);
  // Kind 1 adds or replaces, kind 2 removes and kind 3 changes a name already held; kind 3 for an
  // absent name adds nothing. Kinds 1 and 2 raise events 22 and 23, and kind 2 does so even for a
  // name not held. Kind 9 leaves the record, online and in group 0, as it was.
  const Case cases[] = {
      {"offline friend to the blacklist",
       {annFriendOffline},
       true,
       true,
       3,
       Entry("Ann", 0xFFFF, 0),
       "Ann 移动到黑名单成功。",
       0,
       true,
       0xFFFF,
       0,
       true},
      {"online friend goes offline", {Entry("Ann", 0, 1)}, true, false, 3, Entry("Ann", 0, 0), "", 0, true, 0, 0, true},
      {"kind 3 for an absent name", {}, true, false, 3, Entry("Ann", 0, 0), "", 0, false, 0, 0, true},
      {"kind 1 replaces a present friend",
       {Entry("Ann", 0, 0, 1)},
       false,
       true,
       1,
       Entry("Ann", 4, 1, 2),
       "好友 Ann 添加成功。",
       22,
       true,
       4,
       1,
       false},
      {"kind 1 onto the blacklist",
       {Entry("Ann", 0, 1)},
       false,
       false,
       1,
       Entry("Ann", 0xFFFF, 1),
       "Ann 加入黑名单成功。",
       22,
       true,
       0xFFFF,
       1,
       false},
      {"kind 2 of a blacklisted name",
       {Entry("Ann", 0xFFFF, 0)},
       false,
       true,
       2,
       Entry("Ann", 0xFFFF, 0),
       "Ann 从黑名单移除成功。",
       23,
       false,
       0,
       0,
       false},
      {"kind 2 of an absent name",
       {},
       false,
       false,
       2,
       Entry("Ann", 0, 0),
       "好友 Ann 删除成功。",
       23,
       false,
       0,
       0,
       false},
      {"kind 9", {Entry("Ann", 0, 1)}, true, false, 9, Entry("Ann", 0xFFFF, 0), "", 0, true, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clear also closes the chat windows of the previous case, but not the friend window, which is
    // closed separately.
    store->Clear();
    screens.GUIFormManager_CloseFriendWindow();
    for (const FriendRecord& r : c.held)
      store->AddOrReplaceFriend(r);
    FriendChatWnd* chat = c.chatOpen ? store->OpenChatWindow("Ann") : nullptr;
    if (c.friendWindowOpen)
      screens.GUIFormManager_ShowFriendWindow();
    // Opening the windows makes calls of its own, so they are dropped before the result arrives.
    calls.clear();
    FriendEvents events;
    FriendInfo info = Info(c.result.Name, c.result.Group, c.result.Online, c.result.Guid);
    store->OnRelationResult(c.kind, info);

    // The last number in the expected call, 4291887368, is 0xFFD10108 written in decimal.
    const auto notices = Calls("Tools::AddTempSystemInfo");
    if (*c.notice)
      EXPECT_EQ(notices, std::vector<std::string>{"Tools::AddTempSystemInfo \"" + std::string(c.notice) +
                                                  "\" 4294967295 4291887368"});
    else
      EXPECT_TRUE(notices.empty());
    EXPECT_EQ(g_friendEvents, c.event ? std::vector<int>{c.event} : std::vector<int>{});
    const FriendRecord* held = store->FindFriend("Ann");
    ASSERT_EQ(held != nullptr, c.present);
    if (held) {
      EXPECT_EQ(held->Group, c.group);
      EXPECT_EQ(held->Online, c.online);
      // Kind 1 has to take over the new Guid as well: the case that starts with Guid 1 must end
      // with 2.
      if (c.kind == 1) {
        EXPECT_EQ(held->Guid, c.result.Guid);
      }
    }
    if (c.chatOpen) {
      // A chat closes when kind 3 brings a name that is offline, even one the list doesn't hold.
      // The bar drops the name too.
      EXPECT_EQ(store->FindChatWindow("Ann") == nullptr, c.chatClosed);
      // The pointer serves as a key into the counter here; the window may already be gone.
      EXPECT_EQ(chats.closes[chat], c.chatClosed ? 1 : 0);
      EXPECT_EQ(Calls("FriendChatMinWnd::RemoveName").size(), c.chatClosed ? 1u : 0u);
    }
    // Kinds 1 and 3 refill the open friend window once. Kind 2 takes out the single name instead,
    // so a refill there would be double work.
    const size_t refills = Calls("FriendWindow::UpdateFriendList").size();
    if (c.friendWindowOpen && c.kind != 2)
      EXPECT_EQ(refills, 1u);
    else
      EXPECT_EQ(refills, 0u);
    EXPECT_EQ(Calls("FriendWindow::RemoveName").size(), c.friendWindowOpen && c.kind == 2 ? 1u : 0u);
  }
}

TEST_F(FriendDataMgrTest, PagesAccumulateKeepingTheFirstEntryOfANameInNameOrder) {
  store->SetFriendList({Entry("Bob", 0, 1, 1), Entry("Ann", 0, 1, 2)});
  // The second page repeats Ann as blacklisted with Guid 3. The entry from the first page wins, so
  // she stays a friend with Guid 2, while Anne is added.
  store->SetFriendList({Entry("Ann", 0xFFFF, 0, 3), Entry("Anne", 0, 0, 4)});
  const std::vector<FriendRecord> list = store->GetFriendList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Name, "Ann");
  EXPECT_EQ(list[0].Guid, 2u);
  EXPECT_EQ(list[0].Group, 0);
  EXPECT_EQ(list[1].Name, "Anne");
  EXPECT_EQ(list[2].Name, "Bob");
  EXPECT_TRUE(store->IsFriend("Ann"));
  EXPECT_FALSE(store->IsInBlackList("Ann"));

  store->OpenChatWindow("Ann");
  FriendChatWnd* bob = store->OpenChatWindow("Bob");
  store->Clear();
  EXPECT_EQ(store->FindChatWindow("Ann"), nullptr);
  EXPECT_EQ(store->FindChatWindow("Bob"), nullptr);
  // Clear has to close the windows as well as forget them, and each just once.
  EXPECT_EQ(chats.closes[bob], 1);
  EXPECT_EQ(store->FindFriend("Ann"), nullptr);
  EXPECT_TRUE(store->GetFriendList().empty());
  EXPECT_TRUE(store->GetRecentList().empty());
}

TEST_F(FriendDataMgrTest, RequestsGoOutOnlyWhenTheyMakeSense) {
  store->AddOrReplaceFriend(Entry("Pal", 0, 1));
  store->AddOrReplaceFriend(Entry("Foe", 0xFFFF, 0));
  // A name of 32 bytes would leave no room for the terminator in a 32-byte field. It is refused,
  // not cut, since a cut name could be another player's.
  const std::string longName(32, 'x');
  struct Case {
    const char* what;
    char request; // a add, b blacklist, i details
    // The number is the message expected: 13 to add, 17 to blacklist, 19 for details. Adding a
    // blacklisted name still sends 13, while adding a friend again just tells the player.
    std::string name;
    std::vector<std::pair<uint16_t, std::string>> sent;
    const char* shown; // the reported call expected, or empty
  } cases[] = {
      {"add oneself", 'a', "Me", {}, "Tools::ShowMessage 100132"},
      {"blacklist oneself", 'b', "Me", {}, "Tools::ShowMessage 100133"},
      {"add a friend", 'a', "Pal", {}, "Tools::AddTempSystemInfo \"对方已经是你的好友！\""},
      {"add a blacklisted name", 'a', "Foe", {{13, "Foe"}}, ""},
      {"add a stranger", 'a', "新人", {{13, "新人"}}, ""},
      {"blacklist a friend", 'b', "Pal", {{17, "Pal"}}, ""},
      {"details", 'i', "Pal", {{19, "Pal"}}, ""},
      {"a name of 32 bytes", 'a', longName, {}, ""},
      {"blacklist a name of 32 bytes", 'b', longName, {}, ""},
      {"details of a name of 32 bytes", 'i', longName, {}, ""},
      {"31 bytes fit", 'i', longName.substr(1), {{19, longName.substr(1)}}, ""},
  };
  // Counted before the loop, as the log may hold such lines already. Each name that is too long
  // must add exactly one.
  size_t refusedLines = LogLinesWith("CFriendDataMgr::");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    net.frames.clear();
    calls.clear();
    if (c.request == 'a')
      store->AddFriend(c.name);
    else if (c.request == 'b')
      store->AddToBlackList(c.name);
    else
      store->RequestFriendInfo(c.name);
    EXPECT_EQ(Sent(), c.sent);
    if (c.name.size() >= 32) {
      EXPECT_EQ(LogLinesWith("CFriendDataMgr::"), ++refusedLines);
    }
    if (*c.shown) {
      const std::string head(c.shown);
      // The part of the text before the first space is the function's name, and it must have been
      // called once.
      EXPECT_EQ(Calls(head.substr(0, head.find(' '))).size(), 1u);
      // Compared by prefix, so arguments that follow the text, such as colours, needn't be listed.
      EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                              [&](const std::string& l) { return l.rfind("call " + head, 0) == 0; }));
    }
  }
  // The blacklist request carries relation kind 1 after the name.
  net.frames.clear();
  store->AddToBlackList("Pal");
  ASSERT_EQ(net.frames.size(), 1u);
  // Ten bytes come before the name and "Pal" takes three, so the relation kind is the fourteenth
  // and last byte, at index 13.
  ASSERT_EQ(net.frames[0].size(), 10u + 3u + 1u);
  EXPECT_EQ(net.frames[0][13], 1);
}

TEST_F(FriendDataMgrTest, PrivateLinesReachTheWindowOrTheBarTheHistoryAndTheRecentList) {
  EnterAs("Me", 42);
  FriendChatWnd* ann = store->OpenChatWindow("Ann");
  screens.GUIFormManager_ShowFriendWindow();
  // With Ann's window open the line goes there and her name isn't put on the bar. It is also the
  // first record of the history, which is why Bob's first line is found at index 1 below.
  store->OnPrivateChat("Ann", "hi there");
  EXPECT_EQ(Calls("FriendChatWnd::AppendChat"),
            std::vector<std::string>{"FriendChatWnd::AppendChat obj \"Ann\" \"\" \"hi there\""});
  EXPECT_TRUE(Calls("FriendChatMinWnd::AddWaiting").empty());
  store->CloseChatWindow("Ann");
  EXPECT_EQ(chats.closes[ann], 1);
  calls.clear();
  // Sets the time the fixture reports, so that the time stored with a record can be compared
  // exactly.
  g_friendTime = 1700000600;
  store->OnPrivateChat("Bob", "one");
  store->OnPrivateChat("Ann", "two");
  store->OnPrivateChat("Bob", "three");
  // Each line without a window reports its sender to the bar again, so Bob is passed on twice. The
  // recent list holds him once.
  EXPECT_EQ(
      Calls("FriendChatMinWnd::AddWaiting"),
      (std::vector<std::string>{"FriendChatMinWnd::AddWaiting obj \"Bob\"", "FriendChatMinWnd::AddWaiting obj \"Ann\"",
                                "FriendChatMinWnd::AddWaiting obj \"Bob\""}));
  EXPECT_TRUE(Calls("FriendChatWnd::AppendChat").empty());
  EXPECT_EQ(Calls("FriendWindow::UpdateRecentList").size(), 3u);
  EXPECT_EQ(store->GetRecentList(), (std::vector<std::string>{"Ann", "Bob"}));
  const auto& records = history->GetRecords();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1].From(), "Bob");
  EXPECT_EQ(records[1].To(), "Me");
  EXPECT_EQ(records[1].Text(), "one");
  EXPECT_EQ(records[1].time, 1700000600);
  // Four records of 776 bytes make 3104: each line was saved as it came, without a separate save.
  EXPECT_EQ(std::filesystem::file_size(UserHistory(42)), 4u * 776u);

  // Without a local player the line is shown, nothing else changes.
  GameSence::Instance()->SetPlayerSelf(nullptr);
  store->OnPrivateChat("Cy", "lost?");
  EXPECT_EQ(history->GetRecords().size(), 4u);
  EXPECT_EQ(store->GetRecentList(), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(Calls("FriendChatMinWnd::AddWaiting").back(), "FriendChatMinWnd::AddWaiting obj \"Cy\"");
}

// Names come from outside: their own markup (a colour, a link) never
// reaches the lines the panel draws with markup read.
TEST_F(FriendDataMgrTest, NamesReachTheLinesWithoutTheirMarkup) {
  // Taking out the colour and the link leaves "Ann". The lookup at the end needs the full marked
  // name, because a cleaned key would no longer match what the centre sends.
  const std::string marked = "#COLORFF0000#Ann#UILINK<x>#";
  store->OnRelationResult(1, Info(marked, 0, 1, 5));
  EXPECT_EQ(Calls("Tools::AddTempSystemInfo"),
            std::vector<std::string>{"Tools::AddTempSystemInfo \"好友 Ann 添加成功。\" 4294967295 4291887368"});
  store->OnAddedAsFriend(marked);
  EXPECT_EQ(Calls("SysMsgWindow::AddMsg"),
            std::vector<std::string>{"SysMsgWindow::AddMsg obj \"玩家 Ann 添加您为好友\""});
  // The store keeps the name as the centre gave it.
  EXPECT_NE(store->FindFriend(marked), nullptr);
}

// A blacklisted sender is dropped: no window line, no waiting name, no
// history. A name on the chat's block list still writes privately.
TEST_F(FriendDataMgrTest, LinesOfBlacklistedSendersAreDropped) {
  EnterAs("Me", 43);
  // Eve is online, so it is her group alone that has her line dropped.
  store->AddOrReplaceFriend(Entry("Eve", 0xFFFF, 1));
  screens.blocked.insert("Mal");
  calls.clear();
  store->OnPrivateChat("Eve", "spam");
  EXPECT_TRUE(Calls("FriendChatMinWnd::AddWaiting").empty());
  EXPECT_TRUE(history->GetRecords().empty());
  EXPECT_TRUE(store->GetRecentList().empty());
  store->OnPrivateChat("Mal", "hi");
  // The single record is Mal's, as Eve's line left none.
  EXPECT_EQ(history->GetRecords().size(), 1u);
  screens.blocked.clear();
}

TEST_F(FriendDataMgrTest, NoticesAndDetailsReachTheHudAndTheWindows) {
  store->OnAddedAsFriend("Ann");
  EXPECT_EQ(Calls("SysMsgWindow::AddMsg"),
            std::vector<std::string>{"SysMsgWindow::AddMsg obj \"玩家 Ann 添加您为好友\""});
  // Being added by someone else is just a notice; it doesn't put that player on one's own list.
  EXPECT_TRUE(store->GetFriendList().empty());
  // With the HUD's message list absent the notice is dropped, and the count stays at the one from
  // before.
  screens.sysList = false;
  store->OnAddedAsFriend("Bob");
  EXPECT_EQ(Calls("SysMsgWindow::AddMsg").size(), 1u);

  struct Case {
    uint8_t sex;
    uint16_t face;
    uint32_t picture;
  } faces[] = {{1, 7, 1989900007u}, {2, 7, 1989905007u}, {0, 0, 1989905000u}};
  // The picture is a base plus the face: 1989900000 for sex 1 and 1989905000 for sex 2, so face 7
  // gives 1989900007 or 1989905007. Sex 0 falls to the second base.
  for (const Case& c : faces) {
    FriendDetail wire{};
    wire.sex = c.sex;
    wire.face = c.face;
    EXPECT_EQ(CFriendDataMgr::FillFriendDetail(wire).HeadPicture(), c.picture);
  }
  FriendDetail wire{};
  wire.playerId = 9;
  PutFriendText(wire.name, "Ann");
  PutFriendText(wire.familyName, "Lions");
  PutFriendText(wire.title, "Sir");
  PutFriendText(wire.mapName, "town");
  wire.job = 2;
  wire.level = 40;
  wire.group = 3;
  // Five stands for a flag that isn't exactly 1: InTeam must be true for it.
  wire.inTeam = 5;
  wire.teamSize = 3;
  wire.online = 1;
  const FriendDetailRecord detail = CFriendDataMgr::FillFriendDetail(wire);
  EXPECT_EQ(detail.Family, "Lions");
  EXPECT_EQ(detail.Title, "Sir");
  EXPECT_EQ(detail.Map, "town");
  EXPECT_TRUE(detail.InTeam);
  EXPECT_EQ(detail.TeamSize, 3);
  calls.clear();
  // With neither window open the details have nowhere to go, and they must not open one.
  store->OnFriendDetail(detail);
  EXPECT_TRUE(Calls("FriendChatWnd::ShowFriendDetail").empty());
  EXPECT_TRUE(Calls("FriendWindow::ShowFriendDetail").empty());
  store->OpenChatWindow("Ann");
  screens.GUIFormManager_ShowFriendWindow();
  store->OnFriendDetail(detail);
  EXPECT_EQ(Calls("FriendChatWnd::ShowFriendDetail"),
            std::vector<std::string>{"FriendChatWnd::ShowFriendDetail obj \"Ann\" 2 40"});
  EXPECT_EQ(Calls("FriendWindow::ShowFriendDetail").size(), 1u);

  // The player's own details give the player's portrait its number.
  EnterAs("Ann", 9);
  // The name and the id both match the details now, so they count as the player's own. The
  // portrait gets the bare face number 12, not the picture number with its base.
  self->SetID(9);
  FriendDetailRecord own = detail;
  own.Face = 12;
  store->OnFriendDetail(own);
  EXPECT_EQ(self->GetProperty()->GetProp().headPortrait, 12u);
}

TEST_F(FriendDataMgrTest, WindowsMinimiseToTheBarAndCloseOnce) {
  FriendChatWnd* ann = store->OpenChatWindow("Ann");
  // Ann already has a window, so none is made: the constructor count stays at one.
  store->EnsureChatWindow("Ann");
  EXPECT_EQ(Calls("FriendChatWnd::FriendChatWnd").size(), 1u);
  store->MinimiseChatWindow(ann);
  EXPECT_EQ(store->FindChatWindow("Ann"), nullptr);
  EXPECT_EQ(chats.closes[ann], 1);
  EXPECT_EQ(Calls("FriendChatMinWnd::AddName"), std::vector<std::string>{"FriendChatMinWnd::AddName obj \"Ann\""});
  // A window the store does not remember (any more) is left alone.
  store->MinimiseChatWindow(ann);
  store->MinimiseChatWindow(nullptr);
  EXPECT_EQ(chats.closes[ann], 1);
  EXPECT_EQ(Calls("FriendChatMinWnd::AddName").size(), 1u);

  // A teardown that calls back with its own name closes nothing twice,
  // also while everything is cleared.
  FriendChatWnd* bob = store->OpenChatWindow("Bob");
  FriendChatWnd* cy = store->OpenChatWindow("Cy");
  store->CloseChatWindow("Bob");
  // The first call has already forgotten Bob, so the second finds nothing to close.
  store->CloseChatWindow("Bob");
  EXPECT_EQ(chats.closes[bob], 1);
  store->Clear();
  EXPECT_EQ(chats.closes[cy], 1);
  // A teardown that only forgets leaves a newer window of the name alone.
  FriendChatWnd* first = store->OpenChatWindow("Di");
  FriendChatWnd* second = store->OpenChatWindow("Di");
  // The second window has taken the name over. Forgetting compares the pointer as well as the
  // name, so a late teardown of the first can't cut the store off from the second.
  store->ForgetChatWindow("Di", first);
  EXPECT_EQ(store->FindChatWindow("Di"), second);
  store->ForgetChatWindow("Di", second);
  EXPECT_EQ(store->FindChatWindow("Di"), nullptr);

  // The toggle opens the friend window with the player's header, then
  // closes it.
  calls.clear();
  store->ToggleFriendWindow();
  EXPECT_NE(screens.GUIFormManager_GetFriendWindow(), nullptr);
  // The header is filled once, on opening; the second toggle just closes the window.
  EXPECT_EQ(Calls("FriendWindow::ShowOwnHeader").size(), 1u);
  store->ToggleFriendWindow();
  EXPECT_EQ(screens.GUIFormManager_GetFriendWindow(), nullptr);
}
