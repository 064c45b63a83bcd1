/*
 * Draws small symbols by testing points against formulas, with no stored images. DrawPictogram
 * maps sixteen samples of each pixel into a square from -1 to 1 and asks Covers whether the
 * symbol's shape holds them; the share that does sets the pixel's opacity. Covers joins, cuts and
 * shifts plain shape tests (discs, rings, strokes, boxes, triangles), so one description serves
 * for different sizes. DemoCheckBox stands apart and paints with the canvas's own shapes.
 */
#include "tools/demo/DemoPictograms.h"

#include <algorithm>
#include <cmath>

namespace Demo {

namespace {

// A point of the unit square: u right, v down, both -1 to 1.
struct UnitPoint {
  double u = 0, v = 0;
};

bool InDisc(UnitPoint p, double cx, double cy, double r) {
  return (p.u - cx) * (p.u - cx) + (p.v - cy) * (p.v - cy) <= r * r;
}

// The width straddles the radius: r 0.5 with width 0.2 covers distances 0.4 to 0.6.
bool InRing(UnitPoint p, double cx, double cy, double r, double width) {
  return std::abs(std::hypot(p.u - cx, p.v - cy) - r) <= width / 2;
}

// Within width / 2 of the segment from (ax, ay) to (bx, by).
bool OnSegment(UnitPoint p, double ax, double ay, double bx, double by, double width) {
  // `length` holds the squared length, which is what the projection below divides by.
  const double dx = bx - ax, dy = by - ay, length = dx * dx + dy * dy;
  // The nearest spot on the segment, as a fraction of its way. Clamping gives the stroke round
  // ends, and a segment of no length becomes a disc.
  const double t = length > 0 ? std::clamp(((p.u - ax) * dx + (p.v - ay) * dy) / length, 0.0, 1.0) : 0.0;
  const double ex = p.u - (ax + t * dx), ey = p.v - (ay + t * dy);
  return ex * ex + ey * ey <= width * width / 4;
}

bool InBox(UnitPoint p, double left, double top, double right, double bottom) {
  return p.u >= left && p.u <= right && p.v >= top && p.v <= bottom;
}

// The stroke lies half outside and half inside the given edges, so the frame reaches width / 2
// beyond them. When the width exceeds the box, the inner box is empty and the frame turns solid.
bool OnFrame(UnitPoint p, double left, double top, double right, double bottom, double width) {
  return InBox(p, left - width / 2, top - width / 2, right + width / 2, bottom + width / 2) &&
         !InBox(p, left + width / 2, top + width / 2, right - width / 2, bottom - width / 2);
}

bool InTriangle(UnitPoint p, double ax, double ay, double bx, double by, double cx, double cy) {
  const auto side = [&p](double x0, double y0, double x1, double y1) {
    return (x1 - x0) * (p.v - y0) - (y1 - y0) * (p.u - x0);
  };
  // The signs tell on which side of each edge the point lies. Equal signs mean inside whichever
  // way round the corners are given, which the mirrored Left and Right arrows rely on. Zero counts
  // as inside, so triangles sharing an edge leave no gap.
  const double a = side(ax, ay, bx, by), b = side(bx, by, cx, cy), c = side(cx, cy, ax, ay);
  return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

// The angle of the point round (cx, cy) in degrees, 0 up, clockwise.
double AngleAround(UnitPoint p, double cx, double cy) {
  // The swapped arguments put 0 at the top: a point to the right gives atan2(1, 0) = 90, one to
  // the left -90, which the next line turns into 270.
  const double degrees = std::atan2(p.u - cx, -(p.v - cy)) * 180.0 / 3.14159265358979323846;
  return degrees < 0 ? degrees + 360 : degrees;
}

// A person: a head and rounded shoulders, centred on cx, `s` its scale.
bool InPerson(UnitPoint p, double cx, double s) {
  // Dividing the offsets stretches the disc test into an ellipse. At scale 1 the shoulders start
  // at v = 0.12 and are cut flat at 0.8; the cut does not scale with `s`.
  return InDisc(p, cx, -0.38 * s, 0.3 * s) ||
         (p.v <= 0.8 && InDisc({(p.u - cx) / 0.62, (p.v - 0.72 * s) / 0.6}, 0, 0, s));
}

bool InEye(UnitPoint p, double t) {
  // Two discs overlap in a lens 0.4 high each way from the centre. Moving them `t` further apart
  // gives the smaller inner lens, so the outline is about `t` thick; from t = 0.4 the opening
  // closes and the eye is solid.
  const bool lens = InDisc(p, 0, 0.55, 0.95) && InDisc(p, 0, -0.55, 0.95);
  const bool inner = InDisc(p, 0, 0.55 + t, 0.95) && InDisc(p, 0, -0.55 - t, 0.95);
  return (lens && !inner) || InDisc(p, 0, 0, 0.24);
}

bool InHorseshoe(UnitPoint p, double t) {
  const double a = AngleAround(p, 0, -0.05);
  // Leaves an 80 degree gap centred on straight down.
  return InRing(p, 0, -0.05, 0.5, t * 1.6) && (a < 140 || a > 220);
}

// Whether the pictogram covers the point; `t` the stroke width.
bool Covers(DemoPictogram kind, UnitPoint p, double t) {
  switch (kind) {
  case DemoPictogram::None: return false;
  case DemoPictogram::Help: {
    const double a = AngleAround(p, 0, -0.32);
    // The arc runs from the left over the top to the lower right; the range wraps past 0, hence
    // the "or".
    return (InRing(p, 0, -0.32, 0.36, t * 1.4) && (a >= 270 || a <= 150)) ||
           OnSegment(p, 0.28, -0.1, 0, 0.12, t * 1.4) || OnSegment(p, 0, 0.12, 0, 0.36, t * 1.4) ||
           InDisc(p, 0, 0.68, 0.15);
  }
  case DemoPictogram::Close:
    return OnSegment(p, -0.6, -0.6, 0.6, 0.6, t * 1.3) || OnSegment(p, -0.6, 0.6, 0.6, -0.6, t * 1.3);
  case DemoPictogram::Left: return InTriangle(p, 0.45, -0.7, 0.45, 0.7, -0.6, 0);
  case DemoPictogram::Right: return InTriangle(p, -0.45, -0.7, -0.45, 0.7, 0.6, 0);
  case DemoPictogram::Up: return InTriangle(p, -0.7, 0.45, 0.7, 0.45, 0, -0.6);
  case DemoPictogram::Down: return InTriangle(p, -0.7, -0.45, 0.7, -0.45, 0, 0.6);
  case DemoPictogram::Plus: return OnSegment(p, -0.7, 0, 0.7, 0, t * 1.5) || OnSegment(p, 0, -0.7, 0, 0.7, t * 1.5);
  case DemoPictogram::Minus: return OnSegment(p, -0.7, 0, 0.7, 0, t * 1.5);
  // The left figure is smaller and squeezed in height: its cut at 0.8 lands at v = (0.8 - 0.1) *
  // 0.8 = 0.56, so it ends higher than the right one.
  case DemoPictogram::Team: return InPerson({p.u, p.v / 0.8 + 0.1}, -0.38, 0.7) || InPerson({p.u, p.v}, 0.38, 0.85);
  case DemoPictogram::Role: return InPerson(p, 0, 1.0);
  case DemoPictogram::Trade:
    return OnSegment(p, -0.75, -0.35, 0.45, -0.35, t) || InTriangle(p, 0.35, -0.65, 0.35, -0.05, 0.8, -0.35) ||
           OnSegment(p, -0.45, 0.35, 0.75, 0.35, t) || InTriangle(p, -0.35, 0.05, -0.35, 0.65, -0.8, 0.35);
  case DemoPictogram::Friends:
    return InDisc(p, -0.32, -0.2, 0.36) || InDisc(p, 0.32, -0.2, 0.36) ||
           InTriangle(p, -0.66, -0.05, 0.66, -0.05, 0, 0.75);
  case DemoPictogram::Settings: {
    if (InRing(p, 0, 0, 0.42, 0.26))
      return true;
    const double a = AngleAround(p, 0, 0), r = std::hypot(p.u, p.v);
    // Eight teeth, 22.5 degrees wide and as far apart; the added half tooth centres the first on
    // straight up (348.75 to 11.25). They start at 0.45, inside the ring's outer edge of 0.55, so
    // they join it.
    return r >= 0.45 && r <= 0.78 && std::fmod(a + 22.5 / 2, 45.0) < 22.5;
  }
  case DemoPictogram::Bag:
    return InDisc({p.u / 0.62, (p.v - 0.25) / 0.55}, 0, 0, 1) || InBox(p, -0.2, -0.45, 0.2, -0.2) ||
           InTriangle(p, -0.45, -0.78, 0.45, -0.78, 0, -0.38);
  case DemoPictogram::Skills:
    return InTriangle(p, 0.15, -0.85, -0.5, 0.12, 0.08, 0.12) || InTriangle(p, -0.08, -0.12, 0.5, -0.12, -0.15, 0.85);
  case DemoPictogram::Family:
    // The door's cut-out reaches below the wall's bottom edge, so no sill is left under it.
    return InTriangle(p, -0.85, -0.05, 0.85, -0.05, 0, -0.8) ||
           (InBox(p, -0.55, -0.05, 0.55, 0.75) && !InBox(p, -0.17, 0.3, 0.17, 0.8));
  case DemoPictogram::Mail:
    return OnFrame(p, -0.75, -0.5, 0.75, 0.5, t) || OnSegment(p, -0.75, -0.5, 0, 0.1, t) ||
           OnSegment(p, 0.75, -0.5, 0, 0.1, t);
  case DemoPictogram::Quit: {
    const double a = AngleAround(p, 0, 0.08);
    return (InRing(p, 0, 0.08, 0.6, t * 1.2) && a > 40 && a < 320) || OnSegment(p, 0, -0.8, 0, -0.05, t * 1.2);
  }
  case DemoPictogram::Leave:
    return OnFrame(p, -0.75, -0.75, 0.0, 0.75, t) || OnSegment(p, -0.35, 0, 0.5, 0, t) ||
           InTriangle(p, 0.4, -0.35, 0.4, 0.35, 0.85, 0);
  case DemoPictogram::Mall: // a shopping cart
    return InTriangle(p, -0.65, -0.45, 0.75, -0.45, 0.55, 0.25) ||
           InTriangle(p, -0.65, -0.45, 0.55, 0.25, -0.45, 0.25) || OnSegment(p, -0.95, -0.75, -0.65, -0.45, t) ||
           InDisc(p, -0.3, 0.6, 0.17) || InDisc(p, 0.4, 0.6, 0.17);
  case DemoPictogram::Quests:
    return OnFrame(p, -0.65, -0.75, 0.65, 0.75, t) || OnSegment(p, -0.38, -0.75, -0.38, 0.75, t) ||
           OnSegment(p, -0.12, -0.35, 0.42, -0.35, t * 0.8) || OnSegment(p, -0.12, 0, 0.42, 0, t * 0.8) ||
           OnSegment(p, -0.12, 0.35, 0.42, 0.35, t * 0.8);
  case DemoPictogram::Shown: return InEye(p, t);
  case DemoPictogram::Hidden: return InEye(p, t) || OnSegment(p, -0.75, 0.75, 0.75, -0.75, t * 1.2);
  case DemoPictogram::Mount: return InHorseshoe(p, t);
  // Adding to v before the test moves the shape up, here by 0.15, to make room for the line
  // beneath.
  case DemoPictogram::Dismount: return InHorseshoe({p.u, p.v + 0.15}, t) || OnSegment(p, -0.6, 0.75, 0.6, 0.75, t);
  case DemoPictogram::Map: {
    // The folds alternate between two heights. Comparing with == is exact here, since x is a copy
    // of the same literals.
    for (const double x : {-0.75, -0.25, 0.25, 0.75})
      if (OnSegment(p, x, x == -0.75 || x == 0.25 ? -0.55 : -0.7, x, x == -0.75 || x == 0.25 ? 0.7 : 0.55, t))
        return true;
    // The top zigzag, then the same one 1.25 lower; its ends meet those of the folds (-0.55 + 1.25
    // = 0.7).
    for (const double dy : {0.0, 1.25})
      if (OnSegment(p, -0.75, -0.55 + dy, -0.25, -0.7 + dy, t) || OnSegment(p, -0.25, -0.7 + dy, 0.25, -0.55 + dy, t) ||
          OnSegment(p, 0.25, -0.55 + dy, 0.75, -0.7 + dy, t))
        return true;
    return false;
  }
  case DemoPictogram::Vip:
    return InBox(p, -0.7, 0.2, 0.7, 0.55) || InTriangle(p, -0.7, 0.25, -0.7, -0.6, -0.15, 0.25) ||
           InTriangle(p, -0.32, 0.25, 0, -0.78, 0.32, 0.25) || InTriangle(p, 0.15, 0.25, 0.7, -0.6, 0.7, 0.25);
  case DemoPictogram::Rank:
    return InBox(p, -0.78, -0.05, -0.3, 0.7) || InBox(p, -0.24, -0.6, 0.24, 0.7) || InBox(p, 0.3, 0.2, 0.78, 0.7);
  case DemoPictogram::Campaign:
    return OnFrame(p, -0.7, -0.55, 0.7, 0.75, t) || InBox(p, -0.7, -0.55, 0.7, -0.22) ||
           OnSegment(p, -0.35, -0.85, -0.35, -0.45, t) || OnSegment(p, 0.35, -0.85, 0.35, -0.45, t) ||
           InBox(p, -0.45, 0.0, -0.15, 0.25) || InBox(p, 0.15, 0.0, 0.45, 0.25);
  case DemoPictogram::Aid: return InBox(p, -0.25, -0.75, 0.25, 0.75) || InBox(p, -0.75, -0.25, 0.75, 0.25);
  case DemoPictogram::Achievements:
    return InRing(p, 0, 0.28, 0.42, t * 1.2) || InDisc(p, 0, 0.28, 0.16) ||
           OnSegment(p, -0.38, -0.85, -0.12, -0.15, t) || OnSegment(p, 0.38, -0.85, 0.12, -0.15, t);
  case DemoPictogram::Keyboard: {
    if (OnFrame(p, -0.8, -0.5, 0.8, 0.5, t))
      return true;
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 4; ++col)
        if (InBox(p, -0.58 + col * 0.32, -0.28 + row * 0.3, -0.42 + col * 0.32, -0.14 + row * 0.3))
          return true;
    return InBox(p, -0.4, 0.25, 0.4, 0.33);
  }
  case DemoPictogram::Lock:
    // Only the part of the ring above the body is kept, as the shackle.
    return InBox(p, -0.55, -0.05, 0.55, 0.75) || (InRing(p, 0, -0.1, 0.33, t * 1.3) && p.v < -0.05);
  case DemoPictogram::Unlock:
    // The ring sits 0.25 higher than the closed lock's, and its lower right quarter is dropped, so
    // the shackle hangs open on that side.
    return InBox(p, -0.55, -0.05, 0.55, 0.75) ||
           (InRing(p, 0, -0.35, 0.33, t * 1.3) && p.v < -0.05 && !(p.u > 0 && p.v > -0.35));
  case DemoPictogram::Block: return InRing(p, 0, 0, 0.62, t * 1.3) || OnSegment(p, -0.44, -0.44, 0.44, 0.44, t * 1.3);
  case DemoPictogram::Replay: {
    const double a = AngleAround(p, 0, 0.05);
    // The first 60 degrees stay free for the arrowhead, which continues the circle clockwise.
    return (InRing(p, 0, 0.05, 0.55, t * 1.2) && a > 60) || InTriangle(p, 0.15, -0.85, 0.15, -0.15, 0.7, -0.5);
  }
  }
  return false;
}

} // namespace

void DrawPictogram(DemoCanvas& canvas, DemoPictogram kind, int x, int y, int width, int height, uint32_t colour) {
  const double side = std::max(4.0, std::min(width, height) * 0.8);
  // One unit is `half` pixels. A 10 x 10 area gives side 8 and t = 3 / 8, which is 0.375 * 4 = 1.5
  // pixels; from side 15 up t stays 0.2 and strokes grow with the symbol.
  const double half = side / 2, cx = x + width / 2.0, cy = y + height / 2.0;
  // Strokes at least about one and a half pixels wide.
  const double t = std::max(0.2, 3.0 / side);
  constexpr int kSamples = 4;
  // The dark copy, one pixel right and down, must come first so that the coloured symbol covers
  // it. Both passes stay within the given rectangle.
  for (const auto& [offset, c] : {std::pair{1, 0xFF181008u}, {0, colour}})
    for (int py = y; py < y + height; ++py)
      for (int px = x; px < x + width; ++px) {
        int covered = 0;
        for (int sy = 0; sy < kSamples; ++sy)
          for (int sx = 0; sx < kSamples; ++sx) {
            // Samples sit at the centres of a 4 x 4 grid in the pixel (0.125, 0.375 and so on).
            // Subtracting the offset from the sample shifts the drawn shape the other way.
            const UnitPoint p{(px - offset + (sx + 0.5) / kSamples - cx) / half,
                              (py - offset + (sy + 0.5) / kSamples - cy) / half};
            covered += Covers(kind, p, t) ? 1 : 0;
          }
        // The colour's own alpha is scaled by the covered share: 8 of 16 samples at alpha 255 give
        // 127. Untouched pixels are skipped.
        if (covered != 0)
          canvas.Blend(px, py, (c & 0x00FFFFFFu) | uint32_t(covered * int(c >> 24) / (kSamples * kSamples)) << 24);
      }
}

Picture DemoCheckBox(uint16_t width, uint16_t height, bool checked, bool radio) {
  DemoCanvas c(width, height);
  const double w = width, h = height, side = std::min(w, h);
  const double cx = w / 2, cy = h / 2;
  if (radio) {
    // Each disc is painted over the last, so the order matters. A side of 16 gives radii 7.5, 6
    // and 4: a ring 1.5 wide, then the dot.
    c.Ellipse(cx, cy, side / 2 - 0.5, side / 2 - 0.5, 0xFFD8C08A);
    c.Ellipse(cx, cy, side / 2 - 2, side / 2 - 2, 0xFF14100C);
    if (checked)
      c.Ellipse(cx, cy, side / 4, side / 4, 0xFF7CF060);
    return c.Take();
  }
  c.Rect(0, 0, width, height, 0xFFD8C08A);
  c.Rect(1, 1, width - 1, height - 1, 0xFF14100C);
  if (checked) {
    // A thick tick from the left middle down to the bottom third and up to
    // the top right corner, past the box's frame.
    const double pen = std::max(2.0, side / 6);
    // Both strokes share the corner at (0.42, 0.78). The points are fractions of width and height,
    // so the tick stretches with the box: at 24 x 24 it runs from about (4, 12) by (10, 19) to
    // (21, 3).
    c.Line(w * 0.18, h * 0.52, w * 0.42, h * 0.78, pen, 0xFF7CF060);
    c.Line(w * 0.42, h * 0.78, w * 0.88, h * 0.14, pen, 0xFF7CF060);
  }
  return c.Take();
}

} // namespace Demo
