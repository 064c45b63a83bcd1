#pragma once
// Animated cursor files (RIFF "ACON") as the game's Cursor folder holds
// them: an "anih" header with the icon flag and the sequence flag, a "rate"
// and a "seq " chunk (the frames in order, each for the same number of
// 1/60 s) and a "LIST fram" of CUR files, each one 32-bit image of the
// size with its AND mask and the hot spot. Frame i is filled with its own
// colour (FrameColour) and a diagonal of white, so the frames differ.
//   ani OUT [--frames N] [--size S] [--hotspot X,Y] [--rate J]
// (defaults: 1 frame, 32 pixels, hot spot 0,0, rate 10).
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace GameTools {

struct AniCursorOptions {
  uint32_t frames = 1;
  uint32_t size = 32;
  uint32_t hotX = 0;
  uint32_t hotY = 0;
  uint32_t rate = 10; // 1/60 s per frame
};

// The colour (0xAARRGGBB, opaque) of frame i's pixels off the diagonal.
uint32_t AniFrameColour(uint32_t frame);

// One CUR file of one image (size x size, 32 bits, AND mask all clear).
std::vector<uint8_t> EncodeCurFile(uint32_t size, uint32_t hotX, uint32_t hotY, uint32_t colour);
// One CUR file of a drawn picture: size x size words 0xAARRGGBB, top row
// first (missing pixels are clear).
std::vector<uint8_t> EncodeCurPicture(uint32_t size, uint32_t hotX, uint32_t hotY, const std::vector<uint32_t>& argb);
// The whole animated cursor file.
std::vector<uint8_t> EncodeAniCursor(const AniCursorOptions& options);
// An animated cursor file of the given CUR files (each shown `rate` 1/60 s,
// in order), each image size x size.
std::vector<uint8_t> EncodeAniCursorFrames(uint32_t size, uint32_t rate,
                                           const std::vector<std::vector<uint8_t>>& curFiles);

// gametool ani ...: the exit status, or -1 when args[0] is not this command.
int RunAniCursorCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace GameTools
