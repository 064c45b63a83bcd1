/*
 * Holds one image as a list of smaller textures and walks over them to draw or to test a point.
 * LoadById only asks for the packed bytes; MakeTinyToImage later decodes them and fills parts_,
 * from separate DXT5 images or by copying tiles into the pieces a TileSplitter cuts. Each part's
 * offset is its place in the image, which drawing relies on. Both builders drop the load handle at
 * the end, so one load is built once.
 */
#include "Core/Texture/DXMultiTextureCL.h"

#include <algorithm>
#include <cstring>

#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/Log/CatchAll.h"
#include "Core/Texture/ByteBuffer.h"
#include "Core/Texture/DXTextureCL.h"
#include "Core/Texture/ImageLoadHandle.h"
#include "Core/Texture/PackImageData.h"
#include "Core/Texture/PackTiles.h"
#include "Core/Texture/TextureEnvironment.h"
#include "Core/Texture/TileSplitter.h"

DXMultiTextureCL::DXMultiTextureCL(ICanvas* canvas, const PackRecord& record)
    : LoadableTexture(record.id, record.offsetX, record.offsetY),
      canvas_(canvas),
      width_(record.width),
      height_(record.height) {
  // Only the record is taken here; parts_ stays empty until a build or AddPart.
  PackRecord::CopyFrom(record_, record);
}

ByteBuffer& DXMultiTextureCL::DecodeBuffer() {
  // One buffer serves all images of this class, so their decodes must not overlap: the next one
  // overwrites the bytes.
  static ByteBuffer buffer;
  return buffer;
}

void DXMultiTextureCL::AddPart(RDSmartPtr<ITexture> part) {
  BeginUse();
  parts_.push_back(std::move(part));
  EndUse();
}

RDSmartPtr<ITexture>& DXMultiTextureCL::GetPart(RDSmartPtr<ITexture>& out, int32_t index) {
  // The cast to 16 bits turns -1 into 65535, which lies past the end of a normal list and gives an
  // empty pointer.
  const uint32_t i = uint16_t(index);
  out = i < parts_.size() ? parts_[i] : RDSmartPtr<ITexture>();
  return out;
}

bool DXMultiTextureCL::LoadById(uint32_t, uint32_t, ByteBuffer*) {
  // An image with fewer than two parts is not for this class, and no load is requested.
  if (record_.partCount < 2)
    return false;
  PackImageData::RequestLoad(this, record_, true);
  width_ = record_.width;
  height_ = record_.height;
  offsetX_ = record_.offsetX;
  offsetY_ = record_.offsetY;
  return true;
}

// ---- drawing --------------------------------------------------------------

bool DXMultiTextureCL::Draw(int32_t x, int32_t y, uint32_t colour, int32_t frame) {
  for (auto& part : parts_) {
    BeginUse();
    if (part) {
      // The part takes the image's id before drawing, since DXTextureCL uses it for statistics and
      // culling.
      part->SetId(id_);
      // The first part that fails ends the walk; those before it are already drawn.
      if (!part->Draw(x, y, colour, frame)) {
        EndUse();
        return false;
      }
    }
    EndUse();
  }
  return true;
}

bool DXMultiTextureCL::DrawWhite(int32_t x, int32_t y, int32_t frame) { return Draw(x, y, 0xFFFFFFFFu, frame); }

bool DXMultiTextureCL::DrawPart(int32_t x, int32_t y, const CanvasRect* source, uint32_t colour, int32_t frame) {
  if (!source)
    return Draw(x, y, colour, frame);
  const CanvasRect s = *source;
  for (auto& part : parts_) {
    if (!part)
      continue;
    Gfx::TexturePtr t = part->GetD3DTexture();
    if (!t)
      continue;
    int32_t ox = 0, oy = 0;
    part->GetOffset(&ox, &oy);
    const int32_t tw = int32_t(t->Width()), th = int32_t(t->Height());
    // Parts that lie wholly outside the source rectangle are skipped.
    if (!(s.right >= ox && s.bottom >= oy && ox + tw >= s.left && oy + th >= s.top))
      continue;
    // The source rectangle is moved into the part's own coordinates and clipped to its texture.
    // For a source from 200 to 300 across and a part at 256 that is 256 wide, left is 0 and right
    // is 44, and it is drawn at x + 56. CanvasRect lists top, left, bottom, right.
    const CanvasRect own{std::max(0, s.top - oy), std::max(0, s.left - ox), std::min(s.bottom - oy, th),
                         std::min(s.right - ox, tw)};
    // The position passed below already accounts for the offset, and the part would add it a
    // second time.
    part->SetOffset(0, 0);
    const bool drawn = part->DrawPart(x + std::max(0, ox - s.left), y + std::max(0, oy - s.top), &own, colour, frame);
    // Put back before the result is looked at, so that a failed draw does not leave the part at 0,
    // 0.
    part->SetOffset(ox, oy);
    if (!drawn)
      return false;
  }
  return true;
}

bool DXMultiTextureCL::DrawPartWhite(int32_t x, int32_t y, const CanvasRect* source, int32_t frame) {
  return DrawPart(x, y, source, 0xFFFFFFFFu, frame);
}

void DXMultiTextureCL::DrawRegion(int32_t x, int32_t y, uint32_t colour, int32_t left, int32_t top, int32_t width,
                                  int32_t height, int32_t frame) {
  const CanvasRect r{top, left, top + height, left + width};
  DrawPart(x, y, &r, colour, frame);
}

bool DXMultiTextureCL::AnyPart(int32_t x, int32_t y, bool (ITexture::*test)(int32_t, int32_t)) {
  if (x < 0 || y < 0 || x > int32_t(width_) || y > int32_t(height_))
    return false;
  for (auto& part : parts_)
    if (part && ((*part).*test)(x, y))
      return true;
  return false;
}

