/*
 * Turns a tooltip description into drawing items. MakeFor creates the tooltip and runs
 * BuildContent, which lets the owner add items, has the bridge parse the description, splits the
 * elements into rows, measures them, lays them out and places the box. The order matters: layout
 * needs the width that measuring found, and placing needs the final width and height. The canvas's
 * current font is shared state that measuring and layout change and BuildContent puts back. Owner
 * and tooltip are looked up again by handle after the event handlers have run.
 */
#include "GUI/src/GUITip.h"

#include <algorithm>
#include <utility>

#include "Core/Canvas/CoreGlobal.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/GameGUIDataBridge.h"
#include "GUI/src/GuiColours.h"
#include "GUI/src/GuiEvents.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"

namespace {

// Measures in whatever font the canvas has selected, so the element's font must be selected first;
// 0 without a font.
int32_t FontHeight(ICanvas* canvas) {
  IRDFont* font = canvas->GetCurrentFont();
  return font != nullptr ? font->GetHeight() : 0;
}

int32_t TextWidth(ICanvas* canvas, const std::string& text) {
  IRDFont* font = canvas->GetCurrentFont();
  return font != nullptr ? font->GetTextWidth(text.c_str()) : 0;
}

} // namespace

// The position of the layout inside one row.
struct GUITip::Cursor {
  // x counts from the left margin and y from the top of the current line. rowH is the lowest
  // bottom edge reached on that line, extra the height of wrapped lines already finished in this
  // row, and rowTop the row's top inside the box.
  int32_t x = 0;
  int32_t y = 0;
  int32_t rowH = 0;
  int32_t extra = 0;
  int32_t rowTop = 0;
};

GUITip::GUITip(RDWnd2DBaseCL* owner) : GUITipBase(owner) {
  RD_TRY
  ownerHandle_ = owner != nullptr ? owner->GetHandle() : 0;
  RDGetGUIDataBridge()->SetCurTipPtr(this);
  RD_CATCH("GUITip::GUITip")
}

GUITip::~GUITip() {
  // The window may have gone before the tooltip, so each one is looked up by handle; a timer whose
  // window is not found is skipped.
  for (const auto& [id, handle] : timers_)
    if (RDWndBaseCL* wnd = RDWndBaseCL::FromHandle(handle))
      wnd->DelTimer(id);
}

TooltipSupport GUITip::Support() { return {&GUITip::MakeFor, &GUITip::Draw}; }

void GUITip::Draw(GUITip& tip, ICanvas* canvas) { tip.Render(canvas); }

std::shared_ptr<GUITip> GUITip::MakeFor(RDWnd2DBaseCL& owner, ICanvas* canvas) {
  RD_TRY
  GUITip* raw = new GUITip(&owner);
  if (raw == nullptr)
    return nullptr;
  // The shared pointer takes ownership before the build, so a failure thrown from there still
  // frees the tooltip.
  std::shared_ptr<GUITip> tip(raw);
  if (!owner.GetTipFunction().empty())
    tip->SetLayoutFunction(owner.GetTipFunction());
  else
    tip->SetStaticInfo(owner.GetTipInfo());
  tip->BuildContent(canvas);
  return tip;
  RD_CATCH("GUITip::MakeFor")
}

// The constructor has already announced this tooltip, but others may have been made since, and a
// timer can rebuild an older one; so it is announced again on each build.
void GUITip::OnBuild() {
  RD_TRY
  RDGetGUIDataBridge()->SetCurTipPtr(this);
  RD_CATCH("GUITip::OnBuild")
}

bool GUITip::SetLayoutTimer(uint32_t id, int32_t interval) {
  RD_TRY
  RDWndBaseCL* owner = RDWndBaseCL::FromHandle(ownerHandle_);
  if (owner == nullptr || timers_.count(id) != 0)
    return false;
  const uint32_t self = GetHandle();
  // The callback keeps the handle instead of `this`, because the tooltip can be gone when the
  // timer fires.
  const bool added = owner->AddTimer(id, interval, [self](uint32_t) {
    if (auto* tip = dynamic_cast<GUITip*>(GUITipBase::FromHandle(self)))
      tip->BuildContent(RDGetUICanvas());
  });
  // Recorded only when the owner accepted it, so the destructor removes just the timers this
  // tooltip added.
  if (added)
    timers_[id] = ownerHandle_;
  return added;
  RD_CATCH("GUITip::SetLayoutTimer")
}

