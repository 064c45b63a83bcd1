/*
 * Turns command lines into record streams, stored blocks and pack records. RunCodecCommand picks
 * the handler that args[0] names; handlers parse through the shared helpers and throw UsageError
 * on bad input, which RunNamedCommand turns into a message and an exit status. The pack-record
 * handler works in stages: it gathers options into one PackRecordFields, loads or assembles the
 * image data, encodes that data if asked, and encodes the record at the end.
 */
#include "tools/CodecCommands.h"

#include <optional>

#include "Core/Pack/PackBlk.h"
#include "Core/Pack/PackRecord.h"
#include "tools/BlockWriter.h"
#include "tools/CommandLine.h"
#include "tools/PackRecordWriter.h"
#include "tools/RecordStreamWriter.h"

namespace GameTools {

namespace {

// The range check makes the cast sound for the switch in EncodeBlock: 3 is refused here as a usage
// error.
BlockCompression Compression(const std::string& text) {
  return static_cast<BlockCompression>(NumberOrHex(text, 0, 2, "compression"));
}

int RecordStream(const std::vector<std::string>& args) {
  if (args.size() < 2)
    throw UsageError("usage: record-stream <out> <id>:<extra>:<file>...  (file \"-\": no data)");
  RecordStreamWriter writer;
  for (size_t i = 2; i < args.size(); ++i) {
    // Two splits at the first colon leave later colons in the file name: 5:0:a:b gives id 5, extra
    // 0 and file a:b.
    const auto [id, rest] = Pair(args[i], ':', "record");
    const auto [extra, file] = Pair(rest, ':', "record");
    const auto data = file == "-" ? std::vector<uint8_t>() : ReadAllBytes(file);
    writer.Add(static_cast<uint32_t>(NumberOrHex(id, 0, UINT32_MAX, "id")),
               static_cast<uint32_t>(NumberOrHex(extra, 0, UINT32_MAX, "extra")), data);
  }
  // Written once, after the last record was added, so a bad argument or unreadable file leaves the
  // output untouched.
  WriteAllBytes(args[1], writer.Bytes());
  return 0;
}

int Block(const std::vector<std::string>& args) {
  if (args.size() != 4)
    throw UsageError("usage: block <compression> <in> <out>  (compression 0 stored, 1 deflate, 2 LZMA)");
  // The input is read and encoded in full before writing starts, so a failure up to there leaves
  // the output file as it was.
  WriteAllBytes(args[3], EncodeBlock(Compression(args[1]), ReadAllBytes(args[2])));
  return 0;
}

int Unblock(const std::vector<std::string>& args) {
  if (args.size() != 5)
    throw UsageError("usage: unblock <compression> <raw-size> <in> <out>  (compression 0 stored, 1 deflate, 2 LZMA)");
  const auto compression = Compression(args[1]);
  // The upper limit of 1 GiB bounds the buffer that is allocated from this number below.
  const auto rawSize = static_cast<uint32_t>(NumberOrHex(args[2], 0, 1u << 30, "raw size"));
  const auto stored = ReadAllBytes(args[3]);
  // Stored data leaves here, so the choice below is just between the two decoders.
  if (compression == BlockCompression::Stored) {
    WriteAllBytes(args[4], stored);
    return 0;
  }
  std::vector<uint8_t> raw(rawSize);
  // Starts as the buffer's capacity and is compared with the expected size afterwards, so a stream
  // that decodes cleanly to fewer bytes is refused too.
  uint32_t length = rawSize;
  const bool ok = compression == BlockCompression::Deflate
                      ? InflateBlock(stored.data(), uint32_t(stored.size()), raw.data(), &length)
                      : LzmaUncompressBlock(stored.data(), uint32_t(stored.size()), raw.data(), &length);
  if (!ok || length != rawSize)
    throw UsageError("stored data does not decode to " + args[2] + " bytes");
  WriteAllBytes(args[4], raw);
  return 0;
}

int PackRecordCommand(const std::vector<std::string>& args) {
  if (args.size() < 2)
    throw UsageError(
        "usage: pack-record <out> [--version 0-2] [--id ID] [--format N|dxt5] [--size WxH] [--stored WxH]\n"
        "         [--offset X,Y] [--data-offset N] [--tile-exponent N] [--compression N]\n"
        "         [--packed-size N] [--raw-size N] [--embedded OFFSET:SIZE] [--cells ROW:COL,...]\n"
        "         [--part COL:ROW:FILE]... [--data FILE] [--data-out FILE]\n"
        "  writes the record's fields as given (numbers also in 0x hex); --data-out writes the\n"
        "  image data of --data or the --part pictures in the record's compression (0-2)");
  PackRecordFields f;
  std::optional<std::string> dataFile, dataOut;
  // Filled in step with partFiles: entry i of both belongs to the same --part, in command-line
  // order.
  std::vector<PackRecordFields::Part> partPositions;
  std::vector<std::vector<uint8_t>> partFiles;
  bool compressionGiven = false;

  // Each turn uses two arguments, since the value is fetched with ++i. Repeating an option
  // replaces its earlier value, except for --cells and --part, which add to their lists.
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (i + 1 >= args.size())
      throw UsageError("missing value for " + option);
    const std::string& value = args[++i];
    if (option == "--version") {
      f.version = static_cast<uint16_t>(NumberOrHex(value, 0, 2, "version"));
    } else if (option == "--id") {
      f.id = static_cast<uint32_t>(NumberOrHex(value, 0, UINT32_MAX, "id"));
    } else if (option == "--format") {
      // The word dxt5 stands for the format constant; other text has to be a number.
      f.format = value == "dxt5" ? PackRecord::kFormatDxt5
                                 : static_cast<uint32_t>(NumberOrHex(value, 0, UINT32_MAX, "format"));
    } else if (option == "--size" || option == "--stored") {
      const auto [w, h] = Pair(value, 'x', "size");
      const auto width = static_cast<uint16_t>(NumberOrHex(w, 0, UINT16_MAX, "width"));
      const auto height = static_cast<uint16_t>(NumberOrHex(h, 0, UINT16_MAX, "height"));
      if (option == "--size") {
        f.width = width;
        f.height = height;
      } else {
        f.storedWidth = width;
        f.storedHeight = height;
      }
    } else if (option == "--offset") {
      const auto [x, y] = Pair(value, ',', "offset");
      // Offsets are signed 16-bit values, so -5,12 is accepted.
      f.offsetX = static_cast<int16_t>(NumberOrHex(x, INT16_MIN, INT16_MAX, "offset x"));
      f.offsetY = static_cast<int16_t>(NumberOrHex(y, INT16_MIN, INT16_MAX, "offset y"));
    } else if (option == "--data-offset") {
      f.dataOffset = static_cast<uint32_t>(NumberOrHex(value, 0, UINT32_MAX, "data offset"));
    } else if (option == "--tile-exponent") {
      f.tileExponent = static_cast<uint8_t>(NumberOrHex(value, 0, 255, "tile exponent"));
    } else if (option == "--compression") {
      f.compression = static_cast<uint8_t>(NumberOrHex(value, 0, 255, "compression"));
      compressionGiven = true;
    } else if (option == "--packed-size") {
      f.packedSize = static_cast<uint32_t>(NumberOrHex(value, 0, UINT32_MAX, "packed size"));
    } else if (option == "--raw-size") {
      f.rawSize = static_cast<uint32_t>(NumberOrHex(value, 0, UINT32_MAX, "raw size"));
    } else if (option == "--embedded") {
      const auto [offset, size] = Pair(value, ':', "embedded");
      // -1 is the one negative value let through here.
      f.embeddedOffset = static_cast<int32_t>(NumberOrHex(offset, -1, INT32_MAX, "embedded offset"));
      f.embeddedSize = static_cast<uint32_t>(NumberOrHex(size, 0, UINT32_MAX, "embedded size"));
    } else if (option == "--cells") {
      for (const auto& cell : Split(value, ',')) {
        // A cell is written row first, whereas --part takes the column first.
        const auto [row, column] = Pair(cell, ':', "cell");
        f.cells.push_back(CellOf(static_cast<uint8_t>(NumberOrHex(row, 0, 255, "cell row")),
                                 static_cast<uint8_t>(NumberOrHex(column, 0, 255, "cell column"))));
      }
    } else if (option == "--part") {
      const auto [column, rest] = Pair(value, ':', "part");
      const auto [row, file] = Pair(rest, ':', "part");
      partPositions.push_back({static_cast<uint8_t>(NumberOrHex(column, 0, 255, "part column")),
                               static_cast<uint8_t>(NumberOrHex(row, 0, 255, "part row")), 0});
      // Read while parsing, so an unreadable picture stops the command before it writes anything.
      partFiles.push_back(ReadAllBytes(file));
    } else if (option == "--data") {
      // Just the path is kept; the file is read after the loop, once a clash with --part is ruled
      // out.
      dataFile = value;
    } else if (option == "--data-out") {
      dataOut = value;
    } else {
      throw UsageError("unknown option " + option);
    }
  }

