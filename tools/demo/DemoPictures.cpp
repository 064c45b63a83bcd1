/*
 * Draws the demo's pictures from plain shapes in 32-bit ARGB: ground tiles, walls, figures,
 * portraits, icons, cursors, panels and buttons. Each drawing function sets up its own canvas,
 * lays shapes on it from back to front, and returns the pixels, so a later shape covers an earlier
 * one. Rect, Ellipse and Line put their pixels down through Blend, which does the clipping and the
 * mixing. Outline works from the alpha already on the canvas and therefore comes after the shapes
 * it is to rim. Nothing is kept between calls: the one source of scatter is seeded from the
 * arguments, so equal arguments give equal pictures.
 */
#include "tools/demo/DemoPictures.h"

#include <algorithm>
#include <cmath>

namespace Demo {

namespace {

constexpr double kFigurePi = 3.14159265358979323846;

// The shift picks the channel: 24 for alpha, 16 for red, 8 for green, 0 for blue.
uint32_t Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFFu; }

// Each channel is capped at 255 before it is shifted, since a larger value would spill into the
// channel above it.
uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (std::min(a, 255u) << 24) | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
}

// The colour scaled towards black (f < 1) or white (f > 1), alpha kept.
uint32_t Shade(uint32_t argb, double f) {
  // Up to 1 the channel is multiplied, above 1 it moves that share of the way to 255: 100 becomes
  // 50 at 0.5, and 100 + 155 * 0.5, rounded to 178, at 1.5. Factors above 2 overshoot and are cut
  // back by Argb.
  const auto c = [&](int shift) {
    const double v = double(Channel(argb, shift));
    return uint32_t(std::lround(f <= 1 ? v * f : v + (255 - v) * (f - 1)));
  };
  return Argb(Channel(argb, 24), c(16), c(8), c(0));
}

// Replaces the alpha instead of scaling it, so whatever alpha the colour had is lost.
uint32_t WithAlpha(uint32_t argb, uint32_t alpha) { return (argb & 0x00FFFFFFu) | (std::min(alpha, 255u) << 24); }

// The same small numbers on every run: a linear congruential generator.
class Speckles {
public:
  // The multiplication wraps modulo 2^32 and pulls neighbouring seeds far apart, so that
  // consecutive tile variants don't start out alike.
  explicit Speckles(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
  // Gives 0 to below - 1; below must not be 0. The upper half of the state is used because the low
  // bits of such a generator repeat after very short periods.
  uint32_t Next(uint32_t below) {
    state_ = state_ * 1103515245u + 12345u;
    return (state_ >> 16) % below;
  }

private:
  uint32_t state_;
};

} // namespace

// The sizes are stored in 16 bits while the pixel buffer is sized from the full ints, so both must
// lie in 0 to 65535 for the two to agree.
DemoCanvas::DemoCanvas(int width, int height, uint32_t argb) {
  p_.width = uint16_t(width);
  p_.height = uint16_t(height);
  p_.argb.assign(size_t(width) * size_t(height), argb);
}

// The shapes rely on this bounds test: Ellipse, for one, walks its whole bounding box even where
// that lies outside the canvas.
void DemoCanvas::Blend(int x, int y, uint32_t argb) {
  if (x < 0 || y < 0 || x >= p_.width || y >= p_.height)
    return;
  uint32_t& d = p_.argb[size_t(y) * p_.width + size_t(x)];
  const uint32_t a = Channel(argb, 24);
  // An opaque colour needs no mixing, and a fully transparent pixel has no colour worth mixing
  // with. Copying in the second case keeps the source's own alpha and stops the empty pixel's
  // hidden colour from tinting it.
  if (a == 255 || Channel(d, 24) == 0) {
    d = argb;
    return;
  }
  // Weighted mean in integers, rounded down: 200 at alpha 128 over 100 gives (200 * 128 + 100 *
  // 127) / 255 = 150.
  const auto mix = [&](int shift) { return (Channel(argb, shift) * a + Channel(d, shift) * (255 - a)) / 255; };
  // The higher alpha wins, so a translucent gleam leaves an opaque pixel opaque, and stacked
  // translucent layers don't add up to an opaque one.
  d = Argb(std::max(a, Channel(d, 24)), mix(16), mix(8), mix(0));
}

// Right and bottom are exclusive, so a one-pixel line runs from y to y + 1. An empty or reversed
// rectangle draws nothing.
void DemoCanvas::Rect(int left, int top, int right, int bottom, uint32_t argb) {
  for (int y = std::max(top, 0); y < std::min(bottom, int(p_.height)); ++y)
    for (int x = std::max(left, 0); x < std::min(right, int(p_.width)); ++x)
      Blend(x, y, argb);
}

void DemoCanvas::Ellipse(double cx, double cy, double rx, double ry, uint32_t argb) {
  if (rx <= 0 || ry <= 0)
    return;
  for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
    for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0)
        Blend(x, y, argb);
    }
}

