/*
 * Keeps one image in one texture and draws it with the canvas's sprite. In pack mode LoadById only
 * requests the bytes, and MakeTinyToImage makes the texture once a load handle is there; otherwise
 * the bytes come from the file loader. Both creation methods call Release first, so a borrowed
 * texture goes back to the pool before texture_ is replaced. All draws end in DrawAt, which needs
 * texture_ to be set.
 */
#include "Core/Texture/DXTextureCL.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Core/Canvas/CanvasDraw.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/ImageIds.h"
#include "Core/Loader/IResourceLoader.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/Log/CatchAll.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Texture/ByteBuffer.h"
#include "Core/Texture/ImageLoadHandle.h"
#include "Core/Texture/PackImageData.h"
#include "Core/Texture/PackTiles.h"
#include "Core/Texture/RenderStatistics.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageDecode.h"
#include "Platform/Render/Sprite.h"

// dxCanvas_ is null when the canvas is another kind of ICanvas; draws then skip culling and take
// the sprite from TextureEnvironment.
DXTextureCL::DXTextureCL(ICanvas* canvas, const PackRecord& record)
    : canvas_(canvas), dxCanvas_(dynamic_cast<DXCanvas*>(canvas)) {
  PackRecord::CopyFrom(record_, record);
  id_ = record.id;
  TakeRecordGeometry();
  storedWidth_ = record.storedWidth;
  storedHeight_ = record.storedHeight;
}

DXTextureCL::DXTextureCL(ICanvas* canvas) : canvas_(canvas), dxCanvas_(dynamic_cast<DXCanvas*>(canvas)) {}

// The load handle goes after the texture, with the base.
DXTextureCL::~DXTextureCL() { Release(); }

ByteBuffer& DXTextureCL::DecodeBuffer() {
  static ByteBuffer buffer;
  return buffer;
}

// Steps the size up to 16, 32, 64 or 128: 33 gives 64 and 100 gives 128. Nothing larger comes out,
// so 300 gives 128 as well.
uint32_t DXTextureCL::RoundTextureSize(uint32_t v) noexcept {
  if (v <= 16)
    return 16;
  if (v <= 32)
    return 32;
  if (v <= 64)
    return 64;
  return 128;
}

void DXTextureCL::TakeRecordGeometry() {
  width_ = record_.width;
  height_ = record_.height;
  offsetX_ = record_.offsetX;
  offsetY_ = record_.offsetY;
}

// Needs texture_ to be set. A size known from the record is kept: a 50 wide image in a 64 wide
// texture has width_ 50 and desc_.width 64. Only a size of 0 is taken from the texture.
void DXTextureCL::TakeTextureSize() {
  desc_ = texture_->Desc();
  if (width_ == 0)
    width_ = desc_.width;
  if (height_ == 0)
    height_ = desc_.height;
}

void DXTextureCL::Release() {
  // A borrowed texture is given back under the size it was asked for. The flag is cleared, so a
  // second Release does not return it again.
  if (pooled_) {
    TextureEnvironment::GiveBack(canvas_, texture_, int32_t(pooledWidth_), int32_t(pooledHeight_));
    pooled_ = false;
    pooledWidth_ = pooledHeight_ = 0;
  }
  texture_.reset();
}

void DXTextureCL::SetStoredSize(uint32_t width, uint32_t height) {
  storedWidth_ = width;
  storedHeight_ = height;
}

// ---- making ---------------------------------------------------------------

bool DXTextureCL::CreateFromMemory(const void* bytes, uint32_t size, uint32_t format) {
  Release();
  Gfx::ImageInfo info;
  if (!Gfx::GetImageInfoFromMemory(bytes, size, info))
    return true; // no image: no texture, as documented
  Gfx::Device* device = TextureEnvironment::DeviceOf(canvas_);
  // Format 0 asks for the image's own format.
  const Gfx::Format wanted = format ? Gfx::Format(format) : info.format;
  Gfx::TexturePtr made;
  // If the wanted format or pool is refused, a second try leaves the format open and uses the
  // managed pool. If that fails too, the texture stays empty and the answer is still true.
  if (Gfx::Failed(Gfx::CreateTextureFromFileInMemory(*device, bytes, size, wanted, 0, Gfx::Pool(pool_), made)))
    Gfx::CreateTextureFromFileInMemory(*device, bytes, size, Gfx::Format::Unknown, 0, Gfx::Pool::Managed, made);
  texture_ = std::move(made);
  if (texture_)
    TakeTextureSize();
  return true;
}

