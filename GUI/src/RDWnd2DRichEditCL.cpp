#include "GUI/src/RDWnd2DRichEditCL.h"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Font/RDCutString.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/EditTextSupport.h"
#include "GUI/src/GuiColours.h"
#include "GUI/src/GuiEvents.h"
#include "GUI/src/RDStringCL.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Platform/Render/RenderStates.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/VirtualKey.h"
#include "Platform/Window/WindowMessage.h"

namespace {

constexpr const char* kDefaultFont = "system";
constexpr int32_t kNoFontHeight = 12;
constexpr size_t kTextRoom = 63; // bytes a new text piece has room for
// How far ahead drawing fetches pieces and their texts.
constexpr ptrdiff_t kPiecesAhead = 4;
constexpr ptrdiff_t kTextsAhead = 2;

// A pen coordinate: far beyond any screen, and far enough inside the
// integers that adding a width, an origin or a line to it cannot overflow.
int32_t Pen(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, -RDWnd2DRichEditCL::kPenLimit, RDWnd2DRichEditCL::kPenLimit));
}

// A piece's width or height: never negative, never past the pen's limit.
int32_t ClampSize(int64_t v) { return int32_t(std::clamp<int64_t>(v, 0, RDWnd2DRichEditCL::kPenLimit)); }

// The one copy of a font name that pieces point to; names are few and
// stay for the process (game thread only).
const std::string* InternFontName(const std::string& name) {
  static auto* const names = new std::set<std::string>();
  return &*names->insert(name).first;
}

// The lines of a text piece: underlined when its style is not plain, struck
// through when it is struck text and not hot.
void DrawTextRules(ICanvas* canvas, const RDWnd2DRichEditCL::TextItem& item) {
  const int32_t x = item.x, y = item.layoutY;
  if (item.style != RDWnd2DRichEditCL::kStylePlain)
    canvas->DrawLine(x, y + item.height, x + item.width, y + item.height, item.colour);
  if (!item.isHot && item.kind == RDWnd2DRichEditCL::kKindDelLine)
    canvas->DrawLine(x, y + item.height / 2, x + item.width, y + item.height / 2, item.colour);
}

bool HasTextRules(const RDWnd2DRichEditCL::TextItem& item) {
  return item.style != RDWnd2DRichEditCL::kStylePlain || item.kind == RDWnd2DRichEditCL::kKindDelLine;
}

uint32_t TextColour(const RDWnd2DRichEditCL::TextItem& item, uint32_t hoverColour) {
  return item.isHot && item.isSelected ? hoverColour : item.colour;
}

// A text piece where the control put the canvas origin: the running layout
// coordinates of its kept text. Positions and sizes are bounded (the pen by
// kPenLimit, sizes by ClampSize), so these sums stay in range. `canvasFont`
// is the canvas's font name as the pieces share it; a piece in another font
// selects its own and puts the canvas's back.
void DrawTextPiece(ICanvas* canvas, const RDWnd2DRichEditCL::TextItem& item, const std::string* canvasFont,
                   uint32_t hoverColour) {
  const int32_t x = item.x, y = item.layoutY;
  const bool switchFont = item.font != canvasFont && !item.font->empty();
  if (switchFont)
    canvas->SelectFont(item.font->c_str());
  int32_t grow = 0;
  if (item.backColour != 0) {
    canvas->FillRectYX(y - 1, x - 1, y + item.height + 1, x + item.width + 11, item.backColour);
    grow = canvas->GetFontGrow();
    canvas->SetFontGrow(0);
  }
  canvas->DrawText(x, y, item.text.c_str(), TextColour(item, hoverColour));
  DrawTextRules(canvas, item);
  if (item.backColour != 0)
    canvas->SetFontGrow(grow);
  if (switchFont)
    canvas->SelectFont(canvasFont != nullptr ? canvasFont->c_str() : "");
}

} // namespace

// ---- items ------------------------------------------------------------------

void RDWnd2DRichEditCL::TextItem::Draw(ICanvas* canvas) {
  DrawTextPiece(canvas, *this, InternFontName(canvas->GetFontName()),
                owner != nullptr ? owner->hoverColour_ : kHoverColour);
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->SetUserValueM(isHot ? 1 : 0);
}

void RDWnd2DRichEditCL::ImageItem::Draw(ICanvas* canvas) {
  const int32_t y = layoutY;
  const RDSmartPtr<ITexture> texture = canvas->GetTexture(imageId);
  const bool animated = texture && texture->GetAnimTexture() != nullptr;
  if (animated) {
    canvas->PushRenderState(Gfx::kRsSrcBlend, Gfx::kBlendOne);
    canvas->PushRenderState(Gfx::kRsDestBlend, Gfx::kBlendOne);
  }
  if (isFace)
    DrawStretched(canvas, imageId, x, y, width, height);
  else
    canvas->DrawImage(x, y, imageId, 0);
  if (animated) {
    canvas->PopRenderState(Gfx::kRsSrcBlend);
    canvas->PopRenderState(Gfx::kRsDestBlend);
  }
  if (isClicked)
    canvas->DrawRect(y - 2, x - 1, y + height, x + width, kGuiWhite);
}

