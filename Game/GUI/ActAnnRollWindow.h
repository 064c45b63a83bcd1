#pragma once
// The rolling activity announcement. A panel of the heads-up display,
// made by GameMainInterface with itself as parent, from the layout "ActAnnRollWindow".
// A missing layout throws from the constructor (int 0). Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class ActAnnRollWindow : public RDWnd2DBaseCL {
public:
  // The width the announcement rolls across.
  static constexpr int32_t kRollWidth = 580;

  ActAnnRollWindow(const std::string& name, RDWnd2DBaseCL* parent);
  ~ActAnnRollWindow() override;
};
