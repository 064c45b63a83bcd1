#pragma once
// The guide image: an image control that scripts place to point the player
// at something (Lua_CreateWndByString). It takes the size it is given, not
// its image's, also when the image arrives later; while it draws a nine-part
// frame (SetAroundImage), a new image id is only stored and the frame stays.
// Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DImageCL.h"

class RDWnd2DGuideImageCL : public RDWnd2DImageCL {
public:
  // As the image control; `ignored` has no effect. Joins the parent.
  RDWnd2DGuideImageCL(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId, int32_t ignored, int32_t x,
                      int32_t y, int32_t width, int32_t height, uint32_t style);

  void SetImageID(uint32_t id) override;
};
