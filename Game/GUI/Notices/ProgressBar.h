#pragma once
// The timed progress window the game server starts for the local player
// (layout "ProgressBar": the bar picture "GUI_3", the percentage "Edit" and
// the caption "ProgressText"). The bar fills from the left over the given
// duration on the logic clock; at 100 % it stays full until the form
// manager closes it. A duration of 0 shows a full bar at once. Placed at
// (0.5 W - its width / 2, 0.68 H) of the logical screen. A missing layout
// throws from the constructor (int 0). Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class ProgressBar : public RDWnd2DBaseCL {
public:
  explicit ProgressBar(const std::string& name);
  ~ProgressBar() override;

  // Starts (or starts again) from now for `durationMs`.
  void Start(uint32_t durationMs);
  // The caption; nothing without "ProgressText".
  void SetText(const char* text);
  void UpDatedataM() override;

  float GetFraction() const { return fraction_; }

private:
  uint32_t startTime_ = 0;
  uint32_t duration_ = 0;
  float fraction_ = 0.0f;
  int32_t shownPercent_ = -1;
};
