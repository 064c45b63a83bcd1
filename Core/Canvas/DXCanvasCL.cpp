#include "Core/Canvas/DXCanvasCL.h"

int32_t DXCanvasCL::CreateDevice(const DXDeviceParam* params) {
  if (!params)
    return 0;
  DXDeviceParam own = *params;
  own.format = kBackBufferA8R8G8B8;
  return device_.CreateDevice(&own, "创建硬加速设件备失败");
}

int32_t DXCanvasCL::ChangeDevice(const uint16_t size[2]) { return DXCanvas::ChangeDevice(size); }

RDSmartPtr<ITexture> DXCanvasCL::GetImageTexture(uint32_t id) {
  RDSmartPtr<ITexture> texture = DXCanvas::GetImageTexture(id);
  if (!texture && id != 0)
    RequestImagePack(id);
  return texture;
}
