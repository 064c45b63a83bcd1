/*
 * Records the game side's drawing calls into the command buffer manager's current buffer. Lines,
 * rectangles, text and images are shifted by the canvas origin, and images also pass through the
 * inverse of the canvas transform while scaling is on. Fonts, transform and other settings are
 * kept on the canvas for its getters and recorded for the draw side. Draws raise a shared counter
 * that SpriteFlush turns into a flush record. CommandBufferFlush closes what was recorded and,
 * when there is no draw thread, replays a frame at once.
 */
#include "Core/Canvas/DXCanvas.h"

#include <tinyxml.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/CanvasDraw.h"
#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DrawRecords.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Log/RDLogCL.h"
#include "Core/Util/LogicClock.h"
#include "Core/Util/SaturatingCast.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/XmlNesting.h"

namespace {

// Gap that has to be exceeded before EndFrame trims the image cache again.
constexpr uint32_t kGameCacheUpkeepMs = 5000;

// Turns a corner and a size into edges: x 10 with width 3000 gives a right edge of 3010.
RecordRect TextBox(int32_t x, int32_t y, int32_t width, int32_t height) {
  return RecordRect{x, y, x + width, y + height};
}

} // namespace

// Null without a manager, so code that writes through the pointer itself, as FillRects does, has
// to test it first.
CommandBuffer* DXCanvas::Current() noexcept { return manager_ ? manager_->CurrentBuffer() : nullptr; }

// ---- frames and sprite ----------------------------------------------------

int32_t DXCanvas::BeginFrame(uint32_t clear, uint32_t colour) {
  CommandBuffer* b = Current();
  if (!b)
    return 0;
  const uint32_t w[2] = {clear, colour};
  DrawRecords::Words(b, kOpBeginFrame, w, 2);
  return 1;
}

int32_t DXCanvas::EndFrame() {
  DrawRecords::Empty(Current(), kOpEndFrame);
  const uint32_t now = GetLogicClock();
  // Unsigned subtraction keeps the gap right when the clock wraps: a last trim at 4294966296 and a
  // now of 1000 give 2000.
  if (now - lastTrimTime_ > kGameCacheUpkeepMs) {
    lastTrimTime_ = now;
    TrimImageCache();
  }
  return 1;
}

void DXCanvas::SpriteBegin() { DrawRecords::Empty(Current(), kOpSpriteBegin); }
void DXCanvas::SpriteEnd() { DrawRecords::Empty(Current(), kOpSpriteEnd); }

void DXCanvas::SpriteFlush() {
  // With nothing counted since the last flush no record is written, so repeated calls cost
  // nothing.
  if (drawCount_ != 0)
    DrawRecords::Empty(Current(), kOpSpriteFlush);
  drawCount_ = 0;
}

// ---- image draws ----------------------------------------------------------

void DXCanvas::AdjustImagePosition(int32_t& x, int32_t& y) const noexcept {
  x = Shifted(x, originX_);
  y = Shifted(y, originY_);
  // An identity transform skips the matrix work. Otherwise the shifted point goes through the
  // inverse kept by RebuildTransform: at scale 2 without rotation an x of 100 becomes 50, which
  // the forward transform takes back to 100. The origin is therefore in unscaled units.
  if (scaleEnabled_ && (rotation_ != 0.0f || scaleX_ != 1.0f || scaleY_ != 1.0f)) {
    const Gfx::Vec3 p = Gfx::TransformCoord(Gfx::Vec3{float(x), float(y), 0.0f}, inverseTransform_);
    // Converting a float outside the integer range with a plain cast is undefined, and a very
    // small scale can produce one.
    x = SaturatingInt32(p.x);
    y = SaturatingInt32(p.y);
  }
}

bool DXCanvas::DrawTextureRect(int32_t x, int32_t y, const CanvasRect* source, RDSmartPtr<ITexture> texture,
                               uint32_t colour) {
  if (!texture)
    return false;
  AdjustImagePosition(x, y);
  // Unlike DrawTexture, this leaves drawCount_ alone; an image that writes a record can count it
  // through CountDraw.
  return texture->DrawPart(x, y, source, colour, 0);
}

