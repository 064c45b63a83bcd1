#pragma once
// The skill bar of the heads-up display: the ten-cell "SkillBar" or, on
// screens narrower than 950 pixels, "SkillBarSmall" (the name is also the
// layout's), made anew by GameMainInterface at each layout switch. So far
// it shows or hides its side decorations "BKLeft" and "BKRight". A missing
// layout throws from the constructor (int 0). Game thread only.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class SkillBar : public RDWnd2DBaseCL {
public:
  SkillBar(const std::string& name, RDWnd2DBaseCL* parent);
  ~SkillBar() override;

  // A decoration the layout lacks is skipped.
  void ShowSideDecor(bool show);
};
