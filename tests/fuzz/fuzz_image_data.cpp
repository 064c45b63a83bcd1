// Image bytes from outside: image files (DDS by the project's reader, the
// rest through stb_image) and pack image records with their stored data,
// built into textures on the CPU-only device.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/Pack/PackRecord.h"
#include "Core/Texture/DXMultiTextureCL.h"
#include "Core/Texture/DXTextureCL.h"
#include "Core/Texture/ImageLoadHandle.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Platform/Render/ImageDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ResourceLoaderManagerCL* loader = [] {
    auto* l = new ResourceLoaderManagerCL(1u << 20, 1u << 20, nullptr);
    TextureEnvironment::SetLoader(l);
    return l;
  }();
  (void)loader;
  if (size < 1)
    return 0;
  const uint8_t mode = data[0];
  ++data;
  --size;
  if (mode & 1) {
    Gfx::ImageInfo info;
    if (Gfx::GetImageInfoFromMemory(data, size, info) && uint64_t(info.width) * info.height <= (1u << 20)) {
      std::vector<uint32_t> argb;
      uint32_t w = 0, h = 0;
      Gfx::DecodeImage(data, size, argb, w, h);
      DXTextureCL t(nullptr);
      t.CreateFromMemory(data, uint32_t(size), (mode & 2) ? PackRecord::kFormatDxt5 : 0);
      t.HitTest(1, 1);
    }
    return 0;
  }
  // A record (version from the mode byte), then its stored data.
  PackRecord record;
  record.version = uint16_t((mode >> 1) % 3);
  if (!record.ReadFromBuffer(data, uint32_t(size)))
    return 0;
  const size_t used = PackRecord::StoredSize(record.version, record.format, record.partCount);
  if (used > size || record.rawSize > (4u << 20) || record.storedWidth > 1024 || record.storedHeight > 1024)
    return 0;
  std::vector<uint8_t> stored(data + used, data + size);
  record.packedSize = uint32_t(stored.size());
  if (stored.empty())
    stored.push_back(0);
  record.id = 1;
  if (mode & 4) {
    DXMultiTextureCL t(nullptr, record);
    t.SetLoadHandle(new ImageLoadHandle(stored.data(), 1));
    t.MakeTinyToImage(nullptr);
    t.HitTest(3, 3);
  } else {
    DXTextureCL t(nullptr, record);
    t.SetLoadHandle(new ImageLoadHandle(stored.data(), 1));
    t.MakeTinyToImage(nullptr);
    t.HitTest(3, 3);
  }
  return 0;
}
