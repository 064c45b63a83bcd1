/*
 * Answers size and support questions about pixel formats and does the 4x4 matrix arithmetic.
 * Points are row vectors multiplied from the left, with translation in the fourth row, so
 * Multiply(a, b) applies a first and then b. The factory functions change only some elements and
 * rely on a default Matrix4 being the identity.
 */
#include "Platform/Render/RenderTypes.h"

#include <cmath>

namespace Gfx {

// Gives 0 for formats without a whole byte size per pixel, such as DXT5, so check before dividing
// by it.
uint32_t BytesPerPixel(Format format) noexcept {
  switch (format) {
  case Format::A8R8G8B8:
  case Format::X8R8G8B8: return 4;
  case Format::R5G6B5:
  case Format::A4R4G4B4:
  case Format::D16: return 2;
  case Format::A8: return 1;
  default: return 0;
  }
}

bool IsCompressed(Format format) noexcept { return format == Format::DXT5; }

// D16 has a pixel size above but isn't accepted for textures.
bool IsSupportedTextureFormat(Format format) noexcept {
  switch (format) {
  case Format::A8R8G8B8:
  case Format::X8R8G8B8:
  case Format::R5G6B5:
  case Format::A4R4G4B4:
  case Format::A8:
  case Format::DXT5: return true;
  default: return false;
  }
}

Matrix4 Matrix4::Scaling(float sx, float sy, float sz) noexcept {
  Matrix4 r;
  r.m[0] = sx;
  r.m[5] = sy;
  r.m[10] = sz;
  return r;
}

Matrix4 Matrix4::Translation(float tx, float ty, float tz) noexcept {
  Matrix4 r;
  r.m[12] = tx;
  r.m[13] = ty;
  r.m[14] = tz;
  return r;
}

// With row vectors (1, 0) turns into (cos, sin), so a quarter turn gives about (0, 1).
Matrix4 Matrix4::RotationZ(float radians) noexcept {
  Matrix4 r;
  const float c = std::cos(radians), s = std::sin(radians);
  r.m[0] = c;
  r.m[1] = s;
  r.m[4] = -s;
  r.m[5] = c;
  return r;
}

bool Matrix4::IsIdentity() const noexcept { return *this == Matrix4{}; }

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) noexcept {
  Matrix4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k)
        sum += a(i, k) * b(k, j);
      r(i, j) = sum;
    }
  return r;
}

Vec3 TransformCoord(const Vec3& p, const Matrix4& m) noexcept {
  const float x = p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + m(3, 0);
  const float y = p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + m(3, 1);
  const float z = p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2) + m(3, 2);
  const float w = p.x * m(0, 3) + p.y * m(1, 3) + p.z * m(2, 3) + m(3, 3);
  // At 1 the division would change nothing, and at 0 it would be undefined, so the point is
  // returned undivided. With w = 2, (4, 6, 2) becomes (2, 3, 1).
  if (w == 0.0f || w == 1.0f)
    return {x, y, z};
  return {x / w, y / w, z / w};
}

bool Invert(const Matrix4& in, Matrix4& out) noexcept {
  // Gauss-Jordan elimination with partial pivoting, in double.
  double a[4][8];
  // Left half the input, right half the identity; the row steps that turn the left into the
  // identity turn the right into the inverse.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = in(i, j);
      a[i][j + 4] = i == j ? 1.0 : 0.0;
    }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
        pivot = r;
    // The limit is absolute: a scale of 1e-13 on one axis counts as singular. out is still
    // untouched at this point.
    if (std::fabs(a[pivot][c]) < 1e-12)
      return false;
    if (pivot != c)
      for (int j = 0; j < 8; ++j)
        std::swap(a[c][j], a[pivot][j]);
    const double d = a[c][c];
    for (int j = 0; j < 8; ++j)
      a[c][j] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c || a[r][c] == 0.0)
        continue;
      // Copied first, because the loop changes a[r][c] itself when j reaches c.
      const double f = a[r][c];
      for (int j = 0; j < 8; ++j)
        a[r][j] -= f * a[c][j];
    }
  }
  // Written only after success, so in and out may be the same matrix.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      out(i, j) = float(a[i][j + 4]);
  return true;
}

} // namespace Gfx
