#pragma once
// The outline control: a tree of TreeNodes under a root named "root". Each
// node shows a one-line caption (or an image, for a caption "#IMAGE<n>#")
// with an expand icon, and while expanded its body lines (wrapped once at
// the tree's width - 17) and its children, 15 pixels further in. Lines are
// 18 pixels high. A left click on a caption line toggles that node and
// raises 2200 {tree, 0, x, y}; the wheel scrolls by lines; 2201 {tree, 0,
// 0, 0} reports a changed top line (wheel, ScrollToLine) or a changed line
// count (found by a draw). A hidden root (SetShowRoot(false)) keeps its
// line 0 above the view for good; its children form the top level.
//
// The layout is made while drawing: hover, inView, line and the line count
// describe the last drawn frame, and clicks act on it.
//
// A node owns its children (raw pointers, deleted with it); the tree owns
// the root. Drawing uses the canvas handed to DrawM and its current font.
// Game thread only. Failures: the toolkit's catch-all convention
// ("RDWnd2DTreeCtrlCL::<operation>", int 0 thrown on).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "GUI/src/RDWnd2DBaseCL.h"

struct TreeNode {
  explicit TreeNode(TreeNode* parentNode) : parent(parentNode) {}
  TreeNode(const TreeNode&) = delete;
  TreeNode& operator=(const TreeNode&) = delete;
  ~TreeNode() { DeleteAllChild(); }

  void SetName(std::string text) { name = std::move(text); }
  void SetText(std::string text) { caption = std::move(text); }
  void SetExpand(bool flag) { expanded = flag ? 1 : 0; }
  void SetShowIcon(bool flag) { showIcon = flag; }
  void SetNoToggle() { toggleable = 0; }
  // Deletes every child (with its subtree) and empties the list.
  void DeleteAllChild();
  // Depth first from this node (the node before its children); null when
  // none matches.
  TreeNode* FindNode(const std::string& key);
  // `expanded` of the first node of that name in this subtree; false when
  // there is none.
  bool SetExpandByName(const std::string& key, bool flag);

  std::string name;
  std::string spareText1; // kept for the user; the tree does not read them
  std::string spareText2;
  std::string caption;
  std::vector<std::string> lines;
  TreeNode* parent = nullptr;      // not owned
  std::vector<TreeNode*> children; // owned
  int32_t expanded = 0;
  int32_t spareInt1 = 0;
  int32_t spareInt2 = 0;
  int32_t hover = 0;     // the mouse lay on the caption line in the last draw
  int32_t needsWrap = 1; // the body lines are still to be wrapped
  int32_t inView = 1;    // the line was in the visible range in the last draw
  int32_t line = 0;      // the line number in the last draw
  int32_t spareInt3 = 0;
  uint32_t colour = 0xFFFFFFFFu;
  bool showIcon = true;
  int32_t toggleable = 1;
};

class RDWnd2DTreeCtrlCL : public RDWnd2DBaseCL {
public:
  // Binds a callback to 2200 (a node was clicked), replacing an earlier one.
  void SetOnNodeClick(EventCallback callback) { RegistEventM(GuiEvent::kTreeToggle, std::move(callback)); }
  static constexpr int32_t kLineHeight = 18;
  static constexpr int32_t kIndent = 15;
  static constexpr int32_t kWrapInset = 17;
  static constexpr uint32_t kCollapsedIcon = 1902100009u;
  static constexpr uint32_t kLeafIcon = 1902100010u;
  static constexpr uint32_t kHoverImage = 1900010074u;
  static constexpr uint32_t kHoverTextColour = 0xFFFFFF00u;

  RDWnd2DTreeCtrlCL(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height, RDWndBaseCL* parent);
  ~RDWnd2DTreeCtrlCL() override;

  // Lays out and draws the tree, then the window base.
  bool DrawM(ICanvas* canvas) override;
  bool LButtonDownM(uintptr_t wparam, RDPoint* point) override;
  bool MouseMoveM(uintptr_t wparam, RDPoint* point) override;
  bool MouseWheelM(uintptr_t wparam, RDPoint* point) override;

  TreeNode* GetRoot() const { return root_; }
  TreeNode* FindNode(const std::string& key) { return root_ != nullptr ? root_->FindNode(key) : nullptr; }
  // The name of the node the last draw found under the mouse; "" when none.
  std::string GetSelectText();
  void SetShowRoot(bool show);
  void ScrollToLine(int32_t line, bool notify);
  void SetTopLine(int32_t line);
  int32_t GetScrollLine() const { return topLine_ - firstLine_; }
  int32_t GetTopLine() const { return topLine_; }
  int32_t GetLineCount() const { return lineCount_; }
  int32_t GetVisibleLines() const { return visibleLines_; }

private:
  struct Pass;
  void DrawNode(Pass& pass, TreeNode* node, int32_t level);
  static TreeNode* FindHovered(TreeNode* node);

  TreeNode* root_ = nullptr;
  int32_t visibleLines_ = 0;
  int32_t lineHeight_ = kLineHeight;
  int32_t mouseX_ = 0;
  int32_t mouseY_ = 0;
  int32_t topLine_ = 0;
  int32_t lineCount_ = 0;
  int32_t showRoot_ = 1;
  int32_t firstLine_ = 0;
  int32_t constructionWidth_ = 0;
};
