/*
 * Cuts small images into source rectangles and sets the pieces side by side on a canvas. The two
 * strip functions repeat a texture along one axis. DrawAroundImage and the bars first work out
 * corner or cap sizes, then hand edges and caps to the strips and the inner area to DrawTiled.
 * DrawGrid and DrawStretched stand apart: they draw whole images by id and flush the canvas at the
 * end. A CanvasRect is filled in the order top, left, bottom, right, so the braces give rows
 * before columns.
 */
#include "GUI/src/FrameDrawing.h"

#include <cmath>

#include "Core/Canvas/ICanvas.h"
#include "GUI/src/GuiColours.h"
#include "GUI/src/GuiTextures.h"

namespace {

void DrawPiece(ICanvas* canvas, const RDSmartPtr<ITexture>& texture, int32_t x, int32_t y, const CanvasRect& source,
               uint32_t colour) {
  canvas->DrawTextureRect(x, y, &source, texture, colour);
}

// The texture of an id, null for 0.

// One cap's share of a bar too short for both caps, truncated. Exact in
// integers, where a floating-point quotient can fall just below a whole
// number.
int32_t CapShare(int32_t length, int32_t cap, int32_t otherCap) {
  // The product is taken in 64 bits so that it cannot overflow. The callers have checked that both
  // caps are above 0, so the divisor is too. Length 10 with caps 6 and 9 gives 60 / 15 = 4.
  return int32_t(int64_t(length) * cap / (int64_t(cap) + otherCap));
}

} // namespace

void DrawTiledH(ICanvas* canvas, RDSmartPtr<ITexture> texture, int32_t x, int32_t y, int32_t width, int32_t height,
                uint32_t colour, bool keepTop) {
  if (canvas == nullptr)
    return;
  const int32_t tw = texture ? texture->GetWidth() : 0;
  // A null texture counts as width 0 and leaves here, before the division by tw.
  if (tw <= 0) {
    canvas->DrawTexture(x, y, texture, colour, 0);
    return;
  }
  const int32_t th = texture->GetHeight();
  // Only the rows are settled here; right is set for each piece. For a texture 32 high and a strip
  // 10 high, keepTop takes rows 0 to 10, otherwise rows 22 to 32, so a bottom edge keeps its outer
  // rim.
  CanvasRect source{keepTop ? 0 : th - height, 0, keepTop ? height : th, 0};
  if (tw >= width) {
    source.right = width;
    DrawPiece(canvas, texture, x, y, source, colour);
    return;
  }
  // Width 70 with a texture 32 wide gives n = 2 and r = 6: a 6-pixel piece at x, whole ones at x +
  // 6 and x + 38, ending at x + 70.
  const int32_t n = width / tw, r = width % tw;
  if (r > 0) {
    source.right = r;
    DrawPiece(canvas, texture, x, y, source, colour);
    x += r;
  }
  source.right = tw;
  for (int32_t i = 0; i < n; ++i)
    DrawPiece(canvas, texture, x + i * tw, y, source, colour);
}

void DrawTiledV(ICanvas* canvas, RDSmartPtr<ITexture> texture, int32_t x, int32_t y, int32_t width, int32_t height,
                uint32_t colour, bool keepLeft) {
  if (canvas == nullptr)
    return;
  const int32_t th = texture ? texture->GetHeight() : 0;
  if (th <= 0) {
    canvas->DrawTexture(x, y, texture, colour, 0);
    return;
  }
  const int32_t tw = texture->GetWidth();
  // Here the columns are settled and bottom changes from piece to piece.
  CanvasRect source{0, keepLeft ? 0 : tw - width, 0, keepLeft ? width : tw};
  if (th >= height) {
    source.bottom = height;
    DrawPiece(canvas, texture, x, y, source, colour);
    return;
  }
  const int32_t n = height / th, r = height % th;
  if (r > 0) {
    source.bottom = r;
    DrawPiece(canvas, texture, x, y, source, colour);
    y += r;
  }
  source.bottom = th;
  for (int32_t i = 0; i < n; ++i)
    DrawPiece(canvas, texture, x, y + i * th, source, colour);
}

void DrawTiled(ICanvas* canvas, uint32_t id, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
  if (canvas == nullptr || width < 1 || height < 1)
    return;
  RDSmartPtr<ITexture> texture = TextureOfImage(canvas, id);
  if (!texture)
    return;
  const int32_t tw = texture->GetWidth(), th = texture->GetHeight();
  if (tw < 1 || th < 1)
    return;
  // Both counts include the partial first column or row even when it is empty, so the loops over
  // whole tiles stop at columns - 1 and rows - 1.
  const int32_t columns = width / tw + 1, rows = height / th + 1;
  const int32_t rw = width % tw, rh = height % th;
  // An empty corner (rw or rh 0) is not drawn at all.
  if (rw > 0 && rh > 0)
    DrawPiece(canvas, texture, x, y, {0, 0, rh, rw}, colour);
  if (rw > 0)
    for (int32_t j = 0; j < rows - 1; ++j)
      DrawPiece(canvas, texture, x, y + rh + j * th, {0, 0, th, rw}, colour);
  if (rh > 0)
    for (int32_t i = 0; i < columns - 1; ++i)
      DrawPiece(canvas, texture, x + rw + i * tw, y, {0, 0, rh, tw}, colour);
  for (int32_t i = 0; i < columns - 1; ++i)
    for (int32_t j = 0; j < rows - 1; ++j)
      canvas->DrawTexture(x + rw + i * tw, y + rh + j * th, texture, colour, 0);
}

