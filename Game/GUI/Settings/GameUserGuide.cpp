/*
 * Fills a tree with the guide's categories and entries and shows the chosen text beside it.
 * BuildTree stores each description in its tree node, so a click needs only the node, while
 * ShowCategory reads the guide manager again to list a whole category. Two scroll bars are kept in
 * step with the tree and the text by pairs of handlers, one for each direction. The tree's pair
 * converts between rows and bar positions with two static functions.
 */
#include "Game/GUI/Settings/GameUserGuide.h"

#include <cmath>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/RDWnd2DTreeCtrlCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Tools.h"
#include "Game/Data/UserGuideMgr.h"
#include "Game/Seams/RoleWindowSeam.h"

namespace {

constexpr const char* kFirstCategory = "基本操作";

} // namespace

GameUserGuide::GameUserGuide(const std::string& name, RDWndBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  RD_TRY
  LoadLayout("GameUserGuide");
  CalSize();
  if (RDWnd2DTreeCtrlCL* tree = Tree()) {
    tree->SetOnNodeClick(WndEventCB(this, &GameUserGuide::OnNodeClick));
    tree->RegistEventM(GuiEvent::kTreeScroll, WndEventCB(this, &GameUserGuide::OnTreeScroll));
    // With the root hidden, the categories appear as the top level.
    tree->SetShowRoot(false);
  }
  if (RDWnd2DScrollBarVCL* bar = TreeBar()) {
    bar->SetRange(0, 100);
    bar->SetStep(1);
    bar->SetEventHandler2100(WndEventCB(this, &GameUserGuide::OnTreeScrollBar));
  }
  RDWnd2DRichEditCL* text = Text();
  if (text != nullptr) {
    text->RegistEventM(GuiEvent::kLButtonDown, WndEventCB(this, &GameUserGuide::OnDescClick));
    text->SetStyleM(kTextStyle);
    text->SetEnable(false);
    text->SetEventHandler2002(WndEventCB(this, &GameUserGuide::OnDescScroll));
  }
  if (RDWnd2DEditCL* title = Title()) {
    title->SetEnableM(false);
    title->SetStyleM(kTitleStyle);
    title->SetTextColorM(kTitleColour);
    title->SetTextM("操作指南");
  }
  if (RDWnd2DScrollBarVCL* bar = TextBar()) {
    bar->SetRange(0, 100);
    bar->SetStep(1);
    bar->SetEventHandler2100(WndEventCB(this, &GameUserGuide::OnDescScrollBar));
    if (text != nullptr) {
      // Text and bar each keep the other's handle as their parameter. The two description scroll
      // handlers pass just one of the pair to the helper and null for the other.
      text->SetParam(bar->GetHandle());
      bar->SetParam(text->GetHandle());
      Tools::SetRichEditScrollBarPos(text, bar, true);
    }
  }
  // Must come before ShowCategory: building the tree also clears the text, and the other order
  // would leave the right side empty.
  BuildTree();
  ShowCategory(kFirstCategory);
  RD_CATCH("GameUserGuide::GameUserGuide")
}

GameUserGuide::~GameUserGuide() = default;

RDWnd2DTreeCtrlCL* GameUserGuide::Tree() { return dynamic_cast<RDWnd2DTreeCtrlCL*>(TryFindChildM("Tree")); }
RDWnd2DScrollBarVCL* GameUserGuide::TreeBar() {
  return dynamic_cast<RDWnd2DScrollBarVCL*>(TryFindChildM("TreeScrollBar"));
}
RDWnd2DEditCL* GameUserGuide::Title() { return dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("ItemName")); }
RDWnd2DRichEditCL* GameUserGuide::Text() { return dynamic_cast<RDWnd2DRichEditCL*>(TryFindChildM("ItemDesc")); }
RDWnd2DScrollBarVCL* GameUserGuide::TextBar() { return dynamic_cast<RDWnd2DScrollBarVCL*>(TryFindChildM("ScrollBar")); }

void GameUserGuide::BuildTree() {
  RD_TRY
  RDWnd2DTreeCtrlCL* tree = Tree();
  if (tree == nullptr || tree->GetRoot() == nullptr)
    return;
  TreeNode* root = tree->GetRoot();
  // Drops the old categories first, so that building again does not list them twice.
  root->DeleteAllChild();
  if (RDWnd2DRichEditCL* text = Text())
    text->Clear();
  for (const UserGuide& guide : UserGuideMgr::GetInstance()->GetGuides()) {
    auto* category = new TreeNode(root);
    category->SetName(guide.name);
    category->SetText(guide.name);
    root->children.push_back(category);
    for (const auto& [stepName, description] : guide.steps) {
      auto* entry = new TreeNode(category);
      // Name and text are the same string; OnNodeClick later looks the node up by the text
      // selected in the tree.
      entry->SetName(stepName);
      entry->SetText(stepName);
      // The tree draws no body for the entry: its text is shown on the
      // right when it is chosen.
      entry->spareText1 = description;
      // Marks a node that has a description. OnNodeClick ignores nodes without this 1, which is
      // how it tells entries from categories.
      entry->spareInt1 = 1;
      category->children.push_back(entry);
    }
  }
  RD_CATCH("GameUserGuide::BuildTree")
}

