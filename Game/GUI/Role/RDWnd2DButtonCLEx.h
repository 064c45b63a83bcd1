#pragma once
// A push button whose caption wraps into at most two lines: at its next
// draw the caption is cut (never inside a double-byte character) at
// s x 2 + s / 2 pixels, s being the canvas font's character size; the
// lines are centred, each in its share of the button's height less 8, and
// drawn one pixel lower and to the right while the button is pressed or is
// the active page. What does not fit in the two lines is dropped. The hit
// test is the plain rectangle, not the picture's pixels. Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "GUI/src/RDWnd2DButtonCL.h"

class RDWnd2DButtonCLEx : public RDWnd2DButtonCL {
public:
  static constexpr int32_t kMaxLines = 2;
  static constexpr int32_t kWidthFactor = 2;

  using RDWnd2DButtonCL::RDWnd2DButtonCL;
  ~RDWnd2DButtonCLEx() override = default;

  bool DrawM(ICanvas* canvas) override;
  bool PtInWindowM(int32_t x, int32_t y) override;

  // The caption is split at the next draw; the lines shown until then stay.
  void SetCaption(const std::string& caption) { caption_ = caption; }
  const std::vector<std::string>& GetLines() const { return lines_; }

private:
  std::string caption_;
  std::vector<std::string> lines_;
};