void RDWnd2DRichEditCL::FONTDisItem::Draw(ICanvas* canvas) { canvas->SetFontSpacing(spacing); }

// ---- construction -------------------------------------------------------------

RDWnd2DRichEditCL::RDWnd2DRichEditCL(const std::string& name, RDWndBaseCL* parent, int32_t x, int32_t y, int32_t width,
                                     int32_t height, uint32_t style, int32_t)
    : RDWnd2DBaseCL(name, parent, style) {
  RD_TRY
  DeclareToolkitUpdate(typeid(RDWnd2DRichEditCL));
  itemFont_ = InternFontName(fontName_);
  UpdateStopBytes();
  SetTextColorM(kGuiWhite);
  SetPosM(x, y);
  SetSizeM(width, height);
  lineHeight_ = ItemFont() != nullptr ? FontHeight() + lineSpacing_ : kNoFontHeight;
  if (lineHeight_ > 0)
    textViewHeight_ = textViewHeight_ / lineHeight_ * lineHeight_;
  RD_CATCH("RDWnd2DRichEditCL::RDWnd2DRichEditCL")
}

RDWnd2DRichEditCL::~RDWnd2DRichEditCL() = default;

std::unique_ptr<RDWnd2DRichEditCL::TextItem> RDWnd2DRichEditCL::NewTextItem() {
  if (spareTextItems_.empty()) {
    // Room for a line's text at once: the text then lies next to its piece
    // (drawing reads both) and stays there when the piece is reused.
    auto fresh = std::make_unique<TextItem>();
    fresh->text.reserve(kTextRoom);
    return fresh;
  }
  std::unique_ptr<TextItem> item = std::move(spareTextItems_.back());
  spareTextItems_.pop_back();
  // As new, but the text keeps its room.
  std::string text = std::move(item->text);
  text.clear();
  TextItem& t = *item;
  t.owner = nullptr;
  t.font = nullptr;
  t.isSingle = t.isHot = t.isSelected = t.isClicked = false;
  t.x = t.layoutY = t.layoutLineTop = t.width = t.height = t.itemNumber = t.layoutLine = 0;
  t.style = kStylePlain;
  t.kind = kKindPlain;
  t.data.reset();
  t.colour = 0xFFFFFFFF;
  t.backColour = 0;
  t.text = std::move(text);
  return item;
}

void RDWnd2DRichEditCL::Recycle(std::unique_ptr<RenderItem> item) {
  if (item && item->GetType() == RenderItem::kText && spareTextItems_.size() < kSpareTextItems) {
    item->data.reset();
    spareTextItems_.emplace_back(static_cast<TextItem*>(item.release()));
  }
}

int32_t RDWnd2DRichEditCL::NextItemNumber() {
  static int32_t next = 1;
  const int32_t number = next;
  next = next == std::numeric_limits<int32_t>::max() ? 1 : next + 1;
  return number;
}

IRDFont* RDWnd2DRichEditCL::ItemFont() const {
  ICanvas* canvas = RDGetUICanvas();
  return canvas != nullptr ? canvas->FindFont(fontName_.c_str()) : nullptr;
}

int32_t RDWnd2DRichEditCL::FontHeight() const {
  IRDFont* font = ItemFont();
  return font != nullptr ? ClampSize(font->GetHeight()) : kNoFontHeight;
}

// ---- layout -------------------------------------------------------------------

void RDWnd2DRichEditCL::AddString(const char* text) {
  RD_TRY
  if (text != nullptr)
    AddWrapped(text, currentColour_, selectRegion_ != 0, kKindPlain, nullptr);
  Invalidate();
  RD_CATCH("RDWnd2DRichEditCL::AddString")
}

void RDWnd2DRichEditCL::AddWrapped(const std::string& text, uint32_t colour, bool hot, int32_t kind,
                                   std::unique_ptr<GUIStringParse::ControlCode> data) {
  if (text.empty() || textViewWidth_ <= 0)
    return;
  IRDFont* font = ItemFont();
  if (font == nullptr)
    return;
  DropExcessLines();
  const int32_t number = NextItemNumber();
  const int32_t fontHeight = ClampSize(font->GetHeight());
  // The first cut reads the text where it lies; later ones the rest.
  const std::string* rest = &text;
  std::string head, next, left;
  int32_t linesMade = 0;
  for (;;) {
    RDCutString(font, rest->c_str(), SaturateToInt32(int64_t(textViewWidth_) - penX_), head, next);
    if (head.empty() && CurrentLineEmpty()) {
      // Not even one character fits an empty line: it stands alone, so
      // that the text moves on.
      const size_t n = CharLengthAt(*rest, 0);
      head = rest->substr(0, n);
      next = rest->substr(n);
    }
    if (!head.empty()) {
      std::unique_ptr<TextItem> item = NewTextItem();
      item->owner = this;
      item->font = itemFont_;
      item->isHot = hot;
      item->x = penX_;
      item->layoutY = penY_;
      item->layoutLineTop = penY_;
      item->width = ClampSize(font->GetTextWidth(head.c_str()));
      item->height = ClampSize(fontHeight);
      item->itemNumber = number;
      item->layoutLine = lineNumber_;
      item->kind = kind;
      item->data = std::move(data);
      item->colour = colour;
      item->backColour = itemBackColour_;
      penX_ = Pen(int64_t(penX_) + item->width);
      lineMaxHeight_ = std::max(lineMaxHeight_, item->height);
      item->text.assign(head);
      items_.push_back(std::move(item));
    } else {
      penX_ = textViewWidth_;
    }
    if (next.empty())
      break;
    EndLine(false);
    if (++linesMade >= lineLimitPerAdd_)
      break;
    left.swap(next);
    rest = &left;
  }
  AlignLine(fontHeight);
}

