/*
 * Shows a tree of nodes as rows of equal height, numbered afresh by a depth-first walk on each
 * draw. That walk also wraps text and marks the node under the mouse, so clicks and GetSelectText
 * work from the marks of the last draw. The row count it finds is kept in lineCount_, which limits
 * later scrolling. Scrolling, toggling and a changed count raise events, after which the tree is
 * used again only if its handle still leads to it.
 */
#include "GUI/src/RDWnd2DTreeCtrlCL.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Font/RDCutString.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/GuiColours.h"
#include "Platform/Window/InputMessage.h"

namespace {

// The image of a caption made of "#IMAGE", a number and "#"; 0 for any
// other caption.
uint32_t CaptionImage(const std::string& caption) {
  constexpr std::string_view kHead = "#IMAGE";
  // The shortest match has one digit and the closing sign. "#IMAGE12#" gives 12, while "#IMAGE#"
  // and "#IMAGE1x#" give 0 and are drawn as plain text.
  if (caption.size() < kHead.size() + 2 || caption.compare(0, kHead.size(), kHead) != 0 || caption.back() != '#')
    return 0;
  uint64_t id = 0;
  for (size_t i = kHead.size(); i + 1 < caption.size(); ++i) {
    const char c = caption[i];
    if (c < '0' || c > '9')
      return 0;
    id = id * 10 + uint64_t(c - '0');
    // Tested after each digit, so the value is at most 32 bits wide before the next multiplication
    // and the 64-bit sum cannot overflow, however long the caption is.
    if (id > 0xFFFFFFFFu)
      return 0;
  }
  return uint32_t(id);
}
} // namespace

// ---- nodes ------------------------------------------------------------------

void TreeNode::DeleteAllChild() {
  std::vector<TreeNode*> taken;
  // The list is emptied before the first delete, so nothing run by a child's destructor can reach
  // a half-deleted list or disturb this loop.
  taken.swap(children);
  for (TreeNode* child : taken)
    delete child;
}

// The node itself is tested before its children, so among equal names the first in drawing order
// is found.
TreeNode* TreeNode::FindNode(const std::string& key) {
  if (name == key)
    return this;
  for (TreeNode* child : children)
    if (child != nullptr)
      if (TreeNode* found = child->FindNode(key))
        return found;
  return nullptr;
}

bool TreeNode::SetExpandByName(const std::string& key, bool flag) {
  TreeNode* node = FindNode(key);
  if (node == nullptr)
    return false;
  // Ancestors are left as they are, so a node expanded inside a collapsed branch stays out of
  // sight.
  node->SetExpand(flag);
  return true;
}

// ---- tree -------------------------------------------------------------------

RDWnd2DTreeCtrlCL::RDWnd2DTreeCtrlCL(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height,
                                     RDWndBaseCL* parent)
    : RDWnd2DBaseCL(name, parent, 0) {
  RD_TRY
  DeclareToolkitUpdate(typeid(RDWnd2DTreeCtrlCL));
  SetPosM(x, y);
  SetSizeM(width, height);
  // Whole lines only; a partly visible line at the bottom does not count.
  visibleLines_ = height / kLineHeight;
  constructionWidth_ = width;
  root_ = new TreeNode(nullptr);
  root_->SetName("root");
  RD_CATCH("RDWnd2DTreeCtrlCL::RDWnd2DTreeCtrlCL")
}

RDWnd2DTreeCtrlCL::~RDWnd2DTreeCtrlCL() { delete root_; }

TreeNode* RDWnd2DTreeCtrlCL::FindHovered(TreeNode* node) {
  if (node == nullptr)
    return nullptr;
  if (node->hover != 0)
    return node;
  for (TreeNode* child : node->children)
    if (TreeNode* found = FindHovered(child))
      return found;
  return nullptr;
}

// The node under the mouse at the last draw counts as selected. Its name is returned, not its
// caption, and an empty string when there is none.
std::string RDWnd2DTreeCtrlCL::GetSelectText() {
  TreeNode* node = FindHovered(root_);
  return node != nullptr ? node->name : std::string();
}

void RDWnd2DTreeCtrlCL::SetShowRoot(bool show) {
  RD_TRY
  if ((showRoot_ != 0) == show)
    return;
  showRoot_ = show ? 1 : 0;
  if (show) {
    firstLine_ = 0;
    return;
  }
  // DrawNode still gives a hidden root row 0, so the view must start at row 1 to keep it out of
  // sight.
  firstLine_ = 1;
  topLine_ = std::max(topLine_, 1);
  if (root_ != nullptr) {
    root_->SetText(std::string());
    root_->SetShowIcon(false);
    // A hidden root has no row to click, so it is held open; collapsed, it would take the whole
    // tree with it.
    root_->SetExpand(true);
    root_->SetNoToggle();
  }
  RD_CATCH("RDWnd2DTreeCtrlCL::SetShowRoot")
}