bool DXTextureCL::CreateTextureM(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                                 uint32_t pool, bool usePool) {
  Release();
  if (usePool) {
    // Borrow is told only the size, so levels, usage, format and pool count only for a texture
    // made by the device below. Callers therefore set usePool by format.
    if (Gfx::TexturePtr borrowed = TextureEnvironment::Borrow(canvas_, int32_t(width), int32_t(height))) {
      texture_ = std::move(borrowed);
      pooled_ = true;
      pooledWidth_ = width;
      pooledHeight_ = height;
    }
  }
  // Reached without a texture when no pool was asked for or it had none to lend.
  if (!texture_) {
    Gfx::Device* device = TextureEnvironment::DeviceOf(canvas_);
    if (!device)
      return false;
    if (Gfx::Failed(
            device->CreateTexture(width, height, levels, usage, Gfx::Format(format), Gfx::Pool(pool), texture_)))
      texture_.reset();
    if (!texture_)
      return false;
  }
  TakeTextureSize();
  return true;
}

bool DXTextureCL::LoadById(uint32_t id, uint32_t format, ByteBuffer* buffer) {
  pool_ = 1;
  id_ = id;
  ResourceLoaderManagerCL* loader = TextureEnvironment::Loader();
  // In pack mode true means that the load was requested, not that there is a texture: draws answer
  // false until the build has made one.
  if (loader->IsPackMode() == 1) {
    PackImageData::RequestLoad(this, record_, false);
    TakeRecordGeometry();
    return true;
  }
  IResourceLoader* files = loader->GetLoader();
  const int32_t size = files ? files->GetSizeById(id) : 0;
  if (!TextureEnvironment::CreateFromFileBytes(
          *this, size, format, buffer, [&](uint8_t* bytes, uint32_t n) { return files->ReadById(id, bytes, n); }))
    return false;
  // An image from a file has no record to give it an offset.
  offsetX_ = offsetY_ = 0;
  return true;
}

bool DXTextureCL::LoadFromFile(const char* fileName, uint32_t format, ByteBuffer* buffer) {
  IResourceLoader* files = TextureEnvironment::Loader()->GetLoader();
  if (!files || !fileName)
    return false;
  return TextureEnvironment::CreateFromFileBytes(
      *this, files->GetFileSize(fileName), format, buffer,
      [&](uint8_t* bytes, uint32_t n) { return files->ReadFile(fileName, bytes, n); });
}

int32_t DXTextureCL::MakeTinyToImage(TileSplitter*) {
  // The builders return 0 only when there is no load handle, and 1 once they have used it up,
  // whether or not a texture came of it.
  RD_TRY
  if (record_.format == PackRecord::kFormatDxt5)
    return BuildDxt5();
  if (record_.partCount == 0)
    return 1;
  return BuildTiles();
  RD_CATCH("DXTextureCL::MakeTinyToImage")
}

int32_t DXTextureCL::BuildDxt5() {
  ImageLoadHandle* handle = loadHandle_.load();
  if (!handle)
    return 0;
  const uint8_t* raw = PackImageData::UnZip(DecodeBuffer(), record_, handle->Bytes());
  bool made = false;
  if (raw) {
    uint32_t start = 0, size = record_.rawSize;
    // An offset of -1 means the whole decoded data is the image. Otherwise only a part of it is:
    // with rawSize 1000, offset 900 and size 200 the end would be 1100, so nothing is made.
    if (record_.embeddedOffset != -1) {
      start = uint32_t(record_.embeddedOffset);
      size = record_.embeddedSize;
    }
    // The embedded image must lie inside the decoded data.
    if (record_.embeddedOffset >= -1 && uint64_t(start) + size <= record_.rawSize && size > 0)
      made = CreateFromMemory(raw + start, size, PackRecord::kFormatDxt5);
  }
  DropLoadHandle();
  loaded_ = true;
  (void)made; // a bad embedded image leaves the texture empty; nothing to retry
  return 1;
}

