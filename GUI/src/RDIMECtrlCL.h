#pragma once
// The UI manager's input-method control: it knows where the text caret of
// the focused text control is on the screen (edit controls tell it when
// they draw or become active) and draws that caret on top of the whole
// interface, a one-pixel white bar shown for the second half of every 600 ms
// of the logic clock, while the manager's active window answers true to
// IsShowCursor. While the caret shows, the main window's text-input
// rectangle follows it, so that a system input method places its windows at
// the caret. A system input method draws its own composition and candidate
// windows; this control draws neither.
//
// Not a window. Game thread only; drawing never fails.
#include <cstdint>

#include "GUI/src/RDPoint.h"

class ICanvas;

class RDIMECtrlCL {
public:
  static constexpr uint32_t kBlinkPeriod = 600; // ms of logic clock
  static constexpr uint32_t kCaretColour = 0xFFFFFFFFu;

  RDIMECtrlCL() = default;
  virtual ~RDIMECtrlCL() = default;
  RDIMECtrlCL(const RDIMECtrlCL&) = delete;
  RDIMECtrlCL& operator=(const RDIMECtrlCL&) = delete;

  // The caret's top-left in screen (canvas) pixels and its height.
  void SetPosM(int32_t x, int32_t y, int32_t height);
  RDPoint GetPosM() const { return {caretX_, caretY_}; }
  int32_t GetHeightM() const { return caretHeight_; }
  // Draws the caret when the active window shows one and the blink is in
  // its visible half. Always true.
  bool DrawM(ICanvas* canvas);

private:
  // The caret in the main window's pixels (the canvas may be scaled to it).
  void TellMainWindow(ICanvas* canvas);

  int32_t caretX_ = 0;
  int32_t caretY_ = 0;
  int32_t caretHeight_ = 12;
};
