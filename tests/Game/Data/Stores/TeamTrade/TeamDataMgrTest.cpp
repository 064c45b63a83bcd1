// The team store: the team record and its member map, leaving, leader
// changes and member cells, inviting and removing with their refusals and
// the allow-team box, and the invitations that wait in the request list
// with their answer boxes.
#include "Game/Forwarders/StateForwarder.h"
#include "TeamTradeFixture.h"

namespace teamtrade {
namespace {

// Team records are built by hand and passed straight to the store's handlers. The store is a
// singleton, so the table tests clear the team or load a fresh record at the start of each case,
// then call Clear so that the checks see only the step under test.
class TeamDataMgr : public TeamTradeTest {
protected:
  // A team record led by `leader` of these members (id, name), the local
  // player among them when listed.
  static std::unique_ptr<TeamInfo> Team(uint64_t leader, const std::vector<std::pair<uint64_t, std::string>>& members) {
    auto team = std::make_unique<TeamInfo>();
    team->teamId = 77;
    team->leaderId = leader;
    team->memberCount = uint32_t(members.size());
    // The list is written slot by slot into the record's fixed array, so it must not be longer
    // than that array.
    for (size_t i = 0; i < members.size(); ++i) {
      TeamMemberInfo& m = team->members[i];
      m.playerId = members[i].first;
      CopyTextField(m.name, sizeof m.name, members[i].second);
      // Cells follow the slot: the member at index 3 stands at 13, 23. The face number below
      // follows the id instead, so id 2 has 32 in any slot.
      m.x = uint16_t(10 + i);
      m.y = uint16_t(20 + i);
      m.face = uint16_t(30 + m.playerId);
      // The leader's name is filled in only when the leader is among the members; otherwise it
      // stays empty.
      if (m.playerId == leader)
        CopyTextField(team->leaderName, sizeof team->leaderName, members[i].second);
    }
    return team;
  }
  static CTeamDataMgr& Store() { return *CTeamDataMgr::GetInstance(); }
  // The ids come in the map's own iteration order, and the tests expect them ascending. The local
  // player is in the team record but not in this map.
  static std::vector<uint64_t> MapIds() {
    std::vector<uint64_t> ids;
    for (const auto& [id, entry] : Store().Members())
      ids.push_back(id);
    return ids;
  }
};

class TeamInvitations : public TeamDataMgr {
protected:
  // Only the inviter's name and the team count are set. The store must make its own copy, since
  // the callers pass temporaries that die at the end of the statement.
  static std::unique_ptr<CClientCS::TeamInviteNtf> Invitation(const std::string& inviter) {
    auto r = std::make_unique<CClientCS::TeamInviteNtf>();
    CopyTextField(r->inviterName, sizeof r->inviterName, inviter);
    r->teamCount = 1;
    return r;
  }
  static size_t Pending() { return RequestMsgList::GetInstance()->Count(CTeamDataMgr::kRequestKey); }
};

using Members = std::vector<std::pair<uint64_t, std::string>>;
// The local player comes first and the others follow by slot. The leader is chosen separately, so
// the same list serves for one's own team and for another's.
const Members kThree = {{kSelfId, "Me"}, {2, "Bo"}, {3, "Cy"}};
const Members kFour = {{kSelfId, "Me"}, {2, "Bo"}, {3, "Cy"}, {4, "Di"}};

// Each case applies one record on top of another and compares the map, the chat lines, the events
// and the refresh flags. Joining is announced for a pair or for newcomers to a standing team, but
// not for a fresh team of four. Event 24 comes only when there was no team before.
TEST_F(TeamDataMgr, ATeamRecordRebuildsOrExtendsTheMapAndAnnouncesNewMembers) {
  struct Case {
    const char* what;
    Members before;
    Members after;
    std::vector<uint64_t> map;
    std::vector<std::string> chat;
    std::string events;
    std::vector<bool> refreshes;
  };
  const Case cases[] = {
      {"a pair from no team", {}, {{kSelfId, "Me"}, {2, "Bo"}}, {2}, {"玩家 Bo 加入你的队伍!"}, "24", {false}},
      {"a fresh team of four", {}, kFour, {2, 3, 4}, {}, "24", {true}},
      {"one fewer", kThree, {{kSelfId, "Me"}, {3, "Cy"}}, {3}, {}, "", {false}},
      {"one more in a team of three", kThree, kFour, {2, 3, 4}, {"玩家 Di 加入你的队伍!"}, "", {false}},
      // The record is the team: a member gone in the same change goes from
      // the map too.
      {"one gone and two come",
       kThree,
       {{kSelfId, "Me"}, {3, "Cy"}, {5, "Ed"}, {6, "Fa"}},
       {3, 5, 6},
       {"玩家 Ed 加入你的队伍!", "玩家 Fa 加入你的队伍!"},
       "",
       {false}},
  };
  for (const Case& c : cases) {
    // Without this the previous case's members would still be in the map and would change who
    // counts as new.
    Store().ClearTeam();
    if (!c.before.empty())
      Store().OnTeamInfo(*Team(kSelfId, c.before));
    // The "before" record may have announced members itself, so its chat lines and recorded calls
    // are dropped here.
    CChatDataMgr::GetInstance()->ClearLines();
    Clear();
    Store().OnTeamInfo(*Team(kSelfId, c.after));
    EXPECT_EQ(MapIds(), c.map) << c.what;
    EXPECT_EQ(ChatTexts(), c.chat) << c.what;
    for (const ChatLine& line : CChatDataMgr::GetInstance()->GetLines()) {
      EXPECT_EQ(line.channel, 2u) << c.what;
      EXPECT_EQ(line.kind, 0) << c.what;
      EXPECT_EQ(line.name[0], '\0') << c.what;
    }
    EXPECT_EQ(Events(), c.events) << c.what;
    // The flag is true only for the fresh team of four; a pair or a change to a standing team
    // gives false.
    EXPECT_EQ(social.refreshes, c.refreshes) << c.what;
    EXPECT_EQ(seam.portraitRefreshes, 1) << c.what;
    EXPECT_EQ(Store().GetTeamData().memberCount, uint32_t(c.after.size())) << c.what;
  }
  // The last case's record left out id 2, so the lookup must fail even though the "before" record
  // had put Bo in the map.
  EXPECT_EQ(Store().FindMemberByGUID(2), nullptr) << "the member who left";
  // The member map's entries carry the record's cells.
  Store().OnTeamInfo(*Team(kSelfId, kThree));
  Store().OnTeamInfo(*Team(kSelfId, kFour));
  const TeamMemberEntry* di = Store().FindMemberByGUID(4);
  ASSERT_NE(di, nullptr);
  EXPECT_EQ(std::string(di->info.name), "Di");
  // Di is at index 3, so the cell is 10 + 3 and 20 + 3.
  EXPECT_EQ(di->x, 13);
  EXPECT_EQ(di->y, 23);
}

// The team record carries each member's head portrait number: the local
// player's portrait and that of a member in the scene take it.
TEST_F(TeamDataMgr, ATeamRecordGivesTheMembersInTheSceneTheirPortraits) {
  Player(2, "Bo", 52, 50);
  Store().OnTeamInfo(*Team(kSelfId, kThree));
  // The local player is fetched through a call of its own, the others by id. The result is -1 when
  // there is no such role or it has no property, which can't be confused with a portrait number
  // here.
  const auto portrait = [](uint64_t id) -> int64_t {
    RDSmartPtr<RoleCL> role = id == kSelfId ? RDSmartPtr<RoleCL>(GameSence::Instance()->GetPlayerSelf())
                                            : GameSence::Instance()->GetRoleByID(id);
    return role && role->GetProperty() ? int64_t(role->GetProperty()->GetProp().headPortrait) : -1;
  };
  // The face is 30 plus the id, so 31 is the local player with id 1 and 32 is Bo.
  EXPECT_EQ(portrait(kSelfId), 31);
  EXPECT_EQ(portrait(2), 32);
  EXPECT_EQ(portrait(3), -1) << "not in the scene";
}

TEST_F(TeamDataMgr, AWireCountAboveTheRoomIsWalkedAsTheRoom) {
  auto team = std::make_unique<TeamInfo>();
  team->leaderId = kSelfId;
  // The count claims 120 members while 100 slots are filled. A walk that trusted the count would
  // read beyond the room for members.
  team->memberCount = 120;
  for (uint32_t i = 0; i < 100; ++i) {
    team->members[i].playerId = i + 1;
    CopyTextField(team->members[i].name, sizeof team->members[i].name, "m" + std::to_string(i + 1));
  }
  Store().OnTeamInfo(*team);
  // Ids 1 to 100 are in the record, and the local player, id 1, is left out of the map.
  EXPECT_EQ(Store().Members().size(), 99u);
  EXPECT_TRUE(Store().IsMember("M100"));
  Clear();
  // The last slot is used for leaving and for the leader change too, so a limit that is one short
  // would show in either.
  Store().OnMemberLeft(100, 1);
  EXPECT_EQ(seam.lines, std::vector<std::string>{"玩家 m100 离开了队伍！"});
  Store().OnLeaderChanged(100);
  EXPECT_EQ(std::string(Store().Team().leaderName), "m100");
}

// Id 0 is handled like the local player's own id, and both end the team. Flag 0 adds message
// 100051 ahead of 100053. An unknown id changes and reports nothing.
TEST_F(TeamDataMgr, LeaveNoticesNameTheMemberOrEndTheTeam) {
  struct Case {
    const char* what;
    uint64_t id;
    uint8_t flag;
    std::vector<std::string> lines;
    std::vector<int32_t> messages;
    std::string events;
    bool teamKept;
  };
  const Case cases[] = {
      {"another member", 3, 1, {"玩家 Cy 离开了队伍！"}, {}, "", true},
      {"the leader", 2, 1, {"玩家 Bo 离开了队伍！"}, {}, "", true},
      {"an unknown id", 9, 1, {}, {}, "", true},
      {"oneself", kSelfId, 1, {}, {100053}, "25", false},
      {"id 0", 0, 1, {}, {100053}, "25", false},
      {"oneself with flag 0", kSelfId, 0, {}, {100051, 100053}, "25", false},
  };
  for (const Case& c : cases) {
    // Bo leads here, so the local player's own leaving is tested as a plain member.
    Store().OnTeamInfo(*Team(2, kThree));
    Clear();
    Store().OnMemberLeft(c.id, c.flag);
    EXPECT_EQ(seam.lines, c.lines) << c.what;
    EXPECT_EQ(seam.messages, c.messages) << c.what;
    EXPECT_EQ(Events(), c.events) << c.what;
    // A notice about another member only prints a line: after Cy leaves, the count is still 3 and
    // the map still holds 2 and 3. It takes the next team record to drop the member.
    EXPECT_EQ(Store().Team().memberCount, c.teamKept ? 3u : 0u) << c.what;
    const std::vector<uint64_t> kept = {2, 3};
    EXPECT_EQ(MapIds(), c.teamKept ? kept : std::vector<uint64_t>()) << c.what;
  }
}

TEST_F(TeamDataMgr, ALeaderChangeTakesTheMembersNameAndCellsMoveOnlyTheMapEntry) {
  Store().OnTeamInfo(*Team(2, kThree));
  Clear();
  Store().OnLeaderChanged(3);
  EXPECT_EQ(Store().Team().leaderId, 3u);
  EXPECT_EQ(std::string(Store().Team().leaderName), "Cy");
  EXPECT_EQ(social.refreshes, std::vector<bool>{false});
  // An id that isn't in the team is still taken as the leader's, but with no member to read a name
  // from, the old name "Cy" stays.
  Store().OnLeaderChanged(9);
  EXPECT_EQ(Store().Team().leaderId, 9u);
  EXPECT_EQ(std::string(Store().Team().leaderName), "Cy");

  Store().OnTeamMemberNtf(3, 300, 400);
  // A cell for an unknown id is ignored and must not create a map entry, as the lookup of 9 below
  // confirms.
  Store().OnTeamMemberNtf(9, 1, 1);
  const TeamMemberEntry* cy = Store().FindMemberByGUID(3);
  ASSERT_NE(cy, nullptr);
  EXPECT_EQ(cy->x, 300);
  EXPECT_EQ(cy->y, 400);
  // Each entry has its own cell beside a copy of the team record's member. Only the entry's cell
  // moves to 300, 400; the copy and the team record keep 12, which is 10 plus index 2.
  EXPECT_EQ(cy->info.x, 12);
  EXPECT_EQ(Store().Team().members[2].x, 12);
  EXPECT_EQ(Store().FindMemberByGUID(9), nullptr);

  // Scripts ask through the state seam: the member's record where it was
  // last seen.
  StateForwarder forwarder;
  TeamMemberRecord record;
  // The script's record takes its cell from the entry, so it reads 300, 400 and not the 12 of the
  // team record.
  ASSERT_TRUE(forwarder.CTeamDataMgr_FindMemberByGUID(3, record));
  EXPECT_EQ(record.id, 3u);
  EXPECT_EQ(record.name, "Cy");
  EXPECT_EQ(record.x, 300);
  EXPECT_EQ(record.y, 400);
  EXPECT_FALSE(forwarder.CTeamDataMgr_FindMemberByGUID(9, record));
}

// Each refusal gives one message and sends nothing, while the two allowed calls send one request
// and give no message.
TEST_F(TeamDataMgr, InvitingAndRemovingAreRefusedBeforeTheServerWould) {
  CFriendDataMgr::GetInstance()->AddOrReplaceFriend({7, "Foe", CFriendDataMgr::kBlackListGroup, 1});
  // With the allow-team switch on, no case may stop at the box that offers to turn it on; the
  // empty box list below relies on this.
  self->GetProperty()->GetProp().attributes[191] = 1;
  struct Case {
    const char* what;
    uint64_t leader; // 0: no team
    std::function<void()> run;
    std::vector<int32_t> messages;
    std::vector<std::string> sent;
  };
  CTeamDataMgr& s = Store();
  const Case cases[] = {
      {"inviting oneself", 0, [&] { s.InviteToTeam("Me"); }, {100138}, {}},
      {"inviting into another's team", 2, [&] { s.InviteToTeam("Ann"); }, {100139}, {}},
      {"inviting a blacklisted name", 0, [&] { s.InviteToTeam("Foe"); }, {100140}, {}},
      {"inviting a member in other case", kSelfId, [&] { s.InviteToTeam("cY"); }, {100141}, {}},
      {"inviting with the switch on", kSelfId, [&] { s.InviteToTeam("Ann"); }, {}, {"2:5 f1=\"Ann\""}},
      {"removing without a team", 0, [&] { s.RemoveMember("Bo"); }, {100142}, {}},
      {"removing from another's team", 2, [&] { s.RemoveMember("Cy"); }, {100139}, {}},
      {"removing a stranger", kSelfId, [&] { s.RemoveMember("Ann"); }, {100143}, {}},
      {"removing a member", kSelfId, [&] { s.RemoveMember("cy"); }, {}, {"2:8 f1=\"cy\""}},
  };
  for (const Case& c : cases) {
    // A case with leader 0 needs the team gone; the others load a new record with the leader they
    // name.
    s.ClearTeam();
    if (c.leader != 0)
      s.OnTeamInfo(*Team(c.leader, kThree));
    Clear();
    c.run();
    EXPECT_EQ(seam.messages, c.messages) << c.what;
    // Names match without regard to case, but the request carries the name as the caller typed it:
    // "cy" is sent although the member is "Cy".
    EXPECT_EQ(Sent(), c.sent) << c.what;
    EXPECT_TRUE(OpenBoxes().empty()) << c.what;
  }
}

TEST_F(TeamDataMgr, IsMemberFoldsOnlyAsciiLetters) {
  // "搬" (B0 E1) and "傲" (B0 C1) differ only in bit 0x20 of their second
  // byte, which a Latin locale's folding would take for a letter's case.
  Store().OnTeamInfo(*Team(kSelfId, {{kSelfId, "Me"}, {2, "Al搬"}}));
  EXPECT_TRUE(Store().IsMember("aL搬"));
  // If bit 0x20 were folded in the second byte as well, two different names would pass for the
  // same member.
  EXPECT_FALSE(Store().IsMember("Al傲"));
}

TEST_F(TeamDataMgr, WithTheSwitchOffABoxOffersToTurnItOn) {
  self->GetProperty()->GetProp().attributes[191] = 0;
  Store().InviteToTeam("Ann");
  ASSERT_EQ(BoxTexts(), std::vector<std::string>{"你的允许组队开关未开启, 是否现在开启?"});
  // The invitation is held back while the box is open, so nothing may be sent before an answer.
  EXPECT_TRUE(Sent().empty());
  ClickOk(TopBox());
  // OK sends two requests, and their order matters: first the one for the switch, then the
  // invitation that was waiting.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"3:114 f1=1 f2=1", "2:5 f1=\"Ann\""}));
  EXPECT_TRUE(OpenBoxes().empty());

  Clear();
  // The test has not set the attribute again, so this invitation meets the box too. Cancelling
  // drops the invitation along with the offer.
  Store().InviteToTeam("Ann");
  ClickCancel(TopBox());
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(OpenBoxes().empty());
}

TEST_F(TeamInvitations, TheSixthPendingInvitationRefusesTheOldest) {
  for (int i = 1; i <= 6; ++i)
    Store().OnTeamInvitation(*Invitation("P" + std::to_string(i)));
  // Five invitations may wait. P6 pushes out P1, the oldest, which is answered with f2=0 as if it
  // had been declined.
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:7 f1=\"P1\" f2=0"});
  EXPECT_EQ(Pending(), 5u);
  // Event 48 is raised for each accepted entry, the sixth included, even though the number waiting
  // stays at 5.
  EXPECT_EQ(Events(), "48 48 48 48 48 48");
  // An automatic refusal prints no line, unlike the Cancel button in the next test.
  EXPECT_TRUE(seam.lines.empty());

