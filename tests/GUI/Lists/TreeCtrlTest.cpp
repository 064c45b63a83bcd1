// The tree control: layout while drawing (levels, icons, captions, body
// lines wrapped at width - 17), the hidden root, toggling by clicks and its
// 2200, the wheel and ScrollToLine with 2201, and finding nodes.
#include <gtest/gtest.h>

#include "ListFixture.h"

namespace {

class TreeCtrl : public ListTest {
protected:
  void SetUp() override {
    ListTest::SetUp();
    Open();
  }
  // A child of `parent` with that name and caption.
  static TreeNode* Add(TreeNode* parent, const std::string& name, const std::string& caption = "") {
    auto* node = new TreeNode(parent);
    node->SetName(name);
    node->SetText(caption.empty() ? name : caption);
    parent->children.push_back(node);
    return node;
  }
  // Draws the tree alone (at its place) and answers its text draws.
  std::vector<std::string> DrawTexts(RDWnd2DTreeCtrlCL* tree) { return ListTextsOf(DrawRecords(tree)); }
};

TEST_F(TreeCtrl, ShownAndHiddenRootsLayTheLevelsOut) {
  auto* tree = new RDWnd2DTreeCtrlCL("tree", 0, 0, 200, 180, Desktop());
  TreeNode* root = tree->GetRoot();
  root->SetText("top");
  root->SetExpand(true);
  TreeNode* a = Add(root, "a");
  Add(a, "a1");
  Add(root, "b");
  // Root shown: level 1 at x = 17, its children at 32; a is collapsed.
  EXPECT_EQ(DrawTexts(tree),
            (std::vector<std::string>{TextAt("top", 17, -1, 0xFFFFFFFFu), TextAt("a", 32, 17, 0xFFFFFFFFu),
                                      TextAt("b", 32, 35, 0xFFFFFFFFu)}));
  EXPECT_EQ(tree->GetLineCount(), 3);
  tree->SetShowRoot(false);
  EXPECT_EQ(tree->GetTopLine(), 1);
  // Hidden: the root's line 0 lies above the view, its children at x = 17.
  EXPECT_EQ(DrawTexts(tree),
            (std::vector<std::string>{TextAt("a", 17, -1, 0xFFFFFFFFu), TextAt("b", 17, 17, 0xFFFFFFFFu)}));
  EXPECT_EQ(tree->GetLineCount(), 2);
  for (int i = 0; i < 3; ++i)
    tree->MouseWheelM(WheelUp(), nullptr);
  tree->ScrollToLine(-5, true);
  tree->ScrollToLine(0, true);
  tree->SetTopLine(0);
  EXPECT_EQ(tree->GetTopLine(), 1);
  EXPECT_EQ(tree->GetScrollLine(), 0);
  // With more lines than half a page but fewer than fit, the limit "first +
  // lines - visible" lies above the first line: the top line stays at 1.
  for (int i = 0; i < 6; ++i)
    Add(root, "c" + std::to_string(i));
  DrawTexts(tree);
  ASSERT_EQ(tree->GetLineCount(), 8);
  tree->ScrollToLine(1, true);
  EXPECT_EQ(tree->GetTopLine(), 1);
  EXPECT_EQ(DrawTexts(tree).front(), TextAt("a", 17, -1, 0xFFFFFFFFu));
}

TEST_F(TreeCtrl, IconsFollowChildrenAndExpansion) {
  auto* tree = new RDWnd2DTreeCtrlCL("tree", 0, 0, 200, 180, Desktop());
  TreeNode* root = tree->GetRoot();
  root->SetExpand(true);
  TreeNode* closed = Add(root, "closed");
  Add(closed, "inner");
  closed->SetShowIcon(false);
  TreeNode* leaf = Add(root, "leaf");
  TreeNode* quiet = Add(root, "quiet");
  quiet->SetShowIcon(false);
  (void)leaf;
  // Root (expanded, icon on): 1902100010 at 15 - 18; closed with children
  // shows 1902100009 although its icon is off; the leaf 1902100010; the
  // quiet leaf nothing.
  EXPECT_EQ(Texts(PiecesOf(DrawRecords(tree))),
            (std::vector<std::string>{At(ids::kTreeIcon + 1, -3, -3), At(ids::kTreeIcon, 12, 15),
                                      At(ids::kTreeIcon + 1, 12, 33)}));
  // An image caption draws its image and no text.
  leaf->SetText("#IMAGE1900112013#");
  const std::vector<Record> records = DrawRecords(tree);
  EXPECT_EQ(PiecesOf(records)[3].Text(), At(ids::kCheckBox, 32, 35));
  for (const std::string& text : ListTextsOf(records))
    EXPECT_EQ(text.find("IMAGE"), std::string::npos) << text;
}

TEST_F(TreeCtrl, ClicksOnCaptionLinesToggleNodesAndRaise2200) {
  auto* tree = new RDWnd2DTreeCtrlCL("tree", 50, 40, 200, 180, Desktop());
  TreeNode* root = tree->GetRoot();
  root->SetExpand(true);
  TreeNode* parent = Add(root, "parent");
  Add(parent, "child");
  TreeNode* fixed = Add(root, "fixed");
  Add(fixed, "hidden");
  fixed->SetNoToggle();
  Step(); // the tree joins the desktop
  Log(tree, {GuiEvent::kTreeToggle});
  struct Case {
    const char* what;
    int32_t line; // the line clicked
    std::vector<std::string> events;
    int32_t parentExpanded;
  };
  const Case cases[] = {
      {"a node with children", 1, {"2200 0,30,27"}, 1},
      {"again: it closes", 1, {"2200 0,30,27"}, 0},
      {"toggling off", 2, {}, 0},
      {"below the last node", 6, {}, 0},
  };
  for (const Case& c : cases) {
    const int32_t y = 40 + c.line * 18 + 9;
    Move(80, y);
    Frame(); // hover belongs to the drawn frame
    Down(80, y);
    Up(80, y);
    EXPECT_EQ(TakeLog(), c.events) << c.what;
    EXPECT_EQ(parent->expanded, c.parentExpanded) << c.what;
    EXPECT_EQ(fixed->expanded, 0) << c.what;
  }
  Move(80, 40 + 2 * 18 + 9);
  Frame();
  EXPECT_EQ(tree->GetSelectText(), "fixed");
  Move(80, 40 + 8 * 18 + 9);
  Frame();
  EXPECT_EQ(tree->GetSelectText(), "");
}

TEST_F(TreeCtrl, BodyLinesWrapOnceAtTheWidthAndShowWhileExpanded) {
  auto* tree = new RDWnd2DTreeCtrlCL("tree", 0, 0, 137, 180, Desktop()); // wraps at 120: 20 letters
  TreeNode* root = tree->GetRoot();
  root->SetText("root");
  root->SetExpand(true);
  TreeNode* note = Add(root, "note");
  note->lines = {std::string(30, 'x'), "short"};
  note->colour = 0xFF00FF00u;
  EXPECT_EQ(DrawTexts(tree).size(), 2u); // collapsed: root and note
  EXPECT_EQ(note->lines.size(), 3u);     // wrapped at the first draw all the same
  Step();
  Log(tree, {GuiEvent::kTreeToggle, GuiEvent::kTreeScroll});
  Move(30, 18 + 9);
  Frame();
  Down(30, 18 + 9);
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"2200 0,30,27"});
  EXPECT_EQ(DrawTexts(tree),
            (std::vector<std::string>{TextAt("root", 17, -1, 0xFFFFFFFFu), TextAt("note", 32, 17, 0xFFFFFF00u),
                                      TextAt(std::string(20, 'x'), 45, 36, 0xFF00FF00u),
                                      TextAt(std::string(10, 'x'), 45, 54, 0xFF00FF00u),
                                      TextAt("short", 45, 72, 0xFF00FF00u)}));
  EXPECT_EQ(TakeLog(), std::vector<std::string>{"2201 0,0,0"}); // the line count changed
  EXPECT_EQ(note->lines.size(), 3u);
}

