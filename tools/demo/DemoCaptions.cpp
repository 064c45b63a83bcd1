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

// The notice's text: what the demo is and how a person plays it.
constexpr std::u32string_view kNoticeText =
    U"演示世界：一片草地、狼、野猪和村长。\n"
    U"按住鼠标左键或右键行走，点击怪物攻击，\n"
    U"F1至F8施放技能。勾选同意后点确定。";

// A face of the installed CJK family and its bytes, read once: the
// faces the game's Chinese font keys resolve to.
struct CaptionFaces {
  std::vector<std::vector<uint8_t>> bytes;
  std::vector<std::unique_ptr<Gfx::FreeTypeFace>> faces;
};

CaptionFaces& Faces() {
  static CaptionFaces faces = [] {
    CaptionFaces f;
    for (const Gfx::FontFaceFile& file : Gfx::FindFaceChain("SIMLI18")) {
      auto bytes = Os::ReadWholeFile(file.path);
      if (!bytes)
        continue;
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

Gfx::FreeTypeFace& FaceFor(char32_t code) {
  CaptionFaces& f = Faces();
  if (f.faces.empty())
    throw std::runtime_error("no font draws the interface's captions (a CJK face such as fonts-wqy-microhei)");
  for (const auto& face : f.faces)
    if (face->HasGlyph(code))
      return *face;
  return *f.faces.front();
}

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
  static const std::vector<DemoCaption> captions = {
      // The free-combat notice: the demo's text below the line the game
      // writes, and the button (agreeing, or quitting once the box is
      // cleared).
      {1990902000, kNoticeText, false, 20, 52, 360, 96, 16},
      {1900001124, U"确定", true},
      {1900010028, U"退出", true},
      // The server selection.
      {1990901002, U"选择服务器", false, 0, 0, 240, 80, 24, true},
      {1990901010, U"退出", true},
      // The message box.
      {1990903010, U"确定", true},
      {1990903020, U"取消", true},
      {0x7159A3D8, U"确定", true},
      // The login window: its title, the fields' captions on its panel,
      // its buttons.
      {1076700001, U"演示世界", false, 0, 0, 400, 60, 28, true},
      {1076700005, U"账号", false, 40, 29, 50, 20, 14},
      {1076700005, U"密码", false, 40, 61, 50, 20, 14},
      {1076700005, U"记住账号", false, 112, 93, 100, 20, 14},
      {1076700010, U"登录", true},
      {1076700020, U"返回", true},
      {1076700030, U"注册", true},
      {1076700040, U"修改密码", true},
      // The role selection.
      {1993000001, U"选择角色", false, 0, 0, 400, 80, 28, true},
      {1993000010, U"创建角色", true},
      {1993000020, U"进入游戏", true},
      {1993000030, U"删除角色", true},
      {1993000040, U"恢复角色", true},
      {1993000050, U"返回", true},
      {1993000060, U"退出", true},
      // The role creation: the sex boxes' and the name's captions on the
      // backdrop, the buttons.
      {1993000302, U"男", false, 110, 399, 30, 20, 14},
      {1993000302, U"女", false, 190, 399, 30, 20, 14},
      {1993000302, U"角色名", false, 350, 541, 60, 20, 14},
      {1993000320, U"<", true},
      {1993000330, U">", true},
      {1993000340, U"战士", true},
      {1993000350, U"法师", true},
      {1993000360, U"道士", true},
      {1993000380, U"创建角色", true},
      {1993000390, U"返回", true},
      // The recovery list and the revive dialog.
      {1993000110, U"恢复", true},
      {1993000120, U"取消", true},
      {1993000130, U"X", true},
      {1991000204, U"回城复活", true},
  };
  return captions;
}

const DemoCaption* FindButtonCaption(uint32_t image) {
  for (const DemoCaption& c : DemoCaptions())
    if (c.button && image >= c.image && image - c.image < 4)
      return &c;
  return nullptr;
}

void DrawCaptionsOf(uint32_t image, Picture& picture) {
  DemoCanvas canvas(std::move(picture));
  for (const DemoCaption& c : DemoCaptions()) {
    if (c.button && image >= c.image && image - c.image < 4) {
      const int state = int(image - c.image), down = state == 2 ? 1 : 0;
      const int32_t size = std::clamp(int32_t(canvas.Get().height) * 9 / 16, 10, 16);
      DrawCaption(canvas, c.text, down, down, canvas.Get().width, canvas.Get().height, size, ButtonCaptionColour(state),
                  true);
    } else if (!c.button && c.image == image) {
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
  Gfx::FreeTypeFace& first = FaceFor(U'中');
  if (!first.SetCellSize(0, uint32_t(size)))
    throw std::runtime_error("the caption font cannot take size " + std::to_string(size));
  const int32_t ascender = first.Ascender(), lineHeight = std::max(1, ascender - first.Descender());
  const int32_t total = lineHeight * int32_t(lines.size());
  int32_t top = centred ? y + (height - total) / 2 : y;
  Gfx::GlyphBitmap glyph;
  for (const std::u32string_view line : lines) {
    int32_t pen = centred ? x + (width - LineWidth(line, size)) / 2 : x;
    const int32_t baseline = top + ascender;
    for (const char32_t code : line) {
      Gfx::FreeTypeFace& face = FaceFor(code);
      if (!face.SetCellSize(0, uint32_t(size)) || !face.RenderGlyph(code, false, glyph))
        continue;
      // The shadow first, then the text over it.
      for (const auto& [dx, c] : {std::pair{1, 0xFF181008u}, {0, colour}})
        for (int32_t row = 0; row < glyph.rows; ++row)
          for (int32_t col = 0; col < glyph.width; ++col) {
            const int32_t px = pen + glyph.left + col + dx, py = baseline - glyph.top + row + dx;
            const uint32_t cover = glyph.Grey(row, col);
            if (cover == 0 || px < x || py < y || px >= x + width || py >= y + height)
              continue;
            canvas.Blend(px, py, (c & 0x00FFFFFFu) | (cover * (c >> 24) / 255) << 24);
          }
      pen += glyph.advance;
    }
    top += lineHeight;
  }
}

} // namespace Demo
