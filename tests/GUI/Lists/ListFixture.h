#pragma once
// The list controls' tests run on the controls' fixture (a game folder with
// the toolkit's fixed images read through a pack index into a recording
// canvas, a fresh UI manager with an 800 x 600 desktop, the fixed-width
// "system" font: 6 pixels per ASCII byte, 12 high, so a list row is 18
// pixels). Added here: text draws read back, and the events of a window
// with their values.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "GUI/Controls/ControlFixture.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DPopupMenuCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/RDWnd2DTreeCtrlCL.h"

// A text draw as recorded: "text@x,y#colour".
inline std::vector<std::string> ListTextsOf(const std::vector<Record>& records) {
  std::vector<std::string> out;
  for (const Record& r : records)
    if (r.op == kOpDrawText) {
      char tail[48];
      std::snprintf(tail, sizeof tail, "@%d,%d#%08X", r.Int(1), r.Int(2), r.Word(8));
      out.push_back(std::string(reinterpret_cast<const char*>(r.payload.data() + 36), r.Word(0)) + tail);
    }
  return out;
}

inline std::string TextAt(const std::string& text, int32_t x, int32_t y, uint32_t colour) {
  char tail[48];
  std::snprintf(tail, sizeof tail, "@%d,%d#%08X", x, y, colour);
  return text + tail;
}

inline size_t CountOps(const std::vector<Record>& records, uint32_t op) {
  size_t n = 0;
  for (const Record& r : records)
    n += r.op == op ? 1 : 0;
  return n;
}

class ListTest : public ControlTest {
protected:
  // "<id> <p1>,<p2>,<p3>" for every event of these ids the window raises.
  void Log(RDWndBaseCL* wnd, std::initializer_list<int32_t> events) {
    for (const int32_t id : events)
      wnd->RegistEventM(id, [this, id](const EventDataD& e) {
        log_.push_back(std::to_string(id) + " " + std::to_string(e.p1) + "," + std::to_string(e.p2) + "," +
                       std::to_string(e.p3));
      });
  }
  std::vector<std::string> TakeLog() { return std::exchange(log_, {}); }
  // The records of one drawing of the window alone, at its place.
  std::vector<Record> DrawRecords(RDWndBaseCL* wnd) {
    canvas_->Clear();
    canvas_->SetOrigin(0, 0);
    wnd->RenderM(canvas_.get());
    return canvas_->Records();
  }
  static uintptr_t WheelUp() { return Wnd::MakeWheelParam(Wnd::kWheelDelta, 0); }
  static uintptr_t WheelDown() { return Wnd::MakeWheelParam(-Wnd::kWheelDelta, 0); }

  std::vector<std::string> log_;
};
