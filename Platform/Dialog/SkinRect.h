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
  constexpr bool operator==(const SkinRect&) const = default;
};

} // namespace Dialog