// Drags a round pen from one end to the other, so the ends are round and reach half the width past
// the end points.
void DemoCanvas::Line(double x0, double y0, double x1, double y1, double width, uint32_t argb) {
  const double length = std::hypot(x1 - x0, y1 - y0);
  // Two stamps per pixel of length make neighbouring stamps overlap. The minimum of 1 lets a line
  // of no length come out as a dot and keeps the division by steps valid.
  const int steps = std::max(1, int(std::ceil(length * 2)));
  const double r = width / 2;
  // Stamps of the pen along the line, each pixel once: a mark per pixel of
  // the line's bounding box.
  const int left = std::max(0, int(std::floor(std::min(x0, x1) - r))),
            top = std::max(0, int(std::floor(std::min(y0, y1) - r)));
  // One is added because right and bottom are exclusive here, while the stamps below run up to and
  // including the rounded-up edge.
  const int right = std::min(int(p_.width), int(std::ceil(std::max(x0, x1) + r)) + 1);
  const int bottom = std::min(int(p_.height), int(std::ceil(std::max(y0, y1) + r)) + 1);
  if (right <= left || bottom <= top)
    return;
  // Stamps overlap heavily, and without these marks a translucent colour would be blended into the
  // same pixel several times and come out too strong.
  std::vector<uint8_t> done(size_t(right - left) * size_t(bottom - top), 0);
  for (int i = 0; i <= steps; ++i) {
    const double t = double(i) / steps, cx = x0 + (x1 - x0) * t, cy = y0 + (y1 - y0) * t;
    for (int y = std::max(top, int(std::floor(cy - r))); y <= std::min(bottom - 1, int(std::ceil(cy + r))); ++y)
      for (int x = std::max(left, int(std::floor(cx - r))); x <= std::min(right - 1, int(std::ceil(cx + r))); ++x) {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        // The extra 0.25 keeps thin lines unbroken. For width 1 the limit is 0.25 + 0.25 = 0.5,
        // which is the squared distance from a pixel's corner to its centre, so a stamp finds a
        // pixel wherever it falls.
        if (dx * dx + dy * dy > r * r + 0.25)
          continue;
        uint8_t& seen = done[size_t(y - top) * size_t(right - left) + size_t(x - left)];
        if (!seen) {
          seen = 1;
          Blend(x, y, argb);
        }
      }
  }
}

// Colours the fully transparent pixels that touch, by a side and not just a corner, a pixel of
// alpha 128 or more. A ground shadow of alpha 0x50 therefore gets no rim, and pixels it covers are
// left as they are.
void DemoCanvas::Outline(uint32_t argb) {
  // The neighbours are read from a copy; read from the live canvas, a fresh rim pixel would count
  // as figure and the rim would spread across the picture.
  const Picture before = p_;
  for (int y = 0; y < p_.height; ++y)
    for (int x = 0; x < p_.width; ++x) {
      if (Channel(before.At(x, y), 24) != 0)
        continue;
      bool next = false;
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int nx = x + dx, ny = y + dy;
        next = next || (nx >= 0 && ny >= 0 && nx < p_.width && ny < p_.height && Channel(before.At(nx, ny), 24) >= 128);
      }
      if (next)
        p_.argb[size_t(y) * p_.width + size_t(x)] = argb;
    }
}

Picture DemoGroundTile(char ground, int variant) {
  uint32_t base = 0xFF4A7A34, light = 0xFF5E9040, dark = 0xFF3A6428; // grass
  if (ground == ',') {
    base = 0xFFA08858, light = 0xFFB89C68, dark = 0xFF806A44; // road
  } else if (ground == '~') {
    base = 0xFF2A5C9A, light = 0xFF4A80C0, dark = 0xFF1E4878; // water
  } else if (ground == '#') {
    base = 0xFF5A5A50, light = 0xFF707068, dark = 0xFF44443C; // under a wall
  }
  DemoCanvas c(128, 128, base);
  // Sixteen seeds are set aside per ground character, so variants 0 to 15 of one ground never
  // share a pattern with another ground.
  Speckles s(uint32_t(uint8_t(ground)) * 16u + uint32_t(variant));
  if (ground == '~') {
    // Ripples: short light strokes in rows.
    for (int i = 0; i < 26; ++i) {
      // Each value is a separate draw from the generator, so adding, removing or reordering draws
      // changes the tiles that follow from the same seed. Strokes that start near the right edge
      // are cut off there, not wrapped.
      const double x = s.Next(128), y = s.Next(128), w = 6 + s.Next(12);
      c.Line(x, y, x + w, y, 1.5, WithAlpha(light, 200));
      c.Line(x + 2, y + 2, x + w - 2, y + 2, 1, WithAlpha(dark, 160));
    }
  } else {
    for (int i = 0; i < 180; ++i) {
      const int x = int(s.Next(128)), y = int(s.Next(128));
      const uint32_t colour = s.Next(2) ? light : dark;
      // On grass about one speckle in three becomes a blade, leaning left, upright or right as the
      // draw gives -1, 0 or 1.
      if (ground == '.' && s.Next(3) == 0)
        c.Line(x, y, x + double(s.Next(3)) - 1, y - 3, 1, colour); // a blade of grass
      else
        c.Ellipse(x, y, 1 + s.Next(2), 1, WithAlpha(colour, 220));
    }
    // Variants 0, 3, 6 and so on bear flowers. Their centres stay within 4 to 123, so the 1.5
    // radius never crosses the tile's edge.
    if (ground == '.' && variant % 3 == 0)
      for (int i = 0; i < 5; ++i) // a few flowers
        c.Ellipse(s.Next(120) + 4, s.Next(120) + 4, 1.5, 1.5, s.Next(2) ? 0xFFF0E060 : 0xFFF0F0F0);
  }
  return c.Take();
}