bool DXCanvas::DrawTexture(int32_t x, int32_t y, RDSmartPtr<ITexture> texture, uint32_t colour, int32_t frame) {
  if (!texture)
    return false;
  AdjustImagePosition(x, y);
  const bool drawn = texture->Draw(x, y, colour, frame);
  // Counted even if the texture reports that it drew nothing, so the next SpriteFlush writes its
  // record either way.
  ++drawCount_;
  return drawn;
}

bool DXCanvas::DrawImageRect(int32_t x, int32_t y, const CanvasRect* source, uint32_t id) {
  if (id == 0)
    return false;
  RDSmartPtr<ITexture> texture = GetTexture(id);
  if (!texture)
    return false;
  AdjustImagePosition(x, y);
  return texture->DrawPartWhite(x, y, source, 0);
}

bool DXCanvas::DrawImageEx(int32_t x, int32_t y, uint32_t id, uint32_t colour, int32_t frame) {
  if (id == 0)
    return false;
  // The position is passed on unadjusted because DrawTexture adjusts it; doing it here too would
  // add the origin twice.
  return DrawTexture(x, y, GetTexture(id), colour, frame);
}

// The last argument has no effect: frame 0 is drawn whatever the caller passes.
bool DXCanvas::DrawImage(int32_t x, int32_t y, uint32_t id, int32_t) { return DrawImageEx(x, y, id, 0xFFFFFFFFu, 0); }

// ---- origin and size ------------------------------------------------------

void DXCanvas::SetOrigin(int32_t x, int32_t y) {
  originX_ = x;
  originY_ = y;
}

void DXCanvas::GetOrigin(int32_t* x, int32_t* y) {
  // Clamped only on the way out: an origin moved to 3000000000 reads as 2147483647, while the
  // member keeps the full value and later moves count from there. Either pointer may be null.
  if (x)
    *x = Shifted(0, originX_);
  if (y)
    *y = Shifted(0, originY_);
}

void DXCanvas::MoveOrigin(int32_t dx, int32_t dy) {
  originX_ += dx;
  originY_ += dy;
}

// ---- fonts and text -------------------------------------------------------

void DXCanvas::TakeLoadedFonts() {
  // Font calls come through here often, so the usual case is one atomic load without the lock.
  // Acquire makes what was written before the flag was set visible here.
  if (!fontsWaiting_.load(std::memory_order_acquire))
    return;
  {
    std::lock_guard lock(fontHandOverMutex_);
    fonts_ = std::move(fontHandOver_);
    // A vector that was moved from by assignment is valid but not promised to be empty.
    fontHandOver_.clear();
    // Cleared while the lock is held; clearing it after the unlock could wipe out the flag of a
    // newer list handed over in between.
    fontsWaiting_.store(false, std::memory_order_relaxed);
  }
  // Whatever is loaded, "system" is the font drawn with first (the draw
  // side selected its own copy as it made them).
  for (auto& f : fonts_)
    if (f && f->IsName("system")) {
      // A plain pointer into fonts_, which keeps the font alive. It replaces an earlier selection.
      currentFont_ = f.get();
      break;
    }
}

// The first font answering to the name wins. The pointer is not owning and is good only while
// fonts_ holds that font.
IRDFont* DXCanvas::FindFont(const char* name) {
  TakeLoadedFonts();
  if (!name)
    return nullptr;
  for (auto& f : fonts_)
    if (f && f->IsName(name))
      return f.get();
  return nullptr;
}

void DXCanvas::SelectFont(const char* name) {
  IRDFont* font = FindFont(name);
  // An unknown name changes neither side, so the game's current font and the draw side's stay in
  // step.
  if (!font)
    return;
  currentFont_ = font;
  DrawRecords::SelectFont(Current(), name);
}

std::string DXCanvas::GetFontName() {
  TakeLoadedFonts();
  return currentFont_ ? currentFont_->GetName() : std::string();
}

IRDFont* DXCanvas::GetCurrentFont() {
  TakeLoadedFonts();
  return currentFont_;
}

int32_t DXCanvas::GetTextWidth(const char* text) {
  TakeLoadedFonts();
  // Without a font, as before the first hand-over, text measures 0.
  return currentFont_ && text ? currentFont_->GetTextWidth(text) : 0;
}

// Gates only the inverse mapping in AdjustImagePosition; RebuildTransform records the transform
// whatever this is set to.
void DXCanvas::SetScaleEnabled(int32_t on) { scaleEnabled_ = on; }

