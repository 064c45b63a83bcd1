#pragma once
// Basic values of the render layer. The numbers are those of the Direct3D 9
// interface the engine was written against (formats, pools, usages, lock and
// clear flags, result codes), so engine code passes them through unchanged.
#include <array>
#include <cstddef>
#include <cstdint>

namespace Gfx {

// Result codes: 0 is success; failures have the top bit set.
using HResult = int32_t;
constexpr HResult kOk = 0;
constexpr HResult kErrInvalidCall = int32_t(0x8876086C);
constexpr HResult kErrDriverInternal = int32_t(0x88760827);
constexpr HResult kErrDeviceLost = int32_t(0x88760868);
constexpr HResult kErrDeviceNotReset = int32_t(0x88760869);
constexpr HResult kErrOutOfVideoMemory = int32_t(0x8876017C);
constexpr bool Failed(HResult r) noexcept { return r < 0; }

// Pixel formats. Memory layouts are little-endian words: A8R8G8B8 is a u32
// 0xAARRGGBB (bytes B, G, R, A), A4R4G4B4 a u16 0xARGB, R5G6B5 a u16 with red
// in the top five bits; DXT5 is 4x4 blocks of 16 bytes.
enum class Format : uint32_t {
  Unknown = 0,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  A4R4G4B4 = 26,
  A8 = 28,
  D16 = 80,
  DXT5 = 0x35545844, // 'DXT5'
};

// Bytes per pixel of an uncompressed format (0 for compressed or unknown).
uint32_t BytesPerPixel(Format format) noexcept;
bool IsCompressed(Format format) noexcept;
bool IsSupportedTextureFormat(Format format) noexcept;

enum class Pool : uint32_t { Default = 0, Managed = 1, SystemMem = 2, Scratch = 3 };

// Usage bits.
constexpr uint32_t kUsageRenderTarget = 0x1;
constexpr uint32_t kUsageDepthStencil = 0x2;
constexpr uint32_t kUsageDynamic = 0x200;

// Lock flags.
constexpr uint32_t kLockReadOnly = 0x10;
constexpr uint32_t kLockDiscard = 0x2000;
constexpr uint32_t kLockNoOverwrite = 0x1000;

// Clear flags.
constexpr uint32_t kClearTarget = 0x1;
constexpr uint32_t kClearZBuffer = 0x2;
constexpr uint32_t kClearStencil = 0x4;

// Presentation interval: one vertical retrace, or at once.
constexpr uint32_t kPresentIntervalDefault = 0;
constexpr uint32_t kPresentIntervalOne = 1;
constexpr uint32_t kPresentIntervalImmediate = 0x80000000u;

// Pixel rectangle: left, top inclusive; right, bottom exclusive.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t Width() const noexcept { return right - left; }
  int32_t Height() const noexcept { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

struct Viewport {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  float minZ = 0.0f;
  float maxZ = 1.0f;
  bool operator==(const Viewport&) const = default;
};

struct Vec2 {
  float x = 0.0f, y = 0.0f;
};

struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// 4x4 matrix, row-major, row vectors: a point p transforms as p * M, so the
// translation lives in m[12], m[13], m[14].
struct Matrix4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static Matrix4 Identity() noexcept { return {}; }
  static Matrix4 Scaling(float sx, float sy, float sz) noexcept;
  static Matrix4 Translation(float tx, float ty, float tz) noexcept;
  static Matrix4 RotationZ(float radians) noexcept;
  float& operator()(int row, int col) noexcept { return m[size_t(row * 4 + col)]; }
  float operator()(int row, int col) const noexcept { return m[size_t(row * 4 + col)]; }
  bool IsIdentity() const noexcept;
  bool operator==(const Matrix4&) const = default;
};

// a * b: first a, then b.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b) noexcept;
// (x, y, z, 1) * m, divided by w.
Vec3 TransformCoord(const Vec3& p, const Matrix4& m) noexcept;
// False when the matrix cannot be inverted.
bool Invert(const Matrix4& m, Matrix4& out) noexcept;

// Presentation parameters of the device: the back buffer and how frames are
// shown. The back buffer is always drawn at its own size; Present scales it
// to the window's drawable when the two differ.
struct PresentParams {
  uint32_t backBufferWidth = 1024;
  uint32_t backBufferHeight = 768;
  Format backBufferFormat = Format::A8R8G8B8; // R5G6B5 keeps 16-bit colour
  uint32_t backBufferCount = 1;
  bool windowed = true;
  bool enableAutoDepthStencil = true; // a D16 depth buffer
  uint32_t presentationInterval = kPresentIntervalOne;
  bool operator==(const PresentParams&) const = default;
};

// Primitive types of user-pointer drawing.
enum class PrimitiveType : uint32_t {
  PointList = 1,
  LineList = 2,
  LineStrip = 3,
  TriangleList = 4,
  TriangleStrip = 5,
  TriangleFan = 6,
};

// A vertex in pixels of the render target (pre-transformed), with a D3D
// colour word and one texture coordinate.
struct ColourVertex {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  uint32_t colour = 0xFFFFFFFFu;
  float u = 0.0f, v = 0.0f;
};

// ARGB colour helpers.
constexpr uint32_t ColourArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) noexcept {
  return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

} // namespace Gfx