Picture DemoWallBlock() {
  DemoCanvas c(64, 96);
  // The top face, then the front with brick courses.
  c.Rect(0, 0, 64, 24, 0xFF9A968C);
  c.Rect(0, 24, 64, 96, 0xFF76726A);
  // Nine courses of 8 pixels fill the front exactly: 24 + 9 * 8 = 96.
  for (int row = 0; row < 9; ++row) {
    const int y = 24 + row * 8;
    c.Rect(0, y, 64, y + 1, 0xFF5A564E);
    // Odd rows start 8 pixels in, half of a 16-pixel brick, which staggers the joints.
    for (int x = (row % 2) * 8; x < 64; x += 16)
      c.Rect(x, y, x + 1, y + 8, 0xFF5A564E);
  }
  c.Rect(0, 22, 64, 24, 0xFFB4B0A6);
  return c.Take();
}

Picture DemoFigure(const DemoLook& look, int action, int direction, int frame, int frames, int side) {
  DemoCanvas c(side, side);
  const double s = look.scale;
  // The feet stand at the canvas's centre, whatever the scale. DemoRolePicture and EquipCrop
  // depend on this when they cut the figure out.
  const double fx = side / 2.0, fy = side / 2.0; // the foot point
  // Directions are eighths of a turn, clockwise from straight up the picture: 0 gives (0, -1),
  // facing away, 2 gives (1, 0), to the right, and 4 gives (0, 1), towards the viewer.
  const double angle = direction * kFigurePi / 4;
  const double dx = std::sin(angle), dy = -std::cos(angle);
  const double phase = frames > 0 ? 2 * kFigurePi * frame / frames : 0;
  const bool walking = action == 1 || action == 2 || action == 21 || action == 22;
  const bool attacking = action == 6 || action == 8;
  const bool casting = action == 9;
  const bool dead = action == 4;
  const double swing = walking ? std::sin(phase) * (action == 2 ? 1.5 : 1.0) : 0;
  // The body is highest when the legs pass each other (swing 0, cosine 1) and lowest at full
  // stride, so it rises twice in one walking cycle.
  const double bob = walking ? std::fabs(std::cos(phase)) * 2 * s : 0;
  // The shadow on the ground.
  c.Ellipse(fx, fy, 16 * s, 6 * s, 0x50000000);
  if (dead) {
    // Lying on the ground, sinking away over the frames.
    const double fade = 1.0 - 0.5 * frame / std::max(1, frames - 1);
    const uint32_t alpha = uint32_t(255 * fade);
    c.Ellipse(fx, fy - 6 * s, 22 * s, 8 * s, WithAlpha(Shade(look.body, 0.8), alpha));
    c.Ellipse(fx + 20 * s, fy - 8 * s, 7 * s, 6 * s, WithAlpha(look.skin, alpha));
    c.Outline(0xC0201810);
    return c.Take();
  }
  if (look.shape == DemoShape::Beast) {
    // A body along the facing direction (foreshortened up and down), four
    // legs that trot, a head in front.
    const double lx = dx * 18 * s, ly = dy * 7 * s;
    const double by = fy - 16 * s - bob;
    for (int leg = 0; leg < 4; ++leg) {
      // Legs 0 and 1 are the front pair, 2 and 3 the hind pair; odd and even legs stand on
      // opposite sides.
      const double along = leg < 2 ? 0.6 : -0.6, side2 = leg % 2 ? 1 : -1;
      // Legs 0 and 3 swing together against 1 and 2, which gives the diagonal pairs of a trot.
      const double kick = (leg == 0 || leg == 3 ? swing : -swing) * 5 * s;
      const double hx = fx + lx * along + side2 * 4 * s * dy, hy = by + ly * along + 4 * s;
      c.Line(hx, hy, hx + kick * dx, fy - 1 + kick * dy * 0.4, 4 * s, Shade(look.body, 0.7));
    }
    // Seen from the side the body is 22 units in half-width, seen end on only 14.
    c.Ellipse(fx, by, (14 + 8 * std::fabs(dx)) * s, 11 * s, look.body);
    c.Ellipse(fx - 2 * s, by - 4 * s, (10 + 5 * std::fabs(dx)) * s, 5 * s, Shade(look.body, 1.25));
    // Out and back along the facing direction: with 8 frames the head starts at 0 and is furthest
    // out, 8 units, at frame 4.
    const double lunge = attacking ? std::sin(kFigurePi * frame / std::max(1, frames)) * 8 * s : 0;
    const double hx = fx + lx * 1.1 + dx * lunge, hy = by - 6 * s + ly * 1.1 + dy * lunge * 0.5;
    c.Ellipse(hx, hy, 8 * s, 7 * s, Shade(look.body, 1.1));
    // Holds for directions 2 to 6, from sideways round to facing the viewer; on the three that
    // face away dy is -0.7 or less and the eyes are hidden.
    if (dy > -0.3) {
      c.Ellipse(hx + dx * 4 * s - 3 * s, hy - 1 * s, 1.5 * s, 1.5 * s, 0xFFFFF080);
      c.Ellipse(hx + dx * 4 * s + 3 * s, hy - 1 * s, 1.5 * s, 1.5 * s, 0xFFFFF080);
    }
    c.Ellipse(hx - 5 * s, hy - 7 * s, 2.5 * s, 3.5 * s, Shade(look.body, 0.8)); // ears
    c.Ellipse(hx + 5 * s, hy - 7 * s, 2.5 * s, 3.5 * s, Shade(look.body, 0.8));
    c.Outline(0xC0201810);
    return c.Take();
  }
  // A person: legs, a robe or tunic, arms, a head with hair; the face
  // looks the way the figure faces.
  const double hipY = fy - 20 * s - bob, shoulderY = fy - 42 * s - bob, headY = fy - 52 * s - bob;
  // Comes to 7 units when facing towards or away from the viewer and 2 from the side, where the
  // legs nearly cover each other.
  const double across = std::fabs(dy) * 5 * s + 2 * s; // the legs' spread across the view
  for (int leg = 0; leg < 2; ++leg) {
    const double sign = leg ? 1 : -1, kick = sign * swing * 6 * s;
    c.Line(fx + sign * across * 0.8, hipY, fx + sign * across * 0.8 + kick * dx, fy - 2 + kick * dy * 0.5, 5 * s,
           Shade(look.body, 0.55));
  }
  const bool robe = look.shape == DemoShape::Elder;
  c.Ellipse(fx, (hipY + shoulderY) / 2 + (robe ? 6 * s : 0), (robe ? 12 : 10) * s, (robe ? 18 : 13) * s, look.body);
  c.Rect(int(fx - 9 * s), int(hipY - 3 * s), int(fx + 9 * s), int(hipY), look.trim); // the belt
  // Arms: swinging with the walk, forward for a strike, up for a cast.
  double reach = 0, raise = 0;
  // The added ones keep the sine above 0 on each frame, so the arm never drops back to hanging in
  // mid-strike: with 3 frames the reach is about 11.3, 16 and 11.3 units.
  if (attacking)
    reach = std::sin(kFigurePi * (frame + 1) / (frames + 1)) * 16 * s;
  if (casting)
    raise = std::sin(kFigurePi * (frame + 1) / (frames + 1)) * 18 * s;
  for (int arm = 0; arm < 2; ++arm) {
    const double sign = arm ? 1 : -1;
    // The floor of 0.4 keeps the shoulders 3.6 units either side of the middle in a side view,
    // where they would otherwise fall on one spot.
    const double sx = fx + sign * 9 * s * std::max(0.4, std::fabs(dy)), sy = shoulderY + 3 * s;
    // The sign is opposite to that of the leg on the same side, so each arm swings against its
    // leg.
    double hx = sx - sign * swing * 5 * s * dx, hy = sy + 16 * s;
    // Only arm 1 strikes and carries the blade, while a cast below raises both.
    if (arm == 1 && reach > 0) {
      hx = sx + dx * reach;
      hy = sy + 8 * s + dy * reach * 0.5;
    }
    if (raise > 0) {
      hx = sx + sign * 4 * s;
      hy = sy - raise;
    }
    c.Line(sx, sy, hx, hy, 4 * s, Shade(look.body, 0.85));
    c.Ellipse(hx, hy, 2.5 * s, 2.5 * s, look.skin);
    if (arm == 1 && attacking) // the blade
      c.Line(hx, hy, hx + dx * 18 * s, hy + dy * 9 * s - 6 * s, 2.5 * s, 0xFFD8D8E0);
  }
  if (casting)
    c.Ellipse(fx, shoulderY - raise - 6 * s, 6 * s, 6 * s, 0xB0FFB040);
  c.Ellipse(fx, headY, 7 * s, 8 * s, look.skin);
  // Hair: a cap, all over the head when the figure faces away.
  if (dy < -0.3)
    c.Ellipse(fx, headY, 7.5 * s, 8.5 * s, look.hair);
  else
    c.Ellipse(fx - dx * 2 * s, headY - 4 * s, 7.5 * s, 4.5 * s, look.hair);
  if (dy > -0.3) {
    // The eyes shift towards the facing side and close up with dy, so in a full side view both
    // land on the same spot and read as one.
    const double ex = fx + dx * 4 * s;
    c.Ellipse(ex - 2.5 * s * std::fabs(dy), headY, 1.2 * s, 1.2 * s, 0xFF202020);
    c.Ellipse(ex + 2.5 * s * std::fabs(dy), headY, 1.2 * s, 1.2 * s, 0xFF202020);
  }
  if (robe) // the elder's beard
    c.Ellipse(fx + dx * 2 * s, headY + 7 * s, 4 * s, 5 * s, dy > -0.3 ? 0xFFF0F0F0 : look.hair);
  c.Outline(0xC0201810);
  return c.Take();
}

