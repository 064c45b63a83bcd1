#pragma once
// The radio button: a 2D window that only keeps an image id. It draws no
// image (only its children) and has no selection logic of its own; its
// events are the window base's. Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class RDWnd2DRadioCL : public RDWnd2DBaseCL {
public:
  RDWnd2DRadioCL(const std::string& name, RDWnd2DBaseCL* parent, int32_t x, int32_t y, uint32_t imageId,
                 uint32_t style);
  ~RDWnd2DRadioCL() override = default;

  void SetImageID(uint32_t id) override { imageId_ = id; }
  uint32_t GetImageID() const { return imageId_; }
};
