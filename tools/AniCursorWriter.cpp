/*
 * Builds animated cursor files in memory and writes them from the command line. AniCommand turns
 * the arguments into AniCursorOptions, EncodeAniCursor draws one CUR file per frame, and
 * EncodeAniCursorFrames wraps those in nested RIFF chunks. A chunk's size stands before its data,
 * so inner contents are finished first and the file is put together from the inside out.
 */
#include "tools/AniCursorWriter.h"

#include "Core/Base/LittleEndian.h"
#include "tools/CommandLine.h"

namespace GameTools {

namespace {

// Copies exactly four characters and no terminator, so a shorter tag must bring its own padding,
// as "seq " does.
void AppendTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// A chunk: tag, size, data, a pad byte after an odd size.
void AppendChunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& data) {
  AppendTag(out, tag);
  // The size leaves out the tag, the size field and the pad: 5 bytes of data store 5 but take up 8
  // + 5 + 1 = 14 bytes.
  AppendU32(out, uint32_t(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() % 2 != 0)
    out.push_back(0);
}

int AniCommand(const std::vector<std::string>& args) {
  // The command and OUT are followed by name and value pairs, so an option without its value makes
  // the count odd.
  if (args.size() < 2 || args.size() % 2 != 0)
    throw UsageError("usage: ani OUT [--frames N] [--size S] [--hotspot X,Y] [--rate J]");
  AniCursorOptions options;
  for (size_t i = 2; i + 1 < args.size(); i += 2) {
    const std::string& name = args[i];
    const std::string& value = args[i + 1];
    if (name == "--frames")
      options.frames = uint32_t(Number(value, 1, 256, "frames"));
    else if (name == "--size")
      options.size = uint32_t(Number(value, 1, 256, "size"));
    else if (name == "--rate")
      options.rate = uint32_t(Number(value, 0, 100000, "rate"));
    else if (name == "--hotspot") {
      const auto [x, y] = Pair(value, ',', "hotspot");
      options.hotX = uint32_t(Number(x, 0, 255, "hotspot x"));
      options.hotY = uint32_t(Number(y, 0, 255, "hotspot y"));
    } else
      throw UsageError("ani: unknown option " + name);
  }
  // Tested after the loop because --size may come after --hotspot. At the default size of 32, a
  // hot spot of 32,0 is refused.
  if (options.hotX >= options.size || options.hotY >= options.size)
    throw UsageError("ani: the hot spot lies outside the image");
  WriteAllBytes(args[1], EncodeAniCursor(options));
  return 0;
}

} // namespace

// Each channel steps by its own amount and wraps at 256: frame 0 gives 0xFF309010, frame 1
// 0xFF80C080 and frame 3 0xFF202060.
uint32_t AniFrameColour(uint32_t frame) {
  return 0xFF000000u | ((0x30u + frame * 0x50u) & 0xFFu) << 16 | ((0x90u + frame * 0x30u) & 0xFFu) << 8 |
         ((0x10u + frame * 0x70u) & 0xFFu);
}

std::vector<uint8_t> EncodeCurFile(uint32_t size, uint32_t hotX, uint32_t hotY, uint32_t colour) {
  // The diagonal from the top-left corner is white.
  std::vector<uint32_t> argb(size_t(size) * size, colour);
  for (uint32_t i = 0; i < size; ++i)
    argb[size_t(i) * size + i] = 0xFFFFFFFFu;
  return EncodeCurPicture(size, hotX, hotY, argb);
}

std::vector<uint8_t> EncodeCurPicture(uint32_t size, uint32_t hotX, uint32_t hotY, const std::vector<uint32_t>& argb) {
  // One bit per pixel, rounded up to whole 32-bit words: 32 pixels need 4 bytes a row, 33 need 8.
  const uint32_t maskStride = (size + 31) / 32 * 4;
  const uint32_t imageBytes = 40 + size * size * 4 + maskStride * size;
  std::vector<uint8_t> out;
  // Directory: reserved, type 2 (cursor), one image.
  AppendU16(out, 0);
  AppendU16(out, 2);
  AppendU16(out, 1);
  // These directory fields are single bytes, in which 0 stands for 256.
  out.push_back(uint8_t(size == 256 ? 0 : size));
  out.push_back(uint8_t(size == 256 ? 0 : size));
  out.push_back(0);
  out.push_back(0);
  AppendU16(out, uint16_t(hotX));
  AppendU16(out, uint16_t(hotY));
  AppendU32(out, imageBytes);
  // The image starts right after the 6-byte directory header and its single 16-byte entry.
  AppendU32(out, 6 + 16);
  // The bitmap header: twice the height for the colour and mask rows.
  AppendU32(out, 40);
  AppendU32(out, size);
  AppendU32(out, size * 2);
  AppendU16(out, 1);
  AppendU16(out, 32);
  // Of the six remaining header fields just the image size is set, and it counts the colour rows
  // without the mask.
  for (int i = 0; i < 6; ++i)
    AppendU32(out, i == 1 ? size * size * 4 : 0);
  // Rows bottom-up, BGRA (a missing pixel is clear).
  for (uint32_t row = size; row-- > 0;)
    for (uint32_t x = 0; x < size; ++x) {
      const size_t at = size_t(row) * size + x;
      AppendU32(out, at < argb.size() ? argb[at] : 0u);
    }
  out.insert(out.end(), size_t(maskStride) * size, 0);
  return out;
}

std::vector<uint8_t> EncodeAniCursor(const AniCursorOptions& options) {
  std::vector<std::vector<uint8_t>> frames;
  for (uint32_t i = 0; i < options.frames; ++i)
    frames.push_back(EncodeCurFile(options.size, options.hotX, options.hotY, AniFrameColour(i)));
  return EncodeAniCursorFrames(options.size, options.rate, frames);
}

std::vector<uint8_t> EncodeAniCursorFrames(uint32_t size, uint32_t rate,
                                           const std::vector<std::vector<uint8_t>>& curFiles) {
  const uint32_t count = uint32_t(curFiles.size());
  std::vector<uint8_t> header;
  // The first word is the header's own size, nine words of 4 bytes; the last combines the icon
  // flag 1 and the sequence flag 2.
  for (uint32_t v : {36u, count, count, size, size, 32u, 1u, rate, 3u})
    AppendU32(header, v);
  std::vector<uint8_t> rates, sequence;
  for (uint32_t i = 0; i < count; ++i) {
    AppendU32(rates, rate);
    AppendU32(sequence, i);
  }
  std::vector<uint8_t> frames;
  // The list type is part of the LIST data, so it goes in ahead of the frames and is counted in
  // the chunk's size.
  AppendTag(frames, "fram");
  for (const std::vector<uint8_t>& cur : curFiles)
    AppendChunk(frames, "icon", cur);
  std::vector<uint8_t> form;
  AppendTag(form, "ACON");
  AppendChunk(form, "anih", header);
  AppendChunk(form, "rate", rates);
  AppendChunk(form, "seq ", sequence);
  AppendChunk(form, "LIST", frames);
  std::vector<uint8_t> out;
  AppendChunk(out, "RIFF", form);
  return out;
}

int RunAniCursorCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunNamedCommand(args, err, {{"ani", AniCommand}});
}

} // namespace GameTools
