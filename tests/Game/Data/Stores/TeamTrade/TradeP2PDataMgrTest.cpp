// The trade store: asking a player with its refusals, the requests other
// players send waiting in the request list, the answer box and its checks,
// and the trade window's notices, locks and confirmations.
#include "TeamTradeFixture.h"

namespace teamtrade {
namespace {

// Plays the server's side of a trade by building each notice and handing it straight to the store,
// with no socket in between. What the store does then shows in the base fixture's records:
// trade.calls for the window, Sent() for frames, seam.messages for numbered messages and the open
// boxes for questions. Lock and Confirm take the id of the side they speak for, so a test can
// speak as the local player, the partner or a stranger.
class TradeP2PDataMgr : public TeamTradeTest {
protected:
  static CTradeP2PDataMgr& Store() { return *CTradeP2PDataMgr::GetInstance(); }
  static CClientGS::TradeP2PRequestNtf Request(uint64_t id, const std::string& name) {
    CClientGS::TradeP2PRequestNtf r{};
    r.requesterId = id;
    CopyTextField(r.requesterName, sizeof r.requesterName, name);
    return r;
  }
  // Counts only what waits under the trade key; a request leaves this count once its box is shown.
  static size_t Pending() { return RequestMsgList::GetInstance()->Count(CTradeP2PDataMgr::kRequestKey); }
  // A trade window opened by the server between the local player (side B)
  // and the partner (side A).
  void Open(uint64_t partner, const std::string& name) {
    CClientGS::TradeP2POpenNtf open{};
    open.playerId1 = partner;
    open.playerId2 = kSelfId;
    CopyTextField(open.name1, sizeof open.name1, name);
    CopyTextField(open.name2, sizeof open.name2, "Me");
    Store().OnTradeOpen(open);
  }
  bool WindowOpen() { return seam.GUIFormManager_GetItemExchange() != nullptr; }
  void Lock(uint64_t id, uint8_t locked) {
    CClientGS::TradeP2PLockNtf r{};
    r.playerId = id;
    r.lockState = locked;
    Store().OnTradeLock(r);
  }
  // The state is fixed at 1, so these tests take a confirmation back through Lock(id, 0), not
  // through a second confirmation.
  void Confirm(uint64_t id) {
    CClientGS::TradeP2PConfirmeNtf r{};
    r.playerId = id;
    r.state = 1;
    Store().OnTradeConfirm(r);
  }
};

TEST_F(TradeP2PDataMgr, ARequestIsRefusedHereWhenThePlayerCannotTrade) {
  // The local player stands on 50, 50, so these are 5, 10 and 11 cells away and the limit of ten
  // is met from both sides. Ed is dead but near, which leaves his death as the one reason to
  // refuse him.
  Player(2, "Bo", 55, 50);
  Player(3, "Cy", 60, 50);
  Player(4, "Di", 61, 50);
  Player(5, "Ed", 52, 52, true);
  struct Case {
    const char* what;
    uint64_t target;
    std::vector<int32_t> messages;
    std::vector<std::string> sent;
    std::vector<std::string> boxes;
  };
  // A refusal either stays silent or shows one numbered message, and neither sends a frame nor
  // opens a box. The NPC's id carries Bo's 2 in its low bits: if the high bit were lost, the
  // request would go out to Bo, who is near enough to trade.
  const Case cases[] = {
      {"an NPC's id", (uint64_t(1) << 60) | 2, {}, {}, {}},
      {"id 0", 0, {}, {}, {}},
      {"oneself", kSelfId, {}, {}, {}},
      {"not in the scene", 9, {100144}, {}, {}},
      {"dead", 5, {100145}, {}, {}},
      {"eleven cells away", 4, {100072}, {}, {}},
      {"ten cells away", 3, {}, {"3:89 f1=3"}, {"交易请求已发出,请等待对方回应!"}},
      {"near", 2, {}, {"3:89 f1=2"}, {"交易请求已发出,请等待对方回应!"}},
  };
  for (const Case& c : cases) {
    Clear();
    Store().RequestTrade(c.target);
    EXPECT_EQ(seam.messages, c.messages) << c.what;
    EXPECT_EQ(Sent(), c.sent) << c.what;
    EXPECT_EQ(BoxTexts(), c.boxes) << c.what;
    // Clear() empties the records but leaves boxes open, so a box kept here would turn up in the
    // next case's BoxTexts().
    for (::MessageBoxCL* box : OpenBoxes())
      box->CloseM();
  }
}

TEST_F(TradeP2PDataMgr, WhileTradingARequestOnlySaysSo) {
  // Both stand within ten cells, so the running trade is what stops the requests. The partner and
  // a third player get different texts.
  Player(2, "Bo", 55, 50);
  Player(3, "Cy", 56, 50);
  Open(2, "Bo");
  Clear();
  Store().RequestTrade(2);
  Store().RequestTrade(3);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"交易正在进行中!", "您正在交易中!"}));
  EXPECT_TRUE(Sent().empty());
}