void RDWnd2DRichEditCL::PlaceSingle(std::unique_ptr<RenderItem> item, int32_t fontHeight) {
  if (int64_t(penX_) + item->width > textViewWidth_ && !CurrentLineEmpty())
    EndLine(false);
  item->owner = this;
  item->isSingle = true;
  item->x = penX_;
  if (item->GetType() == RenderItem::kText && HasStyleM(kStyleCentreItems))
    item->x = Pen(int64_t(penX_) + (int64_t(width_) - item->width) / 2);
  item->layoutY = penY_;
  item->layoutLineTop = penY_;
  item->layoutLine = lineNumber_;
  item->itemNumber = NextItemNumber();
  penX_ = Pen(int64_t(penX_) + item->width + kItemGap);
  lineMaxHeight_ = std::max(lineMaxHeight_, item->height);
  items_.push_back(std::move(item));
  AlignLine(fontHeight);
}

void RDWnd2DRichEditCL::AddTextItem(std::string text, int32_t style, std::unique_ptr<GUIStringParse::ControlCode> data,
                                    uint32_t colour, int32_t kind) {
  RD_TRY
  IRDFont* font = ItemFont();
  if (font == nullptr)
    return;
  DropExcessLines();
  std::unique_ptr<TextItem> item = NewTextItem();
  item->font = itemFont_;
  item->isHot = true;
  item->width = ClampSize(font->GetTextWidth(text.c_str()));
  item->height = ClampSize(font->GetHeight());
  item->style = style;
  item->kind = kind;
  item->data = std::move(data);
  item->colour = colour;
  item->text = std::move(text);
  item->backColour = itemBackColour_;
  const int32_t height = item->height;
  PlaceSingle(std::move(item), height);
  Invalidate();
  RD_CATCH("RDWnd2DRichEditCL::AddTextItem")
}

void RDWnd2DRichEditCL::AddImage(uint32_t imageId) {
  ICanvas* canvas = RDGetUICanvas();
  const RDSmartPtr<ITexture> texture = canvas != nullptr ? canvas->GetTexture(imageId) : RDSmartPtr<ITexture>();
  if (!texture)
    return;
  DropExcessLines();
  auto item = std::make_unique<ImageItem>();
  item->font = itemFont_;
  item->isHot = imagesClickable_ != 0;
  item->width = ClampSize(texture->GetWidth());
  item->height = ClampSize(texture->GetHeight());
  item->style = kStyleImage;
  item->imageId = imageId;
  PlaceSingle(std::move(item), FontHeight());
}

void RDWnd2DRichEditCL::AddFaceItem(const Face& face) {
  DropExcessLines();
  auto item = std::make_unique<ImageItem>();
  item->font = itemFont_;
  item->isHot = imagesClickable_ != 0;
  item->width = ClampSize(face.width);
  item->height = ClampSize(face.height);
  item->style = kStyleFace;
  item->imageId = face.imageId;
  item->isFace = true;
  PlaceSingle(std::move(item), FontHeight());
}

void RDWnd2DRichEditCL::AddSpacing(int32_t spacing) {
  DropExcessLines();
  auto item = std::make_unique<FONTDisItem>();
  item->owner = this;
  item->font = itemFont_;
  item->x = penX_;
  item->layoutY = penY_;
  item->layoutLineTop = penY_;
  item->layoutLine = lineNumber_;
  item->itemNumber = NextItemNumber();
  item->spacing = spacing;
  items_.push_back(std::move(item));
}

void RDWnd2DRichEditCL::MovePen(int64_t dx, int64_t dy) {
  penX_ = Pen(penX_ + dx);
  SetPenY(int64_t(penY_) - TopY() + dy);
}

void RDWnd2DRichEditCL::SetPen(int64_t x, int64_t y) {
  penX_ = Pen(x);
  SetPenY(y);
}

void RDWnd2DRichEditCL::SetPenY(int64_t y) { penY_ = TopY() + Pen(y); }

