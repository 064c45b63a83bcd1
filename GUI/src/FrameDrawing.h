#pragma once
// Boxes, bars and backgrounds of any size built from small images: the
// nine-part frame, an image tiled over a rectangle, edge strips, three-part
// bars, a grid of nine images and a stretched image. The image control, the
// tooltip box and game controls draw with them.
//
// Stateless free functions. Everything is drawn through the canvas given
// (positions are canvas coordinates: the canvas adds its origin); images are
// asked of the canvas by id (GetTexture) or handed over as textures. An id
// of 0, or one the canvas has no texture for, draws nothing. Pieces are cut
// from textures as source rectangles; no texture is made or changed here.
// Integer arithmetic throughout; nothing fails, bad sizes draw nothing.
// Game thread (they record).
#include <cstdint>

#include "Core/Canvas/ITexture.h"
#include "Core/Thread/RDSmartPtr.h"

class ICanvas;

// The nine images of a frame and the colour every piece is drawn in.
struct FrameImages {
  enum Piece : int32_t {
    kTopLeft = 0,
    kTop,
    kTopRight,
    kLeft,
    kCentre,
    kRight,
    kBottomLeft,
    kBottom,
    kBottomRight,
    kPieces
  };
  uint32_t ids[kPieces] = {};
  uint32_t colour = 0;
};

// A nine-part frame over the rectangle. Odd sizes are raised by one; the
// top-left image's size is the corner size of the whole frame (all corners
// are placed by it, the edges cut to it); without that image nothing is
// drawn. A frame too narrow or too low for two corners shows the corners cut
// to half its size and only the edges that fit.
void DrawAroundImage(ICanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height, const FrameImages& frame);
// The image tiled over the rectangle; the partial pieces (cut from the
// image's top-left corner) lie along the top and left edges.
void DrawTiled(ICanvas* canvas, uint32_t id, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
// A horizontal strip: the texture repeated along x (the remainder piece
// first, so that the strip ends exactly at the right edge), cut to `height`
// rows from its top (keepTop) or bottom. Without a texture width the texture
// is drawn whole.
void DrawTiledH(ICanvas* canvas, RDSmartPtr<ITexture> texture, int32_t x, int32_t y, int32_t width, int32_t height,
                uint32_t colour, bool keepTop);
// The same along y, cut to `width` columns from its left (keepLeft) or right.
void DrawTiledV(ICanvas* canvas, RDSmartPtr<ITexture> texture, int32_t x, int32_t y, int32_t width, int32_t height,
                uint32_t colour, bool keepLeft);
// A three-part bar: caps of their own width, the middle tiled between. When
// the caps do not fit they share the width in proportion and there is no
// middle. Nothing unless all three images exist.
void DrawBarH(ICanvas* canvas, uint32_t middle, uint32_t left, uint32_t right, int32_t x, int32_t y, int32_t width,
              int32_t height, uint32_t colour);
void DrawBarV(ICanvas* canvas, uint32_t middle, uint32_t top, uint32_t bottom, int32_t x, int32_t y, int32_t width,
              int32_t height, uint32_t colour);
// A grid of whole cells from the canvas origin, the cell size being the
// top-left image's: corners, edges and centre by place; the last row and
// column overhang the area. `ids` in the order of FrameImages.
void DrawGrid(ICanvas* canvas, int32_t width, int32_t height, const uint32_t ids[FrameImages::kPieces]);
// One image scaled to the rectangle (through the canvas's scale, which is
// put back after).
void DrawStretched(ICanvas* canvas, uint32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
