#pragma once
// The game's canvas: a 32-bit back buffer, its own log line for a failed
// hardware device, and the hook that asks for missing image packs.
#include "Core/Canvas/DXCanvas.h"

class DXCanvasCL : public DXCanvas {
public:
  using DXCanvas::DXCanvas;

  int32_t CreateDevice(const DXDeviceParam* params) override;
  int32_t ChangeDevice(const uint16_t size[2]) override;
  RDSmartPtr<ITexture> GetImageTexture(uint32_t id) override;
  int32_t DrawStandaloneFrame() override { return 0; }
};
