#pragma once
// A rectangle in pixels, left and top inside, right and bottom outside, as
// the launcher's skins give their places.
namespace Dialog {

struct SkinRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr int Width() const noexcept { return right - left; }
  constexpr int Height() const noexcept { return bottom - top; }
  constexpr bool Contains(int x, int y) const noexcept { return x >= left && x < right && y >= top && y < bottom; }
  // The part of this rectangle inside `area`; a rectangle with nothing
  // inside (or none at all) gives an empty one on the area's edge.
  constexpr SkinRect ClampedTo(const SkinRect& area) const noexcept {
    auto clamp = [](int v, int low, int high) { return v < low ? low : v > high ? high : v; };
    const int l = clamp(left, area.left, area.right), t = clamp(top, area.top, area.bottom);
    return {l, t, clamp(right, l, area.right), clamp(bottom, t, area.bottom)};
  }
  constexpr bool operator==(const SkinRect&) const = default;
};

} // namespace Dialog