  // Stays unset without --data or --part. An empty data file still sets it, so --data-out accepts
  // zero bytes of data.
  std::optional<std::vector<uint8_t>> raw;
  if (!partFiles.empty()) {
    if (dataFile)
      throw UsageError("--data and --part exclude each other");
    raw = SetDxt5Parts(f, partPositions, partFiles);
  } else if (dataFile) {
    raw = ReadAllBytes(*dataFile);
  }
  if (dataOut) {
    if (!raw)
      throw UsageError("--data-out needs --data or --part");
    // The option itself takes any byte, so that a record can carry it, but there are encoders for
    // 0 to 2 alone: --compression 7 passes without --data-out and is refused with it.
    if (compressionGiven && f.compression > 2)
      throw UsageError("--data-out writes compressions 0, 1 and 2 only");
    WriteAllBytes(*dataOut, EncodeImageData(f, static_cast<BlockCompression>(f.compression), *raw));
  }
  // Comes after the image data because --data-out sets the packed and raw sizes in f, and the
  // record has to carry them.
  WriteAllBytes(args[1], EncodePackRecord(f));
  return 0;
}

} // namespace

int RunCodecCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunNamedCommand(
      args, err,
      {{"record-stream", RecordStream}, {"block", Block}, {"unblock", Unblock}, {"pack-record", PackRecordCommand}});
}

} // namespace GameTools