// Three requesters may wait. Bo's second request adds nothing, Cy and Di fill the list, and Ed's
// pushes out Bo, who is answered with f2=0, a refusal. Nobody is placed in the scene, so queueing
// does not depend on the requester being there.
TEST_F(TradeP2PDataMgr, RequestsWaitOncePerRequesterAndAFourthRefusesTheOldest) {
  Store().OnTradeRequest(Request(2, "Bo"));
  Store().OnTradeRequest(Request(2, "Bo"));
  EXPECT_EQ(Pending(), 1u);
  Store().OnTradeRequest(Request(3, "Cy"));
  Store().OnTradeRequest(Request(4, "Di"));
  EXPECT_TRUE(Sent().empty());
  // The top bit is set so that an id printed as signed would come out negative and miss the name
  // looked up below.
  Store().OnTradeRequest(Request(uint64_t(1) << 63, "Ed"));
  EXPECT_EQ(Sent(), std::vector<std::string>{"3:91 f1=2 f2=0"});
  EXPECT_EQ(Pending(), 3u);
  // Named by the requester's id in decimal, unsigned.
  EXPECT_EQ(RequestMsgList::GetInstance()->CountByName(CTradeP2PDataMgr::kRequestKey, "9223372036854775808"), 1u);
}

TEST_F(TradeP2PDataMgr, TheAnswerBoxChecksTheRequesterAgainOnAccepting) {
  Player(2, "Bo", 55, 50);
  Player(4, "Di", 61, 50);
  struct Case {
    const char* what;
    uint64_t requester;
    bool ok;
    std::vector<int32_t> messages;
    std::vector<std::string> lines;
    std::vector<std::string> sent;
  };
  // Di's acceptance is turned into a refusal: message 100072, the refusal line and f2=0. His
  // request carries the name Bo, so the line shows that the name comes from the request, not from
  // the scene. Id 0 has no player in the scene, yet accepting it sends f2=1.
  const Case cases[] = {
      {"accepting a near requester", 2, true, {}, {}, {"3:91 f1=2 f2=1"}},
      {"refusing", 2, false, {}, {"你拒绝了 Bo 的交易请求!"}, {"3:91 f1=2 f2=0"}},
      {"accepting one 11 cells away", 4, true, {100072}, {"你拒绝了 Bo 的交易请求!"}, {"3:91 f1=4 f2=0"}},
      {"accepting requester 0 unchecked", 0, true, {}, {}, {"3:91 f1=0 f2=1"}},
      {"refusing requester 0", 0, false, {}, {"你拒绝了 Bo 的交易请求!"}, {"3:91 f1=0 f2=0"}},
  };
  for (const Case& c : cases) {
    Store().OnTradeRequest(Request(c.requester, "Bo"));
    // Clear() leaves the request list alone, so the request still waits and the records hold just
    // what showing and answering it cause.
    Clear();
    ASSERT_TRUE(RequestMsgList::GetInstance()->ShowNext(CTradeP2PDataMgr::kRequestKey)) << c.what;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"玩家 Bo 请求与你交易, 是否同意?"}) << c.what;
    c.ok ? ClickOk(TopBox()) : ClickCancel(TopBox());
    EXPECT_EQ(seam.messages, c.messages) << c.what;
    EXPECT_EQ(seam.lines, c.lines) << c.what;
    EXPECT_EQ(Sent(), c.sent) << c.what;
    EXPECT_TRUE(OpenBoxes().empty()) << c.what;
  }
  EXPECT_FALSE(CTradeP2PDataMgr::ShowTradeRequest(nullptr));
  // Showing takes the requester's waiting entries out; the box's copy is
  // freed when it closes unanswered.
  Store().OnTradeRequest(Request(2, "Bo"));
  // A separate record with the same requester id: the waiting entry is removed by matching the
  // requester, not because it is the record being shown.
  auto shown = Request(2, "Bo");
  ASSERT_TRUE(CTradeP2PDataMgr::ShowTradeRequest(&shown));
  EXPECT_EQ(Pending(), 0u);
  Clear();
  // Closing without a button is no answer, so neither an acceptance nor a refusal goes out.
  TopBox()->CloseM();
  EXPECT_TRUE(Sent().empty());
}

