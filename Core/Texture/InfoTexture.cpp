/*
 * Stands in for an image on the game side: it keeps the pack record's sizes and offsets, records
 * draws by id into the canvas's command buffer, and tells whether a point lies on a visible pixel.
 * HitTest first checks the bounds, then reads alpha from a CPU copy made on demand (loose files
 * and DXT5) or straight from the decoded tiles. Decoding goes through one static buffer shared by
 * all these objects, so decoded bytes must be used before the next decode.
 */
#include "Core/Texture/InfoTexture.h"

#include <algorithm>
#include <vector>

#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/DrawRecords.h"
#include "Core/Canvas/ImageIds.h"
#include "Core/Loader/IResourceLoader.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/Log/CatchAll.h"
#include "Core/Pack/PackRecord.h"
#include "Core/Texture/ByteBuffer.h"
#include "Core/Texture/ImageLoadHandle.h"
#include "Core/Texture/PackImageData.h"
#include "Core/Texture/PackTiles.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageDecode.h"

namespace {

CommandBuffer* CurrentBuffer(ICanvas* canvas) {
  // The constructor's dynamic_cast leaves either a DXCanvas or null, so a static cast is enough
  // here.
  auto* c = static_cast<DXCanvas*>(canvas);
  CommandBufferManager* m = c ? c->GetCommandBufferManager() : nullptr;
  return m ? m->CurrentBuffer() : nullptr;
}
} // namespace

InfoTexture::InfoTexture(const PackRecord& r, ICanvas* canvas)
    : TextureCommon(r.id, r.offsetX, r.offsetY),
      width_(r.width),
      height_(r.height),
      storedWidth_(r.storedWidth),
      storedHeight_(r.storedHeight),
      compression_(r.compression),
      containerNumber_(r.containerNumber),
      secondFolder_(r.secondFolder),
      dataOffset_(r.dataOffset),
      rawSize_(r.rawSize),
      packedSize_(r.packedSize),
      version_(r.version),
      format_(r.format),
      embeddedOffset_(r.embeddedOffset),
      embeddedSize_(r.embeddedSize),
      // Proxies record into a canvas's command buffers: only the canvas
      // class has them.
      canvas_(dynamic_cast<DXCanvas*>(canvas)) {}

InfoTexture::~InfoTexture() = default;

ByteBuffer& InfoTexture::DecodeBuffer() {
  static ByteBuffer buffer;
  return buffer;
}

ByteBuffer& InfoTexture::ScratchBuffer() {
  static ByteBuffer buffer;
  return buffer;
}

// ---- drawing --------------------------------------------------------------

bool InfoTexture::Culled(int32_t x, int32_t y) {
  if (!TextureEnvironment::CullEnabled(canvas_))
    return false;
  // Run-time images are measured by their plain size, others by the size stored in the pack.
  const int32_t ew = int32_t(!IsRunTimeImageId(id_) ? storedWidth_ : width_);
  const int32_t eh = int32_t(!IsRunTimeImageId(id_) ? storedHeight_ : height_);
  int32_t sw = 0, sh = 0;
  canvas_->GetScreenSize(&sw, &sh);
  // Sums are taken in 64 bits, so extreme coordinates cannot overflow and wrap back onto the
  // screen.
  const int64_t left = int64_t(x) + offsetX_, top = int64_t(y) + offsetY_;
  // On a screen 800 wide, an image 100 wide is skipped at left -300 (-300 + 100 + 128 is below 0)
  // but kept at -200; on the other side it is skipped once left passes 958.
  return left + ew + 128 < 0 || left - 128 > sw + 30 || top + eh + 128 < 0 || top - 128 > sh + 30;
}

// A culled draw returns true without being recorded or counted; false means there is no canvas or
// no current command buffer.
bool InfoTexture::RecordDraw(int32_t x, int32_t y, const CanvasRect* source, uint32_t colour) {
  if (!canvas_)
    return false;
  // The game thread's own scale on both axes: the draw side's may change
  // under it.
  if (canvas_->GetScaleX() == 1.0f && canvas_->GetScaleY() == 1.0f && Culled(x, y))
    return true;
  CommandBuffer* b = CurrentBuffer(canvas_);
  if (!b)
    return false;
  // The record carries the id and plain values, not a pointer to this object.
  if (source)
    DrawRecords::DrawImagePart(b, id_, ToRecordRect(*source), float(x), float(y), colour);
  else
    DrawRecords::DrawImage(b, id_, float(x), float(y), colour);
  static_cast<DXCanvas*>(canvas_)->CountDraw(); // made only for a DXCanvas
  return true;
}

bool InfoTexture::Draw(int32_t x, int32_t y, uint32_t colour, int32_t) { return RecordDraw(x, y, nullptr, colour); }

