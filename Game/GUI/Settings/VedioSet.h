#pragma once
// The video window: the screen size ("ScreenSize", the fourteen sizes of
// the resolution table, the last "桌面分辨率" for the screen's own size)
// and full screen ("WindowStyle"). "OK" changes the display device at
// once when size or mode differ from those in use, updates the run state
// and writes both choices into the start settings, which the next start
// makes its window from (a write that fails says so and leaves the window
// open); "Reset" only chooses 1024 x 768 windowed again;
// "Cancle" and "Close" (and ESC) close it unchanged.
//
// A child of the desktop (or of the system menu), made by name. Game
// thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class VedioSet : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kStyle = 0x100;
  static constexpr uint32_t kLabelColour = 0xFFD2CA66;
  static constexpr int32_t kDesktopRow = 13;

  VedioSet(const std::string& name, RDWndBaseCL* parent);
  ~VedioSet() override;

  // The chosen size and mode into the device, the run state and the start
  // settings; nothing when they are those in use. False (and said in a
  // system line) when the start settings could not be written.
  bool Apply();
  // Row 0 and windowed, neither applied nor saved.
  void Reset();

  void OnOK(EventDataD event);
  void OnCancle(EventDataD event);
  void OnReset(EventDataD event);
  void OnWindowStyle(EventDataD event) {}

  // The screen's size in pixels: the main window's display, else 1024 x
  // 768. Tests put a screen of their own in (an empty function: none).
  static RDSize ScreenSize();
  static void SetScreenSizeSource(std::function<RDSize()> source);
};