Picture DemoRolePicture(const DemoLook& look, int action, int frame, int frames, uint16_t width, uint16_t height) {
  // The figure stands some 64 of its units tall and some 40 wide: scaled
  // to fill the picture, then cut out around its feet.
  DemoLook big = look;
  // The tighter of the two limits wins: for 100 x 128 the height allows 1.7 and the width 1.5625,
  // so 1.5625 is used.
  big.scale = look.scale * std::min(height * 0.85 / 64.0, width / 64.0);
  // Twice the larger side, because the feet are at the square's centre: the picture may then
  // extend its full height above them and still lie inside the square.
  const int side = int(std::ceil(std::max<double>(width, height) * 2 + 2));
  const Picture figure = DemoFigure(big, action, 4, frame, frames, side);
  DemoCanvas c(width, height);
  const int footX = width / 2, footY = height - height / 20;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Puts the figure's foot point on (footX, footY): in a 100-wide picture with a 258 square, x
      // = 50 reads column 129, the middle.
      const int fx = x - footX + side / 2, fy = y - footY + side / 2;
      if (fx >= 0 && fy >= 0 && fx < side && fy < side)
        c.Blend(x, y, figure.At(fx, fy));
    }
  return c.Take();
}

namespace {

// The bare head of the portraits: ears, the face's oval and its features
// (none for variant -1), on a canvas of the picture's size.
void DrawHead(DemoCanvas& c, int variant, double w, double h) {
  const uint32_t skin = 0xFFE8C8A0, dark = 0xFF3A2418;
  // The head's centre and radii are the same fractions as in DrawHairStyle; change them in both,
  // or the hair no longer sits on the head.
  const double cx = w / 2, cy = h * 0.42, rx = w * 0.24, ry = h * 0.3;
  c.Ellipse(cx - rx, cy + ry * 0.05, rx * 0.18, ry * 0.2, skin);
  c.Ellipse(cx + rx, cy + ry * 0.05, rx * 0.18, ry * 0.2, skin);
  c.Ellipse(cx, cy, rx, ry, skin);
  if (variant < 0)
    return;
  // The variant's parity sets the eyes' height and its half sets their spacing, so 0 to 3 give
  // four different pairs.
  const double eyeY = cy + ry * (0.05 + 0.05 * (variant % 2)), eyeX = rx * (0.38 + 0.04 * (variant / 2));
  for (const double side : {-1.0, 1.0}) {
    c.Ellipse(cx + side * eyeX, eyeY, rx * 0.13, ry * 0.09, 0xFFFFFFFF);
    c.Ellipse(cx + side * eyeX, eyeY, rx * 0.08, ry * 0.08, variant == 2 ? 0xFF306030 : 0xFF2A1A10);
    // With y growing downwards, a positive tilt lowers the inner end of the brow and lifts the
    // outer one, so variant 3 frowns while the others have the inner ends raised.
    const double tilt = (variant == 3 ? 0.08 : -0.04) * ry;
    c.Line(cx + side * eyeX * 0.6, eyeY - ry * 0.2 + tilt, cx + side * eyeX * 1.4, eyeY - ry * 0.22 - tilt,
           std::max(1.0, w / 40), dark);
  }
  c.Line(cx, eyeY + ry * 0.12, cx - rx * 0.06, eyeY + ry * 0.35, std::max(1.0, w / 60), 0xFFC09070);
  // Even variants have the middle of the mouth lowered into a smile; odd ones get a straight line.
  const double mouthY = cy + ry * 0.62, smile = variant % 2 == 0 ? ry * 0.08 : 0;
  c.Line(cx - rx * 0.3, mouthY, cx, mouthY + smile, std::max(1.0, w / 45), 0xFFA04040);
  c.Line(cx, mouthY + smile, cx + rx * 0.3, mouthY, std::max(1.0, w / 45), 0xFFA04040);
}

// A hair style over the head of DrawHead, in `colour`: style 1-5.
void DrawHairStyle(DemoCanvas& c, int style, bool female, double w, double h, uint32_t colour) {
  const double cx = w / 2, cy = h * 0.42, rx = w * 0.24, ry = h * 0.3;
  // Shared by all styles, so a cropped head consists of this alone.
  c.Ellipse(cx, cy - ry * 0.55, rx * 1.08, ry * 0.55, colour); // the crown
  switch (style) {
  case 1: break; // cropped
  case 2:        // a fringe
    c.Rect(int(cx - rx), int(cy - ry * 0.55), int(cx + rx), int(cy - ry * 0.3), colour);
    break;
  case 3: // locks over the ears
    c.Ellipse(cx - rx * 0.95, cy + ry * 0.1, rx * 0.25, ry * 0.55, colour);
    c.Ellipse(cx + rx * 0.95, cy + ry * 0.1, rx * 0.25, ry * 0.55, colour);
    break;
  case 4: // a topknot
    c.Ellipse(cx, cy - ry * 1.15, rx * 0.35, ry * 0.3, colour);
    break;
  default: // long, down the back
    c.Ellipse(cx - rx * 0.95, cy + ry * 0.55, rx * 0.3, ry * 0.95, colour);
    c.Ellipse(cx + rx * 0.95, cy + ry * 0.55, rx * 0.3, ry * 0.95, colour);
    break;
  }
  // Added on top of whichever style was chosen, so the female form of each style has side locks.
  if (female) {
    c.Ellipse(cx - rx * 0.9, cy + ry * 0.4, rx * 0.28, ry * 0.8, colour);
    c.Ellipse(cx + rx * 0.9, cy + ry * 0.4, rx * 0.28, ry * 0.8, colour);
  }
}

} // namespace