void DrawAroundImage(ICanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height, const FrameImages& frame) {
  if (canvas == nullptr || width <= 1 || height <= 1)
    return;
  // An even size makes the two halves used below add up to the whole: 15 becomes 16, with halves
  // of 8. The right and bottom pieces are placed by the raised size.
  width += width & 1;
  height += height & 1;
  RDSmartPtr<ITexture> tl = TextureOfImage(canvas, frame.ids[FrameImages::kTopLeft]);
  if (!tl)
    return;
  const int32_t cw = tl->GetWidth(), ch = tl->GetHeight();
  const uint32_t colour = frame.colour;
  auto texture = [&](FrameImages::Piece piece) { return TextureOfImage(canvas, frame.ids[piece]); };
  RDSmartPtr<ITexture> tr = texture(FrameImages::kTopRight), bl = texture(FrameImages::kBottomLeft),
                       br = texture(FrameImages::kBottomRight);
  // With corners 16 wide, a width of 32 is not wide: the corners meet and leave no room for an
  // edge. From 34 on there is an edge of at least 2 pixels.
  const bool wide = width > 2 * cw, high = height > 2 * ch;
  const int32_t right = x + width - cw, bottom = y + height - ch;
  if (wide && high) {
    canvas->DrawTexture(x, y, tl, colour, 0);
    canvas->DrawTexture(right, y, tr, colour, 0);
    canvas->DrawTexture(x, bottom, bl, colour, 0);
    canvas->DrawTexture(right, bottom, br, colour, 0);
    DrawTiledH(canvas, texture(FrameImages::kTop), x + cw, y, width - 2 * cw, ch, colour, true);
    DrawTiledH(canvas, texture(FrameImages::kBottom), x + cw, bottom, width - 2 * cw, ch, colour, false);
    DrawTiledV(canvas, texture(FrameImages::kLeft), x, y + ch, cw, height - 2 * ch, colour, true);
    DrawTiledV(canvas, texture(FrameImages::kRight), right, y + ch, cw, height - 2 * ch, colour, false);
    DrawTiled(canvas, frame.ids[FrameImages::kCentre], x + cw, y + ch, width - 2 * cw, height - 2 * ch, colour);
    return;
  }
  const int32_t hw = width / 2, hh = height / 2;
  if (high) {
    // Too narrow: the corners cut to half the width, the side edges only.
    DrawPiece(canvas, tl, x, y, {0, 0, ch, hw}, colour);
    // The right corner gives up its inner columns: cw 16 and hw 10 take columns 6 to 16. In this
    // branch hw is at most cw, so the cut cannot start below 0.
    DrawPiece(canvas, tr, x + hw, y, {0, cw - hw, ch, cw}, colour);
    DrawPiece(canvas, bl, x, bottom, {0, 0, ch, hw}, colour);
    DrawPiece(canvas, br, x + hw, bottom, {0, cw - hw, ch, cw}, colour);
    DrawTiledV(canvas, texture(FrameImages::kLeft), x, y + ch, hw, height - 2 * ch, colour, true);
    DrawTiledV(canvas, texture(FrameImages::kRight), x + hw, y + ch, hw, height - 2 * ch, colour, false);
    return;
  }
  if (wide) {
    // Too low: the corners cut to half the height, the top and bottom only.
    DrawPiece(canvas, tl, x, y, {0, 0, hh, cw}, colour);
    DrawPiece(canvas, tr, right, y, {0, 0, hh, cw}, colour);
    DrawPiece(canvas, bl, x, y + hh, {ch - hh, 0, ch, cw}, colour);
    DrawPiece(canvas, br, right, y + hh, {ch - hh, 0, ch, cw}, colour);
    DrawTiledH(canvas, texture(FrameImages::kTop), x + cw, y, width - 2 * cw, hh, colour, true);
    DrawTiledH(canvas, texture(FrameImages::kBottom), x + cw, y + hh, width - 2 * cw, hh, colour, false);
    return;
  }
  // Both too small: four quarter corners cut from their outer sides.
  DrawPiece(canvas, tl, x, y, {0, 0, hh, hw}, colour);
  DrawPiece(canvas, tr, x + hw, y, {0, cw - hw, hh, cw}, colour);
  DrawPiece(canvas, bl, x, y + hh, {ch - hh, 0, ch, hw}, colour);
  DrawPiece(canvas, br, x + hw, y + hh, {ch - hh, cw - hw, ch, cw}, colour);
}

