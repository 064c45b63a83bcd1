/*
 * Draws a wrapped caption over the ordinary button. The cutting waits for DrawM because it needs
 * the canvas font: SetCaption only stores the text, DrawM cuts it into lines_, and later draws
 * reuse those lines.
 */
#include "Game/GUI/Role/RDWnd2DButtonCLEx.h"

#include <algorithm>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Font/RDCutString.h"
#include "Core/Log/CatchAll.h"

bool RDWnd2DButtonCLEx::DrawM(ICanvas* canvas) {
  RD_TRY
  RDWnd2DButtonCL::DrawM(canvas);
  IRDFont* font = canvas != nullptr ? canvas->GetCurrentFont() : nullptr;
  if (font == nullptr)
    return true;
  if (!caption_.empty()) {
    lines_.clear();
    // A size of 12 gives a width of 24 + 6 = 30 pixels.
    const int32_t size = font->GetCharWidth();
    const int32_t cutWidth = size * kWidthFactor + size / 2;
    for (int32_t i = 0; i < kMaxLines && !caption_.empty(); ++i) {
      std::string head, rest;
      RDCutString(font, caption_.c_str(), cutWidth, head, rest);
      // Not even one character fits: it stands on a line of its own, so
      // that the loop moves on.
      if (head.empty()) {
        const size_t one = static_cast<uint8_t>(caption_[0]) >= 0x80 && caption_.size() > 1 ? 2 : 1;
        head = caption_.substr(0, one);
        rest = caption_.substr(one);
      }
      lines_.push_back(std::move(head));
      caption_ = std::move(rest);
    }
    // An empty caption_ means the cut is done; a remainder left here would be cut as a new caption
    // at the next draw.
    caption_.clear();
  }
  const int32_t n = int32_t(lines_.size());
  if (n == 0)
    return true;
  // With height_ 40 and two lines a slot is 16; at a font height of 12 the lines stand at y 6 and
  // 22.
  const int32_t slot = (height_ - 8) / n;
  const int32_t offset = GetState() == kPressed || GetIsActivePageBtn() ? 1 : 0;
  const int32_t fontHeight = canvas->GetFontHeight();
  const CanvasRect box{0, 0, height_, width_};
  for (int32_t i = 0; i < n; ++i) {
    const int32_t half = (width_ - font->GetTextWidth(lines_[size_t(i)].c_str())) / 2;
    const int32_t x = (half < 1 ? 0 : half) + offset;
    const int32_t y = std::max(0, (slot - fontHeight) / 2 + i * slot) + offset + 4;
    canvas->DrawTextRect(x, y, &box, lines_[size_t(i)].c_str(), textColour_, 0);
  }
  return true;
  RD_CATCH("RDWnd2DButtonCLEx::DrawM")
}

bool RDWnd2DButtonCLEx::PtInWindowM(int32_t x, int32_t y) { return RDWnd2DBaseCL::PtInWindowM(x, y); }