Picture DemoFace(int variant, bool female, uint16_t width, uint16_t height) {
  DemoCanvas c(width, height, 0xFF28303C);
  const double w = width, h = height;
  // The shoulders in the clothes of the body's colour, the neck, the head.
  c.Ellipse(w / 2, h * 1.02, w * 0.46, h * 0.3, female ? 0xFFB03048 : 0xFF3060C0);
  // Drawn before the head, whose oval reaches down to 0.72 of the height and covers the top of the
  // neck.
  c.Rect(int(w * 0.44), int(h * 0.6), int(w * 0.56), int(h * 0.76), 0xFFD8B890);
  // The faces repeat after four. A remainder keeps the sign of its left side, so variant -1 stays
  // -1 and gives the featureless head.
  DrawHead(c, variant % 4, w, h);
  DrawHairStyle(c, female ? 5 : 1 + variant % 2, female, w, h, female ? 0xFF6A3010 : 0xFF402010);
  c.Outline(0xC0201810);
  return c.Take();
}

Picture DemoHair(int style, bool female, uint16_t width, uint16_t height) {
  DemoCanvas c(width, height);
  // Style 0 or below gives the bare head, the others hair alone. Pictures of equal size line up
  // when laid over each other, since both use the same head proportions.
  if (style <= 0)
    DrawHead(c, 0, width, height);
  else
    DrawHairStyle(c, style, female, width, height, 0xFFF0F0F0);
  return c.Take();
}