void DXCanvas::DrawTextRect(int32_t x, int32_t y, const CanvasRect* box, const char* text, uint32_t colour,
                            uint32_t format) {
  x = Shifted(x, originX_);
  y = Shifted(y, originY_);
  const uint32_t n = text ? uint32_t(std::strlen(text)) : 0;
  if (n > 0) {
    // Only the box's size is used, its place comes from x and y: a box from 10 to 110 drawn at a
    // shifted x of 5 covers 5 to 105.
    const CanvasRect b = box ? *box : CanvasRect{};
    DrawRecords::DrawText(Current(), text, n, x, y, TextBox(x, y, b.right - b.left, b.bottom - b.top), format, colour);
  }
  // Counting first guarantees that SpriteFlush writes its record, since it does nothing at 0. This
  // happens for empty text too.
  ++drawCount_;
  SpriteFlush();
}

void DXCanvas::DrawText(int32_t x, int32_t y, const char* text, uint32_t colour) {
  x = Shifted(x, originX_);
  y = Shifted(y, originY_);
  const uint32_t n = text ? uint32_t(std::strlen(text)) : 0;
  // Without a caller's box the text gets a fixed one of 3000 by 100 and format 0.
  if (n > 0)
    DrawRecords::DrawText(Current(), text, n, x, y, TextBox(x, y, 3000, 100), 0, colour);
  ++drawCount_;
  SpriteFlush();
}

void DXCanvas::DrawTextWideRect(int32_t byteLength, int32_t units, int32_t x, int32_t y, const CanvasRect* box,
                                const uint16_t* text, uint32_t colour, uint32_t format) {
  x = Shifted(x, originX_);
  y = Shifted(y, originY_);
  // byteLength only decides whether to draw; units is the length recorded. A negative units would
  // turn into a huge unsigned length in the cast.
  if (byteLength > 0 && text && units >= 0) {
    const CanvasRect b = box ? *box : CanvasRect{};
    DrawRecords::DrawTextWide(Current(), text, uint32_t(units), x, y, TextBox(x, y, b.right - b.left, b.bottom - b.top),
                              format, colour);
  }
  ++drawCount_;
  SpriteFlush();
}

void DXCanvas::DrawTextWide(int32_t byteLength, int32_t units, int32_t x, int32_t y, const uint16_t* text,
                            uint32_t colour) {
  x = Shifted(x, originX_);
  y = Shifted(y, originY_);
  if (byteLength > 0 && text && units >= 0)
    DrawRecords::DrawTextWide(Current(), text, uint32_t(units), x, y, TextBox(x, y, 3000, 100), 0, colour);
  ++drawCount_;
  SpriteFlush();
}

void DXCanvas::DrawTextAsWide(int32_t x, int32_t y, const char* text, uint32_t colour) {
  // Null leaves before the count and the flush, whereas an empty string still reaches both through
  // DrawTextWide.
  if (!text)
    return;
  const int32_t byteLength = int32_t(std::strlen(text));
  int32_t units = 0;
  const uint16_t* wide = ToWideChars(reinterpret_cast<const uint8_t*>(text), &units, byteLength);
  DrawTextWide(byteLength, units, x, y, wide, colour);
}

// Packs single and double byte text into 16-bit units in the canvas's own buffer. The result is
// never null, and the next call overwrites it, so a caller must be done with it or copy it by
// then.
const uint16_t* DXCanvas::ToWideChars(const uint8_t* text, int32_t* units, int32_t byteLength) {
  // Only the units written and their terminator are touched: name plates
  // convert hundreds of short texts a frame.
  int32_t n = 0;
  // One unit stays free so that the result is always 0-terminated; a lead
  // byte without its trail byte at the end is dropped, not read past.
  if (text) {
    for (int32_t i = 0; i < byteLength && n < kWideUnits - 1;) {
      const uint8_t c = text[i];
      if (c >= 0x80) {
        if (i + 1 >= byteLength)
          break;
        // The pair is packed, not translated: bytes 0xB0 0xA1 become the unit 0xB0A1. Bytes below
        // 0x80 keep their value, so "A" followed by that pair gives 2 units from 3 bytes.
        wideBuffer_[size_t(n++)] = uint16_t(c * 256 + text[i + 1]);
        i += 2;
      } else {
        wideBuffer_[size_t(n++)] = c;
        ++i;
      }
    }
  }
  // Null text arrives here with n at 0 and yields an empty string.
  wideBuffer_[size_t(n)] = 0;
  if (units)
    *units = n;
  return wideBuffer_.data();
}