// The box reads its text's markup: a requester's name brings none.
TEST_F(TradeP2PDataMgr, ARequestersNameReachesTheBoxWithoutItsMarkup) {
  // A colour tag stands before the name and a link tag after it; both must drop out and leave
  // plain Bo in the question.
  Store().OnTradeRequest(Request(2, "#COLORFF0000#Bo#UILINK<WND:x,STR:y>#"));
  Clear();
  ASSERT_TRUE(RequestMsgList::GetInstance()->ShowNext(CTradeP2PDataMgr::kRequestKey));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"玩家 Bo 请求与你交易, 是否同意?"});
  ClickCancel(TopBox());
}

TEST_F(TradeP2PDataMgr, NoticesWithoutATradeWindowCancelTheTrade) {
  // The first two notices are all zeros, so the cancel cannot depend on their contents. It is the
  // frame 3:101, which has no fields, and it goes out once per notice.
  const std::function<void()> notices[] = {
      [] { Store().OnTradeArrange(CClientGS::TradeP2PArrangeNtf{}); },
      [] { Store().OnTradeGold(CClientGS::TradeP2PGoldNtf{}); },
      [this] { Lock(2, 1); },
      [this] { Confirm(2); },
  };
  for (const auto& notice : notices) {
    Clear();
    notice();
    EXPECT_EQ(Sent(), std::vector<std::string>{"3:101"});
    EXPECT_FALSE(WindowOpen());
    EXPECT_TRUE(trade.calls.empty());
  }
}