void RDWnd2DRichEditCL::Rebase() {
  // Far enough from the ends that a pen within kPenLimit of the top, a line
  // and a piece's height still fit the integers.
  constexpr int32_t kFar = 1 << 22;
  const int32_t top = TopY(), first = firstLine_;
  if (top > -kFar && top < kFar && first < kFar)
    return;
  for (const std::unique_ptr<RenderItem>& item : items_) {
    item->layoutY -= top;
    item->layoutLineTop -= top;
    item->layoutLine -= first;
  }
  for (int32_t& lineTop : lineTops_)
    lineTop -= top;
  penY_ -= top;
  lineNumber_ -= first;
  firstLine_ = 0;
}

void RDWnd2DRichEditCL::AlignLine() { AlignLine(FontHeight()); }

void RDWnd2DRichEditCL::AlignLine(int32_t fontHeight) {
  const int32_t lineHeight = std::max(fontHeight, lineMaxHeight_);
  for (size_t i = currentLineFirst_; i < items_.size(); ++i) {
    RenderItem& item = *items_[i];
    item.layoutY = SaturateToInt32(int64_t(item.layoutLineTop) + lineHeight - item.height);
  }
}

void RDWnd2DRichEditCL::EndLine(bool force) {
  RD_TRY
  if (items_.empty() && !force) {
    penX_ = leftBorder_;
    penY_ = 0;
    lineNumber_ = firstLine_ = 0;
    lineMaxHeight_ = 0;
    widestLine_ = 0;
    lineTops_.assign(1, 0);
    currentLineFirst_ = 0;
    return;
  }
  const int32_t fontHeight = FontHeight();
  AlignLine(fontHeight);
  widestLine_ = std::max(widestLine_, penX_);
  penX_ = leftBorder_;
  // The top line is about to be dropped: the view follows what it shows.
  if (GetLineCount() >= maxLines_)
    scrollPos_ = std::max(0, scrollPos_ - lineHeight_);
  lineNumber_ = SaturateToInt32(int64_t(lineNumber_) + 1);
  lineMaxHeight_ = 0;
  if (!items_.empty()) {
    const RenderItem& last = *items_.back();
    SetPenY(int64_t(std::max(penY_, last.layoutY)) - TopY() + last.height + lineSpacing_);
  } else {
    SetPenY(int64_t(penY_) - TopY() + fontHeight + lineSpacing_);
  }
  lineTops_.push_back(penY_);
  currentLineFirst_ = items_.size();
  // However many lines one add closes, no more than one beyond the maximum
  // stay: the log never grows past its limit.
  while (GetLineCount() > 0 && GetLineCount() > int64_t(maxLines_) + 1)
    DropFirstLine();
  RD_CATCH("RDWnd2DRichEditCL::EndLine")
}

void RDWnd2DRichEditCL::DropExcessLines() {
  while (GetLineCount() > 0 && GetLineCount() > maxLines_)
    DropFirstLine();
}

void RDWnd2DRichEditCL::DropFirstLine() {
  if (GetLineCount() <= 0 || lineTops_.size() < 2)
    return;
  // Only the first line's pieces are touched: what stays keeps its running
  // coordinates, and the kept text now starts at the next line's top.
  size_t removed = 0;
  while (!items_.empty() && items_.front()->layoutLine <= firstLine_) {
    Recycle(std::move(items_.front()));
    items_.pop_front();
    ++removed;
  }
  lineTops_.pop_front();
  ++firstLine_;
  currentLineFirst_ = currentLineFirst_ > removed ? currentLineFirst_ - removed : 0;
  Rebase();
  Invalidate();
}

void RDWnd2DRichEditCL::FlushAnalyseString() {
  RD_TRY
  if (!pendingText_.empty()) {
    AddWrapped(pendingText_, currentColour_, selectRegion_ != 0, kKindPlain, nullptr);
    pendingText_.clear();
  }
  RD_CATCH("RDWnd2DRichEditCL::FlushAnalyseString")
}

void RDWnd2DRichEditCL::Clear() {
  RD_TRY
  items_.clear();
  penX_ = 0;
  penY_ = 0;
  lineNumber_ = firstLine_ = 0;
  scrollPos_ = 0;
  widestLine_ = 0;
  lineMaxHeight_ = 0;
  lineTops_.assign(1, 0);
  currentLineFirst_ = 0;
  Invalidate();
  RD_CATCH("RDWnd2DRichEditCL::Clear")
}

// ---- settings and queries -------------------------------------------------------

void RDWnd2DRichEditCL::SetScrollPos(int32_t pos) {
  RD_TRY
  const int64_t limit = std::max<int64_t>(0, int64_t(GetContentHeight()) + lineMaxHeight_ - height_);
  scrollPos_ = int32_t(std::clamp<int64_t>(pos, 0, std::min<int64_t>(limit, std::numeric_limits<int32_t>::max())));
  Invalidate();
  RD_CATCH("RDWnd2DRichEditCL::SetScrollPos")
}

bool RDWnd2DRichEditCL::ChangeScroll(int64_t pos) {
  const int32_t before = scrollPos_;
  SetScrollPos(SaturateToInt32(pos));
  return scrollPos_ != before;
}

