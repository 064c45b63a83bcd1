#pragma once
// The quest trace of the heads-up display (layout "TaskWindow"). Its full
// size, as the layout gives it, is what the display hands the window
// position store. A missing layout throws from the constructor (int 0).
// Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class TaskWindow : public RDWnd2DBaseCL {
public:
  TaskWindow(const std::string& name, RDWnd2DBaseCL* parent);
  ~TaskWindow() override;

  int32_t GetFullWidth() const { return fullWidth_; }
  int32_t GetFullHeight() const { return fullHeight_; }

private:
  int32_t fullWidth_ = 0;
  int32_t fullHeight_ = 0;
};
