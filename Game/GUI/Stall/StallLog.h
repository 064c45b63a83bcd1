#pragma once
// The stall's sale log panel (layout "StallLog", a child of the stall
// window): "LogText" lists every sale logged since the client started, the
// lines already shown kept and only new ones appended, every 100 ms (timer
// 1), with "VScrollBar" kept in step; "Close" hides the panel and the stall
// window shrinks back to its own size. Game thread only.
#include <cstddef>
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class RDWnd2DRichEditCL;
class RDWnd2DScrollBarVCL;

class StallLog : public RDWnd2DBaseCL {
public:
  static constexpr const char* kLayout = "StallLog";
  static constexpr uint32_t kTimerId = 1;
  static constexpr int32_t kTimerMs = 100;
  static constexpr uint32_t kTextStyle = 64;

  StallLog(const std::string& name, RDWnd2DBaseCL* stall);
  ~StallLog() override;

  void CloseM() override;
  // Appends the lines logged since the last call (timer 1).
  void OnTimer(uint32_t id);
  size_t GetShownCount() const { return shown_; }

  void OnClose(EventDataD event);
  void OnTextScroll(EventDataD event);
  void OnBarScroll(EventDataD event);

private:
  RDWnd2DRichEditCL* text_ = nullptr;
  RDWnd2DScrollBarVCL* bar_ = nullptr;
  size_t shown_ = 0;
};