int32_t DXTextureCL::BuildTiles() {
  ImageLoadHandle* handle = loadHandle_.load();
  if (!handle)
    return 0;
  const PackTiles tiles(record_);
  // The texture is sized from the stored size, not from width_ and height_, which keep the
  // record's values.
  const uint32_t W = RoundTextureSize(record_.storedWidth), H = RoundTextureSize(record_.storedHeight);
  const uint8_t* raw = PackImageData::UnZip(DecodeBuffer(), record_, handle->Bytes());
  if (raw && tiles.side > 0 &&
      CreateTextureM(W, H, 1, 0, record_.format, 1, record_.format == PackRecord::kFormatA4R4G4B4)) {
    BeginUse();
    void* bits = nullptr;
    int32_t pitch = 0;
    if (Lock(0, 0, int32_t(H), int32_t(W), &bits, 0, &pitch)) {
      auto* dest = static_cast<uint8_t*>(bits);
      // Cleared first, because the tiles need not cover the texture and a borrowed one may hold
      // old pixels.
      std::memset(dest, 0, size_t(pitch) * H);
      // An embedded offset below -1 is no place at all: no tiles.
      const bool placed = record_.embeddedOffset >= -1;
      for (uint32_t k = 0; placed && k < record_.partCount && record_.cells; ++k) {
        if (!tiles.Holds(k))
          break; // the tile table claims more tiles than the data holds
        // The high byte of a cell is the row and the low byte the column: 0x0102 with side 16 puts
        // the tile at x 32, y 16.
        const uint32_t row = record_.cells[k] >> 8, col = record_.cells[k] & 0xFF;
        tiles.CopyTile(dest, uint32_t(pitch), W, H, uint64_t(col) * tiles.side, uint64_t(row) * tiles.side,
                       tiles.Tile(raw, k));
      }
      Unlock();
      loaded_ = true;
    }
    EndUse();
  }
  // The bytes go back to the loader either way; a failed build is not
  // retried from them.
  DropLoadHandle();
  return 1;
}

// ---- drawing --------------------------------------------------------------

bool DXTextureCL::Culled(int32_t x, int32_t y) {
  if (!dxCanvas_ || !dxCanvas_->IsCullEnabled())
    return false;
  // With a sprite centre set, x and y are no longer the picture's top left corner, so the test
  // below would not hold.
  const float* centre = canvas_->GetDrawSpriteCenter();
  if (centre && (centre[0] != 0.0f || centre[1] != 0.0f))
    return false;
  // Run-time images are measured by width_ and height_, others by their stored size.
  const int32_t ew = int32_t(!IsRunTimeImageId(id_) ? storedWidth_ : width_);
  const int32_t eh = int32_t(!IsRunTimeImageId(id_) ? storedHeight_ : height_);
  int32_t sw = 0, sh = 0;
  canvas_->GetScreenSize(&sw, &sh);
  // Only a picture wholly outside is culled. On an 800 wide screen a 64 wide one is still drawn at
  // x -64 and at 800, but not at -65 or 801.
  return x + ew < 0 || x > sw || y + eh < 0 || y > sh;
}

bool DXTextureCL::DrawAt(float x, float y, const Gfx::Rect* source, uint32_t colour, bool cull) {
  if (!texture_)
    return false;
  // Culled compares unscaled sizes, so it is asked only at scale 1. A culled draw answers true,
  // because false would end the walk over the parts in DXMultiTextureCL.
  if (cull && canvas_ && canvas_->GetDrawScaleX() == 1.0f && canvas_->GetDrawScaleY() == 1.0f &&
      Culled(int32_t(x), int32_t(y)))
    return true;
  // Counted by the id's leading digits: 2000000001 falls into group 20. Culled draws are not
  // counted.
  GetRenderStatistics().CountDraw(id_ / 100000000u);
  CanvasDraw* draw = dxCanvas_ ? dxCanvas_->GetCanvasDraw() : nullptr;
  // The sprite of the canvas's own CanvasDraw comes first, the environment's is the fallback.
  Gfx::Sprite* sprite = draw && draw->GetSprite() ? draw->GetSprite() : TextureEnvironment::SpriteOf(canvas_);
  if (!sprite)
    return false;
  BeginUse();
  const float* c = canvas_ ? canvas_->GetDrawSpriteCenter() : nullptr;
  const Gfx::Vec3 centre = c ? Gfx::Vec3{c[0], c[1], c[2]} : Gfx::Vec3{};
  const Gfx::Vec3 position{x, y, 0.0f};
  sprite->Draw(texture_, source, &centre, &position, colour);
  EndUse();
  return true;
}

bool DXTextureCL::Draw(int32_t x, int32_t y, uint32_t colour, int32_t) {
  return DrawAt(float(x + offsetX_), float(y + offsetY_), nullptr, colour, true);
}