bool InfoTexture::DrawPart(int32_t x, int32_t y, const CanvasRect* source, uint32_t colour, int32_t frame) {
  // No source rectangle means the whole image.
  if (!source)
    return Draw(x, y, colour, frame);
  return RecordDraw(x, y, source, colour);
}

bool InfoTexture::DrawWhite(int32_t x, int32_t y, int32_t frame) { return Draw(x, y, 0xFFFFFFFFu, frame); }

bool InfoTexture::DrawPartWhite(int32_t x, int32_t y, const CanvasRect* source, int32_t frame) {
  return DrawPart(x, y, source, 0xFFFFFFFFu, frame);
}

// ---- hit images -----------------------------------------------------------

bool InfoTexture::CreateFromMemory(const void* bytes, uint32_t size, uint32_t) {
  // Hit images only answer alpha questions: they are kept as 32-bit CPU
  // copies whatever the file's format.
  hitTexture_.reset();
  Gfx::CreateTextureFromFileInMemory(*TextureEnvironment::OfflineDevice(), bytes, size, Gfx::Format::A8R8G8B8,
                                     Gfx::kUsageDynamic, Gfx::Pool::Managed, hitTexture_);
  return true;
}

bool InfoTexture::CreateTextureM(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                                 uint32_t pool, bool) {
  // placeholder
  hitTexture_.reset();
  TextureEnvironment::OfflineDevice()->CreateTexture(width, height, levels, usage, Gfx::Format(format), Gfx::Pool(pool),
                                                     hitTexture_);
  return false;
}

bool InfoTexture::LoadById(uint32_t id, uint32_t format, ByteBuffer* buffer) {
  ResourceLoaderManagerCL* loader = TextureEnvironment::Loader();
  // Serves loose files only; in pack mode HitTest gets its pixels from the pack record's data
  // instead.
  if (loader->IsPackMode() == 1)
    return false;
  IResourceLoader* files = loader->GetLoader();
  const int32_t size = files ? files->GetSizeById(id) : 0;
  return TextureEnvironment::CreateFromFileBytes(
      *this, size, format, buffer, [&](uint8_t* bytes, uint32_t n) { return files->ReadById(id, bytes, n); });
}

bool InfoTexture::Lock(int32_t top, int32_t left, int32_t bottom, int32_t right, void** pixels, uint32_t flags,
                       int32_t* pitch) {
  // The rectangle comes in as top, left, bottom, right and is reordered below. It is checked
  // against the stored size, and a successful lock must be matched by Unlock.
  if (!hitTexture_ || left < 0 || top < 0 || right > int32_t(storedWidth_) || bottom > int32_t(storedHeight_))
    return false;
  Gfx::LockedRect locked;
  const Gfx::Rect r{left, top, right, bottom};
  if (Gfx::Failed(hitTexture_->Lock(0, locked, &r, flags)))
    return false;
  if (pixels)
    *pixels = locked.bits;
  if (pitch)
    *pitch = locked.pitch;
  return true;
}

void InfoTexture::Unlock() {
  if (hitTexture_)
    hitTexture_->Unlock(0);
}

bool InfoTexture::IsPointIn(int32_t x, int32_t y) {
  const int64_t u = int64_t(x) - offsetX_, v = int64_t(y) - offsetY_;
  // Narrow images count as 64 wide: with offset 10 and stored width 20, x = 73 gives u = 63 and
  // passes, x = 74 does not. The height has no such minimum, and the alpha tests that follow do
  // their own bounds checks.
  return u >= 0 && u < int64_t(std::max<uint32_t>(storedWidth_, 64)) && v >= 0 && v < int64_t(storedHeight_);
}

bool InfoTexture::HitTestHitTexture(int32_t u, int32_t v, uint32_t alphaMask) {
  // Within the stored image, as Lock allows; the pixel decoded by the hit
  // image's format.
  if (!hitTexture_ || u < 0 || v < 0 || u >= int32_t(storedWidth_) || v >= int32_t(storedHeight_))
    return false;
  uint32_t argb = 0;
  // A texel that cannot be read is a miss. The mask sets the threshold: alpha 15 passes 0xFF000000
  // but not 0xF0000000, where 16 is the least that does.
  return !Gfx::Failed(hitTexture_->ReadTexel(u, v, argb)) && (argb & alphaMask) != 0;
}

const uint8_t* InfoTexture::ReadDecoded(const PackRecord& r) {
  // The handle returns the stored bytes to the loader when this method ends, so they are needed
  // only for the unpacking.
  std::unique_ptr<ImageLoadHandle> handle(PackImageData::Read(r));
  if (!handle)
    return nullptr;
  // Starts as null so that an exception caught below leaves null, which callers take as a miss.
  const uint8_t* raw = nullptr;
  RD_TRY
  raw = PackImageData::UnZip(DecodeBuffer(), r, handle->Bytes());
  RD_CATCH("InfoTexture::UnZipBuffer")
  return raw;
}