void RDWnd2DRichEditCL::SetLineSpacing(int32_t spacing) {
  RD_TRY
  lineHeight_ = SaturateToInt32(int64_t(spacing) + FontHeight());
  if (lineHeight_ > 0)
    textViewHeight_ = textViewHeight_ / lineHeight_ * lineHeight_;
  RDWnd2DBaseCL::SetSizeM(width_, textViewHeight_);
  lineSpacing_ = spacing;
  RD_CATCH("RDWnd2DRichEditCL::SetLineSpacing")
}

int32_t RDWnd2DRichEditCL::GetTextHeight() const {
  // The tallest image of every closed line that has one.
  std::map<int32_t, int32_t> imageLines;
  for (const std::unique_ptr<RenderItem>& item : items_)
    if (item->GetType() == RenderItem::kImage && item->layoutLine < lineNumber_) {
      int32_t& tallest = imageLines.try_emplace(item->layoutLine, 0).first->second;
      tallest = std::max(tallest, item->height);
    }
  int64_t height = int64_t(GetLineCount() - int32_t(imageLines.size())) * lineHeight_;
  for (const auto& [line, tallest] : imageLines)
    height += int64_t(tallest) + lineSpacing_;
  return SaturateToInt32(height);
}

void RDWnd2DRichEditCL::SetContentRect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  textViewWidth_ = SaturateToInt32(int64_t(right) - left);
  textViewHeight_ = SaturateToInt32(int64_t(bottom) - top);
  contentLeft_ = left;
  contentTop_ = top;
}

void RDWnd2DRichEditCL::SetViewSize(int32_t width, int32_t height) {
  RD_TRY
  textViewWidth_ = width;
  textViewHeight_ = height;
  SetSizeM(width, height);
  RD_CATCH("RDWnd2DRichEditCL::SetViewSize")
}

bool RDWnd2DRichEditCL::SetSizeM(int32_t width, int32_t height) {
  RD_TRY
  textViewWidth_ = width;
  textViewHeight_ = height;
  return RDWnd2DBaseCL::SetSizeM(width, height);
  RD_CATCH("RDWnd2DRichEditCL::SetSizeM")
}

void RDWnd2DRichEditCL::SetTextLeftBorder(int32_t border) {
  leftBorder_ = border < 0 || border > textViewWidth_ ? 0 : border;
}

void RDWnd2DRichEditCL::SetCurFont(const std::string& name) {
  savedFontName_ = kDefaultFont;
  fontName_ = name;
  itemFont_ = InternFontName(fontName_);
}

void RDWnd2DRichEditCL::ResetCurFont() {
  fontName_ = savedFontName_;
  itemFont_ = InternFontName(fontName_);
}

void RDWnd2DRichEditCL::SetFacesEnabled(bool on) {
  facesEnabled_ = on ? 1 : 0;
  UpdateStopBytes();
}

void RDWnd2DRichEditCL::UpdateStopBytes() {
  for (int c = 0; c < 256; ++c)
    stopBytes_[size_t(c)] =
        c == '#' || c == '\\' || c == '\n' || (c < 0x80 && facesEnabled_ != 0 && faceFirstBytes_.test(size_t(c)));
}

void RDWnd2DRichEditCL::AddFace(const std::string& key, const std::string& text, uint32_t imageId, int32_t x, int32_t y,
                                int32_t width, int32_t height) {
  RD_TRY
  if (key.empty() || imageId == 0)
    return;
  faceTable_[key] = Face{key, text, imageId, x, y, width, height};
  faceFirstBytes_.set(static_cast<uint8_t>(key[0]));
  UpdateStopBytes();
  RD_CATCH("RDWnd2DRichEditCL::AddFace")
}

const RDWnd2DRichEditCL::Face* RDWnd2DRichEditCL::MatchFace(std::string_view text) const {
  if (faceTable_.empty() || text.empty() || !faceFirstBytes_.test(static_cast<uint8_t>(text[0])))
    return nullptr;
  const size_t longest = std::min<size_t>(text.size(), kMaxFaceKey);
  for (size_t n = 1; n <= longest; ++n)
    if (const auto it = faceTable_.find(text.substr(0, n)); it != faceTable_.end())
      return &it->second;
  return nullptr;
}

void RDWnd2DRichEditCL::SetTipFrame(uint32_t topLeft, uint32_t top, uint32_t topRight, uint32_t left, uint32_t centre,
                                    uint32_t right, uint32_t bottomLeft, uint32_t bottom, uint32_t bottomRight) {
  if (!tipFrame_)
    tipFrame_ = std::make_unique<FrameImages>();
  const uint32_t ids[FrameImages::kPieces] = {topLeft, top,        topRight, left,       centre,
                                              right,   bottomLeft, bottom,   bottomRight};
  std::copy(std::begin(ids), std::end(ids), tipFrame_->ids);
  tipFrame_->colour = kGuiWhite;
  Invalidate();
}

const RDWnd2DRichEditCL::RenderItem* RDWnd2DRichEditCL::GetItem(int32_t index) const {
  return index >= 0 && size_t(index) < items_.size() ? items_[size_t(index)].get() : nullptr;
}

