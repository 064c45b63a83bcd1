#pragma once
// The rolling activity announcement: each announcement becomes one or two
// lines of at most kRollWidth pixels in the font "SIMLI18" ("system" when
// the canvas lacks it), centred, starting at y = kStartBottom - the font's
// height and rising one pixel every kTickInterval ms; a line fades in
// between y 80 and 60, shows fully down to 20, fades out above it and goes
// at the top. At most kMaxLines lines roll: a new announcement pushes the
// oldest out and moves the others up. A panel of the heads-up display, made
// by GameMainInterface with itself as parent, from the layout
// "ActAnnRollWindow" (a missing layout throws from the constructor, int 0).
// Game thread only.
#include <cstdint>
#include <deque>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class IRDFont;

class ActAnnRollWindow : public RDWnd2DBaseCL {
public:
  // The width the announcement rolls across.
  static constexpr int32_t kRollWidth = 580;
  static constexpr uint32_t kTextColour = 0xFFFEE24E;
  static constexpr int32_t kTickInterval = 60;
  static constexpr size_t kMaxLines = 8;
  static constexpr int32_t kStartBottom = 100;
  static constexpr int32_t kFadeStep = 13;
  static constexpr const char* kFont = "SIMLI18";
  static constexpr const char* kFallbackFont = "system";

  struct RollLine {
    int32_t x = 0;
    int32_t y = 0;
    int32_t alpha = 0;
    std::string text;
  };

  ActAnnRollWindow(const std::string& name, RDWnd2DBaseCL* parent);
  ~ActAnnRollWindow() override;

  // The background picture (when one is set), then the tree.
  bool DrawM(ICanvas* canvas) override;
  // The lines, over the panel's picture (its children are drawn first).
  void DrawPostM(ICanvas* canvas) override;
  // The picture becomes the background only when the canvas has it, and the
  // window takes its size; otherwise the id is cleared and the window takes
  // back the size of its children.
  void SetImageID(uint32_t id) override;
  uint32_t GetImageID() const { return imageId_; }

  // One step: every line up a pixel, its alpha by its height.
  virtual void OnTimer(uint32_t id);
  // The global server's activity announcement (its text).
  virtual void OnAnnounceMsg(const char* text);
  // Adds the text as one or two lines (a third part is dropped); an empty
  // text adds nothing.
  void AddRollText(const std::string& text);

  static int32_t GetRollWidth() { return kRollWidth; }
  const std::deque<RollLine>& GetLines() const { return lines_; }

private:
  static IRDFont* RollFont();

  std::deque<RollLine> lines_;
  uint32_t imageId_ = 0;
};
