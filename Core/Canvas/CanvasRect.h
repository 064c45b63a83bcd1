#pragma once
// The two rectangle orders of the drawing code. CanvasRect is the order of
// the canvas, texture, font and toolkit interfaces; RecordRect is the order
// stored inside draw records and handed to the device. CanvasFill is one
// rectangle of a batch of fills.
#include <cstdint>

struct CanvasRect {
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
};

struct RecordRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// A rectangle filled with one colour, in FillRect's order (DXCanvas::FillRects).
struct CanvasFill {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  uint32_t colour = 0;
};

inline RecordRect ToRecordRect(const CanvasRect& r) noexcept { return {r.left, r.top, r.right, r.bottom}; }
inline CanvasRect ToCanvasRect(const RecordRect& r) noexcept { return {r.top, r.left, r.bottom, r.right}; }