void RDWnd2DTreeCtrlCL::ScrollToLine(int32_t line, bool notify) {
  RD_TRY
  const int32_t old = topLine_;
  const double halfPageEnd = double(lineCount_) - double(height_) * 0.5 / kLineHeight;
  int32_t top = line;
  if (double(line) >= halfPageEnd)
    top = int32_t(std::trunc(halfPageEnd));
  if (top < firstLine_)
    top = firstLine_;
  else
    top = std::min(top + firstLine_, firstLine_ + lineCount_ - visibleLines_);
  // A hidden root's line stays above the view whatever the count.
  topLine_ = std::max(top, firstLine_);
  if (notify && topLine_ != old) {
    const uint32_t self = GetHandle();
    RaiseEventM(GuiEvent::kTreeScroll, EventDataD(this, 0, 0, 0));
    if (FromHandle(self) != this)
      return; // the handler deleted the tree
  }
  UpDatedataM();
  RD_CATCH("RDWnd2DTreeCtrlCL::ScrollToLine")
}

void RDWnd2DTreeCtrlCL::SetTopLine(int32_t line) {
  // The end of the tree is not considered here and no event is raised, unlike in ScrollToLine.
  RD_TRY
  topLine_ = std::max(line, firstLine_);
  UpDatedataM();
  RD_CATCH("RDWnd2DTreeCtrlCL::SetTopLine")
}

// ---- mouse ------------------------------------------------------------------

bool RDWnd2DTreeCtrlCL::MouseMoveM(uintptr_t, RDPoint* point) {
  RD_TRY
  if (point != nullptr) {
    // Only the place is stored; which node lies under it is worked out by DrawNode on the next
    // draw.
    mouseX_ = point->x;
    mouseY_ = point->y;
  }
  UpDatedataM();
  return true;
  RD_CATCH("RDWnd2DTreeCtrlCL::MouseMoveM")
}

bool RDWnd2DTreeCtrlCL::LButtonDownM(uintptr_t, RDPoint* point) {
  RD_TRY
  TreeNode* node = FindHovered(root_);
  if (node != nullptr && node->toggleable != 0) {
    // Flipped before the event, so a handler sees the new state. The node is not used afterwards,
    // since a handler may have deleted it.
    node->expanded = node->expanded != 0 ? 0 : 1;
    const uint32_t self = GetHandle();
    RaiseEventM(GuiEvent::kTreeToggle,
                EventDataD(this, 0, point != nullptr ? point->x : 0, point != nullptr ? point->y : 0));
    if (FromHandle(self) != this)
      return true;
  }
  UpDatedataM();
  return true;
  RD_CATCH("RDWnd2DTreeCtrlCL::LButtonDownM")
}

bool RDWnd2DTreeCtrlCL::MouseWheelM(uintptr_t wparam, RDPoint*) {
  RD_TRY
  if (lineCount_ <= visibleLines_)
    return true;
  const int32_t old = topLine_;
  // One line per message, whatever the size of the wheel's turn.
  int32_t top = Wnd::WheelDelta(wparam) < 0 ? topLine_ + 1 : topLine_ - 1;
  // At most half a page stays empty below the last line.
  top = std::min(top, int32_t(std::trunc(double(lineCount_) - double(height_) * 0.5 / kLineHeight)));
  top = std::min(top, firstLine_ + lineCount_ - visibleLines_);
  // The lower limit is applied last, so it wins over both limits above.
  top = std::max(top, firstLine_);
  topLine_ = top;
  if (topLine_ != old) {
    const uint32_t self = GetHandle();
    RaiseEventM(GuiEvent::kTreeScroll, EventDataD(this, 0, 0, 0));
    if (FromHandle(self) != this)
      return true;
  }
  UpDatedataM();
  return true;
  RD_CATCH("RDWnd2DTreeCtrlCL::MouseWheelM")
}

// ---- drawing ----------------------------------------------------------------

struct RDWnd2DTreeCtrlCL::Pass {
  ICanvas* canvas = nullptr;
  IRDFont* font = nullptr;
  // The number of the next row, counted from the root's row 0 and including rows outside the view.
  int32_t counter = 0;
  int32_t lastVisible = 0; // offset of the last visible line from the top line
  // Also the right edge of the area in which the mouse marks a node.
  int32_t wrapWidth = 0;
  int32_t mouseX = 0;
  int32_t mouseY = 0;
};