bool DXTextureCL::DrawPart(int32_t x, int32_t y, const CanvasRect* source, uint32_t colour, int32_t) {
  if (!source)
    return Draw(x, y, colour, 0);
  // Gfx::Rect lists left, top, right, bottom, a different order from CanvasRect, so the fields are
  // named one by one.
  const Gfx::Rect r{source->left, source->top, source->right, source->bottom};
  return DrawAt(float(x + offsetX_), float(y + offsetY_), &r, colour, true);
}

bool DXTextureCL::DrawWhite(int32_t x, int32_t y, int32_t) { return Draw(x, y, 0xFFFFFFFFu, 0); }

bool DXTextureCL::DrawPartWhite(int32_t x, int32_t y, const CanvasRect* source, int32_t) {
  return DrawPart(x, y, source, 0xFFFFFFFFu, 0);
}

void DXTextureCL::DrawRegion(int32_t x, int32_t y, uint32_t colour, int32_t left, int32_t top, int32_t width,
                             int32_t height, int32_t) {
  const Gfx::Rect r{left, top, left + width, top + height};
  // Unlike the other draws this one adds no offset and is not culled.
  DrawAt(float(x), float(y), &r, colour, false);
}

// ---- locking and hit tests ------------------------------------------------

bool DXTextureCL::LockRect(const Gfx::Rect* rect, void** pixels, uint32_t flags, int32_t* pitch) {
  if (!texture_)
    return false;
  Gfx::LockedRect locked;
  if (Gfx::Failed(texture_->Lock(0, locked, rect, flags))) {
    RDLogCL::Instance()->LogF("Lock Texture Faild");
    return false;
  }
  // Both results are optional; LockAll passes no pitch.
  if (pixels)
    *pixels = locked.bits;
  if (pitch)
    *pitch = locked.pitch;
  return true;
}

bool DXTextureCL::Lock(int32_t top, int32_t left, int32_t bottom, int32_t right, void** pixels, uint32_t flags,
                       int32_t* pitch) {
  // The parameters come as top, left, bottom, right and are reordered for Gfx::Rect.
  const Gfx::Rect r{left, top, right, bottom};
  return LockRect(&r, pixels, flags, pitch);
}

bool DXTextureCL::LockAll(void** pixels, uint32_t flags) { return LockRect(nullptr, pixels, flags, nullptr); }

void DXTextureCL::Unlock() {
  if (texture_)
    texture_->Unlock(0);
}

bool DXTextureCL::IsPointIn(int32_t x, int32_t y) {
  if (!texture_)
    return false;
  // Subtracted in 64 bits, so extreme coordinates cannot overflow. The limits are the texture's
  // size: with offset 10 and a 64 wide texture, x from 10 to 73 is inside.
  const int64_t u = int64_t(x) - offsetX_, v = int64_t(y) - offsetY_;
  return u >= 0 && u < desc_.width && v >= 0 && v < desc_.height;
}

bool DXTextureCL::HitTest(int32_t x, int32_t y) {
  // This also makes sure that there is a texture and that the texel read below lies in it.
  if (!IsPointIn(x, y))
    return false;
  // Decoded by the texture's format: only that pixel's bytes are read, and
  // a format without alpha is opaque.
  uint32_t argb = 0;
  if (Gfx::Failed(texture_->ReadTexel(x - offsetX_, y - offsetY_, argb)))
    return false;
  const uint32_t alpha = argb >> 24;
  // Four bits give alpha only 16 steps, so there any value but 0 is a hit. Other formats need more
  // than 30 of 255: 30 misses, 31 hits.
  return texture_->GetFormat() == Gfx::Format::A4R4G4B4 ? alpha != 0 : alpha > 30;
}

// ---- saving ---------------------------------------------------------------

namespace {
bool Save(const Gfx::TexturePtr& texture, const char* path, Gfx::ImageFileType type) {
  // Without a texture or a path nothing is written and the answer is false.
  return texture && path && Gfx::SaveTextureToFile(path, type, *texture);
}
} // namespace

bool DXTextureCL::SaveAsTGA(const char* path) { return Save(texture_, path, Gfx::ImageFileType::Tga); }
bool DXTextureCL::SaveAsBMP(const char* path) { return Save(texture_, path, Gfx::ImageFileType::Bmp); }
bool DXTextureCL::SaveAsJPG(const char* path) { return Save(texture_, path, Gfx::ImageFileType::Jpg); }
bool DXTextureCL::SaveAsPNG(const char* path) { return Save(texture_, path, Gfx::ImageFileType::Png); }
bool DXTextureCL::SaveAsDDS(const char* path) { return Save(texture_, path, Gfx::ImageFileType::Dds); }
