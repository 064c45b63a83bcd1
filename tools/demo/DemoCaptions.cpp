/*
 * Builds one table of captions from the window descriptions and paints its entries into pictures,
 * glyph by glyph. DrawCaptionsOf picks the entries of a picture and their size, shift and colour;
 * DrawCaption then splits the text, measures each line if centred, and blends the glyphs in. The
 * table and the font faces are built on first use and kept. The faces are shared and hold their
 * cell size as state, so the size is set again before each glyph is rendered.
 */
#include "tools/demo/DemoCaptions.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "Platform/Fonts/FontFaces.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Render/FreeTypeFace.h"

namespace Demo {

namespace {

// A face of the installed CJK family and its bytes, read once: the
// faces the game's Chinese font keys resolve to.
struct CaptionFaces {
  // Each face is made from a pointer into its buffer here. Growing the outer vector moves the
  // buffers without moving their bytes, and declaring them before the faces destroys them after
  // the faces.
  std::vector<std::vector<uint8_t>> bytes;
  std::vector<std::unique_ptr<Gfx::FreeTypeFace>> faces;
};

CaptionFaces& Faces() {
  // An empty result is kept too: fonts are looked up once per run, and FaceFor reports the lack of
  // them.
  static CaptionFaces faces = [] {
    CaptionFaces f;
    for (const Gfx::FontFaceFile& file : Gfx::FindFaceChain("SIMLI18")) {
      auto bytes = Os::ReadWholeFile(file.path);
      if (!bytes)
        continue;
      // The bytes are stored before the face is made, so that it points at the kept buffer; a
      // failed face takes its buffer out again.
      f.bytes.push_back(std::move(*bytes));
      auto face = Gfx::FreeTypeFace::FromMemory(f.bytes.back().data(), f.bytes.back().size(), file.index);
      if (face)
        f.faces.push_back(std::move(face));
      else
        f.bytes.pop_back();
    }
    return f;
  }();
  return faces;
}

// Faces are tried in chain order for each character, so one line may mix several. When none has
// the glyph the first face is returned, and rendering is still tried with it.
Gfx::FreeTypeFace& FaceFor(char32_t code) {
  CaptionFaces& f = Faces();
  if (f.faces.empty())
    throw std::runtime_error("no font draws the interface's captions (a CJK face such as fonts-wqy-microhei)");
  for (const auto& face : f.faces)
    if (face->HasGlyph(code))
      return *face;
  return *f.faces.front();
}

// Splits without copying: the views are good only while `text` is. An empty text gives one empty
// line, and a trailing newline adds one at the end.
std::vector<std::u32string_view> Lines(std::u32string_view text) {
  std::vector<std::u32string_view> lines;
  for (size_t start = 0;;) {
    const size_t end = text.find(U'\n', start);
    lines.push_back(text.substr(start, end == std::u32string_view::npos ? std::u32string_view::npos : end - start));
    if (end == std::u32string_view::npos)
      return lines;
    start = end + 1;
  }
}

// Must skip the same glyphs as DrawCaption, where one that fails to render does not move the pen;
// otherwise centred lines would sit off centre.
int32_t LineWidth(std::u32string_view line, int32_t size) {
  int32_t width = 0;
  Gfx::GlyphBitmap glyph;
  for (const char32_t code : line) {
    Gfx::FreeTypeFace& face = FaceFor(code);
    if (face.SetCellSize(0, uint32_t(size)) && face.RenderGlyph(code, false, glyph))
      width += glyph.advance;
  }
  return width;
}

} // namespace

const std::vector<DemoCaption>& DemoCaptions() {
  using Kind = DemoCaption::Kind;
  // Never changed once built, so the pointers the Find functions return stay valid.
  static const std::vector<DemoCaption> captions = [] {
    std::vector<DemoCaption> c;
    const auto panel = [&c](uint32_t id, std::u32string_view text, int32_t x, int32_t y, int32_t w, int32_t h,
                            int32_t size, bool centred) {
      c.push_back(DemoCaption{id, Kind::Panel, text, DemoPictogram::None, x, y, w, h, size, centred});
    };
    // The layouts' own lines are the layout writer's.
#define GAME_WINDOW(name, x, y, w, h, image)
// The layout macros expand to nothing; the ones below that carry a text, pictogram or shade each
// append an entry.
#define WINDOW_CONTROL(type, name, x, y, w, h, image)
#define WINDOW_FLAT(id, w, h)
#define WINDOW_BUTTON(id, w, h)
#define WINDOW_ANIMATION(id, count, w, h)
#define WINDOW_SLIDER(name, x, y, w, h, up, down, thumb)
#define WINDOW_VSLIDER(name, x, y, length, width, up, down, thumb, track)
#define WINDOW_TIP(text)
// `U##text` turns the description's plain literal into a char32_t one, which lives as long as the
// program, so the entry's view needs no copy.
#define WINDOW_CAPTION(id, text) c.push_back(DemoCaption{id, Kind::Button, U##text});
#define WINDOW_PICTOGRAM(id, pictogram) c.push_back(DemoCaption{id, Kind::Button, U"", DemoPictogram::pictogram});
#define WINDOW_CODE_CAPTION(id) c.push_back(DemoCaption{id, Kind::CodeButton});
#define WINDOW_TEXT(id, text, x, y, w, h, size) panel(id, U##text, x, y, w, h, size, false);
#define WINDOW_TITLE(id, text, x, y, w, h, size) panel(id, U##text, x, y, w, h, size, true);
#define WINDOW_SHADE(id, alpha) \
  c.push_back(DemoCaption{id, Kind::Shade, U"", DemoPictogram::None, 0, 0, 0, 0, 0, false, uint8_t(alpha)});
#include "tools/windows/GameWindows.def"
#undef GAME_WINDOW
#undef WINDOW_CONTROL
#undef WINDOW_FLAT
#undef WINDOW_BUTTON
#undef WINDOW_ANIMATION
#undef WINDOW_SLIDER
#undef WINDOW_VSLIDER
#undef WINDOW_TIP
#undef WINDOW_CAPTION
#undef WINDOW_PICTOGRAM
#undef WINDOW_CODE_CAPTION
#undef WINDOW_TEXT
#undef WINDOW_TITLE
#undef WINDOW_SHADE
    return c;
  }();
  return captions;
}

const DemoCaption* FindButtonCaption(uint32_t image) {
  // A button owns four ids in a row: with a first picture of 100, id 102 matches and 104 does not.
  for (const DemoCaption& c : DemoCaptions())
    if (c.kind != DemoCaption::Kind::Panel && image >= c.image && image - c.image < 4)
      return &c;
  return nullptr;
}

const DemoCaption* FindShade(uint32_t image) {
  for (const DemoCaption& c : DemoCaptions())
    if (c.kind == DemoCaption::Kind::Shade && c.image == image)
      return &c;
  return nullptr;
}

// The pixels live in the canvas until Take gives them back at the end. The loop does not stop at a
// match, so a panel can carry several texts; code buttons and shades draw nothing here.
void DrawCaptionsOf(uint32_t image, Picture& picture) {
  DemoCanvas canvas(std::move(picture));
  for (const DemoCaption& c : DemoCaptions()) {
    if (c.kind == DemoCaption::Kind::Button && image >= c.image && image - c.image < 4) {
      const int state = int(image - c.image), down = state == 2 ? 1 : 0;
      // The plate sets the text size: a lone character on 20 x 20 gets 20 * 3 / 4 = 15, a longer
      // caption on 80 x 24 gets 24 * 9 / 16 = 13.
      const int32_t width = canvas.Get().width, height = canvas.Get().height;
      if (c.pictogram != DemoPictogram::None) {
        DrawPictogram(canvas, c.pictogram, down, down, width, height, ButtonCaptionColour(state));
      } else {
        // A lone character on a small plate fills it; a caption keeps to a
        // size two or more fit at.
        const int32_t size = c.text.size() == 1 ? std::clamp(std::min(width, height) * 3 / 4, 9, 16)
                                                : std::clamp(height * 9 / 16, 10, 16);
        DrawCaption(canvas, c.text, down, down, width, height, size, ButtonCaptionColour(state), true);
      }
    } else if (c.kind == DemoCaption::Kind::Panel && c.image == image) {
      DrawCaption(canvas, c.text, c.x, c.y, c.width, c.height, c.size, 0xFFF0E0B8, c.centred);
    }
  }
  picture = canvas.Take();
}

uint32_t ButtonCaptionColour(int state) {
  switch (state) {
  case 1: return 0xFFFFFFE0;
  case 2: return 0xFFE0C890;
  case 3: return 0xFF8A8478;
  default: return 0xFFF4E2B0;
  }
}

void DrawCaption(DemoCanvas& canvas, std::u32string_view text, int32_t x, int32_t y, int32_t width, int32_t height,
                 int32_t size, uint32_t colour, bool centred) {
  const std::vector<std::u32string_view> lines = Lines(text);
  // One face sets the ascender and line height for the whole text, so characters from other faces
  // share its baseline.
  Gfx::FreeTypeFace& first = FaceFor(U'中');
  if (!first.SetCellSize(0, uint32_t(size)))
    throw std::runtime_error("the caption font cannot take size " + std::to_string(size));
  const int32_t ascender = first.Ascender(), lineHeight = std::max(1, ascender - first.Descender());
  const int32_t total = lineHeight * int32_t(lines.size());
  // Two lines of 16 in a box 40 high start 4 below its top. A text taller than the box starts
  // above it, and the clipping below cuts both ends.
  int32_t top = centred ? y + (height - total) / 2 : y;
  Gfx::GlyphBitmap glyph;
  for (const std::u32string_view line : lines) {
    int32_t pen = centred ? x + (width - LineWidth(line, size)) / 2 : x;
    const int32_t baseline = top + ascender;
    for (const char32_t code : line) {
      Gfx::FreeTypeFace& face = FaceFor(code);
      // The face may differ from the last character's, so its size is set here too. Unlike the
      // check above, a failure only drops the character.
      if (!face.SetCellSize(0, uint32_t(size)) || !face.RenderGlyph(code, false, glyph))
        continue;
      // The shadow first, then the text over it.
      for (const auto& [dx, c] : {std::pair{1, 0xFF181008u}, {0, colour}})
        for (int32_t row = 0; row < glyph.rows; ++row)
          for (int32_t col = 0; col < glyph.width; ++col) {
            // `dx` shifts both axes: 1 for the shadow, 0 for the text. `glyph.top` counts up from
            // the baseline, hence the subtraction.
            const int32_t px = pen + glyph.left + col + dx, py = baseline - glyph.top + row + dx;
            const uint32_t cover = glyph.Grey(row, col);
            if (cover == 0 || px < x || py < y || px >= x + width || py >= y + height)
              continue;
            // The glyph's coverage scales the colour's own alpha: coverage 128 of an opaque colour
            // blends at 128 * 255 / 255 = 128, which keeps the edges smooth.
            canvas.Blend(px, py, (c & 0x00FFFFFFu) | (cover * (c >> 24) / 255) << 24);
          }
      pen += glyph.advance;
    }
    top += lineHeight;
  }
}

} // namespace Demo
