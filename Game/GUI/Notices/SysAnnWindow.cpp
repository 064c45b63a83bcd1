#include "Game/GUI/Notices/SysAnnWindow.h"

#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Log/CatchAll.h"
#include "Core/Shader/RenderTargetImage.h"
#include "GUI/src/RDUIManagerCL.h"

SysAnnWindow::SysAnnWindow(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  SetSizeM(kStripWidth, kStripHeight);
  Image();
  OnTimer(kTimerId);
  AddTimer(kTimerId, kTickInterval, [this](uint32_t id) { OnTimer(id); });
  CalSize();
  SetSizeM(kStripWidth, kStripHeight);
  UpDatedataM();
  ClearStrip();
}

SysAnnWindow::~SysAnnWindow() = default;

void SysAnnWindow::AddNotice(const std::string& text, uint8_t passes) {
  if (text.empty())
    return;
  // The front scrolls once a step has taken it: it stays, and the oldest
  // waiting behind it goes.
  const bool scrolling = x_ != 0 || textWidth_ != 0;
  if (queue_.size() >= kMaxQueued)
    queue_.erase(queue_.begin() + (scrolling ? 1 : 0));
  queue_.push_back(Notice{text, passes == 0 ? uint8_t(1) : passes});
}

std::vector<std::string> SysAnnWindow::GetQueuedTexts() const {
  std::vector<std::string> texts;
  for (const Notice& notice : queue_)
    texts.push_back(notice.text);
  return texts;
}

RenderTargetImage* SysAnnWindow::Image() {
  if (!strip_)
    if (auto* canvas = dynamic_cast<DXCanvas*>(RDGetUICanvas())) {
      strip_ = std::make_unique<RenderTargetImage>(1);
      strip_->Create(canvas, kStripWidth, kStripHeight, 1);
      SetHoldsCanvasImages(true);
    }
  return strip_ && strip_->IsCreated() ? strip_.get() : nullptr;
}

void SysAnnWindow::ReleaseCanvasImagesM() { strip_.reset(); }

// The strip is drawn into a buffer of its own, of which the draw thread
// always replays the newest: recorded into the frame, each step was lost
// with every frame a lagging draw thread dropped, and the strip stood
// still for as long as that went on.
void SysAnnWindow::ClearStrip() {
  auto* canvas = dynamic_cast<DXCanvas*>(RDGetUICanvas());
  RenderTargetImage* image = Image();
  if (canvas == nullptr || image == nullptr)
    return;
  DXCanvas::TargetScope target(*canvas);
  if (image->BeginRender(nullptr, 0))
    image->EndRender();
}

void SysAnnWindow::DrawStrip() {
  auto* canvas = dynamic_cast<DXCanvas*>(RDGetUICanvas());
  RenderTargetImage* image = Image();
  if (canvas == nullptr || image == nullptr)
    return;
  DXCanvas::TargetScope target(*canvas);
  if (!image->BeginRender(nullptr, 0))
    return;
  int32_t ox = 0, oy = 0;
  canvas->GetOrigin(&ox, &oy);
  canvas->SetOrigin(0, 0);
  const std::string previous = canvas->GetFontName();
  canvas->SelectFont(kFont);
  canvas->DrawText(x_, 0, current_.text.c_str(), kTextColour);
  canvas->SelectFont(previous.c_str());
  canvas->SpriteFlush();
  canvas->SetOrigin(ox, oy);
  image->EndRender();
}

void SysAnnWindow::OnTimer(uint32_t) {
  RD_TRY
  if (queue_.empty()) {
    if (show_) {
      show_ = false;
      ClearStrip();
    }
    return;
  }
  show_ = true;
  if (x_ == 0 && textWidth_ == 0) {
    current_ = queue_.front();
    x_ = kStripWidth;
    textWidth_ = 0;
    if (ICanvas* canvas = RDGetUICanvas()) {
      IRDFont* font = canvas->FindFont(kFont);
      if (font == nullptr)
        font = canvas->FindFont(kFallbackFont);
      if (font != nullptr)
        textWidth_ = font->GetTextWidth(current_.text.c_str());
    }
    // A text of no width would never leave the strip: it takes one pixel.
    if (textWidth_ <= 0)
      textWidth_ = 1;
  }
  --x_;
  DrawStrip();
  if (x_ < 0 && x_ == -textWidth_) {
    if (current_.passes <= 1) {
      queue_.pop_front();
      current_ = Notice{};
      x_ = 0;
      textWidth_ = 0;
    } else {
      --current_.passes;
      x_ = kStripWidth;
    }
  }
  RD_CATCH("SysAnnWindow::OnTimer")
}

bool SysAnnWindow::DrawM(ICanvas* canvas) {
  RD_TRY
  if (show_ && canvas != nullptr && strip_ && strip_->GetTexture())
    canvas->DrawTexture(0, 0, strip_->GetTexture(), 0xFFFFFFFFu, 0);
  return true;
  RD_CATCH("SysAnnWindow::DrawM")
}