uint32_t RDWnd2DRichEditCL::GetTextItemColor(int32_t index) const {
  const auto* item = dynamic_cast<const TextItem*>(GetItem(index));
  return item != nullptr ? item->colour : 0;
}

void RDWnd2DRichEditCL::SetTextItemColor(int32_t index, uint32_t colour) {
  RD_TRY
  if (auto* item = const_cast<TextItem*>(dynamic_cast<const TextItem*>(GetItem(index)))) {
    item->colour = colour;
    Invalidate();
  }
  RD_CATCH("RDWnd2DRichEditCL::SetTextItemColor")
}

int32_t RDWnd2DRichEditCL::GetSelectItemID() const {
  const RenderItem* item = GetSelectItem();
  return item != nullptr ? item->itemNumber : 0;
}

RDWnd2DRichEditCL::RenderItem* RDWnd2DRichEditCL::GetSelectItem() const {
  for (const std::unique_ptr<RenderItem>& item : items_)
    if (item->isSelected)
      return item.get();
  return nullptr;
}

RDWnd2DRichEditCL::RenderItem* RDWnd2DRichEditCL::GetClickItem() const {
  for (const std::unique_ptr<RenderItem>& item : items_)
    if (item->isClicked)
      return item.get();
  return nullptr;
}

void RDWnd2DRichEditCL::GetAllText(std::string& out) const {
  out.clear();
  std::string piece;
  for (const std::unique_ptr<RenderItem>& item : items_) {
    item->GetText(piece);
    out += piece;
  }
}

// ---- drawing ------------------------------------------------------------------

void RDWnd2DRichEditCL::RenderHintM(ICanvas* canvas) {
  RD_TRY
  // The owner's hint; hints are placed in screen pixels, wherever the
  // canvas origin is.
  if (auto* parent = dynamic_cast<RDWnd2DBaseCL*>(GetParentM()))
    parent->RenderHintM(canvas);
  RD_CATCH("RDWnd2DRichEditCL::RenderHintM")
}

bool RDWnd2DRichEditCL::DrawM(ICanvas* canvas) {
  RD_TRY
  if (canvas == nullptr)
    return true;
  const int32_t grow = canvas->GetFontGrow();
  if (fontGrow_ == 0)
    canvas->SetFontGrow(0);
  if (!HasStyleM(kStyleTipFrame) && backImageId_ != 0) {
    const CanvasRect back{0, 0, SaturateToInt32(int64_t(GetLineCount()) * 13 + 13), textViewWidth_};
    canvas->DrawImageRect(0, 0, &back, backImageId_);
  } else if (tipFrame_) {
    DrawAroundImage(canvas, 0, 0, textViewWidth_, textViewHeight_, *tipFrame_);
  }
  // A spacing item acts on the items after it, never on what the frame
  // draws after this control.
  const int32_t spacing = canvas->GetFontSpacing();
  const std::string canvasFont = canvas->GetFontName();
  if (drawFont_ == nullptr || *drawFont_ != canvasFont)
    drawFont_ = InternFontName(canvasFont);
  const std::string* const drawFont = drawFont_;
  const uint32_t hoverColour = hoverColour_;
  // Every text piece tells the UI manager whether it is hot; only the last
  // one's word stays, so it is passed on once.
  int32_t lastHot = -1;
  const int32_t dx = contentLeft_, dy = SaturateToInt32(int64_t(contentTop_) - scrollPos_ - TopY());
  canvas->MoveOrigin(dx, dy);
  // Pieces are objects of their own and long texts lie apart from them:
  // while one piece is drawn the piece four ahead and the text two ahead
  // are fetched, so that the canvas's calls hide the wait for them.
  const auto end = items_.end();
  const ptrdiff_t count = ptrdiff_t(items_.size());
  auto pieceAhead = items_.begin() + std::min<ptrdiff_t>(kPiecesAhead, count);
  auto textAhead = items_.begin() + std::min<ptrdiff_t>(kTextsAhead, count);
  for (const std::unique_ptr<RenderItem>& item : items_) {
    if (pieceAhead != end) {
      __builtin_prefetch(pieceAhead->get());
      ++pieceAhead;
    }
    if (textAhead != end) {
      if ((*textAhead)->pieceType == RenderItem::kText)
        __builtin_prefetch(static_cast<const TextItem&>(**textAhead).text.data());
      ++textAhead;
    }
    if (item->pieceType == RenderItem::kText) {
      const auto& text = static_cast<const TextItem&>(*item);
      // Most pieces of a log: the canvas's font, no background; drawn here
      // without a call of their own.
      if (text.font == drawFont && text.backColour == 0) {
        canvas->DrawText(text.x, text.layoutY, text.text.c_str(), TextColour(text, hoverColour));
        if (HasTextRules(text))
          DrawTextRules(canvas, text);
      } else {
        DrawTextPiece(canvas, text, drawFont, hoverColour);
      }
      lastHot = text.isHot ? 1 : 0;
    } else {
      item->Draw(canvas);
    }
  }
  canvas->MoveOrigin(-dx, -dy);
  if (lastHot >= 0)
    if (RDUIManagerCL* manager = RDGetUIManager())
      manager->SetUserValueM(lastHot);
  if (canvas->GetFontSpacing() != spacing)
    canvas->SetFontSpacing(spacing);
  if (fontGrow_ == 0)
    canvas->SetFontGrow(grow);
  if (IsEnableM() && IsActiveM())
    PlaceImeCaret();
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("RDWnd2DRichEditCL::DrawM")
}

