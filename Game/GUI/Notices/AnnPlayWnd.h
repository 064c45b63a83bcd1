#pragma once
// The announcement player of the heads-up display (layout "AnnPlayWnd").
// It plays the records of the announcement queue (CAnnPlayDataMgr) one at a
// time: frame 1 of its picture fades in, the picture unfolds frame by frame,
// the title and text show for the record's duration, the picture folds back
// and fades out. Timer 1 (20 ms) drives the fades, timer 2 (50 ms) the
// frames. The layout's "GUI_2" picture id gives the frames: id mod 10 of
// them, frame n being image id - id mod 10 + n; its picture's size becomes
// the shared play size. A click on the picture ends the announcement; a
// click on the text only over a link, which runs first; elsewhere the text
// lets the click through. The play state lives in the queue's store, so a
// display rebuilt in the middle of an announcement shows it again.
// A missing layout throws from the constructor (int 0). Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"

class RDWnd2DEditCL;

// The announcement's text: transparent to the mouse except over a link.
class AnnPlayRichEdit : public RDWnd2DRichEditCL {
public:
  AnnPlayRichEdit(const std::string& name, RDWndBaseCL* parent, int32_t x, int32_t y, int32_t width, int32_t height);
  bool PtInWindowM(int32_t x, int32_t y) override;
  bool MouseMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) override;
};

// The announcement's picture: takes only left presses and releases.
class AnnPlayImage : public RDWnd2DImageCL {
public:
  AnnPlayImage(const std::string& name, RDWnd2DBaseCL* parent, int32_t x, int32_t y, int32_t width, int32_t height);
  bool MouseMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) override;
};

class AnnPlayWnd : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kFadeTimer = 1;
  static constexpr uint32_t kFrameTimer = 2;
  static constexpr int32_t kFadeInterval = 20;
  static constexpr int32_t kFrameInterval = 50;
  static constexpr int32_t kAlphaStep = 16;
  static constexpr uint32_t kTitleColour = 0xFFFEE24E;
  static constexpr uint32_t kTextColour = 0xFFFFFFFF;
  static constexpr int32_t kTitleChars = 16;

  AnnPlayWnd(const std::string& name, RDWnd2DBaseCL* parent);
  ~AnnPlayWnd() override;

  bool DrawM(ICanvas* canvas) override;
  bool OnShowM(bool visible) override;
  // The player step for a timer id (both timers run it).
  virtual void OnTimer(uint32_t id);
  void OnClick(EventDataD event);
  // Ends the announcement at once.
  void End();

  uint32_t GetImageBase() const { return imageBase_; }
  int32_t GetFrameCount() const { return frameCount_; }
  RDWnd2DEditCL* GetTitle() const { return title_; }
  AnnPlayRichEdit* GetDesc() const { return desc_; }

private:
  // The phase machine for a timer id; true when the fade-out has ended.
  bool RunPhase(uint32_t id);
  void ShowText(bool shown);
  void FillText();
  void ClearText();

  uint32_t imageBase_ = 0;
  int32_t frameCount_ = 0;
  RDWnd2DEditCL* title_ = nullptr;
  AnnPlayRichEdit* desc_ = nullptr;
};
