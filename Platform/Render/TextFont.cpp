#include "Platform/Render/TextFont.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "Platform/Fonts/FontFaces.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/FreeTypeFace.h"
#include "Platform/Render/Sprite.h"

namespace Gfx {
namespace {

constexpr int32_t kPage = 256;
constexpr int32_t kDefaultHeight = 12;

// The two-byte characters (lead 0x81-0xFE, trail 0x40-0xFE but 0x7F) as
// met: each one's code point, 0 until it is first decoded. Such a pair
// decodes alike wherever it stands, so the table gives what the converter
// would; the threads that measure and draw text share it.
constexpr size_t kPairTrails = 0xFE - 0x40 + 1;
std::atomic<uint32_t> g_pairCodes[(0xFE - 0x81 + 1) * kPairTrails];

// `gbk` decoded through the pair table into `out`; false (and `out` left
// unfinished) for text the table does not cover: bytes 0x80 and 0xFF, four
// byte sequences, a lead byte at the end.
bool DecodeByTable(std::string_view gbk, std::u32string& out) {
  out.clear();
  for (size_t i = 0; i < gbk.size();) {
    const auto lead = static_cast<unsigned char>(gbk[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    const auto trail = i + 1 < gbk.size() ? static_cast<unsigned char>(gbk[i + 1]) : 0u;
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE || trail == 0x7F)
      return false;
    std::atomic<uint32_t>& slot = g_pairCodes[size_t(lead - 0x81) * kPairTrails + (trail - 0x40)];
    uint32_t code = slot.load(std::memory_order_relaxed);
    if (code == 0) {
      const std::u16string one = Os::Utf16FromGbk(gbk.substr(i, 2));
      // Anything but one character (a pair the converter cannot read is
      // read byte by byte) goes the converter's way.
      if (one.size() != 1 || one[0] == 0 || one[0] == 0xFFFD || (one[0] >= 0xD800 && one[0] < 0xE000))
        return false;
      code = one[0];
      slot.store(code, std::memory_order_relaxed);
    }
    out.push_back(code);
    i += 2;
  }
  return true;
}

void DecodeInto(std::string_view gbk, std::u32string& out) {
  if (DecodeByTable(gbk, out))
    return;
  const std::u16string u16 = Os::Utf16FromGbk(gbk);
  out.clear();
  out.reserve(u16.size());
  for (size_t i = 0; i < u16.size(); ++i) {
    const char16_t c = u16[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < u16.size() && u16[i + 1] >= 0xDC00 && u16[i + 1] < 0xE000) {
      out.push_back(char32_t(0x10000 + ((c - 0xD800) << 10) + (u16[i + 1] - 0xDC00)));
      ++i;
    } else {
      out.push_back(c);
    }
  }
}

std::u32string Decode(std::string_view gbk) {
  std::u32string out;
  DecodeInto(gbk, out);
  return out;
}

// Characters between which a line may break without a space.
bool IsIdeographic(char32_t c) noexcept {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool IsSpace(char32_t c) noexcept { return c == U' ' || c == U'\t' || c == 0x3000; }

// One copy of a face file for the fonts of every size that use it (the game
// makes several of each face; a Chinese face is megabytes). Kept while a
// font holds it.
std::shared_ptr<const std::vector<uint8_t>> FaceFileBytes(const std::string& path) {
  static std::mutex lock;
  static std::map<std::string, std::weak_ptr<const std::vector<uint8_t>>> files;
  std::lock_guard<std::mutex> hold(lock);
  std::weak_ptr<const std::vector<uint8_t>>& slot = files[path];
  if (std::shared_ptr<const std::vector<uint8_t>> bytes = slot.lock())
    return bytes;
  auto read = Os::ReadWholeFile(path);
  if (!read || read->empty())
    return nullptr;
  auto bytes = std::make_shared<const std::vector<uint8_t>>(std::move(*read));
  slot = bytes;
  return bytes;
}

} // namespace

struct TextFont::Face {
  std::shared_ptr<const std::vector<uint8_t>> bytes; // FreeType reads the face from here
  std::unique_ptr<FreeTypeFace> ft;
  std::string path;
};

TextFont::~TextFont() = default;

const std::string& TextFont::FacePath() const noexcept { return faces_.front()->path; }

std::unique_ptr<TextFont> TextFont::Create(Device* device, int32_t height, int32_t width, std::string_view faceName) {
  // A height of 0 asks for the default size, as it does of Windows fonts.
  const int32_t cell = height == 0 ? kDefaultHeight : height < 0 ? -height : height;
  if (cell > 1024 || width < 0 || width > 1024)
    return nullptr;
  std::unique_ptr<TextFont> font(new TextFont());
  font->device_ = device;
  for (const FontFaceFile& file : FindFaceChain(faceName)) {
    auto face = std::make_unique<Face>();
    face->path = file.path;
    face->bytes = FaceFileBytes(file.path);
    if (!face->bytes)
      continue;
    face->ft = FreeTypeFace::FromMemory(face->bytes->data(), face->bytes->size(), file.index);
    if (!face->ft || !face->ft->SetCellSize(uint32_t(width), uint32_t(cell)))
      continue;
    font->faces_.push_back(std::move(face));
  }
  if (font->faces_.empty())
    return nullptr;
  font->lineHeight_ = cell;
  const FreeTypeFace& first = *font->faces_.front()->ft;
  // The baseline sits so that the face's descender fits in the cell.
  font->ascender_ = std::clamp(cell + first.Descender(), 1, cell);
  return font;
}

// The first face of the chain that has the character; the first face when
// none has it.
const FreeTypeFace& TextFont::FaceFor(char32_t code) const {
  for (const auto& f : faces_)
    if (f->ft->HasGlyph(code))
      return *f->ft;
  return *faces_.front()->ft;
}

TextFont::Glyph& TextFont::Metrics(char32_t code) {
  if (code < 128 && ascii_[code])
    return *ascii_[code];
  auto it = glyphs_.find(code);
  if (it != glyphs_.end())
    return it->second;
  Glyph g;
  const FreeTypeFace& face = FaceFor(code);
  GlyphBitmap bm;
  if (face.RenderGlyph(code, false, bm)) {
    g.advance = std::max(0, bm.advance);
    g.left = bm.left;
    g.top = -bm.top;
    g.width = bm.width;
    g.rows = bm.rows;
  }
  Glyph& made = glyphs_.emplace(code, g).first->second;
  if (code < 128)
    ascii_[code] = &made;
  return made;
}

const TextFont::Glyph& TextFont::Placed(char32_t code) {
  Glyph& g = Metrics(code);
  if (g.page >= 0 || g.width <= 0 || g.rows <= 0 || !device_)
    return g;
  const FreeTypeFace& face = FaceFor(code);
  GlyphBitmap bm;
  if (!face.RenderGlyph(code, false, bm))
    return g;
  // A glyph larger than a page keeps what fits on one.
  const int32_t w = std::min(bm.width, kPage - 1), h = std::min(bm.rows, kPage - 1);
  if (cursorX_ + w + 1 > kPage) {
    cursorX_ = 0;
    cursorY_ += rowHeight_ + 1;
    rowHeight_ = 0;
  }
  if (pages_.empty() || cursorY_ + h + 1 > kPage) {
    TexturePtr page;
    if (Failed(device_->CreateTexture(kPage, kPage, 1, 0, Format::A8R8G8B8, Pool::Managed, page)) || !page)
      return g;
    LockedRect lr;
    if (Failed(page->Lock(0, lr, nullptr, 0)))
      return g;
    for (int32_t y = 0; y < kPage; ++y)
      std::memset(static_cast<uint8_t*>(lr.bits) + size_t(y) * size_t(lr.pitch), 0, size_t(kPage) * 4);
    page->Unlock(0);
    pages_.push_back(std::move(page));
    cursorX_ = cursorY_ = rowHeight_ = 0;
  }
  const TexturePtr& page = pages_.back();
  const Rect cell{cursorX_, cursorY_, cursorX_ + w, cursorY_ + h};
  LockedRect lr;
  if (Failed(page->Lock(0, lr, &cell, 0)))
    return g;
  for (int32_t r = 0; r < h; ++r) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + size_t(r) * size_t(lr.pitch));
    for (int32_t c = 0; c < w; ++c)
      row[c] = (uint32_t(bm.Grey(r, c)) << 24) | 0x00FFFFFFu;
  }
  page->Unlock(0);
  g.page = int32_t(pages_.size() - 1);
  g.source = cell;
  g.width = w;
  g.rows = h;
  cursorX_ += w + 1;
  rowHeight_ = std::max(rowHeight_, h);
  return g;
}

int32_t TextFont::Advance(char32_t code, int32_t penX) {
  if (code == U'\t') {
    const int32_t tab = std::max(1, Metrics(U' ').advance * 8);
    return tab - penX % tab;
  }
  if (code < 0x20)
    return 0;
  return Metrics(code).advance;
}

int32_t TextFont::MeasureLine(std::string_view text) {
  // Measured often (a character at a time when text is cut to a width):
  // decoded into a buffer the thread keeps.
  thread_local std::u32string chars;
  DecodeInto(text, chars);
  int32_t width = 0;
  for (char32_t c : chars)
    width += Advance(c, width);
  return width;
}

void TextFont::Preload(std::string_view text) {
  thread_local std::u32string chars;
  DecodeInto(text, chars);
  for (char32_t c : chars)
    if (c >= 0x20)
      Placed(c);
}

void TextFont::Layout(const std::u32string& text, uint32_t format, int32_t boxWidth, std::vector<Line>& lines) {
  const bool single = (format & kDtSingleLine) != 0;
  const bool wrap = !single && (format & kDtWordBreak) != 0 && boxWidth > 0;
  Line line;
  auto close = [&](size_t end, size_t next) {
    line.end = end;
    // Spaces where a line was broken take no room.
    while (line.end > line.begin && IsSpace(text[line.end - 1]))
      --line.end;
    line.width = 0;
    for (size_t k = line.begin; k < line.end; ++k)
      line.width += Advance(text[k], line.width);
    lines.push_back(line);
    line = Line{};
    line.begin = next;
  };
  size_t i = 0;
  int32_t pen = 0;
  while (i < text.size()) {
    const char32_t c = text[i];
    if (!single && (c == U'\n' || c == U'\r')) {
      const size_t next = (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ? i + 2 : i + 1;
      close(i, next);
      i = next;
      pen = 0;
      continue;
    }
    const int32_t adv = Advance(c, pen);
    if (wrap && pen + adv > boxWidth && i > line.begin && !IsSpace(c)) {
      // Last place on this line where it may break: after a space, or
      // next to an ideograph.
      size_t cut = i;
      while (cut > line.begin && !IsSpace(text[cut - 1]) && !IsIdeographic(text[cut - 1]) && !IsIdeographic(text[cut]))
        --cut;
      if (cut == line.begin)
        cut = i; // one long word: it breaks where it overflows
      size_t next = cut;
      while (next < text.size() && IsSpace(text[next]))
        ++next;
      close(cut, next);
      i = next;
      pen = 0;
      continue;
    }
    // A character wider than the box still gets a line (this one).
    pen += adv;
    ++i;
  }
  if (line.begin < text.size() || lines.empty())
    close(text.size(), text.size());
}

int32_t TextFont::DrawText(Sprite* sprite, std::string_view text, Rect& rect, uint32_t format, uint32_t colour) {
  const std::u32string chars = Decode(text);
  std::vector<Line> lines;
  Layout(chars, format, rect.Width(), lines);
  const int32_t total = int32_t(lines.size()) * lineHeight_;
  if (chars.empty())
    return 0;
  if (format & kDtCalcRect) {
    int32_t widest = 0;
    for (const Line& l : lines)
      widest = std::max(widest, l.width);
    rect.right = rect.left + widest;
    rect.bottom = rect.top + total;
    return total;
  }
  if (!sprite || !device_)
    return total;
  int32_t top = rect.top;
  if (format & kDtVCenter)
    top = rect.top + (rect.Height() - total) / 2;
  else if (format & kDtBottom)
    top = rect.bottom - total;
  const bool clip = (format & kDtNoClip) == 0;
  const bool begun = sprite->IsBegun();
  if (!begun)
    sprite->Begin(kSpriteAlphaBlend);
  for (const Line& line : lines) {
    int32_t x = rect.left;
    if (format & kDtCenter)
      x = rect.left + (rect.Width() - line.width) / 2;
    else if (format & kDtRight)
      x = rect.right - line.width;
    const int32_t baseline = top + ascender_;
    int32_t pen = 0;
    for (size_t k = line.begin; k < line.end; ++k) {
      const char32_t c = chars[k];
      const int32_t adv = Advance(c, pen);
      if (c > 0x20 && c != 0x3000) {
        // A glyph about to be written into a page: glyphs of that page may
        // wait in the sprite's closed segments, drawn from the page as it
        // is now.
        if (const auto it = glyphs_.find(c);
            it == glyphs_.end() || (it->second.page < 0 && it->second.width > 0 && it->second.rows > 0))
          sprite->FlushClosed();
        const Glyph& g = Placed(c);
        if (g.page >= 0) {
          Rect src = g.source;
          int32_t dx = x + pen + g.left, dy = baseline + g.top;
          if (clip) {
            // Trim the glyph to the rectangle on every side.
            if (dx < rect.left) {
              src.left += rect.left - dx;
              dx = rect.left;
            }
            if (dy < rect.top) {
              src.top += rect.top - dy;
              dy = rect.top;
            }
            src.right = std::min(src.right, src.left + (rect.right - dx));
            src.bottom = std::min(src.bottom, src.top + (rect.bottom - dy));
          }
          if (src.right > src.left && src.bottom > src.top) {
            const Vec3 pos{float(dx), float(dy), 0.0f};
            sprite->Draw(pages_[size_t(g.page)], &src, nullptr, &pos, colour);
          }
        }
      }
      pen += adv;
    }
    top += lineHeight_;
  }
  if (!begun)
    sprite->End();
  return total;
}

} // namespace Gfx