Picture DemoFlare(int frame, int frames, uint32_t core, uint32_t rim, int width, int height) {
  DemoCanvas c(width, height);
  // Runs from 0 on the first frame to 1 on the last: frame 2 of 5 gives 0.5. A lone frame counts
  // as the end state.
  const double t = frames > 1 ? double(frame) / (frames - 1) : 1;
  const double cx = width / 2.0, cy = height / 2.0, size = std::min(width, height) / 96.0;
  // On a 96-pixel canvas the radius grows from 10 to 40 pixels while the alpha below falls from
  // 255 to 76.
  const double r = (10 + 30 * t) * size;
  const uint32_t fade = uint32_t(255 * (1 - 0.7 * t));
  c.Ellipse(cx, cy, r, r * 0.8, WithAlpha(rim, fade / 2));
  c.Ellipse(cx, cy, r * 0.6, r * 0.5, WithAlpha(core, fade));
  for (int ray = 0; ray < 8; ++ray) {
    // Eight rays 45 degrees apart, turning by t radians, about 57 degrees, in the course of the
    // flare.
    const double a = ray * kFigurePi / 4 + t;
    c.Line(cx + std::cos(a) * r * 0.4, cy + std::sin(a) * r * 0.35, cx + std::cos(a) * r * 1.1,
           cy + std::sin(a) * r * 0.9, 2 * size, WithAlpha(rim, fade));
  }
  return c.Take();
}

// Types 0, 1 and 4 have pictures of their own; any other value falls through to the jerkin.
Picture DemoItemIcon(int type) {
  DemoCanvas c(32, 32, 0xFF282420);
  c.Rect(0, 0, 32, 1, 0xFF6A6050);
  c.Rect(0, 31, 32, 32, 0xFF14120E);
  if (type == 0) { // a red flask
    c.Rect(13, 4, 19, 11, 0xFFB0B0C0);
    c.Rect(12, 3, 20, 5, 0xFF806040);
    c.Ellipse(16, 19, 9, 9, 0xFFC02020);
    c.Ellipse(13, 16, 3, 3, 0xB0FF8080);
  } else if (type == 1) { // a sword, point up-right
    c.Line(8, 24, 26, 6, 3, 0xFFD8D8E0);
    c.Line(5, 21, 11, 27, 3, 0xFFC0A040);
    c.Line(4, 28, 8, 24, 3, 0xFF604020);
  } else if (type == 4) { // a pale blue pearl with its gleam
    c.Ellipse(16, 17, 10, 10, 0xFF6090D0);
    c.Ellipse(16, 17, 7, 7, 0xFF90C0F0);
    c.Ellipse(12, 13, 3, 3, 0xE0FFFFFF);
  } else { // a jerkin
    c.Rect(9, 8, 23, 27, 0xFF8A5A30);
    c.Line(9, 9, 4, 18, 5, 0xFF7A4A28);
    c.Line(23, 9, 28, 18, 5, 0xFF7A4A28);
    c.Rect(15, 8, 17, 27, 0xFF5A3A18);
  }
  return c.Take();
}

namespace {

// The figure of the equipment page: a person at four times its size in
// the world, its feet near the picture's foot.
constexpr double kEquipScale = 4.0;
constexpr int kEquipFootY = 284;

// The part of a square figure picture that the page shows.
Picture EquipCrop(const Picture& square) {
  DemoCanvas c(kDemoEquipWidth, kDemoEquipHeight);
  // Brings the square's centre, the figure's foot point, to the middle column and row kEquipFootY.
  // For DemoEquipFigure the square is 2 * 284 + 8 = 576, so top is 288 - 284 = 4.
  const int left = square.width / 2 - kDemoEquipWidth / 2, top = square.height / 2 - kEquipFootY;
  for (int y = 0; y < kDemoEquipHeight; ++y)
    for (int x = 0; x < kDemoEquipWidth; ++x) {
      const int sx = x + left, sy = y + top;
      if (sx >= 0 && sy >= 0 && sx < square.width && sy < square.height)
        c.Blend(x, y, square.At(sx, sy));
    }
  return c.Take();
}

} // namespace

Picture DemoEquipFigure(int sex) {
  DemoLook look;
  look.scale = kEquipScale;
  look.body = sex == 2 ? 0xFFB06080 : 0xFF5070A0;
  look.hair = sex == 2 ? 0xFF603018 : 0xFF302010;
  return EquipCrop(DemoFigure(look, 0, 4, 0, 1, 2 * kEquipFootY + 8));
}