void RDWnd2DRichEditCL::PlaceImeCaret() {
  RDUIManagerCL* manager = RDGetUIManager();
  if (manager == nullptr)
    return;
  const RDPoint at = GetPosInScreenM(SaturateToInt32(int64_t(penX_) + contentLeft_),
                                     SaturateToInt32(int64_t(GetContentHeight()) + contentTop_ - scrollPos_));
  int32_t height = kNoFontHeight;
  if (!items_.empty()) {
    const RenderItem& last = *items_.back();
    height = SaturateToInt32(int64_t(last.height) + last.layoutY - last.layoutLineTop);
  }
  manager->GetIMECtrlM()->SetPosM(at.x, at.y, height);
}

// ---- mouse and keys -------------------------------------------------------------

RDWnd2DRichEditCL::RenderItem* RDWnd2DRichEditCL::HitItem(const RDPoint& point) const {
  // Items are drawn moved by the content offset and the scroll.
  const int64_t px = int64_t(point.x) - contentLeft_;
  const int64_t py = int64_t(point.y) - contentTop_ + scrollPos_ + TopY();
  for (const std::unique_ptr<RenderItem>& item : items_)
    if (item->isHot && item->x <= px && px <= int64_t(item->x) + item->width && item->layoutY <= py &&
        py <= int64_t(item->layoutY) + item->height)
      return item.get();
  return nullptr;
}

RDPoint RDWnd2DRichEditCL::GetItemCentre(const RenderItem& item) const {
  // The inverse of HitItem's mapping.
  const auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return {clamp(int64_t(contentLeft_) + item.x + item.width / 2),
          clamp(int64_t(contentTop_) - scrollPos_ - TopY() + item.layoutY + item.height / 2)};
}

bool RDWnd2DRichEditCL::MouseMoveM(uintptr_t, RDPoint* point) {
  RD_TRY
  const RenderItem* hit = point != nullptr ? HitItem(*point) : nullptr;
  for (const std::unique_ptr<RenderItem>& item : items_)
    item->isSelected = hit != nullptr && item->itemNumber == hit->itemNumber;
  Invalidate();
  return false;
  RD_CATCH("RDWnd2DRichEditCL::MouseMoveM")
}

bool RDWnd2DRichEditCL::LButtonDownM(uintptr_t, RDPoint* point) {
  RD_TRY
  const RenderItem* hit = point != nullptr ? HitItem(*point) : nullptr;
  const int32_t number = hit != nullptr ? hit->itemNumber : 0;
  const bool single = hit != nullptr && hit->isSingle;
  for (const std::unique_ptr<RenderItem>& item : items_) {
    const bool same = hit != nullptr && item->itemNumber == number;
    item->isSelected = same;
    item->isClicked = same && single;
    if (item->isClicked)
      item->isHot = true;
  }
  Invalidate();
  return false;
  RD_CATCH("RDWnd2DRichEditCL::LButtonDownM")
}

bool RDWnd2DRichEditCL::MouseOutM(uintptr_t wparam, RDPoint* point) {
  RD_TRY
  if (stickySelect_ == 0)
    for (const std::unique_ptr<RenderItem>& item : items_)
      item->isSelected = false;
  Invalidate();
  return RDWnd2DBaseCL::MouseOutM(wparam, point);
  RD_CATCH("RDWnd2DRichEditCL::MouseOutM")
}

bool RDWnd2DRichEditCL::MouseWheelM(uintptr_t wparam, RDPoint*) {
  RD_TRY
  if (GetContentHeight() > textViewHeight_) {
    ChangeScroll(int64_t(scrollPos_) - Wnd::WheelDelta(wparam) / kWheelDivisor);
    RaiseEventM(GuiEvent::kRichScroll, EventDataD(this, 0, 0, 0));
  }
  return false;
  RD_CATCH("RDWnd2DRichEditCL::MouseWheelM")
}

bool RDWnd2DRichEditCL::OnKeyDownM(uintptr_t key, intptr_t) {
  RD_TRY
  if (isEditable_ == 0) {
    int64_t target = scrollPos_;
    switch (key) {
    case Wnd::kVkPrior: target -= textViewHeight_; break;
    case Wnd::kVkNext: target += textViewHeight_; break;
    case Wnd::kVkUp: target -= int64_t(lineSpacing_) + kArrowStep; break;
    case Wnd::kVkDown: target += int64_t(lineSpacing_) + kArrowStep; break;
    default: return true;
    }
    if (ChangeScroll(target))
      RaiseEventM(GuiEvent::kRichScroll, EventDataD(this, 0, 0, 0));
    return false;
  }
  switch (key) {
  case Wnd::kVkReturn: RaiseEventM(GuiEvent::kRichEnter); return false;
  case Wnd::kVkBack: RemoveLastItem(); return false;
  default: return true;
  }
  RD_CATCH("RDWnd2DRichEditCL::OnKeyDownM")
}

