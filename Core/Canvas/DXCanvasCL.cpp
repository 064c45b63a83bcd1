#include "Core/Canvas/DXCanvasCL.h"

#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"

DXCanvasCL::~DXCanvasCL() { StopDrawThread(); }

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

bool DXCanvasCL::IsAvatarBucket(uint32_t bucket) noexcept {
  switch (bucket / 10) {
  case 5:
  case 6:
  case 7:
  case 8:
  case 9:
  case 11:
  case 12:
  case 15: return true;
  default: return false;
  }
}

void DXCanvasCL::UpdataImageHashTable(uint32_t bucket, const boost::shared_array<FileHashRecord>& records,
                                      int32_t count, const std::vector<uint32_t>& packs) {
  DXCanvas::UpdataImageHashTable(bucket, records.get(), count > 0 ? uint32_t(count) : 0u);
  if (!avatarPacks_ || !IsAvatarBucket(bucket))
    return;
  for (uint32_t pack : packs)
    avatarPacks_(pack);
}

void DXCanvasCL::RequestImagePack(uint32_t id) {
  if (packRequester_)
    packRequester_(id);
}

void DXCanvasCL::DrawSceneInitScreen(int32_t percent) {
  BeginFrame(1, 0xFFFFFFFFu);
  EndFrame();
}

void DXCanvasCL::RequestFrameShot(const std::string& programPath) {
  std::lock_guard lock(shotMutex_);
  shotPath_ = programPath;
  shotState_ = ShotState::Waiting;
}

void DXCanvasCL::ExecuteBuffer(CommandBuffer* buffer) {
  DXCanvas::ExecuteBuffer(buffer);
  if (shotState_.load() != ShotState::Waiting)
    return;
  std::string path;
  {
    std::lock_guard lock(shotMutex_);
    path = shotPath_;
  }
  bool saved = false;
  // The back buffer stays readable after the present: it is a framebuffer
  // of its own that the present only copies to the window.
  if (Gfx::Device* device = Device().GetDevice()) {
    std::vector<uint32_t> argb;
    const uint32_t width = device->TargetWidth(), height = device->TargetHeight();
    if (!Gfx::Failed(device->ReadPixels({0, 0, int32_t(width), int32_t(height)}, argb)))
      saved = Gfx::SaveImageFile(path, Gfx::ImageFileFormat::Png, width, height, argb.data());
  }
  std::lock_guard lock(shotMutex_);
  // A request that came while this one was taken waits for the next buffer.
  if (path == shotPath_)
    shotState_ = saved ? ShotState::Saved : ShotState::Failed;
}
