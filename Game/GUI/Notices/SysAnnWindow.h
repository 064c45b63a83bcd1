#pragma once
// The system notice strip of the heads-up display: no layout, a strip of
// kStripWidth x kStripHeight pixels across which the queued notices scroll
// from right to left, one pixel every 30 ms, each as many passes as it
// asked (0 counts as one). The text is drawn into an off-screen image of
// the strip's size in the font "SIMLI18" (widths measured in "system" when
// the canvas lacks it), red; with nothing queued the image is cleared and
// the strip is not drawn; the image goes with its canvas and is made
// again on the next. An empty text is dropped on arrival: it could
// never leave the strip. At most kMaxQueued notices wait: a new one beyond
// pushes the oldest waiting one out (never the one scrolling), so a flood
// of notices keeps the newest. Game thread only.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "GUI/src/RDWnd2DBaseCL.h"

class RenderTargetImage;

class SysAnnWindow : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kStripWidth = 497;
  static constexpr int32_t kStripHeight = 28;
  static constexpr int32_t kTickInterval = 30;
  static constexpr size_t kMaxQueued = 64;
  static constexpr uint32_t kTimerId = 1;
  static constexpr uint32_t kTextColour = 0xFFF04140;
  static constexpr const char* kFont = "SIMLI18";
  static constexpr const char* kFallbackFont = "system";

  struct Notice {
    std::string text;
    uint8_t passes = 1;
  };

  SysAnnWindow(const std::string& name, RDWnd2DBaseCL* parent);
  ~SysAnnWindow() override;

  bool DrawM(ICanvas* canvas) override;
  // One 30 ms step of the strip.
  virtual void OnTimer(uint32_t id);
  void AddNotice(const std::string& text, uint8_t passes);

  bool IsShowing() const { return show_; }
  int32_t GetX() const { return x_; }
  int32_t GetTextWidth() const { return textWidth_; }
  const std::string& GetText() const { return current_.text; }
  // The notices queued, the one scrolling among them.
  size_t GetQueuedCount() const { return queue_.size(); }
  // The queued texts in order (the one scrolling first).
  std::vector<std::string> GetQueuedTexts() const;
  RenderTargetImage* GetStripImage() const { return strip_.get(); }

protected:
  void ReleaseCanvasImagesM() override;

private:
  // The off-screen image on the current canvas, made when missing; null
  // without a canvas.
  RenderTargetImage* Image();
  void ClearStrip();
  void DrawStrip();

  std::unique_ptr<RenderTargetImage> strip_;
  std::deque<Notice> queue_;
  Notice current_;
  int32_t x_ = 0;
  int32_t textWidth_ = 0;
  bool show_ = false;
};