TEST_F(TreeCtrl, FindNodeSearchesDepthFirst) {
  auto* tree = new RDWnd2DTreeCtrlCL("tree", 0, 0, 200, 180, Desktop());
  TreeNode* root = tree->GetRoot();
  TreeNode* a = Add(root, "a");
  TreeNode* deep = Add(a, "twin", "deep");
  Add(root, "twin", "shallow");
  EXPECT_EQ(tree->FindNode("root"), root);
  EXPECT_EQ(tree->FindNode("twin"), deep);
  EXPECT_EQ(tree->FindNode("none"), nullptr);
  EXPECT_TRUE(root->SetExpandByName("twin", true));
  EXPECT_EQ(deep->expanded, 1);
  EXPECT_FALSE(root->SetExpandByName("none", true));
  a->DeleteAllChild();
  EXPECT_EQ(tree->FindNode("twin")->caption, "shallow");
}

TEST_F(TreeCtrl, TheWheelStopsWithHalfAPageLeftAndScrollToLineNotifies) {
  auto* tree = new RDWnd2DTreeCtrlCL("tree", 0, 0, 200, 180, Desktop());
  TreeNode* root = tree->GetRoot();
  root->SetExpand(true);
  for (int i = 0; i < 29; ++i)
    Add(root, "n" + std::to_string(i));
  DrawRecords(tree);
  ASSERT_EQ(tree->GetLineCount(), 30);
  ASSERT_EQ(tree->GetVisibleLines(), 10);
  Log(tree, {GuiEvent::kTreeScroll});
  for (int i = 0; i < 25; ++i)
    tree->MouseWheelM(WheelDown(), nullptr);
  EXPECT_EQ(tree->GetTopLine(), 20);
  EXPECT_EQ(TakeLog().size(), 20u);
  tree->MouseWheelM(WheelUp(), nullptr);
  EXPECT_EQ(tree->GetTopLine(), 19);
  TakeLog();
  tree->ScrollToLine(5, false);
  EXPECT_EQ(tree->GetTopLine(), 5);
  EXPECT_TRUE(TakeLog().empty());
  tree->ScrollToLine(50, true);
  EXPECT_EQ(tree->GetTopLine(), 20);
  EXPECT_EQ(TakeLog().size(), 1u);
  // Drawn from line 20: the first caption is n19 at y = -1.
  EXPECT_EQ(DrawTexts(tree).front(), TextAt("n19", 32, -1, 0xFFFFFFFFu));
  // A tree whose lines all fit ignores the wheel.
  auto* small = new RDWnd2DTreeCtrlCL("small", 0, 0, 200, 180, Desktop());
  DrawRecords(small);
  small->MouseWheelM(WheelDown(), nullptr);
  EXPECT_EQ(small->GetTopLine(), 0);
}

TEST_F(TreeCtrl, AScrollHandlerMayDeleteTheTree) {
  auto* tree = new RDWnd2DTreeCtrlCL("tree", 0, 0, 200, 180, Desktop());
  TreeNode* root = tree->GetRoot();
  root->SetExpand(true);
  for (int i = 0; i < 29; ++i)
    Add(root, "n" + std::to_string(i));
  DrawRecords(tree);
  bool raised = false;
  tree->RegistEventM(GuiEvent::kTreeScroll, [tree, &raised](const EventDataD&) {
    raised = true;
    tree->Release();
  });
  tree->ScrollToLine(10, true);
  EXPECT_TRUE(raised);
}

} // namespace