void DXCanvas::SetFontGrow(int32_t on) {
  // Fonts still waiting are taken first, so that the loop reaches them as well.
  TakeLoadedFonts();
  fontGrow_ = on;
  for (auto& f : fonts_)
    if (f)
      f->SetGrow(on != 0);
  DrawRecords::Word(Current(), kOpSetFontGrow, uint32_t(on));
}

void DXCanvas::SetFontSpacing(int32_t pixels) {
  TakeLoadedFonts();
  fontSpacing_ = pixels;
  // The record carries the spacing to the draw side; the loop below sets it on the game side's
  // fonts, which do the measuring.
  DrawRecords::Word(Current(), kOpSetFontSpacing, uint32_t(pixels));
  for (auto& f : fonts_)
    if (f)
      f->SetSpacing(pixels);
}

void DXCanvas::BeginStaticLayer(uint32_t key) {
  // Negative values travel as their bit pattern, -5 as 0xFFFFFFFB, and come back unchanged when
  // cast to a signed integer.
  const uint32_t words[3] = {key, uint32_t(Shifted(0, originX_)), uint32_t(Shifted(0, originY_))};
  DrawRecords::Words(Current(), kOpBeginStaticLayer, words, 3);
}

void DXCanvas::EndStaticLayer(uint32_t key) { DrawRecords::Word(Current(), kOpEndStaticLayer, key); }

void DXCanvas::SetTextOutlineColour(uint32_t colour) {
  outlineColour_ = colour;
  DrawRecords::SetTextOutlineColour(Current(), colour);
}

// ---- lines and rectangles -------------------------------------------------

void DXCanvas::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  // Each coordinate saturates by itself, so an end far outside stops at the integer limit instead
  // of wrapping round to the opposite side.
  const uint32_t w[5] = {uint32_t(Shifted(x1, originX_)), uint32_t(Shifted(y1, originY_)),
                         uint32_t(Shifted(x2, originX_)), uint32_t(Shifted(y2, originY_)), colour};
  DrawRecords::Words(Current(), kOpDrawLine, w, 5);
  ++drawCount_;
}

void DXCanvas::FillRectYX(int32_t top, int32_t left, int32_t bottom, int32_t right, uint32_t colour) {
  // Goes through the virtual FillRect, so a subclass's version is reached from here too. Mind the
  // order: this method takes top before left, FillRect left before top.
  FillRect(left, top, right, bottom, colour);
}

void DXCanvas::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
  const uint32_t w[5] = {uint32_t(Shifted(left, originX_)), uint32_t(Shifted(top, originY_)),
                         uint32_t(Shifted(right, originX_)), uint32_t(Shifted(bottom, originY_)), colour};
  DrawRecords::Words(Current(), kOpFillRect, w, 5);
  ++drawCount_;
}

void DXCanvas::FillRects(std::span<const CanvasFill> fills) {
  // Counted before the buffer is tested, as FillRect counts its draw with or without a buffer.
  drawCount_ += int32_t(fills.size());
  CommandBuffer* b = Current();
  if (!b)
    return;
  // Five 32-bit words: four edges and the colour.
  constexpr uint32_t kPayload = 20;
  constexpr uint32_t kRecord = kRecordHeaderSize + kPayload;
  // Reserved in slices, so that a slice's size never nears the buffer's
  // 32-bit length.
  constexpr size_t kSlice = 4096;
  // Read once: the records' bytes may alias anything, members included.
  const int64_t ox = originX_, oy = originY_;
  while (!fills.empty()) {
    // The last slice takes what remains: 5000 fills go out as 4096 and then 904.
    const std::span<const CanvasFill> slice = fills.first(std::min(fills.size(), kSlice));
    // Exactly the bytes the loop below fills; a change to the words written must change kPayload
    // with it.
    uint8_t* at = b->Reserve(uint32_t(slice.size()) * kRecord);
    // Word by word into the buffer: a record gathered on the stack first
    // and copied as a whole stalls on reading back what was just stored.
    const auto put = [&at](uint32_t v) {
      std::memcpy(at, &v, 4);
      at += 4;
    };
    for (const CanvasFill& f : slice) {
      at = PutRecordHeader(at, kOpFillRect, kPayload);
      // The same word order as in FillRect, because both write kOpFillRect records.
      put(uint32_t(Shifted(f.left, ox)));
      put(uint32_t(Shifted(f.top, oy)));
      put(uint32_t(Shifted(f.right, ox)));
      put(uint32_t(Shifted(f.bottom, oy)));
      put(f.colour);
    }
    // The header and the words are written straight to memory, so the records have to be added to
    // the buffer's count by hand.
    b->count += int32_t(slice.size());
    fills = fills.subspan(slice.size());
  }
}