void DrawBarH(ICanvas* canvas, uint32_t middle, uint32_t left, uint32_t right, int32_t x, int32_t y, int32_t width,
              int32_t height, uint32_t colour) {
  if (canvas == nullptr || width <= 0 || height <= 0)
    return;
  // The middle texture is fetched just to check that it exists; DrawTiled asks for it again by id.
  RDSmartPtr<ITexture> m = TextureOfImage(canvas, middle), l = TextureOfImage(canvas, left),
                       r = TextureOfImage(canvas, right);
  if (!m || !l || !r)
    return;
  const int32_t lw = l->GetWidth(), rw = r->GetWidth();
  if (lw <= 0 || rw <= 0)
    return;
  int32_t leftWidth = lw, rightWidth = rw, rest = width - lw - rw;
  if (rest < 0) {
    // The right cap gets the remainder rather than its own truncated share, so rounding leaves no
    // gap: caps 6 and 9 in a width of 10 become 4 and 6.
    leftWidth = CapShare(width, lw, rw);
    rightWidth = width - leftWidth;
    rest = 0;
  }
  // A cap repeats downwards when the bar is higher than its image. Each is cut from its outer
  // side, so a shortened cap loses its inner columns.
  DrawTiledV(canvas, l, x, y, leftWidth, height, colour, true);
  DrawTiledV(canvas, r, x + width - rightWidth, y, rightWidth, height, colour, false);
  if (rest > 0)
    DrawTiled(canvas, middle, x + leftWidth, y, rest, height, colour);
}

void DrawBarV(ICanvas* canvas, uint32_t middle, uint32_t top, uint32_t bottom, int32_t x, int32_t y, int32_t width,
              int32_t height, uint32_t colour) {
  if (canvas == nullptr || width <= 0 || height <= 0)
    return;
  RDSmartPtr<ITexture> m = TextureOfImage(canvas, middle), t = TextureOfImage(canvas, top),
                       b = TextureOfImage(canvas, bottom);
  if (!m || !t || !b)
    return;
  const int32_t th = t->GetHeight(), bh = b->GetHeight();
  if (th <= 0 || bh <= 0)
    return;
  int32_t topHeight = th, bottomHeight = bh, rest = height - th - bh;
  if (rest < 0) {
    // The split of DrawBarH, taken on the height.
    topHeight = CapShare(height, th, bh);
    bottomHeight = height - topHeight;
    rest = 0;
  }
  DrawTiledH(canvas, t, x, y, width, topHeight, colour, true);
  DrawTiledH(canvas, b, x, y + height - bottomHeight, width, bottomHeight, colour, false);
  if (rest > 0)
    DrawTiled(canvas, middle, x, y + topHeight, width, rest, colour);
}

void DrawGrid(ICanvas* canvas, int32_t width, int32_t height, const uint32_t ids[FrameImages::kPieces]) {
  if (canvas == nullptr || ids == nullptr)
    return;
  RDSmartPtr<ITexture> tl = TextureOfImage(canvas, ids[FrameImages::kTopLeft]);
  if (!tl)
    return;
  const int32_t tw = tl->GetWidth(), th = tl->GetHeight();
  // A cell of no size would make the grid endless.
  if (tw <= 0 || th <= 0)
    return;
  // Rounded up so that the cells cover the area: width 100 with cells of 32 gives 131 / 32 = 4
  // columns, 128 pixels.
  const int32_t columns = width > 0 ? (width + tw - 1) / tw : 0;
  const int32_t rows = height > 0 ? (height + th - 1) / th : 0;
  for (int32_t j = 0; j < rows; ++j) {
    // Row 0 wins over the last row, column 0 over the last column.
    const int32_t row = j == 0 ? 0 : (j == rows - 1 ? 2 : 1);
    for (int32_t i = 0; i < columns; ++i) {
      const int32_t column = i == 0 ? 0 : (i == columns - 1 ? 2 : 1);
      // The index follows the order of Piece: row 2, column 1 is 7, kBottom.
      canvas->DrawImage(i * tw, j * th, ids[row * 3 + column], 0);
    }
  }
  canvas->SpriteFlush();
}

void DrawStretched(ICanvas* canvas, uint32_t id, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (canvas == nullptr || width <= 0 || height <= 0)
    return;
  RDSmartPtr<ITexture> texture = TextureOfImage(canvas, id);
  if (!texture || texture->GetWidth() <= 0 || texture->GetHeight() <= 0) {
    canvas->DrawTexture(x, y, texture, kGuiWhite, 0);
    return;
  }
  const float sx0 = canvas->GetScaleX(), sy0 = canvas->GetScaleY();
  const float sx = float(width) / float(texture->GetWidth()), sy = float(height) / float(texture->GetHeight());
  canvas->SetScale(sx, sy);
  // The new scale replaces the old one and acts on the position as well, so the position is
  // divided by it first and carries the old scale itself. An image 64 wide drawn 128 wide at x =
  // 100, with an old scale of 1, has sx = 2 and is passed 50.
  canvas->DrawImage(int32_t(std::trunc(float(x) / sx * sx0)), int32_t(std::trunc(float(y) / sy * sy0)), id, 0);
  canvas->SetScale(sx0, sy0);
  canvas->SpriteFlush();
}