void RDWnd2DTreeCtrlCL::DrawNode(Pass& pass, TreeNode* node, int32_t level) {
  ICanvas* canvas = pass.canvas;
  const int32_t row = pass.counter - topLine_;
  node->inView = pass.counter >= topLine_ && pass.counter <= topLine_ + pass.lastVisible ? 1 : 0;
  // Done before rows are counted, and for nodes out of view too, because the number of pieces
  // decides where later nodes lie. The pieces replace the lines they came from, so a later wrap
  // starts from them.
  if (node->needsWrap != 0) {
    node->needsWrap = 0;
    if (pass.font != nullptr && !node->lines.empty()) {
      std::vector<std::string> wrapped;
      for (const std::string& text : node->lines)
        for (std::string& piece : RDWrapText(pass.font, text.c_str(), pass.wrapWidth))
          if (!piece.empty())
            wrapped.push_back(std::move(piece));
      node->lines.swap(wrapped);
    }
  }
  // Both edges are exclusive: a mouse exactly on the border between two rows marks neither. Text
  // lines under a node are not tested, just its caption row.
  node->hover = pass.mouseX > 0 && pass.mouseX < pass.wrapWidth && row * kLineHeight < pass.mouseY &&
                        pass.mouseY < row * kLineHeight + kLineHeight
                    ? 1
                    : 0;
  node->line = pass.counter;
  if (node->inView != 0) {
    const int32_t y = row * kLineHeight - 1;
    // Without an icon the caption moves 9 pixels to the left, into the space the icon would take.
    const int32_t x = node->showIcon ? kIndent * level + 2 : kIndent * level - 7;
    const int32_t iconY = row * kLineHeight + 3;
    if (iconY >= 0 && iconY <= height_) {
      uint32_t icon = 0;
      // The collapsed icon needs children and comes first, even for a node with showIcon off.
      // Other nodes, expanded parents among them, get the leaf icon if they show one.
      if (!node->children.empty() && node->expanded == 0)
        icon = kCollapsedIcon;
      else if (node->showIcon)
        icon = kLeafIcon;
      if (icon != 0)
        canvas->DrawImage(kIndent * level - 18, row * kLineHeight - 3, icon, 0);
    }
    const CanvasRect clip{y, x, y + 20, constructionWidth_};
    if (const uint32_t image = CaptionImage(node->caption); image != 0) {
      canvas->DrawImage(x, y, image, 0);
    } else if (node->hover != 0) {
      RDSmartPtr<ITexture> highlight = node->caption.empty() ? RDSmartPtr<ITexture>() : canvas->GetTexture(kHoverImage);
      const int32_t tw = highlight ? int32_t(highlight->GetWidth()) : 0;
      const int32_t th = highlight ? int32_t(highlight->GetHeight()) : 0;
      if (tw > 0 && th > 0) {
        const int32_t textWidth = pass.font != nullptr ? pass.font->GetTextWidth(node->caption.c_str()) : 0;
        // The caption's width, cut to the room left before the clip's right edge, plus a margin of
        // 10. A text of 60 gives 70, so a highlight image 35 wide is stretched by 2.
        const int32_t w = std::min(textWidth, constructionWidth_ - x) + 10;
        // Flushed before the scale is set and again before it is reset, so the stretch applies to
        // the highlight alone and not to sprites queued around it.
        canvas->SpriteFlush();
        canvas->SetScale(float(w) / float(tw), float(kLineHeight) / float(th));
        canvas->SetScaleEnabled(1);
        canvas->DrawImageEx(x - 1, y - 2, kHoverImage, kGuiWhite, 0);
        canvas->SpriteFlush();
        canvas->SetScale(1.0f, 1.0f);
        canvas->SetScaleEnabled(0);
        canvas->DrawTextRect(x, y, &clip, node->caption.c_str(), kHoverTextColour, 0);
      }
    } else {
      canvas->DrawTextRect(x, y, &clip, node->caption.c_str(), node->colour, 0);
    }
  }
  ++pass.counter;
  // A collapsed node takes one row; its lines and children are neither counted nor drawn.
  if (node->expanded == 0)
    return;
  for (const std::string& text : node->lines) {
    if (pass.counter >= topLine_ && pass.counter <= topLine_ + pass.lastVisible)
      canvas->DrawText(kIndent * (level + 1), (pass.counter - topLine_) * kLineHeight, text.c_str(), node->colour);
    // Counted even when not drawn, or the rows below would slide up.
    ++pass.counter;
  }
  for (TreeNode* child : node->children)
    if (child != nullptr)
      DrawNode(pass, child, level + 1);
}

bool RDWnd2DTreeCtrlCL::DrawM(ICanvas* canvas) {
  RD_TRY
  if (canvas == nullptr)
    return false;
  if (root_ != nullptr) {
    Pass pass;
    pass.canvas = canvas;
    pass.font = canvas->GetCurrentFont();
    // An offset, hence one less: a view of ten lines shows offsets 0 to 9.
    pass.lastVisible = height_ / kLineHeight - 1;
    pass.wrapWidth = width_ - kWrapInset;
    pass.mouseX = mouseX_;
    pass.mouseY = mouseY_;
    DrawNode(pass, root_, showRoot_ != 0 ? 1 : 0);
    int32_t count = pass.counter;
    // The hidden root's row is left out: a root with three collapsed children ends at counter 4
    // and gives a count of 3.
    if (showRoot_ == 0 && count > 0)
      --count;
    if (count != lineCount_) {
      // Stored before the event, so a handler that scrolls the tree already works with the new
      // count, and the next draw does not raise the event again for the same one.
      lineCount_ = count;
      const uint32_t self = GetHandle();
      RaiseEventM(GuiEvent::kTreeScroll, EventDataD(this, 0, 0, 0));
      if (FromHandle(self) != this)
        return false;
    }
  }
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("RDWnd2DTreeCtrlCL::DrawM")
}
