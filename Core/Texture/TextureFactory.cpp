/*
 * Chooses and builds the texture object for an image id. CreateTextureById fills a PackRecord,
 * through the bridge in pack mode or from a loose file's image info otherwise, and Make picks the
 * class from it. An empty pointer means no image could be found for the id, or that it is a
 * run-time id.
 */
#include "Core/Texture/TextureFactory.h"

#include <cstdio>
#include <filesystem>

#include "Core/Canvas/ImageIds.h"
#include "Core/Loader/IResourceLoader.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/Memory/MemoryNewBase.h"
#include "Core/Pack/PackRecord.h"
#include "Core/Texture/DXMultiTextureCL.h"
#include "Core/Texture/DXTextureCL.h"
#include "Core/Texture/InfoTexture.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Render/ImageDecode.h"

std::string LooseImagePath(const char* imageFolder, uint32_t id) {
  char tail[48];
  // Id 1234567890 gives \12\345\1234567890.tga: the top two of ten digits, the next three, then
  // the whole id padded to ten.
  std::snprintf(tail, sizeof tail, "\\%02u\\%03u\\%010u.tga", id / 100000000u, (id % 100000000u) / 100000u, id);
  return std::string(imageFolder ? imageFolder : "") + tail;
}

namespace {

RDSmartPtr<ITexture> Make(const PackRecord& record, ICanvas* canvas, bool proxy, bool packMode) {
  if (proxy)
    return RDSmartPtr<ITexture>(new InfoTexture(record, canvas));
  if (!packMode || record.id == 0 || record.partCount < 2)
    return RDSmartPtr<ITexture>(new DXTextureCL(canvas, record));
  if (record.format == PackRecord::kFormatDxt5)
    return RDSmartPtr<ITexture>(new DXMultiTextureCL(canvas, record));
  // A multi-part image that is not DXT5 stays a DXTextureCL up to 128 x 128; 129 pixels on either
  // side makes it a DXMultiTextureCL.
  if (record.storedWidth > 128 || record.storedHeight > 128)
    return RDSmartPtr<ITexture>(new DXMultiTextureCL(canvas, record));
  return RDSmartPtr<ITexture>(new DXTextureCL(canvas, record));
}

} // namespace

RDSmartPtr<ITexture> CreateTextureById(uint32_t id, ICanvas* canvas, bool proxy) {
  if (IsRunTimeImageId(id))
    return {};
  ResourceLoaderManagerCL* loader = TextureEnvironment::Loader();
  PackRecord record;
  if (loader->IsPackMode() == 1) {
    // Id 0 skips the look-up and goes on with the default record, so it yields a texture, not an
    // empty pointer.
    if (id != 0 && !TextureEnvironment::Bridge()->GetRecord(id, record))
      return {};
    return Make(record, canvas, proxy, true);
  }
  if (id != 0) {
    IResourceLoader* files = loader->GetLoader();
    const std::string path = LooseImagePath(files ? files->GetRoot() : "", id);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(Os::ToSystemPath(path), ec))
      return {};
    Gfx::ImageInfo info;
    if (!Gfx::GetImageInfoFromFile(path, info))
      return {};
    // The other fields keep their defaults; Make is told packMode is false and so never looks at
    // partCount.
    record.id = id;
    record.format = uint32_t(info.format);
    record.width = record.storedWidth = uint16_t(info.width);
    record.height = record.storedHeight = uint16_t(info.height);
  }
  return Make(record, canvas, proxy, false);
}