void GUITip::BuildContent(ICanvas* canvas) {
  RD_TRY
  // Handlers and scripts run below may drop this tooltip or delete its
  // owner; the handle tells whether it is still there afterwards.
  const uint32_t self = GetHandle();
  // Works on a local copy of the handle and compares pointers only, so it reads no member of a
  // tooltip that may already be deleted.
  auto stillHere = [this, self] { return GUITipBase::FromHandle(self) == this; };
  ClearItems();
  // owner_ is a plain pointer and says nothing about the window's life; it is used only while the
  // handle still finds a window.
  if (RDWnd2DBaseCL* owner = owner_ != nullptr && RDWndBaseCL::FromHandle(ownerHandle_) != nullptr ? owner_ : nullptr) {
    owner->OnInitTipM(this);
    if (!stillHere())
      return;
    if (RDWndBaseCL::FromHandle(ownerHandle_) == nullptr)
      return;
    owner->RaiseEventM(GuiEvent::kTipInit, EventDataD(owner, static_cast<int32_t>(self), 0, 0));
    if (!stillHere() || RDWndBaseCL::FromHandle(ownerHandle_) == nullptr)
      return;
  }
  // Comes after the owner's handlers, which may have made another tooltip current, and before the
  // tip function runs.
  OnBuild();
  // Without a description the items added by the owner stay, but nothing is measured and Place is
  // not called.
  if (layoutFunction_.empty() && staticInfo_.empty())
    return;
  GameGUIDataBridge* bridge = RDGetGUIDataBridge();
  bridge->SetTipParam(params_);
  const std::string description = !layoutFunction_.empty() ? bridge->CallTipsLayoutFunc(layoutFunction_) : staticInfo_;
  if (!stillHere())
    return;
  std::list<TipElement> elements;
  bridge->ParseTipString(description, elements);

  // Elements for the whole box only raise its minimum size. They are taken out here so that the
  // rows hold nothing but content.
  for (auto it = elements.begin(); it != elements.end();) {
    if (it->kind != kTipAll) {
      ++it;
      continue;
    }
    if (it->Has(TipElement::kAllWidth))
      width_ = std::max(width_, it->width);
    if (it->Has(TipElement::kAllHeight))
      height_ = std::max(height_, it->height);
    it = elements.erase(it);
  }
  const std::vector<Row> rows = MakeRows(elements);
  if (canvas == nullptr)
    return;
  const std::string savedFont = canvas->GetFontName();
  // Must precede LayoutRows: separator lines and wrapped texts are fitted to width_.
  width_ = std::max(width_, MeasureRows(canvas, rows));
  LayoutRows(canvas, rows);
  Place();
  canvas->SelectFont(savedFont.c_str());
  RD_CATCH("GUITip::BuildContent")
}

// A newline inside a text ends the row, and the text after it opens the next one together with the
// elements that follow. "A\n\nB" gives a row with A, a row with an empty text, and B in the row
// still open.
std::vector<GUITip::Row> GUITip::MakeRows(std::list<TipElement>& elements) {
  std::vector<Row> rows;
  Row row;
  for (TipElement& e : elements) {
    switch (e.kind) {
    case kTipSet:
    case kTipLine:
    case kTipImg: row.push_back(std::move(e)); break;
    case kTipText: {
      if (!e.Has(TipElement::kTextInfo)) {
        row.push_back(std::move(e));
        break;
      }
      std::string rest = std::move(e.info);
      size_t newline;
      while ((newline = rest.find('\n')) != std::string::npos) {
        // Each part is a copy of the element, so it keeps the font, colour and wrapping of the
        // whole text.
        TipElement part = e;
        part.info = rest.substr(0, newline);
        row.push_back(std::move(part));
        rows.push_back(std::move(row));
        row.clear();
        rest.erase(0, newline + 1);
      }
      if (!rest.empty()) {
        e.info = std::move(rest);
        row.push_back(std::move(e));
      }
      break;
    }
    default: break;
    }
  }
  // A remainder that holds only position settings would add an empty row at the bottom, so it is
  // dropped.
  const bool drawsSomething = std::any_of(row.begin(), row.end(), [](const TipElement& e) {
    return e.kind == kTipLine || e.kind == kTipImg || e.kind == kTipText;
  });
  if (drawsSomething)
    rows.push_back(std::move(row));
  return rows;
}