  RequestMsgList::GetInstance()->ClearAll();
  Clear();
  Store().OnTeamInvitation(*Invitation("Ann"));
  Store().OnTeamInvitation(*Invitation("Ann"));
  // A second invitation from the same name is dropped silently: no new entry, no second event and
  // no answer to the server.
  EXPECT_EQ(Pending(), 1u);
  EXPECT_EQ(Events(), "48");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(TeamInvitations, AShownInvitationIsAnsweredByItsButtons) {
  struct Case {
    bool ok;
    std::vector<std::string> sent;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {true, {"2:7 f1=\"Ann\" f2=1"}, {}},
      {false, {"2:7 f1=\"Ann\" f2=0"}, {"你拒绝了 Ann 的组队请求!"}},
  };
  for (const Case& c : cases) {
    Store().OnTeamInvitation(*Invitation("Ann"));
    Store().OnTeamInvitation(*Invitation("Bo"));
    Clear();
    // Ann came first and is taken off the list before the box is answered, which leaves Bo as the
    // one pending entry.
    ASSERT_TRUE(RequestMsgList::GetInstance()->ShowNext(CTeamDataMgr::kRequestKey));
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{"玩家 Ann 请求与你组队, 是否同意?"});
    EXPECT_EQ(RequestMsgList::GetInstance()->CountByName(CTeamDataMgr::kRequestKey, "Ann"), 0u);
    EXPECT_EQ(Pending(), 1u);
    c.ok ? ClickOk(TopBox()) : ClickCancel(TopBox());
    EXPECT_EQ(Sent(), c.sent) << c.ok;
    EXPECT_EQ(seam.lines, c.lines) << c.ok;
    EXPECT_TRUE(OpenBoxes().empty());
    // Bo is still waiting and has to go, or the next case would start with an old entry ahead of
    // Ann's.
    RequestMsgList::GetInstance()->ClearAll();
  }
}

