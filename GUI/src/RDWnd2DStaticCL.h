#pragma once
// The static text: read-only formatted text, a rich edit that takes no
// keyboard input and whose text is replaced as a whole (SetText, display
// markup). A static text loaded from a layout starts empty: layouts carry
// no text for it; code sets it.
//
// Game thread only. Failures: the toolkit's catch-all convention
// ("RDWnd2DStaticCL::<operation>", int 0 thrown on).
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DRichEditCL.h"

class RDWnd2DStaticCL : public RDWnd2DRichEditCL {
public:
  // Text in `colour` (the default text colour of its markup), not editable.
  RDWnd2DStaticCL(const std::string& name, RDWndBaseCL* parent, const std::string& text, uint32_t colour, int32_t x,
                  int32_t y, int32_t width, int32_t height);
  ~RDWnd2DStaticCL() override = default;

  // Everything shown goes, then the markup is laid out.
  void SetText(const std::string& text);
  // The element's size, and its text (empty from a layout).
  void SetPropertyM(UIWndProperty* property) override;
};