bool RDWnd2DRichEditCL::OnKeyUpM(uintptr_t, intptr_t) { return isEditable_ == 0; }

void RDWnd2DRichEditCL::RemoveLastItem() {
  if (items_.empty())
    return;
  const std::unique_ptr<RenderItem> last = std::move(items_.back());
  items_.pop_back();
  // The pen goes back to where the removed piece began.
  penX_ = last->x;
  penY_ = last->layoutLineTop;
  lineNumber_ = std::clamp(last->layoutLine, firstLine_, lineNumber_);
  lineTops_.resize(size_t(lineNumber_ - firstLine_) + 1, penY_);
  currentLineFirst_ = items_.size();
  lineMaxHeight_ = 0;
  while (currentLineFirst_ > 0 && items_[currentLineFirst_ - 1]->layoutLine >= lineNumber_) {
    --currentLineFirst_;
    lineMaxHeight_ = std::max(lineMaxHeight_, items_[currentLineFirst_]->height);
  }
  if (const auto* text = dynamic_cast<const TextItem*>(last.get())) {
    RDString shorter(text->text.c_str());
    shorter.erase(shorter.GetLength() - 1, 1);
    // Laid out as the plain text it already was: read as markup again it
    // could turn into tags it never was.
    if (shorter.size() > 0)
      AddWrapped(shorter.GetStr(), text->colour, selectRegion_ != 0, kKindPlain, nullptr);
  }
  AlignLine();
  Invalidate();
}

bool RDWnd2DRichEditCL::OnActiveM(bool active) {
  RD_TRY
  RDUIManagerCL* manager = RDGetUIManager();
  if (active && IsEnableM() && isEditable_ != 0) {
    PlaceImeCaret();
    if (manager != nullptr)
      manager->SetActiveEdit(this);
    return false;
  }
  pendingBytes_.clear();
  if (manager != nullptr && manager->GetActiveEdit() == this)
    manager->SetActiveEdit(nullptr);
  return false;
  RD_CATCH("RDWnd2DRichEditCL::OnActiveM")
}

bool RDWnd2DRichEditCL::IsShowCursor() {
  RD_TRY
  if (!IsEnableM() || !IsActiveM() || isEditable_ == 0)
    return false;
  return IsImeCaretInside();
  RD_CATCH("RDWnd2DRichEditCL::IsShowCursor")
}

bool RDWnd2DRichEditCL::OnParentSizeChangeM(RDWndBaseCL* wnd) {
  RD_TRY
  if (fitToParent_ != 0)
    if (auto* parent = dynamic_cast<RDWnd2DBaseCL*>(wnd)) {
      const RDSize size = parent->GetSizeM();
      SetSizeM(std::max(0, SaturateToInt32(int64_t(size.width) - x_)),
               std::max(0, SaturateToInt32(int64_t(size.height) - y_)));
    }
  return true;
  RD_CATCH("RDWnd2DRichEditCL::OnParentSizeChangeM")
}

bool RDWnd2DRichEditCL::PostMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  RD_TRY
  const uint32_t self = GetHandle();
  bool result = true;
  switch (msg) {
  case Wnd::kMsgKeyDown:
    RaiseEventM(GuiEvent::kKeyDown, EventDataD(this, static_cast<int32_t>(wparam), 0, 0));
    if (FromHandle(self) != this)
      return false;
    result = OnKeyDownM(wparam, lparam);
    break;
  case Wnd::kMsgKeyUp:
  case Wnd::kMsgSysKeyUp:
    RaiseEventM(GuiEvent::kKeyUp, EventDataD(this, static_cast<int32_t>(wparam), 0, 0));
    if (FromHandle(self) != this)
      return false;
    result = OnKeyUpM(wparam, lparam);
    break;
  case Wnd::kMsgChar: {
    if (isEditable_ == 0)
      return true;
    result = false;
    if (wparam > 0xFF)
      break;
    const char code = static_cast<char>(wparam);
    if (!pendingBytes_.empty()) {
      std::string pair = std::exchange(pendingBytes_, std::string()) + code;
      AppendString(pair.c_str());
    } else if (wparam >= 0x20 && wparam <= 0x7E) {
      const char one[2] = {code, 0};
      AppendString(one);
    } else if (wparam >= 0x80) {
      pendingBytes_ = code;
    }
    break;
  }
  default: result = RDWnd2DBaseCL::PostMessageM(hwnd, msg, wparam, lparam); break;
  }
  if (FromHandle(self) != this)
    return result;
  if (stickySelect_ != 0 && GetSelectItem() != nullptr)
    result = true;
  return result;
  RD_CATCH("RDWnd2DRichEditCL::PostMessageM")
}
