// The game server's mall, quest, trading-house and NPC shop messages
// through the seams, and the answers that go back over a real loopback
// gate (the NPC shop's second ask, the server input box's answer).
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Game/GameToServer/CClientGSImpl.h"
#include "Game/GameToServer/SessionFixture.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Game/Seams/StateSeam.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "HandlerFixture.h"
#include "HandlerTables.h"

namespace {

using Lines = std::vector<std::string>;

// The quest data's answers: the acceptable quests it was given and a
// pending automatic move.
class QuestState : public StateForm {
public:
  // Filled by the handler's own add calls, not by the tests, so the answer to whether a quest is
  // acceptable depends on the handler storing the new list before it looks at the pending move.
  std::set<uint16_t> acceptable;
  bool pending = false;
  int32_t pendingKind = 0;
  uint16_t pendingQuest = 0;
  void QuestData_ClearAcceptableQuests() override {
    StateForm::QuestData_ClearAcceptableQuests();
    acceptable.clear();
  }
  void QuestData_AddAcceptableQuest(uint16_t questId) override {
    StateForm::QuestData_AddAcceptableQuest(questId);
    acceptable.insert(questId);
  }
  bool QuestData_IsQuestAcceptable(uint16_t questId) override { return acceptable.count(questId) != 0; }
  bool QuestData_GetNextAutoMoveData(int32_t& kind, uint16_t& questId, std::string& link) override {
    kind = pendingKind;
    questId = pendingQuest;
    link = "<path>";
    return pending;
  }
  void QuestData_ClearNextAutoMoveData() override {
    StateForm::QuestData_ClearNextAutoMoveData();
    pending = false;
  }
};

// Quest 9 asks for its finishing dialogue.
class QuestDefinitions : public RoleWindowForm {
public:
  // Gives a non-null pointer for a found definition. There is no QuestDefinition behind it, just
  // an int, so it may be passed on and compared with null but not read through.
  const QuestDefinition* QuestDefinitionTable_GetFinishDialogQuest(uint16_t questId) override {
    return questId == HandlerTables::kGivenQuest ? reinterpret_cast<const QuestDefinition*>(&token_) : nullptr;
  }

private:
  int token_ = 0;
};

class ShopQuestHandlerTest : public HandlerTest {
protected:
  void SetUp() override {
    HandlerTest::SetUp();
    Seams::InstallState(&state);
    Seams::InstallRoleWindows(&definitions);
    LuaScriptManager::ResetForTest();
    LuaScriptManager::GetInstance()->Init();
    // Lua events go into the same list as the seam calls, so an expectation also fixes their order
    // among them. Values are numbered from 1: event 9 with the one value 9 becomes "lua-event 9
    // [1]=9".
    SetLuaEventObserver([this](int event, const LuaEventValue* values, int count) {
      std::string line = "lua-event " + std::to_string(event);
      for (int i = 0; i < count; ++i)
        line += " [" + std::to_string(i + 1) + "]=" + std::to_string(values[i].bits());
      calls.push_back(line);
    });
  }
  // The observer captures this fixture and the seams hold pointers to its members, so they are
  // taken back before the base is torn down and the fixture is destroyed.
  void TearDown() override {
    SetLuaEventObserver(nullptr);
    LuaScriptManager::ResetForTest();
    Seams::InstallRoleWindows(nullptr);
    Seams::InstallState(nullptr);
    HandlerTest::TearDown();
  }
  static WireBytes MallGoods(int count) {
    WireBytes w;
    for (int i = 0; i < count; ++i)
      w.u32(i).u16(1).u8(0).u16(2).u8(0).u32(3).u32(4);
    return w;
  }

