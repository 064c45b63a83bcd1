// The quest book: its two trees (taken quests by type, takeable quests as
// the server lists them), the page buttons and the abandon button, the
// layout of the display area, the scroll rule, the wheel, the links and the
// layout test file.
#include <fstream>

#include "tests/Game/GUI/Quest/Windows/QuestWindowFixture.h"

namespace {

using namespace questwnd;

using Names = std::vector<std::string>;

// A null node gives an empty list, so a category that is not found compares equal to one without
// children.
Names ChildNames(const TreeNode* node) {
  Names out;
  if (node != nullptr)
    for (const TreeNode* child : node->children)
      out.push_back(child->name);
  return out;
}

class QuestBook : public QuestWindowTest {
protected:
  // Gives null when the child is not a tree control; Category uses the result unchecked and so
  // needs an open book.
  RDWnd2DTreeCtrlCL* Tree(QuestDlg* book) { return dynamic_cast<RDWnd2DTreeCtrlCL*>(Child(book, "Tree")); }
  TreeNode* Category(QuestDlg* book, const char* name) { return Tree(book)->GetRoot()->FindNode(name); }
  // A missing title control reads as an empty name, the same as when no quest is shown.
  std::string QuestName(QuestDlg* book) {
    RDWndBaseCL* title = Child(book, "QuestName");
    return title != nullptr ? title->GetTextM() : "";
  }
  RDWnd2DScrollBarVCL* Bar(QuestDlg* book) { return dynamic_cast<RDWnd2DScrollBarVCL*>(Child(book, "ScrollBar")); }
  // Adds the definition itself as the taken quest's record, so a test that changes the definition
  // has to do so before the call or take the quest again.
  static void Take(uint16_t id) { QuestData::GetInstance()->AddQuestRecord(Def(id)); }
  // Every control of the display area hidden.
  static bool AreaEmpty(QuestDisplayAreaDlg* area) {
    // GUI_2 is left out of the test, so the area counts as empty even while that control is
    // visible.
    for (RDWndBaseCL* child : area->GetChildListM())
      if (child->IsVisibleM() && child->GetNameM() != "GUI_2")
        return false;
    return true;
  }
};

TEST_F(QuestBook, TakenQuestsFormTheTreeByTypeAndFollowTheQuestData) {
  QuestDlg* book = OpenBook();
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(luaEvents, std::vector<int>{LuaEvent::kQuestDlgShown});
  // The three categories are there before any quest is taken, and only the first one starts
  // expanded.
  EXPECT_EQ(ChildNames(Tree(book)->GetRoot()), (Names{"MainQuest", "SubQuest", "OtherQuest"}));
  EXPECT_EQ(Category(book, "MainQuest")->expanded, 1);
  EXPECT_EQ(Category(book, "SubQuest")->expanded, 0);
  EXPECT_EQ(Category(book, "OtherQuest")->caption, "其它任务");
  EXPECT_TRUE(AreaEmpty(book->GetDisplayArea()));

  // Types 1, 2, 3 and 7 taken: the records rebuild the open tree.
  for (uint16_t id : {kWolves, kBoars, kHerbs, kOdd})
    Take(id);
  // Type 1 goes to MainQuest, 2 to SubQuest and 3 to OtherQuest. The quest of type 7 appears under
  // none of them, so each category holds exactly one node.
  EXPECT_EQ(ChildNames(Category(book, "MainQuest")), Names{"301"});
  EXPECT_EQ(ChildNames(Category(book, "SubQuest")), Names{"302"});
  EXPECT_EQ(ChildNames(Category(book, "OtherQuest")), Names{"303"});
  EXPECT_EQ(Category(book, "MainQuest")->children[0]->caption, "Wolf hunt");

  // Chosen, shown, then abandoned: the window waits for the server.
  book->OnNodeChosen("301");
  EXPECT_EQ(book->GetChosenQuest(), kWolves);
  EXPECT_EQ(QuestName(book), "Wolf hunt");
  EXPECT_TRUE(Shown(book->GetDisplayArea(), "Edit"));
  Click(Child(book, "DropQuest"));
  // The abandon frame carries only the quest id, a single word.
  EXPECT_EQ(Sent(176), (std::vector<std::vector<uint16_t>>{{kWolves}}));

  // The server's answer removes the record: the tree is built again.
  QuestData::GetInstance()->RemoveQuestRecord(Def(kWolves));
  EXPECT_EQ(ChildNames(Category(book, "MainQuest")), Names{});
  EXPECT_TRUE(AreaEmpty(book->GetDisplayArea()));

  // A category empties the name and the area.
  book->OnNodeChosen("302");
  EXPECT_FALSE(AreaEmpty(book->GetDisplayArea()));
  book->OnNodeChosen("SubQuest");
  EXPECT_EQ(QuestName(book), "");
  // Choosing a category sets the chosen quest back to 0, and with 0 the abandon button sends no
  // frame, so the count below stays at 1.
  EXPECT_EQ(book->GetChosenQuest(), 0u);
  EXPECT_TRUE(AreaEmpty(book->GetDisplayArea()));
  Click(Child(book, "DropQuest"));
  EXPECT_EQ(Sent(176).size(), 1u) << "nothing chosen, nothing abandoned";

  // A quest no longer taken leaves the display as it was.
  book->SelectQuest(kBoars);
  EXPECT_EQ(QuestName(book), "Boar hunt");
  // The title still reads Boar hunt, but the chosen quest becomes 0. The abandon button then sends
  // nothing, so it cannot give up the quest whose name is left standing.
  book->SelectQuest(kWolves);
  EXPECT_EQ(QuestName(book), "Boar hunt");
  EXPECT_EQ(book->GetChosenQuest(), 0u);
  Click(Child(book, "DropQuest"));
  EXPECT_EQ(Sent(176).size(), 1u);

  Forms()->CloseQuestDlg();
  Drop("QuestDlg");
  EXPECT_EQ(Forms()->GetQuestDlg(), nullptr);
  // One event for opening and one for closing, over the whole test: the rebuilds and choices in
  // between raise none.
  EXPECT_EQ(luaEvents, (std::vector<int>{LuaEvent::kQuestDlgShown, LuaEvent::kQuestDlgClosed}));
}

TEST_F(QuestBook, TheTakeablePageListsVisibleKnownQuestsOnceAndAsksOnEveryClick) {
  // Taken before the book opens, so page 0 has one quest, 302, that the takeable ids below do not
  // contain. The child names then tell which page the tree was built from.
  Take(kBoars);
  QuestDlg* book = OpenBook();
  ASSERT_NE(book, nullptr);
  // A full 3:179: unknown, hidden and repeated ids among the known ones.
  QuestData& data = *QuestData::GetInstance();
  for (int i = 0; i < 500; ++i) {
    // Eight ids in rotation over 500 turns. kWolves stands in two places and is offered 126 times
    // but must give one node, and the last place gives a new unknown id each time, from 40007
    // upwards.
    const uint16_t ids[] = {kWolves, 999, kHidden, kWolves, kHerbs, 0, kOdd, uint16_t(40000 + i)};
    data.AddAcceptableQuest(ids[i % 8]);
  }
  Click(Child(book, "QuestBtn1"));
  EXPECT_EQ(book->GetPage(), QuestDlg::kAcceptablePage);
  // The click sends the request, and the tree is built at once from the ids already held, without
  // waiting for an answer.
  EXPECT_EQ(Sent(178).size(), 1u);
  EXPECT_EQ(ChildNames(Category(book, "MainQuest")), Names{"301"});
  EXPECT_EQ(ChildNames(Category(book, "SubQuest")), Names{});
  EXPECT_EQ(ChildNames(Category(book, "OtherQuest")), Names{"303"});
  EXPECT_FALSE(QuestDefinitionTable::Instance()->Contains(999)) << "the lookup inserts nothing";
  // A takeable quest cannot be abandoned, so the button is hidden on this page and comes back with
  // page 0.
  EXPECT_FALSE(Shown(book, "DropQuest"));
  EXPECT_TRUE(dynamic_cast<RDWnd2DButtonCL*>(Child(book, "QuestBtn1"))->GetIsActivePageBtn());

  // A takeable quest is shown by its definition.
  book->OnNodeChosen("303");
  EXPECT_EQ(QuestName(book), "Herbs");
  EXPECT_TRUE(Shown(book->GetDisplayArea(), "Edit"));

  // Again on page 1: asked again, the tree stays (its nodes are the same).
  const TreeNode* before = Category(book, "MainQuest")->children.at(0);
  Click(Child(book, "QuestBtn1"));
  EXPECT_EQ(Sent(178).size(), 2u);
  EXPECT_EQ(Category(book, "MainQuest")->children.at(0), before);
  // The answer's seam line rebuilds page 1 ...
  data.ClearAcceptableQuests();
  // Changing the data alone does not touch the tree; the seam call after it does the rebuild.
  data.AddAcceptableQuest(kBoars);
  Seams::RoleWindows().QuestDlg_RefreshAcceptablePage(book);
  EXPECT_EQ(ChildNames(Category(book, "MainQuest")), Names{});
  EXPECT_EQ(ChildNames(Category(book, "SubQuest")), Names{"302"});

  // ... and not page 0, which the script's first-page line brings back.
  Seams::RoleWindows().QuestDlg_OnPageBtnClick(book, EventDataD(Child(book, "QuestBtn0"), 0, -1, -1));
  EXPECT_EQ(book->GetPage(), QuestDlg::kAcceptedPage);
  EXPECT_TRUE(Shown(book, "DropQuest"));
  // Going to page 0 asks the server for nothing, so the count stays at the two clicks on page 1.
  EXPECT_EQ(Sent(178).size(), 2u);
  // kWolves is now takeable but not taken. Had the refresh rebuilt the tree from the takeable ids,
  // 301 would show up under MainQuest.
  data.AddAcceptableQuest(kWolves);
  Seams::RoleWindows().QuestDlg_RefreshAcceptablePage(book);
  EXPECT_EQ(ChildNames(Category(book, "MainQuest")), Names{});
  EXPECT_EQ(ChildNames(Category(book, "SubQuest")), Names{"302"});

  // SelectQuest goes back to page 0 from page 1.
  Click(Child(book, "QuestBtn1"));
  // kBoars is both taken and takeable here, so the page number is what proves the switch.
  book->SelectQuest(kBoars);
  EXPECT_EQ(book->GetPage(), QuestDlg::kAcceptedPage);
  EXPECT_EQ(book->GetChosenQuest(), kBoars);
  EXPECT_TRUE(dynamic_cast<RDWnd2DButtonCL*>(Child(book, "QuestBtn0"))->GetIsActivePageBtn());
}

TEST_F(QuestBook, TheAreaLaysTheQuestOutRowByRow) {
  Def(kWolves).awards = {{5, 1, 0}, {6, 1, 0}, {7, 1, 0}, {8, 1, 0}, {10, 1, 0}};
  Take(kWolves);
  QuestDlg* book = OpenBook();
  ASSERT_NE(book, nullptr);
  book->SelectQuest(kWolves);
  QuestDisplayAreaDlg* area = book->GetDisplayArea();
  auto* edit = dynamic_cast<RDWnd2DRichEditCL*>(Child(area, "Edit"));
  ASSERT_NE(edit, nullptr);
  // Two lines (the empty first and the text): twice the line height + 5.
  ASSERT_EQ(edit->GetLineCount(), 2);
  // Taken from the control's own line height, so the expected positions hold for whatever font is
  // loaded.
  const int32_t h = 2 * edit->GetLineHeight() + 5;
  EXPECT_EQ(edit->GetSizeM().height, h);
  // The row of the two NPC links starts 8 below the text. In both pairs the link stands 83 right
  // of its label: 0 and 83, 232 and 315.
  const int32_t y = h + 8;
  EXPECT_EQ(At(area, "Accept"), (RDPoint{0, y}));
  EXPECT_EQ(At(area, "FromNPC"), (RDPoint{83, y}));
  EXPECT_EQ(At(area, "Finish"), (RDPoint{232, y}));
  EXPECT_EQ(At(area, "ToNPC"), (RDPoint{315, y}));
  // The display record holds the link as rich edit markup, put together from the NPC's place and
  // names.
  EXPECT_EQ(area->GetRecord().acceptNpcLink, "#NPCLINK<MAP:town,POSX:8,POSY:11,STR:Elder,NPCKEYNAME:elder>#");

  for (int i = 1; i <= 12; ++i)
    EXPECT_EQ(Shown(area, ("Item" + std::to_string(i)).c_str()), i <= 5 || i == 7 || i == 8) << i;
  // Item pictures follow each other at steps of 40, while Item8, in the other group, stands at 44.
  EXPECT_EQ(At(area, "Item2").x - At(area, "Item1").x, 40);
  EXPECT_EQ(At(area, "Item8").x, 44);

  struct Case {
    int gold, exp;
    bool coins, expShown;
    int expX;
  };
  // Coins alone and experience alone both start at x 0; only when both are shown does the
  // experience move right, to 146. A reward of 0 hides the picture and its number.
  for (const Case& c : {Case{50, 0, true, false, 0}, Case{0, 100, false, true, 0}, Case{50, 100, true, true, 146},
                        Case{0, 0, false, false, 0}}) {
    SCOPED_TRACE(std::to_string(c.gold) + " " + std::to_string(c.exp));
    // The first number of a reward tells its kind: 4 fills the coins, 0 the experience.
    Def(kWolves).rewards = {{4, c.gold}, {0, c.exp}};
    Take(kWolves);
    book->SelectQuest(kWolves);
    EXPECT_EQ(Shown(area, "Coins"), c.coins);
    EXPECT_EQ(Shown(area, "CoinEdit"), c.coins);
    EXPECT_EQ(Shown(area, "Exp"), c.expShown);
    EXPECT_EQ(Shown(area, "ExpEdit"), c.expShown);
    if (c.coins) {
      EXPECT_EQ(At(area, "CoinEdit"), (RDPoint{28, At(area, "Coins").y + 5}));
      EXPECT_EQ(Child(area, "CoinEdit")->GetTextM(), "50");
    }
    if (c.expShown) {
      EXPECT_EQ(At(area, "Exp").x, c.expX);
      // The number stands 28 right of its picture, as with the coins, so it moves along: 146 + 28
      // = 174 when both are shown.
      EXPECT_EQ(At(area, "ExpEdit").x, c.expX + 28);
    }
  }
}

TEST_F(QuestBook, TheBarShowsPast305AndTheWheelScrollsOnlyThen) {
  Take(kWolves);
  QuestDlg* book = OpenBook();
  ASSERT_NE(book, nullptr);
  QuestDisplayAreaDlg* area = book->GetDisplayArea();
  auto* label = dynamic_cast<RDWnd2DBaseCL*>(Child(area, "Awards"));
  book->SelectQuest(kWolves);
  // The content height with the label as made. The loop needs it to work out how much taller the
  // label has to be to reach a wanted total.
  const int32_t base = area->GetCursorY();
  const int32_t labelHeight = label->GetSizeM().height;
  RDWnd2DScrollBarVCL* bar = Bar(book);
  // The content's height follows the rewards label's height.
  for (int32_t height : {305, 306, 400}) {
    SCOPED_TRACE(height);
    // The label grows by the wanted height less the base, and everything below moves down with it,
    // so the total comes out at exactly 305, 306 or 400.
    label->SetSizeM(label->GetSizeM().width, labelHeight + height - base);
    book->SelectQuest(kWolves);
    ASSERT_EQ(area->GetCursorY(), height);
    // 305 still fits and shows no bar; 306 is the first height that does.
    EXPECT_EQ(bar->IsVisibleM(), height > 305);
    int32_t low = -1, high = -1;
    bar->GetRange(&low, &high);
    if (height > 305) {
      // The range is the part that does not fit: 1 for 306 and 95 for 400.
      EXPECT_EQ(high, height - 305);
    }
    // Selecting the quest again also puts the bar back to the top, so each height starts at 0.
    EXPECT_EQ(bar->GetPos(), 0);
  }
  // 400: the wheel over the goal text moves the content by 10 a notch.
  Wheel(Child(area, "GoalEdit"), -120);
  EXPECT_EQ(bar->GetPos(), 10);
  EXPECT_EQ(area->GetViewOffset().y, -10);
  Wheel(area, -120);
  EXPECT_EQ(bar->GetPos(), 20);
  Wheel(Child(area, "GoalEdit"), 120);
  EXPECT_EQ(bar->GetPos(), 10);
  // Another quest starts at the top; without the bar the wheel does nothing.
  label->SetSizeM(label->GetSizeM().width, labelHeight);
  book->SelectQuest(kWolves);
  EXPECT_FALSE(bar->IsVisibleM());
  EXPECT_EQ(area->GetViewOffset().y, 0);
  Wheel(Child(area, "GoalEdit"), -120);
  EXPECT_EQ(bar->GetPos(), 0);
  EXPECT_EQ(area->GetViewOffset().y, 0);
}

TEST_F(QuestBook, LinksRunWithTheAreaAsOwner) {
  Take(kWolves);
  QuestDlg* book = OpenBook();
  ASSERT_NE(book, nullptr);
  book->SelectQuest(kWolves);
  QuestDisplayAreaDlg* area = book->GetDisplayArea();
  // The order of the names is the order in which the noted clicks are checked below.
  for (const char* name : {"FromNPC", "ToNPC", "GoalEdit"})
    Click(Child(area, name));
  // Asserted because the next lines index the three entries.
  ASSERT_EQ(roles_.clicks.size(), 3u);
  EXPECT_EQ(roles_.clicks[0].edit, "FromNPC");
  EXPECT_EQ(roles_.clicks[1].edit, "ToNPC");
  EXPECT_EQ(roles_.clicks[2].edit, "GoalEdit");
  // The links belong to the display area, so the owner handed over is the area and not the book
  // around it.
  for (const auto& click : roles_.clicks)
    EXPECT_EQ(click.owner, area);
}

TEST_F(QuestBook, ALayoutTestFileUnder4096BytesIsShownInstead) {
  Take(kWolves);
  // The two sizes stand on either side of the limit: 4095 bytes are shown, 4096 are ignored and
  // the book opens as usual.
  for (size_t size : {size_t(4095), size_t(4096)}) {
    SCOPED_TRACE(size);
    // size - 3 letters and the three of END make exactly the wanted size, and binary mode keeps it
    // so. The temporary stream closes at the end of the statement, so the file is complete before
    // the book opens.
    std::ofstream(TestFile(), std::ios::binary) << std::string(size - 3, 'a') << "END";
    QuestDlg* book = OpenBook();
    ASSERT_NE(book, nullptr);
    auto* edit = dynamic_cast<RDWnd2DRichEditCL*>(Child(book->GetDisplayArea(), "Edit"));
    std::string text;
    edit->GetAllText(text);
    if (size < 4096) {
      EXPECT_TRUE(edit->IsVisibleM());
      // Finding the end of the text proves that the file was read to its last byte.
      EXPECT_NE(text.find("aEND"), std::string::npos);
      EXPECT_EQ(ChildNames(Tree(book)->GetRoot()), Names{"MainQuest"}) << "the tree as made";
    } else {
      EXPECT_FALSE(edit->IsVisibleM());
      // With the file ignored the tree is built from the taken quests, so 301 is there again.
      EXPECT_EQ(ChildNames(Category(book, "MainQuest")), Names{"301"});
    }
    // The window has to be gone before the next size, so that OpenBook makes a new one and looks
    // at the rewritten file.
    Forms()->CloseQuestDlg();
    Drop("QuestDlg");
  }
}

} // namespace