// Follows the cursor of each row without placing anything. Fonts selected by one element stay in
// force for later elements and rows, as they do in LayoutRows.
int32_t GUITip::MeasureRows(ICanvas* canvas, const std::vector<Row>& rows) {
  int32_t widest = 0;
  for (const Row& row : rows) {
    int32_t c = 0, rowWidth = 0;
    for (const TipElement& e : row) {
      bool stop = false;
      switch (e.kind) {
      case kTipSet:
        if (e.Has(TipElement::kSetOffX))
          c += e.offx;
        if (e.Has(TipElement::kSetPosX))
          c = e.posx;
        break;
      case kTipImg:
        if (e.Has(TipElement::kImgWidth) && e.Has(TipElement::kImgHeight)) {
          if (e.width >= 1)
            c += e.width;
        } else if (!(e.Has(TipElement::kImgAnimate) && e.animate)) {
          if (RDSmartPtr<ITexture> texture = canvas->GetTexture(e.imgid))
            c += texture->GetWidth();
        }
        break;
      case kTipText:
        if (e.Has(TipElement::kTextFont))
          canvas->SelectFont(e.font.c_str());
        if (!e.Has(TipElement::kTextInfo))
          break;
        if (e.Has(TipElement::kTextAutoline) && e.autoline) {
          // A wrapped text takes whatever room is left, unless its width is
          // given.
          if (e.Has(TipElement::kTextWidth) && e.width >= 1)
            c += e.width;
          else
            stop = true;
        } else {
          c += TextWidth(canvas, e.info);
        }
        break;
      default: break;
      }
      // The furthest point counts, not the last one, because a position setting can move the
      // cursor back to the left.
      rowWidth = std::max(rowWidth, c);
      if (stop)
        break;
    }
    widest = std::max(widest, rowWidth);
  }
  return widest + 2 * marginX_;
}

std::string GUITip::SplitText(ICanvas* canvas, std::string& text, int32_t width) {
  IRDFont* font = canvas != nullptr ? canvas->GetCurrentFont() : nullptr;
  size_t end = 0;
  int32_t sum = 0;
  while (end < text.size()) {
    // A lead byte at the very end of the text has no partner and is taken alone.
    const size_t step = static_cast<uint8_t>(text[end]) >= 0x80 && end + 1 < text.size() ? 2 : 1;
    const int32_t w = font != nullptr ? font->GetTextWidth(text.substr(end, step).c_str()) : 0;
    // The test on end lets the first character through however wide it is, so callers that loop
    // until the text is empty always finish. At 8 pixels a character and a width of 20, two are
    // taken, since 24 is too much.
    if (end > 0 && sum + w > width)
      break;
    sum += w;
    end += step;
  }
  std::string head = text.substr(0, end);
  text.erase(0, end);
  return head;
}