  HandlerTables tables;
  QuestState state;
  QuestDefinitions definitions;
};

TEST_F(ShopQuestHandlerTest, TheMallTakesItsGoodsOnlyWhileOpen) {
  const WireBytes nine = WireBytes().header(3, 161).u8(4).u8(9).append(MallGoods(9));
  EXPECT_EQ(CallsOf(nine), Lines{});
  windows.GUIFormManager_ShowGameMall();
  struct Case {
    WireBytes payload;
    Lines expected;
  };
  // The last number of SetGoods is 1 for eight goods and 2 for nine, the step from one page to the
  // next. The count of 250 comes with all its rows and 255 with three, yet neither reaches the
  // window. The two details without a call have the item's number in the first field and 6 or 0 in
  // the second, so a lookup by the first would show them.
  const Case cases[] = {
      {nine, {"call GameMall::SetGoods obj 4 obj 9 2"}},
      {WireBytes().header(3, 161).u8(4).u8(8).append(MallGoods(8)), {"call GameMall::SetGoods obj 4 obj 8 1"}},
      // 250 goods and more are refused, whatever came.
      {WireBytes().header(3, 161).u8(4).u8(250).append(MallGoods(250)), {}},
      {WireBytes().header(3, 161).u8(4).u8(255).append(MallGoods(3)), {}},
      // The detail names its item in the second field: the first is the
      // goods id, which may happen to be an item's.
      {WireBytes().header(3, 163).u32(70000).u16(HandlerTables::kItem).u16(0).str("详情"),
       {"call GameMall::ShowDetailText obj \"" + Utf8("详情") + "\""}},
      {WireBytes().header(3, 163).u32(HandlerTables::kItem).u16(6).u16(0).str("x"), {}},
      {WireBytes().header(3, 163).u32(HandlerTables::kItem).u16(0).u16(0).str("x"), {}},
      {WireBytes().header(3, 165).u8(5).append(MallGoods(5)), {"call GameMall::SetHotGoods obj obj 3"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CallsOf(c.payload), c.expected);
}

TEST_F(ShopQuestHandlerTest, QuestMessagesKeepTheQuestDataAndRaiseTheirEvents) {
  WireBytes accept = WireBytes().header(3, 169).u16(9).str("q").u8(0);
  for (int i = 0; i < 7; ++i)
    accept.u16(0);
  // The builder's methods append in place, so the common part is copied before the ending is
  // added; otherwise both endings would land in accept. The byte after the seven zeros is 1 here
  // and 0 in accept, and that one difference adds the trace window's rebuild.
  const WireBytes traced = WireBytes(accept).u8(1).u32(0).str("").str("");
  accept.u8(0).u32(0).str("").str("");
  struct Case {
    WireBytes payload;
    Lines expected;
  };
  // An event carries the quest's number as its first value and comes last, so a script that reacts
  // finds the quest data already changed. The message 3:171 raises none. 3:175 removes both the
  // record and the trace, 3:177 the record alone.
  const Case cases[] = {
      {accept, {"call QuestData::AddQuestRecord obj", "call QuestData::AddQuestTrace obj", "lua-event 9 [1]=9"}},
      {traced,
       {"call QuestData::AddQuestRecord obj", "call QuestData::AddQuestTrace obj", "call QuestTrace::Rebuild",
        "lua-event 9 [1]=9"}},
      {WireBytes().header(3, 171).u16(9).u32(2).u32(3).u32(4),
       {"call QuestData::UpdataQuestTrace obj", "call QuestTrace::Rebuild"}},
      {WireBytes().header(3, 174).u16(9),
       {"call QuestData::AddReadyQuest 9", "call QuestTrace::Rebuild", "lua-event 11 [1]=9"}},
      {WireBytes().header(3, 175).u16(9),
       {"call QuestData::RemoveQuestRecord 9", "call QuestData::RemoveQuestTrace 9", "call QuestTrace::Rebuild",
        "lua-event 10 [1]=9"}},
      {WireBytes().header(3, 177).u16(9),
       {"call QuestData::RemoveQuestRecord 9", "call QuestTrace::Rebuild", "lua-event 12 [1]=9"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CallsOf(c.payload), c.expected);
}

TEST_F(ShopQuestHandlerTest, AcceptableQuestsMarkTheirNpcAndResumeOrDropThePendingMove) {
  const WireBytes nine = WireBytes().header(3, 179).u16(2).u16(9).u16(12);
  const WireBytes twelve = WireBytes().header(3, 179).u16(1).u16(12);
  const Lines list = {"call QuestData::ClearAcceptableQuests", "call QuestData::AddAcceptableQuest 9",
                      "call QuestData::AddAcceptableQuest 12"};
  EXPECT_EQ(CallsOf(nine), list);
  EXPECT_EQ(GameSence::Instance()->GetNpcQuestState(HandlerTables::kGiverNpc), 2);

  // A path move of a quest still acceptable walks its link.
  state.pending = true;
  state.pendingKind = 0;
  state.pendingQuest = 9;
  Lines walk = list;
  walk.push_back("call HyperLinkHelper::RunPathLink \"<path>\"");
  // Walking the link does not clear the move: no clear line is expected, so pending stays true and
  // the next message, which lists 12 alone, finds the move of quest 9 still waiting.
  EXPECT_EQ(CallsOf(nine), walk);

  // The quest is gone from the list: the move is dropped.
  EXPECT_EQ(CallsOf(twelve), (Lines{"call QuestData::ClearAcceptableQuests", "call QuestData::AddAcceptableQuest 12",
                                    "call QuestData::ClearNextAutoMoveData"}));
  EXPECT_FALSE(state.pending);

  // A dialogue move opens the quest dialogue, filled for finishing.
  state.pending = true;
  state.pendingKind = 1;
  windows.GUIFormManager_ShowNpcTalk();
  Lines talk = list;
  // Unlike the path move, the dialogue move is cleared, and before the dialogue opens. The final 1
  // rests on QuestDefinitions returning a pointer for quest 9.
  talk.insert(talk.end(), {"call NpcTalk::RefreshQuestEntries obj", "call QuestData::ClearNextAutoMoveData",
                           "call GUIFormManager::ShowTaskOperationDlg", "call TaskOperationDlg::SetQuest obj obj 1"});
  EXPECT_EQ(CallsOf(nine), talk);
}

TEST_F(ShopQuestHandlerTest, TheTradingHouseTakesItsPagesWhileOpen) {
  const WireBytes pages[] = {WireBytes().header(3, 183).u16(0).u16(0).u32(0).u32(0).u32(0),
                             WireBytes().header(3, 185).u16(0).u16(0).u32(0).u32(0).u32(0),
                             WireBytes().header(3, 190).u32(0)};
  // Each of the three is tried with the window closed first, so a missing check in one handler
  // shows by itself.
  for (const WireBytes& p : pages)
    EXPECT_EQ(CallsOf(p), Lines{});
  windows.GUIFormManager_ShowDealerWnd();
  EXPECT_EQ(CallsOf(pages[0]), Lines{"call DealerWnd::ShowSellPage obj obj"});
  EXPECT_EQ(CallsOf(pages[1]), Lines{"call DealerWnd::ShowBuyPage obj obj"});
  EXPECT_EQ(CallsOf(pages[2]), Lines{"call DealerWnd::SetMyOrders obj obj"});
}

// The NPC shop of shop 0 (the logging form's answer) on page 0.
TEST_F(ShopQuestHandlerTest, TheNpcShopFillsOnlyItsPagesSlots) {
  const auto goods = [](uint16_t shop, uint8_t total, uint8_t first, int count) {
    WireBytes w = WireBytes().header(3, 214).u16(shop).u8(total).u8(first).u8(count);
    for (int i = 0; i < count; ++i) {
      const uint16_t templateId = i == 1 ? 6 : HandlerTables::kItem; // 6 is no item
      w.u64(i)
          .u16(templateId)
          .str("g")
          .u64(0)
          .u16(0)
          .u16(1)
          .u32(0)
          .u32(0)
          .u16(0)
          .u8(0)
          .u32(0)
          .u8(0)
          .u16(0)
          .u32(100 + i);
    }
    return w;
  };
  EXPECT_EQ(CallsOf(goods(0, 20, 0, 20)), Lines{});
  windows.GUIFormManager_ShowNpcShop();
  EXPECT_EQ(CallsOf(goods(1, 20, 0, 20)), Lines{});
  EXPECT_EQ(CallsOf(goods(0, 20, 8, 8)), Lines{}); // another page
  Lines expected = {"call NpcShop::ClearGoodsSlots obj"};
  // Twenty rows are sent but a page has eight slots, so rows 8 to 19 fill nothing. Row 1 is passed
  // over without moving the later ones up: row 2 still goes to slot 2, and slot 1 stays as the
  // clearing left it.
  for (int i = 0; i < 8; ++i)
    if (i != 1)
      expected.push_back("call NpcShop::SetGoodsSlot obj " + std::to_string(i) + " obj " + std::to_string(100 + i) +
                         " " + std::to_string(110000 + i));
  // Twenty goods at eight a page make three pages, the last number of SetGoods.
  expected.insert(expected.end(), {"call NpcShop::SetGoods obj obj 8 20 0 3", "call NpcShop::ShowPage obj 0"});
  EXPECT_EQ(CallsOf(goods(0, 20, 0, 20)), expected);

  // Buy-back counts: slots 0 to 95 of the shop shown.
  EXPECT_EQ(CallsOf(WireBytes().header(3, 241).u16(0).u16(95).u16(3)),
            (Lines{"call NpcShop::SetBuyBackCount obj 95 3", "call NpcShop::ShowPage obj 0"}));
  EXPECT_EQ(CallsOf(WireBytes().header(3, 241).u16(0).u16(96).u16(3)), Lines{});
  EXPECT_EQ(CallsOf(WireBytes().header(3, 241).u16(4).u16(1).u16(3)), Lines{});
}

// The answers that go back to the game server.
class ShopQuestSessionTest : public SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    game = std::make_unique<ProtocolRouter>(ProtocolRouter::GameHandlers());
    net->SetRouterForTest(game.get());
  }
  // The session still points at game here. It gets the base's router back first, so the base tears
  // down what it set up and no pointer to game is left when the fixture frees it.
  void TearDown() override {
    net->SetRouterForTest(router.get());
    SessionTest::TearDown();
  }
  std::unique_ptr<ProtocolRouter> game;
};

TEST_F(ShopQuestSessionTest, TheShopAsksAgainAndTheInputBoxAnswersWithACutText) {
  auto& gate = StartGate(Gate());
  ASSERT_TRUE(ConnectTo(gate));
  screens.GUIFormManager_ShowNpcShop();
  // Nine goods in total but none in this answer: the client has to ask for them. The 12 bytes of
  // the request are the 4-byte frame head, module and id, then the shop and two single bytes.
  const WireBytes empty = WireBytes().header(3, 214).u16(0).u8(9).u8(0).u8(0);
  game->Dispatch(empty.bytes().data(), static_cast<int>(empty.size()));
  EXPECT_TRUE(gate.WaitForLine("recv 3:213 12", 10000));
  const std::vector<uint8_t> ask = FramesOf(gate, 3, 213).back();
  // After the frame's head: module, id, shop 0, first index 0, count 8.
  EXPECT_EQ(std::vector<uint8_t>(ask.begin() + 4, ask.end()), (std::vector<uint8_t>{3, 0, 213, 0, 0, 0, 0, 8}));

  // 254 bytes, then a two-byte character across the field's end.
  const std::string text = std::string(254, 'a') + "\xB0\xA1" + "b";
  EXPECT_TRUE(CClientGSImpl::AnswerServerInputBox(77, text));
  // An empty answer is refused on the client: the call returns false and a box explains it.
  // Nothing is sent, which the frame count at the end confirms.
  EXPECT_FALSE(CClientGSImpl::AnswerServerInputBox(78, ""));
  EXPECT_EQ(screens.boxes.back().text, "输入字符不能为空");
  EXPECT_TRUE(RunUntil([&] { return !FramesOf(gate, 3, 197).empty(); }));
  const std::vector<uint8_t> frame = FramesOf(gate, 3, 197).back();
  // The 14 bytes are the 4-byte head, 4 of module and id, 4 of the number 77 and 2 of the text's
  // length. The test stops if they are missing, because the lines below index into them.
  ASSERT_GE(frame.size(), 14u);
  EXPECT_EQ(frame[8], 77);
  const size_t length = frame[12] | frame[13] << 8;
  EXPECT_EQ(std::string(frame.begin() + 14, frame.begin() + 14 + std::min(length, frame.size() - 14)),
            std::string(254, 'a'));
  EXPECT_EQ(FramesOf(gate, 3, 197).size(), 1u);
}

} // namespace
