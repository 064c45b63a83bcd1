/*
 * Checks the quest trace panel, from the message that adds a traced quest to the text, links and
 * folding the player sees. Trace stores a quest in QuestData and Panel makes a new TaskWindow,
 * which builds its text from the traces held at that moment and from the quest definitions.
 * Definitions therefore have to be set before the panel is made, and a panel that is already open
 * shows later changes only after UpdataQuestTrace. Links are marked with Press and then run
 * through the button-down handler, whose effects show in the quest book, the noted clicks and the
 * Lua events.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/Data/WndPosMgr.h"
#include "Game/GUI/Quest/QuestDlg.h"
#include "data/Table/RoleRecords.h"
#include "tests/Game/GUI/Quest/NpcTalk/NpcTalkFixture.h"

namespace npctalk {
namespace {

using questwnd::kBoars;
using questwnd::kWolves;

class QuestTrace : public NpcTalkTest {
protected:
  void TearDown() override {
    // The panel was made by the test and not by the form manager, so its reference is given back
    // here, before the base fixture takes the rest down.
    if (panel != nullptr)
      panel->Release();
    NpcTalkTest::TearDown();
  }
  // The quest traced with `hunted` of each of its huntings.
  static void Trace(uint16_t quest, const char* name, std::vector<std::pair<uint16_t, uint16_t>> huntings) {
    auto message = std::make_unique<CClientGS::QuestAddNtf>();
    message->questId = quest;
    std::snprintf(message->questName, sizeof message->questName, "%s", name);
    message->block2Count = uint16_t(huntings.size());
    // The two numbers after the 5 are the count reached and the count needed, so {3, 10} is shown
    // as (3/10). Callers have to keep the list within the size of block2Entries.
    for (size_t i = 0; i < huntings.size(); ++i)
      message->block2Entries[i] = {5, huntings[i].first, huntings[i].second};
    QuestData::GetInstance()->AddQuestTrace(*message);
  }
  // Replaces the test's panel. The one before is released first, so a pointer from an earlier call
  // must not be used after this.
  TaskWindow* Panel() {
    if (panel != nullptr)
      panel->Release();
    panel = new TaskWindow("TaskWindow", RDGetDeskTop());
    return panel;
  }
  TaskWindow* panel = nullptr;
};

// A goal text with a count token, an NPC link and a token whose index has no hunting. MOVE:1 in
// the link is what adds the teleport link after it.
const char* const kTracker =
    "Kill #MONSTER0# wolves, see #NPCLINK<STR:Elder,MAP:town,POSX:8,POSY:11,MOVE:1,"
    "NPCKEYNAME:elder>#.#MONSTER2#";

TEST_F(QuestTrace, CountsReadyMarkAndTeleportLinks) {
  Def(kWolves).progressingText = kTracker;
  Def(kWolves).accomplishingText = "Back to #NPCLINK<STR:Elder,MAP:town,POSX:8,POSY:11,MOVE:1,NPCKEYNAME:elder>#";
  Trace(kWolves, "Wolf hunt", {{3, 10}, {0, 1}});
  TaskWindow* trace = Panel();
  std::string text = AllText(trace->GetTextView());
  EXPECT_NE(text.find("Wolf hunt"), std::string::npos) << text;
  EXPECT_NE(text.find("(3/10)"), std::string::npos) << text;
  // MONSTER 2 with two entries prints nothing; MONSTER 1 is not asked.
  EXPECT_EQ(text.find("(0/1)"), std::string::npos) << text;
  EXPECT_EQ(text.find("(完成)"), std::string::npos) << text;
  // Keeps three outcomes apart: "none" when there is no teleport link or it carries no data, an
  // empty string when the data lacks INDEX, and otherwise the index itself.
  const auto transferIndex = [trace]() -> std::string {
    const RDWnd2DRichEditCL::RenderItem* link = Press(trace->GetTextView(), "传送");
    if (link == nullptr || !link->data)
      return "none";
    return link->data->data.count("INDEX") ? link->data->data.at("INDEX") : "";
  };
  EXPECT_EQ(transferIndex(), "1");

  // Marking the quest ready switches the goal from progressingText to accomplishingText, which
  // also moves the teleport index from 1 to 2.
  QuestData::GetInstance()->AddReadyQuest(kWolves);
  Seams::RoleWindows().QuestTrace_Rebuild(); // no display here: nothing
  // The panel is updated by hand because the rebuild above does not reach it.
  trace->UpdataQuestTrace(QuestData::GetInstance()->GetQuestTraceList());
  text = AllText(trace->GetTextView());
  EXPECT_NE(text.find("Wolf hunt(完成)"), std::string::npos) << text;
  EXPECT_NE(text.find("Back to"), std::string::npos) << text;
  EXPECT_EQ(transferIndex(), "2");

  // Without MOVE there is no teleport link; an untraceable definition is
  // skipped.
  Def(kWolves).accomplishingText = "#NPCLINK<STR:Elder,MAP:town,POSX:8,POSY:11>#";
  Trace(999, "Nobody", {});
  trace->UpdataQuestTrace(QuestData::GetInstance()->GetQuestTraceList());
  EXPECT_EQ(transferIndex(), "none");
  EXPECT_EQ(AllText(trace->GetTextView()).find("Nobody"), std::string::npos);
}

TEST_F(QuestTrace, GoalTextsTokenByToken) {
  QuestTraceRecord entry;
  entry.questId = kWolves;
  // Three huntings with different counts, so the output tells which entry a token took: MONSTER2
  // must give the last one, 3/6, and MONSTER3 is already past the end.
  entry.huntings = {{5, 1, 4}, {5, 2, 5}, {5, 3, 6}};
  entry.groupHuntings = {{5, 7, 8}};
  // The counts are the last two numbers, 9 of 12; the first two do not appear in the text.
  entry.huntLevels = {{1, 2, 9, 12}};
  struct Case {
    const char* tracker;
    std::string goal;
  };
  const std::string green = "#COLORCOLOR_GREENG#";
  // Each goal starts with two blanks, and a count is closed by the colour end and one blank. A
  // token without an entry vanishes while the text after it stays, a lone # passes through, and a
  // LINK is kept whole inside a gold colour pair.
  const Case cases[] = {
      {"#MONSTER2#", "  " + green + "(3/6)#COLOREND# "},
      {"#MONSTERGROUP0#", "  " + green + "(7/8)#COLOREND# "},
      {"#HUNTLEVEL0#", "  " + green + "(9/12)#COLOREND# "},
      {"#MONSTER3#", "  "},
      {"#ITEM0#x", "  x"},
      {"a#b", "  a#b"},
      {"#LINK<STR:here,MAP:town,POSX:1,POSY:2>#",
       "  #COLORCOLOR_GOLD2##LINK<STR:here,MAP:town,POSX:1,POSY:2>##COLOREND#"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tracker);
    std::string goal;
    // BuildGoalText is static and takes the record directly, so neither QuestData nor a panel is
    // needed.
    TaskWindow::BuildGoalText(entry, c.tracker, false, goal);
    EXPECT_EQ(goal, c.goal);
  }
}

TEST_F(QuestTrace, TitleClickOpensTheBookAndLinksTellTheScripts) {
  // The quest has to be among the taken ones as well, because the book does not choose a quest
  // that is only traced.
  QuestData::GetInstance()->AddQuestRecord(Def(kWolves));
  Def(kWolves).accomplishingText = "#LINK<STR:east,MAP:town,POSX:1,POSY:2># #NPCLINK<STR:Elder,NPCKEYNAME:elder>#";
  QuestData::GetInstance()->AddReadyQuest(kWolves);
  Trace(kWolves, "Wolf hunt", {});
  TaskWindow* trace = Panel();
  // Press compares the whole text of an item, so the mark for a ready quest belongs to the title
  // searched for.
  ASSERT_NE(Press(trace->GetTextView(), "Wolf hunt(完成)"), nullptr);
  trace->RichEdit_OnLButtonDown(EventDataD(trace->GetTextView(), 0, 0, 0));
  ASSERT_NE(Forms()->GetQuestDlg(), nullptr);
  EXPECT_EQ(Forms()->GetQuestDlg()->GetChosenQuest(), kWolves);
  ASSERT_EQ(roles_.clicks.size(), 1u);
  EXPECT_EQ(roles_.clicks[0].owner, trace);

  // Opening the book raises an event of its own; without the clear the two link events would not
  // be at index 0 and 1.
  events.clear();
  ASSERT_NE(Press(trace->GetTextView(), "east"), nullptr) << AllText(trace->GetTextView());
  trace->RichEdit_OnLButtonDown(EventDataD(trace->GetTextView(), 0, 0, 0));
  ASSERT_NE(Press(trace->GetTextView(), "Elder"), nullptr);
  trace->RichEdit_OnLButtonDown(EventDataD(trace->GetTextView(), 0, 0, 0));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].event, LuaEvent::kQuestTraceMapLinkClicked);
  // A map link hands over its MAP value, the NPC link below its NPCKEYNAME; the shown texts east
  // and Elder are not passed.
  EXPECT_EQ(events[0].texts, std::vector<std::string>{"town"});
  EXPECT_EQ(events[1].event, LuaEvent::kQuestTraceNpcLinkClicked);
  EXPECT_EQ(events[1].texts, std::vector<std::string>{"elder"});
}

// An NPC link by id names the NPC of that whole number, or none: a number
// past 32 bits does not wrap onto a small id.
TEST_F(QuestTrace, NpcLinkByIdTellsTheScriptsOnlyOfThatNpc) {
  Row<NpcRecord>(TableId::Npc, [](NpcRecord& npc) {
    npc.Id = 1;
    SetText(npc.KeyName, "first");
  });
  struct Case {
    const char* id;
    std::vector<std::string> told;
  };
  // 4294967297 is 2^32 + 1 and -4294967295 is 1 - 2^32; cut to 32 bits both would become 1 and
  // wrongly name the first NPC. In 1x the leading digits count, and 2 finds no NPC.
  const Case cases[] = {{"1", {"first"}}, {"4294967297", {}}, {"-4294967295", {}}, {"1x", {"first"}}, {"2", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Def(kWolves).progressingText = std::string("#NPCLINK<STR:Someone,NPCID:") + c.id + ">#";
    // Drops the trace of the case before, so that Someone occurs only in the link under test.
    QuestData::GetInstance()->ResetForTest();
    Trace(kWolves, "Wolf hunt", {});
    TaskWindow* trace = Panel();
    events.clear();
    ASSERT_NE(Press(trace->GetTextView(), "Someone"), nullptr) << AllText(trace->GetTextView());
    trace->RichEdit_OnLButtonDown(EventDataD(trace->GetTextView(), 0, 0, 0));
    std::vector<std::string> told;
    // Only NPC link events are gathered, so another event noted during the click does not upset
    // the comparison.
    for (const auto& event : events)
      if (event.event == LuaEvent::kQuestTraceNpcLinkClicked)
        told.insert(told.end(), event.texts.begin(), event.texts.end());
    EXPECT_EQ(told, c.told);
  }
}

TEST_F(QuestTrace, FoldingIsStoredAndTheNextPanelStartsFolded) {
  TaskWindow* trace = Panel();
  EXPECT_TRUE(trace->IsShown());
  const RDSize full = trace->GetSizeM();
  // The same handler folds and unfolds. Folding writes FALSE to WndPosMgr and takes the width to
  // 0.
  trace->OnShowTaskWindow_OnLButtonUp(EventDataD(nullptr, 0, 0, 0));
  std::string stored;
  WndPosMgr::GetInstance()->GetWndData("TaskWindow", stored);
  EXPECT_EQ(stored, "FALSE");
  EXPECT_EQ(trace->GetSizeM().width, 0);
  // A second window, made after the first is released, so its folded state can come only from the
  // stored value.
  trace = Panel();
  EXPECT_FALSE(trace->IsShown());
  EXPECT_FALSE(trace->GetTextView()->IsVisibleM());
  trace->OnShowTaskWindow_OnLButtonUp(EventDataD(nullptr, 0, 0, 0));
  WndPosMgr::GetInstance()->GetWndData("TaskWindow", stored);
  EXPECT_EQ(stored, "TRUE");
  // The panel started folded and still has to find its full width, not the 0 it was made with.
  EXPECT_EQ(trace->GetSizeM().width, full.width);
  EXPECT_TRUE(trace->GetTextView()->IsVisibleM());
}

TEST_F(QuestTrace, ScrollBarOnlyWhenTheTextOverflows) {
  // The stored folding state outlives a panel, so it is set here to have this one start unfolded.
  WndPosMgr::GetInstance()->SetWndData("TaskWindow", "TRUE");
  Def(kWolves).progressingText = "Kill #MONSTER0# wolves";
  Trace(kWolves, "Wolf hunt", {{0, 2}});
  TaskWindow* trace = Panel();
  RDGuiUpDatedataM();
  // The pointer is used again after the update, which changes the bar's visibility but must keep
  // the control.
  RDWndBaseCL* bar = trace->TryFindChildM("TaskScroll");
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->IsVisibleM());
  // Twelve lines, parted by a backslash and an n that the panel turns into line breaks; together
  // with the wolves' entry they no longer fit.
  Def(kBoars).progressingText = "line\\nline\\nline\\nline\\nline\\nline\\nline\\nline\\nline\\nline\\nline\\nline";
  Trace(kBoars, "Boar hunt", {});
  trace->UpdataQuestTrace(QuestData::GetInstance()->GetQuestTraceList());
  RDGuiUpDatedataM();
  EXPECT_TRUE(bar->IsVisibleM());
}

} // namespace
} // namespace npctalk