bool InfoTexture::MakePackHitTexture() {
  // Rebuilds just the fields needed to read and unpack the data from those copied at construction.
  PackRecord r;
  r.id = id_;
  r.packedSize = packedSize_;
  r.rawSize = rawSize_;
  r.compression = compression_;
  r.secondFolder = secondFolder_;
  r.dataOffset = dataOffset_;
  r.containerNumber = containerNumber_;
  r.version = version_;
  const uint8_t* raw = ReadDecoded(r);
  if (!raw)
    return false;
  // The same image the draw side builds: the embedded one when there is one.
  uint64_t start = 0, size = rawSize_;
  // A negative offset means there is no embedded image and the whole decoded data is used.
  if (embeddedOffset_ >= 0) {
    start = uint32_t(embeddedOffset_);
    size = embeddedSize_;
  }
  // The sum is in 64 bits and cannot wrap: offset 200 with size 900 in 1000 decoded bytes gives
  // 1100 and is refused.
  if (start + size > rawSize_ || size == 0)
    return false;
  CreateFromMemory(raw + start, uint32_t(size), PackRecord::kFormatDxt5);
  // CreateFromMemory returns true either way; since it resets the hit image first, the pointer
  // tells whether one was made.
  return hitTexture_ != nullptr;
}

// Tests one pixel of a tiled image without keeping a copy, so each call that finds a cell reads
// and decodes the data again.
bool InfoTexture::HitTestPackTiles(int32_t u, int32_t v) {
  PackRecord r;
  // The cell list is not among the fields kept by this object, so the record is fetched again.
  if (!TextureEnvironment::Bridge()->GetRecord(id_, r) || r.rawSize == 0 || !r.cells)
    return false;
  const PackTiles tiles(r);
  const uint32_t side = tiles.side;
  if (side == 0)
    return false;
  // Find the cell first: no cell over the point, no read.
  int64_t cell = -1;
  for (uint32_t k = 0; k < r.partCount; ++k) {
    // The low byte of a cell is its column and the bits above it the row, in tiles: with side 32,
    // cell 0x0102 starts at left 64, top 32.
    const int64_t left = int64_t(r.cells[k] & 0xFF) * side, top = int64_t(r.cells[k] >> 8) * side;
    if (u >= left && u < left + side && v >= top && v < top + side) {
      cell = k;
      // Where cells overlap, the first in record order answers.
      break;
    }
  }
  if (cell < 0)
    return false;
  const uint8_t* raw = ReadDecoded(r);
  if (!raw)
    return false;
  const uint32_t bpp = tiles.bpp;
  const int64_t left = int64_t(r.cells[cell] & 0xFF) * side, top = int64_t(r.cells[cell] >> 8) * side;
  // Tiles lie one after another in cell order, each row by row. With side 32 and 2 bytes a pixel,
  // point (70, 40) in a tile at (64, 32) is 2 * (8 * 32 + 6) = 524 bytes into that tile.
  const uint64_t at =
      tiles.start + uint64_t(cell) * tiles.tileBytes + bpp * (uint64_t(v - top) * side + uint64_t(u - left));
  // Offsets past the decoded data are a miss, never a read.
  if (at + bpp > r.rawSize)
    return false;
  // Decoded by the record's format (a format without alpha is opaque); a
  // format word whose pixels are not the tiles' size is read as the 32- or
  // 16-bit format with alpha that the tiles' size stands for.
  Gfx::Format format = Gfx::Format(r.format);
  if (Gfx::BytesPerPixel(format) != bpp)
    format = bpp == 4 ? Gfx::Format::A8R8G8B8 : Gfx::Format::A4R4G4B4;
  // Any alpha above 0 is a hit here, while DXT5 images need at least 16.
  return (Gfx::DecodePixel(format, raw + at) >> 24) != 0;
}

bool InfoTexture::HitTest(int32_t x, int32_t y) {
  if (!IsPointIn(x, y))
    return false;
  const int32_t u = x - offsetX_, v = y - offsetY_;
  if (TextureEnvironment::Loader()->IsPackMode() != 1) {
    // Loaded at the first test that gets this far and kept; after a failed load the next test
    // tries again.
    if (!hitTexture_)
      LoadById(id_, format_, &ScratchBuffer());
    return HitTestHitTexture(x, y, 0xFF000000u);
  }
  if (format_ == PackRecord::kFormatDxt5) {
    // The copy is built once and reused by later tests, unlike the tiled path below.
    if (!hitTexture_ && !MakePackHitTexture())
      return false;
    // Alpha of at least 16: the top four bits of a 4-bit alpha.
    return HitTestHitTexture(u, v, 0xF0000000u);
  }
  return HitTestPackTiles(u, v);
}
