/*
 * Scrolls announcement lines up the panel and fades them by their height. AddRollText cuts a text
 * into lines and appends them to lines_, OnTimer moves and fades each line and erases the finished
 * ones, and DrawPostM paints the rest. The deque runs from the oldest, topmost line to the newest,
 * lowest one; both the spacing and the dropping of old lines rely on that order.
 */
#include "Game/GUI/Notices/ActAnnRollWindow.h"

#include <algorithm>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Font/RDCutString.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/GUI/BackImage.h"
#include "Game/GUI/Hud/HudPanelLayout.h"

ActAnnRollWindow::ActAnnRollWindow(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "ActAnnRollWindow");
  // The window's handle doubles as the timer id. OnTimer ignores its argument, so AddRollText can
  // call it directly for an extra step.
  AddTimer(GetHandle(), kTickInterval, [this](uint32_t id) { OnTimer(id); });
  UpDatedataM();
}

ActAnnRollWindow::~ActAnnRollWindow() = default;

IRDFont* ActAnnRollWindow::RollFont() {
  ICanvas* canvas = RDGetUICanvas();
  if (canvas == nullptr)
    return nullptr;
  IRDFont* font = canvas->FindFont(kFont);
  return font != nullptr ? font : canvas->FindFont(kFallbackFont);
}

void ActAnnRollWindow::OnAnnounceMsg(const char* text) {
  if (text != nullptr)
    AddRollText(text);
}

void ActAnnRollWindow::AddRollText(const std::string& text) {
  RD_TRY
  if (text.empty())
    return;
  IRDFont* font = RollFont();
  const int32_t h = font != nullptr ? font->GetHeight() : 0;
  std::string parts[2];
  std::string rest;
  if (font == nullptr)
    parts[0] = text; // nothing to measure with: one line as it is
  RDCutString(font, text.c_str(), kRollWidth, parts[0], rest);
  size_t count = 1;
  if (!rest.empty()) {
    std::string dropped;
    RDCutString(font, rest.c_str(), kRollWidth, parts[1], dropped);
    count = parts[1].empty() ? 1 : 2;
  }
  // With 7 lines rolling, a two-line text exceeds 8 - 2 = 6, so two lines go and 5 + 2 = 7 remain.
  // count is 1 or 2, so the unsigned subtraction cannot wrap.
  if (lines_.size() > kMaxLines - count) {
    for (size_t i = 0; i < count && !lines_.empty(); ++i)
      lines_.pop_front();
    for (RollLine& line : lines_)
      line.y -= int32_t(count) * h;
    // The shift may have carried lines past the top or into another fade zone; this step erases or
    // recolours them at once.
    OnTimer(GetHandle());
  }
  for (size_t i = 0; i < count; ++i) {
    RollLine line;
    line.text = parts[i];
    line.x = (kRollWidth - (font != nullptr ? font->GetTextWidth(line.text.c_str()) : 0)) / 2;
    // With a font 18 high a line starts at 82. If the last one is at 75, the gap of 7 is too small
    // and the new line starts at 75 + 18 + 1 = 94 instead.
    line.y = kStartBottom - h;
    // A line never starts inside the one before it.
    if (!lines_.empty() && h >= line.y - lines_.back().y)
      line.y = lines_.back().y + h + 1;
    lines_.push_back(std::move(line));
  }
  RD_CATCH("ActAnnRollWindow::AddRollText")
}

// Fading in takes the 20 steps from y 79 to 60, and 20 × 13 = 260 is cut to 255. Fading out starts
// at y 19 with 242 and reaches 8 at y 1; the next step removes the line.
void ActAnnRollWindow::OnTimer(uint32_t) {
  RD_TRY
  for (auto it = lines_.begin(); it != lines_.end();) {
    RollLine& line = *it;
    --line.y;
    bool gone = line.y <= 0;
    if (!gone) {
      if (line.y >= 80) {
        line.alpha = 0;
      } else if (line.y >= 60) {
        line.alpha += kFadeStep;
      } else if (line.y >= 20) {
        line.alpha = 255;
      } else {
        line.alpha -= kFadeStep;
        // Read before the clamp below, which would turn a negative alpha into 0 and hide that the
        // line has faded out. It matters for lines shifted up before they were fully opaque.
        gone = line.alpha < 0;
      }
      line.alpha = std::clamp(line.alpha, 0, 255);
    }
    it = gone ? lines_.erase(it) : it + 1;
  }
  RD_CATCH("ActAnnRollWindow::OnTimer")
}

void ActAnnRollWindow::SetImageID(uint32_t id) {
  RD_TRY
  imageId_ = ApplyBackImage(*this, id);
  if (imageId_ == 0)
    CalSize();
  RD_CATCH("ActAnnRollWindow::SetImageID")
}

bool ActAnnRollWindow::DrawM(ICanvas* canvas) {
  RD_TRY
  DrawBackImage(canvas, imageId_);
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("ActAnnRollWindow::DrawM")
}

void ActAnnRollWindow::DrawPostM(ICanvas* canvas) {
  RD_TRY
  RDWnd2DBaseCL::DrawPostM(canvas);
  if (canvas == nullptr || lines_.empty())
    return;
  const std::string previous = canvas->GetFontName();
  // The same choice as in RollFont, so the text is drawn in the font whose widths centred it.
  canvas->SelectFont(canvas->FindFont(kFont) != nullptr ? kFont : kFallbackFont);
  for (const RollLine& line : lines_)
    canvas->DrawText(line.x, line.y, line.text.c_str(),
                     (kTextColour & 0x00FFFFFFu) | (static_cast<uint32_t>(line.alpha) << 24));
  canvas->SpriteFlush();
  canvas->SelectFont(previous.c_str());
  RD_CATCH("ActAnnRollWindow::DrawPostM")
}