// Uses the scale and foot row of DemoEquipFigure, so an item drawn here lies in place over that
// figure without an offset. The types are numbered differently from DemoItemIcon: 2 is the jerkin,
// and other values besides 1 leave the canvas without a shape.
Picture DemoEquipPicture(int type) {
  DemoCanvas c(kDemoEquipWidth, kDemoEquipHeight);
  const double s = kEquipScale, cx = kDemoEquipWidth / 2.0, foot = kEquipFootY;
  if (type == 1) { // a sword held upright at the figure's right hand
    // The figure faces the viewer, so its right hand is on the picture's left, hence the minus.
    const double hx = cx - 13 * s, hy = foot - 22 * s;
    c.Line(hx, hy - 6 * s, hx, hy - 48 * s, 3 * s, 0xFFD8D8E0);
    c.Line(hx - 1 * s, hy - 8 * s, hx - 1 * s, hy - 44 * s, 1 * s, 0xFFFFFFFF);
    c.Line(hx - 6 * s, hy - 6 * s, hx + 6 * s, hy - 6 * s, 2.5 * s, 0xFFC0A040);
    c.Line(hx, hy - 5 * s, hx, hy + 3 * s, 2.5 * s, 0xFF604020);
  } else if (type == 2) { // a leather jerkin over the chest and belly
    const double top = foot - 44 * s, bottom = foot - 18 * s;
    c.Ellipse(cx, (top + bottom) / 2, 12 * s, (bottom - top) / 2, 0xFF8A5A30);
    c.Rect(int(cx - 1 * s), int(top + 2 * s), int(cx + 1 * s), int(bottom - 2 * s), 0xFF5A3A18);
    c.Rect(int(cx - 11 * s), int(bottom - 5 * s), int(cx + 11 * s), int(bottom - 3 * s), 0xFF5A3A18);
  }
  c.Outline(0xC0201810);
  return c.Take();
}

Picture DemoSkillIcon(uint32_t colour, bool bolt) {
  DemoCanvas c(32, 32, Shade(colour, 0.3));
  if (bolt) {
    c.Ellipse(20, 12, 8, 8, colour);
    c.Ellipse(20, 12, 4, 4, 0xFFFFF0A0);
    c.Line(4, 28, 16, 16, 4, WithAlpha(colour, 160));
  } else {
    c.Line(6, 26, 26, 6, 3, 0xFFD8D8E0);
    c.Line(6, 20, 12, 26, 3, colour);
  }
  return c.Take();
}

Picture DemoChatFace(int kind) {
  DemoCanvas c(kDemoFaceSide, kDemoFaceSide);
  // Two overlapping rectangles, one tall and one wide, make a disc-like face with its corners
  // stepped off.
  c.Rect(3, 1, 17, 19, kind == 0 ? 0xFFF8D030 : 0xFFF8A030);
  c.Rect(1, 3, 19, 17, kind == 0 ? 0xFFF8D030 : 0xFFF8A030);
  c.Rect(6, 6, 8, 9, 0xFF302010);
  c.Rect(12, 6, 14, 9, 0xFF302010);
  if (kind == 0) {
    c.Rect(6, 13, 14, 14, 0xFF302010);
    c.Rect(5, 12, 6, 13, 0xFF302010);
    c.Rect(14, 12, 15, 13, 0xFF302010);
  } else {
    c.Rect(5, 11, 15, 15, 0xFF302010);
    c.Rect(6, 11, 14, 12, 0xFFFFFFFF);
  }
  return c.Take();
}

Picture DemoQuestMark(int kind) {
  DemoCanvas c(12, 24);
  // Kind 0 is the exclamation mark and the others question marks; kind 2 differs from 1 only in
  // its grey ink.
  const uint32_t ink = kind == 2 ? 0xFFA0A0A0 : 0xFFF8D030;
  const uint32_t rim = 0xFF302010;
  if (kind == 0) {
    c.Rect(3, 1, 9, 16, rim);
    c.Rect(4, 2, 8, 15, ink);
    c.Rect(3, 18, 9, 23, rim);
    c.Rect(4, 19, 8, 22, ink);
  } else {
    // The rims of the upper strokes come before their ink; drawn stroke by stroke, a later rim
    // would cut a dark seam through the ink already there.
    c.Rect(1, 1, 11, 6, rim);
    c.Rect(7, 1, 11, 12, rim);
    c.Rect(3, 9, 9, 15, rim);
    c.Rect(2, 2, 10, 5, ink);
    c.Rect(8, 2, 10, 11, ink);
    c.Rect(4, 10, 8, 14, ink);
    c.Rect(3, 18, 9, 23, rim);
    c.Rect(4, 19, 8, 22, ink);
  }
  return c.Take();
}

Picture DemoBubblePiece(int piece) {
  const uint32_t paper = 0xF0FFF8E8, ink = 0xFF806040;
  // Piece 2 is the top edge, 1 a middle strip without horizontal lines, so that copies stack
  // seamlessly, and 0 the bottom edge, whose 16 rows are 8 of bubble and 8 of tail.
  const int height = piece == 0 ? 16 : piece == 1 ? 9 : 8;
  DemoCanvas c(kDemoBubbleWidth, height);
  const int w = kDemoBubbleWidth;
  if (piece == 1) {
    c.Rect(0, 0, w, height, paper);
    c.Rect(0, 0, 1, height, ink);
    c.Rect(w - 1, 0, w, height, ink);
  } else if (piece == 2) {
    c.Rect(2, 0, w - 2, height, paper);
    c.Rect(0, 2, w, height, paper);
    c.Rect(2, 0, w - 2, 1, ink);
    c.Rect(0, 2, 1, height, ink);
    c.Rect(w - 1, 2, w, height, ink);
  } else {
    c.Rect(0, 0, w, 6, paper);
    c.Rect(2, 6, w - 2, 8, paper);
    c.Rect(0, 0, 1, 6, ink);
    c.Rect(w - 1, 0, w, 6, ink);
    c.Rect(2, 7, w - 2, 8, ink);
    // The tail, down to the role's head.
    for (int row = 0; row < 8; ++row)
      c.Rect(30, 8 + row, 38 - row, 9 + row, paper);
  }
  return c.Take();
}