// The box reads its text's markup: an inviter's name brings none.
TEST_F(TeamInvitations, AnInvitersNameReachesTheBoxWithoutItsMarkup) {
  // Both the colour tag and the link tag are cut out of the name, which leaves "Ann" between the
  // fixed words of the question.
  Store().OnTeamInvitation(*Invitation("#COLORFF0000#Ann#UILINK<WND:x,STR:y>#"));
  ASSERT_TRUE(RequestMsgList::GetInstance()->ShowNext(CTeamDataMgr::kRequestKey));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"玩家 Ann 请求与你组队, 是否同意?"});
  ClickCancel(TopBox());
  RequestMsgList::GetInstance()->ClearAll();
}

TEST_F(TeamInvitations, ShowingRemovesTheInvitersWaitingEntriesAndEveryCopyIsFreedOnce) {
  // Without a record there is nothing to ask, so the call reports false and opens no box.
  EXPECT_FALSE(CTeamDataMgr::ShowTeamInvitation(nullptr));
  EXPECT_TRUE(OpenBoxes().empty());

  Store().OnTeamInvitation(*Invitation("Ann"));
  Store().OnTeamInvitation(*Invitation("Bo"));
  auto shown = Invitation("Ann");
  // This call goes past the list, so Ann's waiting entry isn't popped by it. The store has to
  // remove it by name, or she would be asked about twice.
  ASSERT_TRUE(CTeamDataMgr::ShowTeamInvitation(shown.get()));
  EXPECT_EQ(RequestMsgList::GetInstance()->CountByName(CTeamDataMgr::kRequestKey, "Ann"), 0u);
  // The box holds its own copy: the caller's record may go at once.
  shown.reset();
  // Closed without an answer: nothing is sent, the copy is freed (the
  // address sanitizer reports a leak or a second free).
  TopBox()->CloseM();
  EXPECT_TRUE(Sent().empty());
  // With Ann's entry gone, Bo is next in line, and his answer is the only one sent.
  ASSERT_TRUE(RequestMsgList::GetInstance()->ShowNext(CTeamDataMgr::kRequestKey));
  ClickOk(TopBox());
  EXPECT_EQ(Sent(), std::vector<std::string>{"2:7 f1=\"Bo\" f2=1"});
  // Cy's invitation is never shown, which covers the last way out: the list itself frees the
  // record.
  Store().OnTeamInvitation(*Invitation("Cy"));
  RequestMsgList::GetInstance()->ClearAll();
  EXPECT_EQ(Pending(), 0u);
}

} // namespace
} // namespace teamtrade
