#pragma once
// The reader of animated cursor files: a RIFF "ACON" form with an "anih"
// header (frame and step counts, default rate in 1/60 s, flags), optional
// "rate" (1/60 s per step) and "seq " (frame per step) chunks and a
// "LIST fram" of "icon" chunks, each a whole ICO or CUR file. Of each icon
// file the first image is read: a device-independent bitmap of 1, 4, 8, 24
// or 32 bits with its AND mask (optional at 32 bits, whose alpha is used
// when any pixel has some), or a PNG. A CUR image keeps its hot spot, an ICO
// image takes its centre.
//
// The files come from the game folder and are outside input: every count,
// size and offset is checked against the bytes it points into before use,
// and the limits below bound what a file can make the reader allocate. A
// file that breaks any rule is refused whole, with the reason in `error`;
// nothing of it is used. Any thread (no state).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Wnd {

struct CursorFrame {
  int32_t width = 0;
  int32_t height = 0;
  int32_t hotX = 0; // inside the image
  int32_t hotY = 0;
  std::vector<uint32_t> argb; // width * height, rows top-down, 0xAARRGGBB
};

struct CursorStep {
  uint32_t frame = 0;   // index into the frames
  uint32_t jiffies = 1; // 1/60 s, at least 1
};

struct AnimatedCursorData {
  std::vector<CursorFrame> frames; // at least one
  std::vector<CursorStep> steps;   // at least one; the animation loops over them
};

// Limits of a file the reader takes.
constexpr uint32_t kMaxCursorFrames = 256;
constexpr uint32_t kMaxCursorSteps = 1024;
constexpr int32_t kMaxCursorSide = 256;

// The parsed file; false (with the reason) when the bytes are no valid file.
bool ReadAnimatedCursor(std::span<const uint8_t> bytes, AnimatedCursorData& out, std::string* error = nullptr);
// One ICO or CUR file's first image; false (with the reason) when invalid.
bool ReadCursorImage(std::span<const uint8_t> bytes, CursorFrame& out, std::string* error = nullptr);

} // namespace Wnd
