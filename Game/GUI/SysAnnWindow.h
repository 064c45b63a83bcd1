#pragma once
// The system announcement strip of the heads-up display: no layout, a strip
// of kStripWidth x kStripHeight pixels the notices scroll across. Game
// thread only.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class SysAnnWindow : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kStripWidth = 497;
  static constexpr int32_t kStripHeight = 28;

  SysAnnWindow(const std::string& name, RDWnd2DBaseCL* parent);
  ~SysAnnWindow() override;
};