std::vector<uint32_t> DemoCursor(int kind, int size, bool pressed) {
  DemoCanvas c(size, size);
  // The shapes are laid out on a 32 x 32 grid and scaled by this to the size asked for.
  const double k = size / 32.0;
  const uint32_t fill = pressed ? 0xFFE0C060 : 0xFFF8F8F0;
  if (kind == 1) { // a sword
    c.Line(2 * k, 2 * k, 22 * k, 22 * k, 3 * k, fill);
    c.Line(16 * k, 24 * k, 24 * k, 16 * k, 3 * k, 0xFFC0A040);
    c.Line(22 * k, 22 * k, 28 * k, 28 * k, 3 * k, 0xFF604020);
  } else if (kind == 2) { // a speech bubble
    c.Ellipse(16 * k, 12 * k, 13 * k, 9 * k, fill);
    c.Line(8 * k, 18 * k, 4 * k, 27 * k, 3 * k, fill);
    // A short stroke at the top left corner, where the other cursors also have their tip.
    c.Line(1 * k, 1 * k, 5 * k, 5 * k, 2 * k, fill);
  } else if (kind == 3) { // a hand
    c.Ellipse(14 * k, 18 * k, 8 * k, 8 * k, fill);
    c.Line(2 * k, 2 * k, 11 * k, 14 * k, 4 * k, fill);
  } else { // the arrow, its tip on the hot spot
    // The left edge stays vertical and the row widens by 0.7 per step: at size 32 from 1 pixel at
    // the tip to 14 in row 21.
    for (int y = 0; y < int(22 * k); ++y)
      c.Rect(0, y, std::max(1, int(y * 0.7)), y + 1, fill);
    c.Line(6 * k, 14 * k, 12 * k, 26 * k, 4 * k, fill);
  }
  c.Outline(0xFF101010);
  return c.Get().argb;
}

Picture DemoPanel(uint16_t width, uint16_t height, uint32_t tint) {
  DemoCanvas c(width, height);
  for (int y = 0; y < height; ++y) {
    // The tint is darkened to 0.6 of itself at the top and 0.35 at the bottom; a panel one pixel
    // high divides by 1 and gets 0.6.
    const double f = 0.35 + 0.25 * (1.0 - double(y) / std::max<int>(1, height - 1));
    c.Rect(0, y, width, y + 1, WithAlpha(Shade(tint, f), 0xF0));
  }
  // The bevel: light above and left, dark below and right, a gold line in.
  c.Rect(0, 0, width, 1, Shade(tint, 1.5));
  c.Rect(0, 0, 1, height, Shade(tint, 1.5));
  // The dark edges follow the light ones and so take the top right and bottom left corners.
  c.Rect(0, height - 1, width, height, Shade(tint, 0.15));
  c.Rect(width - 1, 0, width, height, Shade(tint, 0.15));
  // Smaller panels go without the gold line, which sits 2 pixels in from each side and would leave
  // hardly any middle.
  if (width > 8 && height > 8) {
    c.Rect(2, 2, width - 2, 3, 0xFFB09040);
    c.Rect(2, height - 3, width - 2, height - 2, 0xFF806020);
    c.Rect(2, 2, 3, height - 2, 0xFFB09040);
    c.Rect(width - 3, 2, width - 2, height - 2, 0xFF806020);
  }
  return c.Take();
}

Picture DemoButton(uint16_t width, uint16_t height, uint32_t tint, int state) {
  // State 1 is lighter, 2 darker, 3 at half brightness, and any other value plain.
  const double light = state == 1 ? 1.3 : state == 2 ? 0.7 : state == 3 ? 0.5 : 1.0;
  DemoCanvas c(width, height);
  for (int y = 0; y < height; ++y) {
    // State 2 turns the gradient over, dark at the top, and swaps the edge colours below, so the
    // button looks pushed in.
    const double f = (state == 2 ? 0.5 + 0.3 * y / std::max<int>(1, height) : 0.8 - 0.3 * y / std::max<int>(1, height));
    // The gradient is applied first, then the state's light: a channel of 100 in the top row of
    // state 3 goes to 80, then 40.
    c.Rect(0, y, width, y + 1, Shade(Shade(tint, f), light));
  }
  // The edges are shaded from the tint itself, without the state's light, so states 1 and 3 keep
  // the edges of a plain button.
  const uint32_t top = state == 2 ? Shade(tint, 0.2) : Shade(tint, 1.6);
  const uint32_t bottom = state == 2 ? Shade(tint, 1.6) : Shade(tint, 0.2);
  c.Rect(0, 0, width, 1, top);
  c.Rect(0, 0, 1, height, top);
  c.Rect(0, height - 1, width, height, bottom);
  c.Rect(width - 1, 0, width, height, bottom);
  return c.Take();
}

} // namespace Demo