void DXCanvas::DrawRect(int32_t top, int32_t left, int32_t bottom, int32_t right, uint32_t colour) {
  // Coordinates go on unshifted because DrawLine adds the origin. The four lines run round the
  // outline, each starting where the one before ended, and count as four draws.
  DrawLine(left, top, right, top, colour);
  DrawLine(right, top, right, bottom, colour);
  DrawLine(right, bottom, left, bottom, colour);
  DrawLine(left, bottom, left, top, colour);
}

void DXCanvas::PushRenderState(uint32_t state, uint32_t value) {
  const uint32_t w[2] = {state, value};
  DrawRecords::Words(Current(), kOpPushRenderState, w, 2);
}

void DXCanvas::PopRenderState(uint32_t state) { DrawRecords::Word(Current(), kOpPopRenderState, state); }

void DXCanvas::SetAlphaBlend(int32_t on) {
  DrawRecords::Word(Current(), kOpSetAlphaBlend, uint32_t(on));
  // Counted like a draw, so the next SpriteFlush writes its record even if nothing was drawn;
  // pushing or popping a render state does not count.
  ++drawCount_;
}

void DXCanvas::SetAsyncTextureLoad(int32_t on) { DrawRecords::Word(Current(), kOpSetAsyncTextureLoad, uint32_t(on)); }

// ---- transform ------------------------------------------------------------

void DXCanvas::RebuildTransform() {
  // With row vectors the left factor acts first, so points are turned and then scaled. At a
  // quarter turn and scale (2, 1), a point 1 along x ends 1 along y; in the opposite order it
  // would end at 2.
  transform_ = Gfx::Multiply(Gfx::Matrix4::RotationZ(rotation_), Gfx::Matrix4::Scaling(scaleX_, scaleY_, 1.0f));
  // With the identity in place, image positions keep just their origin shift.
  if (!Gfx::Invert(transform_, inverseTransform_))
    inverseTransform_ = Gfx::Matrix4::Identity(); // a zero scale has no inverse
  DrawRecords::SetTransform(Current(), transform_.m.data());
}

// The rotation set earlier stays in force: the transform is rebuilt from all three members, so
// scale and rotation can be set in either order.
void DXCanvas::SetScale(float sx, float sy) {
  scaleX_ = sx;
  scaleY_ = sy;
  RebuildTransform();
}

void DXCanvas::SetScaleRotation(float sx, float sy, float angle) {
  scaleX_ = sx;
  scaleY_ = sy;
  rotation_ = angle;
  RebuildTransform();
}

void DXCanvas::SetRotation(float angle) {
  rotation_ = angle;
  RebuildTransform();
}

void DXCanvas::SetSpriteCenter(float x, float y, float z) {
  // Not a part of transform_, so nothing is rebuilt.
  spriteCenter_ = {x, y, z};
  DrawRecords::SetSpriteCenter(Current(), x, y, z);
}

// ---- shaders and effects --------------------------------------------------

void DXCanvas::SetShaderFloat(const char* name, float value) { DrawRecords::SetShaderFloat(Current(), name, value); }

void DXCanvas::SetShaderVector(const char* name, const float* value) {
  if (!value)
    return;
  DrawRecords::SetShaderVector(Current(), name, value);
}

void DXCanvas::ApplyDayLight() { DrawRecords::Empty(Current(), kOpApplyDayLight); }

// ---- image files and surfaces ---------------------------------------------

void DXCanvas::DrawImageFile(int32_t x, int32_t y, uint32_t colour, const char* path) {
  if (!path)
    return;
  // The whole image is drawn, so its size has to be known before recording. A size of 0 either way
  // records nothing.
  const ImageFileInfo info = GetImageInfoFromFile(path);
  if (info.width == 0 || info.height == 0)
    return;
  DrawImageFileRect(x, y, colour, RecordRect{0, 0, int32_t(info.width), int32_t(info.height)}, path);
}

