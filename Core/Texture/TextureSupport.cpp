/*
 * Serves a canvas's image requests through three parts: a game image cache, a draw-side object and
 * a pool of ready tiles. Installed buckets and tables go either to the cache or to the draw side,
 * depending on the call. InstallTextureSupport registers the factory that builds this object, so
 * it has to run before the canvases that need it are made.
 */
#include "Core/Texture/TextureSupport.h"

#include <filesystem>

#include "Core/Canvas/DXCanvas.h"
#include "Core/Loader/IResourceLoader.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/PackIndex/FileHashRecord.h"
#include "Core/Texture/DXTextureCL.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Core/Texture/TextureFactory.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Render/ImageDecode.h"

// The canvas is held by reference and must outlive this object. The same image mode goes to the
// game cache here and to the draw side later.
TextureSupport::TextureSupport(DXCanvas& canvas, int32_t imageMode)
    : canvas_(canvas), imageMode_(imageMode), game_(&canvas, imageMode) {}

RDSmartPtr<ITexture> TextureSupport::GetImageTexture(uint32_t id) { return game_.Get(id); }
void TextureSupport::GameUpkeep() { game_.Upkeep(); }
void TextureSupport::InstallGameBucket(const ImageHashData& bucket) { game_.InstallBucket(bucket); }
void TextureSupport::InstallGameTable(const ImageTableData& table) { game_.InstallTable(table); }

int32_t TextureSupport::IsImageAvailable(uint32_t id) {
  if (imageMode_ != 1)
    return game_.Contains(id) ? 1 : 0;
  // Mode 1 looks on disk instead of in the cache: the loader's root and the id give the path. With
  // the error_code overload a failed file query counts as 0 instead of throwing.
  IResourceLoader* files = TextureEnvironment::Loader()->GetLoader();
  std::error_code ec;
  return std::filesystem::is_regular_file(Os::ToSystemPath(LooseImagePath(files ? files->GetRoot() : "", id)), ec) ? 1
                                                                                                                   : 0;
}

ImageFileInfo TextureSupport::GetImageInfoFromFile(const char* path) {
  Gfx::ImageInfo info;
  if (!path || !Gfx::GetImageInfoFromFile(path, info))
    return {};
  return ImageFileInfo{info.width,
                       info.height,
                       info.depth,
                       info.mipLevels,
                       uint32_t(info.format),
                       info.resourceType,
                       uint32_t(info.fileType)};
}

std::unique_ptr<CanvasDraw> TextureSupport::MakeCanvasDraw(DXCanvas* canvas) {
  auto draw = std::make_unique<TextureCanvasDraw>(canvas, imageMode_);
  // Ownership goes to the caller and only a plain pointer stays here; a second call sends later
  // draw installs to the newer object.
  draw_ = draw.get();
  return draw;
}

void TextureSupport::InstallDrawBucket(const ImageHashData& bucket) {
  // Until MakeCanvasDraw has run there is no draw side, and the bucket is dropped, not kept for
  // later.
  if (draw_)
    draw_->InstallBucket(bucket);
}

void TextureSupport::InstallDrawTable(const ImageTableData& table) {
  if (draw_)
    draw_->InstallTable(table);
}

void TextureSupport::DeviceCreated(Gfx::Device& device) {
  // Made once; a later device keeps the pool (its textures are CPU-backed
  // and follow any device).
  if (!pool_.IsFilled())
    pool_.Fill(&device);
}

Gfx::TexturePtr TextureSupport::GetPooledTexture(int32_t width, int32_t height) { return pool_.Borrow(width, height); }

void TextureSupport::ReleasePooledTexture(const Gfx::TexturePtr& texture, int32_t width, int32_t height) {
  pool_.GiveBack(texture, width, height);
}

RDSmartPtr<ITexture> TextureSupport::CreateTexture(uint32_t id) { return CreateTextureById(id, &canvas_, false); }

RDSmartPtr<ITexture> TextureSupport::CreateTextureFromFile(const char* path, uint32_t format) {
  RDSmartPtr<ITexture> texture(new DXTextureCL(&canvas_));
  // A load that reports success but leaves no device texture also counts as failure; the local
  // handle then gives up its reference on return.
  if (!texture->LoadFromFile(path, format, nullptr) || !texture->GetD3DTexture())
    return {};
  return texture;
}

namespace {
std::unique_ptr<CanvasImageSupport> MakeSupport(DXCanvas& canvas, int32_t imageMode) {
  return std::make_unique<TextureSupport>(canvas, imageMode);
}
} // namespace

void InstallTextureSupport() { SetCanvasImageSupportFactory(&MakeSupport); }

TextureSupport* GetTextureSupport(DXCanvas& canvas) { return dynamic_cast<TextureSupport*>(canvas.GetImageSupport()); }

ImageTableData MakeImageTable(const PackBucketView& view) {
  ImageTableData table;
  for (uint32_t b = 0; b < 200; ++b) {
    const int32_t n = view.counts[b];
    // Testing the sign first keeps a negative count from becoming a huge unsigned size. Skipped
    // buckets keep the table's initial state.
    if (n <= 0 || !view.buckets[b])
      continue;
    table.counts[b] = uint32_t(n);
    // Only the ids are copied, in bucket order, into arrays the table owns.
    table.ids[b].reset(new uint32_t[size_t(n)]);
    for (int32_t i = 0; i < n; ++i)
      table.ids[b][size_t(i)] = view.buckets[b][size_t(i)].id;
  }
  return table;
}