bool DXMultiTextureCL::IsPointIn(int32_t x, int32_t y) { return AnyPart(x, y, &ITexture::IsPointIn); }

bool DXMultiTextureCL::HitTest(int32_t x, int32_t y) { return AnyPart(x, y, &ITexture::HitTest); }

// ---- making ---------------------------------------------------------------

int32_t DXMultiTextureCL::MakeTinyToImage(TileSplitter* splitter) {
  RD_TRY
  if (record_.format == PackRecord::kFormatDxt5)
    return BuildDxt5Parts();
  // Without a splitter of the caller's the shared one is used. The build reads its pieces back
  // after Split, so no other Split may come in between.
  return BuildTiledParts(splitter ? *splitter : TileSplitter::Shared());
  RD_CATCH("DXMultiTextureCL::MakeTinyToImage")
}

int32_t DXMultiTextureCL::BuildDxt5Parts() {
  ImageLoadHandle* handle = loadHandle_.load();
  if (!handle)
    return 0;
  const uint8_t* raw = PackImageData::UnZip(DecodeBuffer(), record_, handle->Bytes());
  if (raw && record_.parts) {
    // A negative offset means the parts start at the beginning of the decoded data.
    uint64_t at = record_.embeddedOffset >= 0 ? uint32_t(record_.embeddedOffset) : 0;
    for (uint32_t i = 0; i < record_.partCount; ++i) {
      const PackPart& p = record_.parts[i];
      auto* part = new DXTextureCL(canvas_);
      // Holds the part while the raw pointer is still needed for setting it up.
      RDSmartPtr<ITexture> hold(part);
      // Parts sit on a grid of 256 pixels: column 1, row 2 with image offset 10, 5 gives 266, 517.
      part->SetOffset(int16_t(offsetX_ + p.column * 256), int16_t(offsetY_ + p.row * 256));
      // A part that runs past the decoded data is left without pixels and
      // ends the walk: the lengths after it cannot be trusted.
      if (at + p.length <= record_.rawSize) {
        part->CreateFromMemory(raw + at, p.length, PackRecord::kFormatDxt5);
        at += p.length;
      } else {
        // Moved to the end, so that any later part with a length fails the test too.
        at = record_.rawSize;
      }
      part->SetStoredSize(record_.storedWidth, record_.storedHeight);
      part->SetId(id_);
      AddPart(hold);
    }
  }
  DropLoadHandle();
  loaded_ = true;
  return 0;
}

int32_t DXMultiTextureCL::BuildTiledParts(TileSplitter& splitter) {
  ImageLoadHandle* handle = loadHandle_.load();
  if (!handle)
    return 0;
  const PackTiles tiles(record_);
  const uint8_t* raw = PackImageData::UnZip(DecodeBuffer(), record_, handle->Bytes());
  if (raw && tiles.side > 0) {
    const std::vector<RecordRect> pieces = splitter.Split(RecordRect{0, 0, record_.storedWidth, record_.storedHeight});
    // Old parts go first: FindPiece's index is used for parts_ below, so part i must belong to
    // piece i.
    parts_.clear();
    for (const RecordRect& piece : pieces) {
      auto* part = new DXTextureCL(canvas_);
      RDSmartPtr<ITexture> hold(part);
      const uint32_t pw = uint32_t(piece.right - piece.left), ph = uint32_t(piece.bottom - piece.top);
      part->CreateTextureM(pw, ph, 1, 0, record_.format, 1, record_.format != PackRecord::kFormatA8R8G8B8);
      part->SetOffset(offsetX_ + piece.left, offsetY_ + piece.top);
      part->BeginUse();
      void* bits = nullptr;
      int32_t pitch = 0;
      if (part->Lock(0, 0, int32_t(ph), int32_t(pw), &bits, 0, &pitch)) {
        // Pixels that no tile covers must be zero, not whatever the texture held before.
        std::memset(bits, 0, size_t(pitch) * ph);
        part->Unlock();
      }
      part->EndUse();
      part->SetStoredSize(pw, ph);
      part->SetId(id_);
      AddPart(hold);
    }
    for (uint32_t k = 0; k < record_.partCount && record_.cells; ++k) {
      if (!tiles.Holds(k))
        break;
      // A cell holds the column in its low byte and the row above it: 0x0203 with side 64 gives x
      // 192, y 128.
      const int32_t x = int32_t(tiles.side * (record_.cells[k] & 0xFF));
      const int32_t y = int32_t(tiles.side * (record_.cells[k] >> 8));
      // The tile goes to the piece that holds its top left corner; a tile outside the pieces is
      // skipped.
      const int32_t p = splitter.FindPiece(x, y);
      if (p < 0)
        continue;
      RDSmartPtr<ITexture> part;
      BeginUse();
      GetPart(part, p);
      EndUse();
      if (!part)
        continue;
      const RecordRect& piece = splitter.Pieces()[size_t(p)];
      const int32_t pw = piece.right - piece.left, ph = piece.bottom - piece.top;
      void* bits = nullptr;
      int32_t pitch = 0;
      if (!part->Lock(0, 0, ph, pw, &bits, 0, &pitch)) {
        loaded_ = false;
        break;
      }
      // Clipped to the piece: a tile larger than the last, narrower piece
      // keeps only what fits.
      tiles.CopyTile(static_cast<uint8_t*>(bits), uint32_t(pitch), uint32_t(pw), uint32_t(ph), uint32_t(x - piece.left),
                     uint32_t(y - piece.top), tiles.Tile(raw, k));
      part->Unlock();
      loaded_ = true;
    }
  }
  // The bytes are returned in every case and never decoded again.
  DropLoadHandle();
  return 1;
}