// The title is set and the text cleared before the search, so an unknown name leaves its title
// over an empty text. The search stops at the first match.
void GameUserGuide::ShowCategory(const std::string& name) {
  RD_TRY
  if (RDWnd2DEditCL* title = Title())
    title->SetTextM(name);
  RDWnd2DRichEditCL* text = Text();
  if (text == nullptr)
    return;
  text->Clear();
  for (const UserGuide& guide : UserGuideMgr::GetInstance()->GetGuides()) {
    if (guide.name != name)
      continue;
    for (const auto& [stepName, description] : guide.steps) {
      // Each entry becomes an indented yellow heading line, its description, and a line holding a
      // single space as a gap before the next.
      text->AppendString(("    #COLORCOLOR_YELLOW#" + stepName + "#COLOREND#\n").c_str());
      text->AppendString((description + "\n \n").c_str());
    }
    // Done once after the last append, when the text has its full length.
    Tools::SetRichEditScrollBarPos(text, TextBar(), false);
    break;
  }
  RD_CATCH("GameUserGuide::ShowCategory")
}

void GameUserGuide::OnNodeClick(EventDataD) {
  RD_TRY
  RDWnd2DTreeCtrlCL* tree = Tree();
  if (tree == nullptr)
    return;
  TreeNode* node = tree->FindNode(tree->GetSelectText());
  // Categories carry no text: the tree opens or closes them, the right
  // side stays.
  if (node == nullptr || node->spareInt1 != 1)
    return;
  if (RDWnd2DEditCL* title = Title())
    title->SetTextM(node->caption);
  if (RDWnd2DRichEditCL* text = Text()) {
    text->Clear();
    text->AppendString(node->spareText1.c_str());
    text->EndLine(false);
    Tools::SetRichEditScrollBarPos(text, TextBar(), false);
  }
  RD_CATCH("GameUserGuide::OnNodeClick")
}

// Turns the top row into a percentage of the rows that can scroll away. With 30 rows, 10 visible
// and top row 5, the span is 20 and the result 25. Fractions are cut off: top row 1 of a span of 3
// gives 33. When all rows fit the result is 0, which also keeps the division away from a span of
// zero; a top row at or past the span gives 100.
int32_t GameUserGuide::TreeBarPosition(int32_t rows, int32_t visible, int32_t top) {
  if (rows <= visible)
    return 0;
  const int64_t span = int64_t(rows) - visible;
  if (top >= span)
    return 100;
  // Multiplied in 64 bits, since a large row number times 100 could overflow 32 bits.
  return int32_t(int64_t(top) * 100 / span);
}

// The reverse of TreeBarPosition, for a range that starts at 0 as the constructor sets it.
// Position 25 of 0 to 100 over a span of 20 gives row 5.
int32_t GameUserGuide::TreeTopRow(int32_t rows, int32_t visible, int32_t position, int32_t minimum, int32_t maximum) {
  if (rows <= visible)
    return 0;
  const int64_t span = int64_t(rows) - visible;
  // The bar's end maps straight to the last possible top row, without going through the rounding.
  if (position == maximum)
    return int32_t(span);
  int64_t width = int64_t(maximum) - minimum;
  // An empty or reversed range counts as 100 wide, so the division below never meets zero.
  if (width <= 0)
    width = 100;
  const double exact = double(position) * double(span) / double(width);
  const double whole = std::floor(exact);
  // Rounds to the nearest row, with an exact half going down: over a span of 10, position 25 is
  // 2.5 and gives row 2, while position 26 is 2.6 and gives row 3.
  return int32_t(exact - whole > 0.5 ? whole + 1 : whole);
}

// The direction from tree to bar: the tree has moved, and the bar takes the matching position.
void GameUserGuide::OnTreeScroll(EventDataD) {
  RD_TRY
  RDWnd2DTreeCtrlCL* tree = Tree();
  RDWnd2DScrollBarVCL* bar = TreeBar();
  if (tree == nullptr || bar == nullptr)
    return;
  bar->SetPos(TreeBarPosition(tree->GetLineCount(), tree->GetVisibleLines(), tree->GetScrollLine()));
  RD_CATCH("GameUserGuide::OnTreeScroll")
}

// The direction from bar to tree.
void GameUserGuide::OnTreeScrollBar(EventDataD) {
  RD_TRY
  RDWnd2DTreeCtrlCL* tree = Tree();
  RDWnd2DScrollBarVCL* bar = TreeBar();
  if (tree == nullptr || bar == nullptr)
    return;
  // Rows count from the first shown one (a hidden root keeps its line).
  const int32_t firstLine = tree->GetTopLine() - tree->GetScrollLine();
  const int32_t rows = tree->GetLineCount();
  const int32_t visible = tree->GetVisibleLines();
  // With all rows visible there is nothing to scroll: the bar springs back to 0 and the tree to
  // its first shown row.
  if (rows <= visible) {
    bar->SetPos(0);
    tree->SetTopLine(firstLine);
    return;
  }
  int32_t minimum = 0, maximum = 0;
  bar->GetRange(&minimum, &maximum);
  tree->SetTopLine(firstLine + TreeTopRow(rows, visible, bar->GetPos(), minimum, maximum));
  RD_CATCH("GameUserGuide::OnTreeScrollBar")
}

void GameUserGuide::OnDescClick(EventDataD) {
  RD_TRY
  Seams::RoleWindows().HyperLinkHelper_OnLinkClick(Text(), this);
  RD_CATCH("GameUserGuide::OnDescClick")
}

// The text has scrolled, so the text is passed and the bar left null; OnDescScrollBar does the
// reverse.
void GameUserGuide::OnDescScroll(EventDataD) {
  RD_TRY
  Tools::SetRichEditScrollBarPos(Text(), nullptr, false);
  RD_CATCH("GameUserGuide::OnDescScroll")
}

void GameUserGuide::OnDescScrollBar(EventDataD) {
  RD_TRY
  Tools::SetRichEditScrollBarPos(nullptr, TextBar(), false);
  RD_CATCH("GameUserGuide::OnDescScrollBar")
}