int32_t GUITip::LayoutRows(ICanvas* canvas, const std::vector<Row>& rows) {
  const int32_t mx = marginX_, my = marginY_, s = lineSpacing_, W = width_;
  canvas->SelectFont("system");
  uint32_t colour = kGuiWhite;
  // The font name goes only with the first text item after a change; it starts true so that the
  // first text carries one.
  bool fontChanged = true;
  int32_t rowTop = my;
  for (const Row& row : rows) {
    Cursor c;
    c.rowTop = rowTop;
    for (const TipElement& e : row) {
      switch (e.kind) {
      case kTipSet:
        if (e.Has(TipElement::kSetOffX))
          c.x += e.offx;
        if (e.Has(TipElement::kSetPosX))
          c.x = e.posx;
        if (e.Has(TipElement::kSetOffY))
          c.y += e.offy;
        if (e.Has(TipElement::kSetPosY))
          c.y = e.posy;
        break;
      case kTipLine:
        c.rowH = std::max(c.rowH, c.y + 1);
        AddLine(mx + c.x, c.y + c.extra + c.rowTop, (W - 2 * mx) - c.x, 1, kSeparatorColour);
        c.x = W - 2 * mx;
        break;
      case kTipImg: {
        const bool fixed = e.Has(TipElement::kImgWidth) && e.Has(TipElement::kImgHeight);
        AddImage(e.imgid, mx + c.x, c.y + c.extra + c.rowTop, e.Has(TipElement::kImgColor) ? e.color : kGuiWhite,
                 e.Has(TipElement::kImgGray) && e.gray, fixed ? e.width : 0, fixed ? e.height : 0);
        // An animated picture takes no room: it is drawn over what follows.
        if (e.Has(TipElement::kImgAnimate) && e.animate)
          break;
        if (fixed) {
          c.rowH = std::max(c.rowH, c.y + e.height);
          c.x += e.width;
        } else if (RDSmartPtr<ITexture> texture = canvas->GetTexture(e.imgid)) {
          c.rowH = std::max(c.rowH, c.y + texture->GetHeight());
          c.x += texture->GetWidth();
        }
        break;
      }
      case kTipText: {
        if (e.Has(TipElement::kTextFont)) {
          canvas->SelectFont(e.font.c_str());
          fontChanged = true;
        }
        // Font and colour are taken before the test for text, so an element without text still
        // sets them for those that follow.
        if (e.Has(TipElement::kTextColor))
          colour = e.color;
        if (!e.Has(TipElement::kTextInfo) || e.info.empty())
          break;
        std::string font;
        if (fontChanged) {
          font = canvas->GetFontName();
          fontChanged = false;
        }
        if (!(e.Has(TipElement::kTextAutoline) && e.autoline)) {
          const int32_t fh = FontHeight(canvas);
          AddText(e.info, mx + c.x, c.y + c.extra + c.rowTop, colour, font);
          c.rowH = std::max(c.rowH, c.y + fh);
          c.x += TextWidth(canvas, e.info);
        } else {
          LayoutWrapped(canvas, e, c, colour, font);
        }
        break;
      }
      default: break;
      }
    }
    // With margin 8, spacing 2 and a row 14 high, the next row starts at 8 + 2 + 14 = 24.
    rowTop += s + c.rowH + c.extra;
  }
  height_ = std::max(height_, my + rowTop);
  return my + rowTop;
}

