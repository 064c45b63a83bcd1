/*
 * Draws a fixed set of pictures with cairo and writes each as a PNG file named by its number. The
 * table in Drawings() pairs a picture's number, size and alpha flag with the function that paints
 * it; LauncherSkinPictures hands out the descriptions alone, and WriteLauncherSkin runs each
 * function on a fresh surface. The painting functions use literal coordinates, so a size changed
 * in the table needs the matching change in its function.
 */
#include "tools/launcherskin/LauncherSkinWriter.h"

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <functional>

namespace GameTools {
namespace {

// The placeholder palette: a dark blue frame with light blue lines.
struct Colour {
  // Components run from 0 to 1, as cairo takes them: 0x23 / 255.0 is 35 / 255, about 0.137.
  double r, g, b, a = 1.0;
};
constexpr Colour kPanel{0x23 / 255.0, 0x32 / 255.0, 0x4A / 255.0};
constexpr Colour kBand{0x2E / 255.0, 0x4A / 255.0, 0x78 / 255.0};
constexpr Colour kBandHover{0x3F / 255.0, 0x64 / 255.0, 0xA0 / 255.0};
constexpr Colour kBandPressed{0x1E / 255.0, 0x30 / 255.0, 0x50 / 255.0};
constexpr Colour kLine{0x8F / 255.0, 0xA8 / 255.0, 0xD0 / 255.0};
constexpr Colour kInk{0xE8 / 255.0, 0xEE / 255.0, 0xF8 / 255.0};
constexpr Colour kWeb{0x10 / 255.0, 0x18 / 255.0, 0x20 / 255.0};
constexpr Colour kFill{0x3F / 255.0, 0xA0 / 255.0, 0xE0 / 255.0};

void Set(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void Rect(cairo_t* cr, double x, double y, double w, double h, const Colour& c) {
  Set(cr, c);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// Only lays the path; the caller fills or strokes it. cairo_arc joins each corner to the one
// before with a straight line, which makes the sides, and the new sub-path keeps the first corner
// from being joined to an earlier point. r may be at most half the shorter side.
void RoundedPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// The round caps reach half the width past both ends: a line of width 2 from x 7 to 17 covers 6 to
// 18.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, double width, const Colour& c) {
  Set(cr, c);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

// Button states differ by their ground.
const Colour& Ground(int state) { return state == 0 ? kBand : state == 1 ? kBandHover : kBandPressed; }

void GameListBackground(cairo_t* cr) {
  Rect(cr, 0, 0, 591, 601, kPanel);
  Rect(cr, 0, 0, 591, 50, kBand);
  Rect(cr, 0, 49, 591, 1, kLine);
  // The emblem at the left of the band.
  Set(cr, kLine);
  // A diamond around (25, 25), halfway down the band of 50 pixels.
  cairo_move_to(cr, 25, 12);
  cairo_line_to(cr, 38, 25);
  cairo_line_to(cr, 25, 38);
  cairo_line_to(cr, 12, 25);
  cairo_close_path(cr);
  cairo_fill(cr);
  // The frame around the web area (14, 51)-(576, 586).
  Rect(cr, 13, 50, 564, 537, kLine);
  // Covers all but a rim of one pixel of the rectangle just painted, and that rim is the frame: 13
  // to 577 across against 14 to 576.
  Rect(cr, 14, 51, 562, 535, kWeb);
}

void CloseButton(cairo_t* cr, int state) {
  Rect(cr, 0, 0, 24, 23, Ground(state));
  Line(cr, 7, 6.5, 17, 16.5, 2, kInk);
  Line(cr, 17, 6.5, 7, 16.5, 2, kInk);
}

void MinimiseButton(cairo_t* cr, int state) {
  Rect(cr, 0, 0, 24, 23, Ground(state));
  Line(cr, 7, 15, 17, 15, 2, kInk);
}

void ThirdButton(cairo_t* cr, int state) {
  Rect(cr, 0, 0, 60, 23, Ground(state));
  Set(cr, kInk);
  cairo_set_line_width(cr, 1);
  // A stroke of width 1 is centred on its path, so coordinates ending in .5 make it fill whole
  // pixels: 4.5 covers 4 to 5.
  RoundedPath(cr, 4.5, 4.5, 51, 14, 4);
  cairo_stroke(cr);
  // Dots at x 22, 30 and 38, centred in the width of 60.
  for (int i = 0; i < 3; ++i) {
    cairo_arc(cr, 22 + 8 * i, 11.5, 1.8, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void DownloadBackground(cairo_t* cr) {
  Set(cr, {kPanel.r, kPanel.g, kPanel.b, 0xF0 / 255.0});
  RoundedPath(cr, 0.5, 0.5, 538, 124, 10);
  // Keeps the path, so the outline below follows the same shape. The corners outside it stay
  // transparent.
  cairo_fill_preserve(cr);
  Set(cr, kLine);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void ProgressTrack(cairo_t* cr) {
  Set(cr, {kWeb.r, kWeb.g, kWeb.b, 0xC0 / 255.0});
  RoundedPath(cr, 0.5, 0.5, 453, 13, 6);
  cairo_fill_preserve(cr);
  Set(cr, kLine);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void ProgressFill(cairo_t* cr) {
  Set(cr, kFill);
  // Inset by one pixel, so that laid over ProgressTrack, which has the same size, it leaves the
  // track's outline visible.
  RoundedPath(cr, 1, 1, 452, 12, 5.5);
  cairo_fill(cr);
  // Light stripes every 12 pixels.
  Set(cr, {1, 1, 1, 0.25});
  // The loop only collects rectangles, at x 6, 18, 30 and so on; the single fill after it paints
  // them all.
  for (int x = 6; x < 454; x += 12)
    cairo_rectangle(cr, x, 3, 4, 8);
  cairo_fill(cr);
}

void RoundCloseButton(cairo_t* cr, int state) {
  Set(cr, Ground(state));
  // Radius 12 plus half the outline gives 12.5, which leaves one pixel free above and below in the
  // height of 27.
  cairo_arc(cr, 14, 13.5, 12, 0, 2 * M_PI);
  cairo_fill_preserve(cr);
  Set(cr, kLine);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  Line(cr, 9.5, 9, 18.5, 18, 2, kInk);
  Line(cr, 18.5, 9, 9.5, 18, 2, kInk);
}

void Icon(cairo_t* cr) {
  Set(cr, kBand);
  RoundedPath(cr, 1, 1, 30, 30, 6);
  cairo_fill(cr);
  // The bar and the stem are both centred on x 16 and together form a T.
  Rect(cr, 8, 7, 16, 4, kInk);
  Rect(cr, 14, 7, 4, 18, kInk);
}

struct Drawn {
  LauncherSkinPicture picture;
  std::function<void(cairo_t*)> draw;
};

// Built on the first call and kept until the program ends, so references to it stay valid.
const std::vector<Drawn>& Drawings() {
  static const std::vector<Drawn> all = [] {
    std::vector<Drawn> v;
    v.push_back({{128, 32, 32, true}, Icon});
    v.push_back({{400, 591, 601, false}, GameListBackground});
    // The state is added to the first number, giving 401 normal, 402 hover and 403 pressed; the
    // other buttons follow the same order. s is captured by value because the function runs long
    // after the loop.
    for (int s = 0; s < 3; ++s)
      v.push_back({{401 + s, 24, 23, false}, [s](cairo_t* cr) { CloseButton(cr, s); }});
    for (int s = 0; s < 3; ++s)
      v.push_back({{404 + s, 24, 23, false}, [s](cairo_t* cr) { MinimiseButton(cr, s); }});
    for (int s = 0; s < 3; ++s)
      v.push_back({{407 + s, 60, 23, false}, [s](cairo_t* cr) { ThirdButton(cr, s); }});
    v.push_back({{410, 539, 125, true}, DownloadBackground});
    v.push_back({{411, 454, 14, true}, ProgressTrack});
    v.push_back({{412, 454, 14, true}, ProgressFill});
    for (int s = 0; s < 3; ++s)
      v.push_back({{413 + s, 28, 27, true}, [s](cairo_t* cr) { RoundCloseButton(cr, s); }});
    return v;
  }();
  return all;
}

} // namespace

const std::vector<LauncherSkinPicture>& LauncherSkinPictures() {
  static const std::vector<LauncherSkinPicture> pictures = [] {
    std::vector<LauncherSkinPicture> v;
    for (const Drawn& d : Drawings())
      v.push_back(d.picture);
    return v;
  }();
  return pictures;
}

// Stops at the first picture that fails and leaves those already written in place. The result of
// making the folder is not looked at here: a folder that is missing shows up as a failed write.
// error may be null.
bool WriteLauncherSkin(const std::string& folder, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (const Drawn& d : Drawings()) {
    const LauncherSkinPicture& p = d.picture;
    // A new surface starts transparent, or black without alpha, so the functions for opaque
    // pictures first paint the whole area.
    cairo_surface_t* surface =
        cairo_image_surface_create(p.alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, p.width, p.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    d.draw(cr);
    cairo_destroy(cr);
    const std::string path = folder + "/" + std::to_string(p.id) + ".png";
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
      if (error)
        *error = "cannot write " + path + ": " + cairo_status_to_string(status);
      return false;
    }
  }
  return true;
}

} // namespace GameTools
