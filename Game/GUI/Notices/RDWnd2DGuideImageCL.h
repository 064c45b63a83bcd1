#pragma once
// The guide image: an image control that scripts place to point the player
// at something (Lua_CreateWndByString). It takes the size it is given, not
// its image's, also when the image arrives later. Its user value (SetParam,
// the scripts' Lua_ImageSetParam; 0 after construction) chooses how it
// draws, from consecutive image ids starting at its image id:
//   0 the plain image control;
//   1 the image tiled over the control;
//   2 a bar across: id left, id + 1 repeated, id + 2 right;
//   3 a bar down: id top, id + 1 repeated, id + 2 bottom;
//   4 a nine-part frame: corners id (top left), id + 1 (top right), id + 2
//     (bottom left), id + 3 (bottom right), centre id + 4, edges id + 5
//     (top), id + 6 (bottom), id + 7 (left), id + 8 (right).
// Any other value draws only the children. Outside style 0 a new image id is
// only stored (the size stays) and the whole rectangle takes the mouse.
// Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DImageCL.h"

class RDWnd2DGuideImageCL : public RDWnd2DImageCL {
public:
  enum Style : int32_t { kPlainStyle = 0, kTiledStyle = 1, kBarAcross = 2, kBarDown = 3, kFrameStyle = 4 };

  // As the image control; `ignored` has no effect. Joins the parent.
  RDWnd2DGuideImageCL(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId, int32_t ignored, int32_t x,
                      int32_t y, int32_t width, int32_t height, uint32_t style);

  void SetImageID(uint32_t id) override;
  bool DrawM(ICanvas* canvas) override;
  bool PtInWindowM(int32_t x, int32_t y) override;
};
