#include "Core/Texture/PackImageData.h"

#include <cstring>

#include "Core/Canvas/CanvasDraw.h"
#include "Core/Pack/PackBlk.h"
#include "Core/Pack/PackRecord.h"
#include "Core/Texture/ByteBuffer.h"
#include "Core/Texture/ImageLoadHandle.h"
#include "Core/Texture/TextureEnvironment.h"

namespace PackImageData {

const uint8_t* UnZip(ByteBuffer& buffer, const PackRecord& record, const uint8_t* stored) {
  if (!stored)
    return nullptr;
  uint8_t* out = buffer.Reserve(record.rawSize);
  // Raw size 0: empty data, which decodes to nothing (an image of no tiles).
  if (record.rawSize == 0)
    return out;
  uint32_t length = record.rawSize;
  switch (record.compression) {
  case PackRecord::kCompressionDeflate:
    if (!InflateBlock(stored, record.packedSize, out, &length) || length != record.rawSize)
      return nullptr;
    return out;
  case PackRecord::kCompressionLzma:
    if (!LzmaUncompressBlock(stored, record.packedSize, out, &length) || length != record.rawSize)
      return nullptr;
    return out;
  default: {
    // The stored block holds packed size bytes: never copy more than both.
    const uint32_t n = record.packedSize < record.rawSize ? record.packedSize : record.rawSize;
    std::memcpy(out, stored, n);
    std::memset(out + n, 0, record.rawSize - n);
    return out;
  }
  }
}

ImageLoadHandle* Read(const PackRecord& r) {
  ResourceLoaderManagerCL* loader = TextureEnvironment::Loader();
  if (loader->IsPackMode() != 1)
    return nullptr;
  uint8_t* bytes = loader->GetResourceData(r.id, r.packedSize, r.rawSize, r.compression, r.secondFolder, r.dataOffset,
                                           r.containerNumber, r.version);
  return bytes ? new ImageLoadHandle(bytes, r.id) : nullptr;
}

namespace {

void LoadTask(LoadRequest* request) {
  auto* r = static_cast<TextureLoadRequest*>(request);
  if (!r || !r->texture)
    return;
  if (ImageLoadHandle* handle = Read(r->record))
    r->texture->SetLoadHandle(handle);
}

} // namespace

void RequestLoad(ITexture* texture, const PackRecord& record, bool tiled) {
  if (!texture)
    return;
  if (AsyncTextureLoadFlag()) {
    auto* request = new TextureLoadRequest;
    PackRecord::CopyFrom(request->record, record);
    request->texture = texture;
    ResourceLoaderManagerCL* loader = TextureEnvironment::Loader();
    // Told every time, not once per loader address: a loader made later may
    // live where an earlier one did, and would otherwise run no load.
    loader->SetLoadFunctions(LoadTask, LoadTask);
    if (tiled)
      loader->PostTiledLoad(request);
    else
      loader->PostLoad(request);
    return;
  }
  if (ImageLoadHandle* handle = Read(record))
    texture->SetLoadHandle(handle);
}

void InstallLoadFunctions() { TextureEnvironment::Loader()->SetLoadFunctions(LoadTask, LoadTask); }

} // namespace PackImageData