TEST_F(TradeP2PDataMgr, TheWindowFollowsTheLocksAndConfirmations) {
  Open(2, "Bo");
  ASSERT_TRUE(WindowOpen());
  EXPECT_EQ(seam.closed, (std::vector<std::string>{"NpcTalk", "NpcShop"}));
  EXPECT_EQ(trade.calls, std::vector<std::string>{"SetPartner 2 Bo"});
  Clear();
  CClientGS::TradeP2PGoldNtf gold{};
  gold.playerId = 2;
  gold.gold = 5000;
  Store().OnTradeGold(gold);
  Store().OnTradeArrange(CClientGS::TradeP2PArrangeNtf{});
  // Each lock notice sets its side's mark, then works out the exchange button again from both
  // locks: 0 while just the local player has locked, 1 once the partner has too.
  Lock(kSelfId, 1);
  Lock(2, 1);
  EXPECT_EQ(trade.calls, (std::vector<std::string>{"SetMoney 2 5000", "OnArrange", "SetLockMark 1 1",
                                                   "EnableExchange 0", "SetLockMark 2 1", "EnableExchange 1"}));
  Confirm(kSelfId);
  Confirm(2);
  EXPECT_TRUE(Store().SelfConfirmed() && Store().PartnerConfirmed());
  // The partner unlocks: its confirmation is taken back.
  Lock(2, 0);
  EXPECT_FALSE(Store().PartnerConfirmed());
  EXPECT_EQ(trade.calls.back(), "EnableExchange 0");
  Clear();
  // The partner's confirmation is gone, so this close counts as a trade broken off: message 100064
  // and no script event. The close came from the server, so nothing is sent back.
  Store().OnTradeClose();
  EXPECT_EQ(seam.messages, std::vector<int32_t>{100064});
  EXPECT_EQ(Events(), "");
  EXPECT_FALSE(WindowOpen());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(TradeP2PDataMgr, ANewTradeStartsClearAndBothConfirmedCompleteIt) {
  // The last trade's marks go when the next opens (here into the window
  // still open).
  Open(2, "Bo");
  // Leaves three of the four marks set, so that a mark carried over into the trade with Cy would
  // show.
  Lock(kSelfId, 1);
  Lock(2, 1);
  Confirm(kSelfId);
  Open(3, "Cy");
  ASSERT_TRUE(WindowOpen());
  EXPECT_FALSE(Store().SelfConfirmed() || Store().PartnerConfirmed() || Store().SelfLocked() ||
               Store().PartnerLocked());
  Lock(kSelfId, 1);
  Lock(3, 1);
  Confirm(kSelfId);
  Confirm(3);
  // Empties the scripts' event list too, so the 26 below can come only from the close. With both
  // sides confirmed, the close raises that event in place of message 100064.
  Clear();
  Store().OnTradeClose();
  EXPECT_EQ(Events(), "26");
  EXPECT_TRUE(seam.messages.empty());
  EXPECT_FALSE(WindowOpen());
}

// A lock or confirmation of a third id (a stray or forged notice) is not
// the partner's: dropped, it neither marks the window nor completes the
// trade.
TEST_F(TradeP2PDataMgr, NoticesOfAnIdThatIsNeitherSideAreDropped) {
  Open(2, "Bo");
  // With the local side locked and confirmed, the partner's marks are all that is missing. If id 7
  // passed for the partner, the close would raise event 26 instead of showing 100064.
  Lock(kSelfId, 1);
  Confirm(kSelfId);
  Clear();
  Lock(7, 1);
  Confirm(7);
  EXPECT_TRUE(trade.calls.empty());
  EXPECT_FALSE(Store().PartnerLocked() || Store().PartnerConfirmed());
  Store().OnTradeClose();
  EXPECT_EQ(Events(), "");
  EXPECT_EQ(seam.messages, std::vector<int32_t>{100064});
}

TEST_F(TradeP2PDataMgr, AThirdPlayersLockOrConfirmationIsNoPartOfTheTrade) {
  Open(2, "Bo");
  // With this lock in place, one more counted lock would enable the exchange, so a stranger's lock
  // taken for the partner's would show at once in trade.calls.
  Lock(kSelfId, 1);
  Clear();
  Lock(7, 1);
  Confirm(7);
  EXPECT_TRUE(trade.calls.empty());
  EXPECT_FALSE(Store().PartnerLocked() || Store().PartnerConfirmed());
  // The partner's own lock still counts, and enables the exchange.
  Lock(2, 1);
  EXPECT_EQ(trade.calls, (std::vector<std::string>{"SetLockMark 2 1", "EnableExchange 1"}));
}

TEST_F(TradeP2PDataMgr, ThePartnerIsTheSideThatIsNotTheLocalPlayer) {
  // Built by hand because Open() puts the local player second. Here the partner is second, so the
  // id and the name must both be taken from that side: 6 and Fay.
  CClientGS::TradeP2POpenNtf open{};
  open.playerId1 = kSelfId;
  open.playerId2 = 6;
  CopyTextField(open.name1, sizeof open.name1, "Me");
  CopyTextField(open.name2, sizeof open.name2, "Fay");
  Store().OnTradeOpen(open);
  EXPECT_EQ(trade.calls, std::vector<std::string>{"SetPartner 6 Fay"});
  EXPECT_EQ(Store().PartnerId(), 6u);
}

} // namespace
} // namespace teamtrade