// Breaks a text into lines and leaves the cursor where the next element goes on. With an indent
// `left` the later lines start there; otherwise they start below the first. A width of less than 1
// places nothing, since SplitText would give one character a line.
void GUITip::LayoutWrapped(ICanvas* canvas, const TipElement& e, Cursor& c, uint32_t colour, const std::string& font) {
  const int32_t mx = marginX_, s = lineSpacing_, W = width_;
  const int32_t fh = FontHeight(canvas), lineH = fh + s;
  const bool hasWidth = e.Has(TipElement::kTextWidth), hasAlign = e.Has(TipElement::kTextAlign);
  std::string text = e.info;
  // The vertical offset of a block of `height` pixels in the row.
  auto alignOffset = [&](int32_t height, bool limited) {
    if (!hasAlign || e.align == 0)
      return 0;
    // Align 1 centres and other values but 0 set the block at the bottom: a block of 14 in a row
    // of 32 gets 9 or 18.
    const int32_t offset = e.align == 1 ? (c.rowH - height) / 2 : c.rowH - height;
    return limited ? std::max(0, offset) : offset;
  };
  // Places a block of lines, the first at (firstX, ...), the others at restX.
  auto placeBlock = [&](const std::vector<std::string>& lines, int32_t firstX, int32_t restX) {
    const int32_t count = static_cast<int32_t>(lines.size());
    // The last line has no spacing after it: three lines of 14 with spacing 2 take 3 * 16 - 2 =
    // 46.
    const int32_t block = count * lineH - s;
    const int32_t y1 = alignOffset(block, false);
    c.rowH = std::max(c.rowH, y1 + block);
    for (int32_t i = 0; i < count; ++i)
      AddText(lines[size_t(i)], mx + (i == 0 ? firstX : restX), y1 + i * lineH + c.extra + c.rowTop, colour, font);
    return y1;
  };

  if (e.Has(TipElement::kTextLeft) && e.left >= 0) {
    const int32_t L = e.left, avail = W - 2 * mx;
    const int32_t k = hasWidth ? e.width : avail - L;
    // The first line runs from the cursor to the same right edge as the others. With L 20, width
    // 100 and the cursor at 50, k is 100 and f is 70.
    const int32_t f = hasWidth ? e.width + L - c.x : avail - c.x;
    if (k < 1)
      return;
    if (L < c.x) {
      // The cursor is past the indent: the first line goes on from it, the
      // others start at the indent on lines of their own.
      int32_t firstWidth = 0, lastWidth = 0;
      bool continued = false;
      // No room is left beside the cursor when f is 0 or less; then the whole text goes on the
      // lines below.
      if (f > 0) {
        const std::string first = SplitText(canvas, text, f);
        const int32_t y1 = alignOffset(fh, true);
        AddText(first, mx + c.x, y1 + c.extra + c.rowTop, colour, font);
        c.rowH = std::max(c.rowH, y1 + fh);
        firstWidth = TextWidth(canvas, first);
      }
      while (!text.empty()) {
        // The finished line moves into extra, so from here rowH and the cursor's y speak of the
        // new line only.
        c.extra += s + c.rowH;
        const std::string line = SplitText(canvas, text, k);
        AddText(line, mx + L, c.extra + c.rowTop, colour, font);
        c.rowH = fh;
        lastWidth = TextWidth(canvas, line);
        continued = true;
      }
      c.y = 0;
      if (hasWidth)
        c.x = L + e.width;
      else
        c.x = continued ? L + lastWidth : c.x + firstWidth;
      return;
    }
    std::vector<std::string> lines;
    lines.push_back(SplitText(canvas, text, f));
    while (!text.empty())
      lines.push_back(SplitText(canvas, text, k));
    const int32_t y1 = placeBlock(lines, c.x, L);
    const int32_t count = static_cast<int32_t>(lines.size());
    if (hasWidth) {
      c.y = 0;
      c.x = L + e.width;
    } else {
      // Moves the cursor down to the last line, so that what follows continues beside its end.
      c.y = y1 + (count - 1) * lineH;
      c.x = (count > 1 ? L : c.x) + TextWidth(canvas, lines.back());
    }
    return;
  }

  const int32_t x0 = c.x;
  const int32_t w = hasWidth ? e.width : W - 2 * mx - c.x;
  if (w < 1)
    return;
  std::vector<std::string> lines;
  while (!text.empty())
    lines.push_back(SplitText(canvas, text, w));
  if (lines.empty())
    return;
  const int32_t y1 = placeBlock(lines, x0, x0);
  if (hasWidth) {
    c.y = 0;
    c.x = e.left + e.width;
  } else {
    c.y = y1 + (static_cast<int32_t>(lines.size()) - 1) * lineH;
    c.x = x0 + TextWidth(canvas, lines.back());
  }
}

void GUITip::Place() {
  RD_TRY
  if (placed_)
    return;
  RDWnd2DBaseCL* owner = RDWndBaseCL::FromHandle(ownerHandle_) != nullptr ? owner_ : nullptr;
  if (owner == nullptr)
    return;
  // Set before the canvas is looked up, so a missing game canvas uses up the one attempt, while a
  // missing owner does not.
  placed_ = true;
  ICanvas* screen = CoreGlobal::Instance().GetCanvas();
  if (screen == nullptr)
    return;
  const RDPoint origin = owner->GetPosInScreenM(0, 0);
  const RDSize size = owner->GetSizeM();
  const int32_t S = screen->GetLogicWidth();
  // An owner of 50 by 20 at (700, 30) with a box of 100 by 60 and a logic width of 800: y is -30,
  // so the box goes below at 50; 850 exceeds 800, so it goes left at 600.
  y_ = origin.y - height_;
  if (y_ < 0)
    y_ = origin.y + size.height;
  x_ = S < origin.x + size.width + width_ ? origin.x - width_ : origin.x + size.width;
  RD_CATCH("GUITip::Place")
}