void DXCanvas::DrawImageFileRect(int32_t x, int32_t y, uint32_t colour, RecordRect source, const char* path) {
  if (!path)
    return;
  // The position is recorded as given: neither the origin nor the inverse transform is applied to
  // image files.
  DrawRecords::DrawImageFile(Current(), x, y, colour, source, path);
  ++drawCount_;
}

void DXCanvas::SaveSurface(uint32_t surfaceId, const char* path, const char* text) {
  DrawRecords::SaveSurface(Current(), surfaceId, path, text);
}

// ---- animation table ------------------------------------------------------

void DXCanvas::LoadAnimSetting(const char* path) {
  // Cleared before anything can fail, so a missing or unreadable file leaves no image animated
  // rather than keeping the old table.
  std::fill(animIntervals_.begin(), animIntervals_.end(), 0);
  if (!path)
    return;
  FILE* file = Os::OpenFile(path, "rb");
  if (!file)
    return;
  TiXmlDocument doc;
  // The parser recurses for nested elements, so the depth is checked before it runs; the order of
  // the two operands matters.
  const bool loaded = Os::XmlFileNestingWithin(file) && doc.LoadFile(file, TIXML_ENCODING_LEGACY);
  // Closed before the result is looked at, so both outcomes release the file. The document no
  // longer needs it.
  std::fclose(file);
  if (!loaded)
    return;
  TiXmlElement* root = doc.FirstChildElement("AnimSetting");
  if (!root)
    return;
  for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    int id = 0, interval = 0;
    e->QueryIntAttribute("ID", &id); // a missing integer reads as 0
    e->QueryIntAttribute("Elipse", &interval);
    // Ids outside the table would write past it.
    if (id < 0 || id >= kAnimTableSize)
      continue;
    // A repeated id keeps its last interval, and an element without an ID writes entry 0.
    animIntervals_[size_t(id)] = interval;
  }
}

// Images share an entry per 100000 ids: id 1234567 reads entry 12. The largest 32-bit id gives
// 42949, below kAnimTableSize, so no range test is needed.
int32_t DXCanvas::IsAnim(uint32_t id) { return animIntervals_[id / 100000u] >= 1 ? 1 : 0; }

// A negative id would become a huge index in the cast. The interval is returned as loaded, so it
// can be negative where IsAnim says 0.
int32_t DXCanvas::GetAnimInterval(int32_t id) { return id < 0 ? 0 : animIntervals_[size_t(id / 100000)]; }

// ---- lost-device receivers ------------------------------------------------

// The device keeps the list: it tells the receivers around every reset, on
// the draw thread, under its own lock.
void DXCanvas::AddLostDeviceReceiver(IRDLostDeviceReceiver* receiver) { device_.AddLostDeviceReceiver(receiver); }

void DXCanvas::RemoveLostDeviceReceiver(IRDLostDeviceReceiver* receiver) { device_.RemoveLostDeviceReceiver(receiver); }

// ---- flush ----------------------------------------------------------------

void DXCanvas::SetTargetMode(bool on) noexcept {
  if (manager_)
    manager_->SetTargetMode(on);
}

void DXCanvas::CommandBufferFlush() {
  try {
    if (!manager_)
      return;
    // The mode decides which recording is closed: the render target's or the frame's.
    if (manager_->TargetMode())
      manager_->FlushTarget();
    else
      manager_->FlushFrame();
    // With a draw thread the replay belongs to that thread, so the game thread must not pop a
    // frame here.
    if (drawThread_)
      return;
    if (CommandBuffer* frame = manager_->PopFrame()) {
      frame->inUse = 1;
      // Hands the buffer back even if the replay throws. It is emptied before inUse drops, so a
      // buffer marked free holds no old records.
      struct HandBack {
        CommandBuffer* b;
        ~HandBack() {
          b->Reset();
          b->inUse = 0;
        }
      } back{frame};
      ExecuteBuffer(frame);
    }
  } catch (...) {
    // The buffer has already been handed back by unwinding when this runs. The exception's own
    // type ends here: callers receive an int 0 and have only the log for details.
    RDLogCL::Instance()->LogException("File:%s Function:%s Line:%d", __FILE__, "DXCanvas::CommandBufferFlush",
                                      __LINE__);
    throw 0;
  }
}
