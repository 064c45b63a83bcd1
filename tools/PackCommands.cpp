/*
 * Turns command-line arguments into calls of the pack, container and loose image writers. Each
 * command checks its argument count, parses numbers and colon-separated fields, reads the input
 * files and writes only after all of them have been read. Bad arguments and failed writes are
 * raised as UsageError, which leaves the reporting and exit status to RunNamedCommand.
 */
#include "tools/PackCommands.h"

#include <charconv>
#include <map>

#include "Platform/Os/SystemPath.h"
#include "tools/CommandLine.h"
#include "tools/LooseImageWriter.h"
#include "tools/MpkWriter.h"
#include "tools/ResContainerWriter.h"

namespace GameTools {

namespace {

// The whole text must be a decimal number: "12x" stops before the end, "-1" and an empty text
// match nothing, and 4294967296 overflows; each raises UsageError.
uint32_t DecimalU32(const std::string& text, const char* what) {
  uint32_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty())
    throw UsageError(std::string("bad ") + what + ": " + text);
  return v;
}

// "a:b:c" -> {a, b, c}; exactly `parts` fields.
std::vector<std::string> ColonFields(const std::string& text, size_t parts) {
  std::vector<std::string> out;
  size_t start = 0;
  // Splits at the first parts - 1 colons only, so the last field keeps its own: "7:a:b:c" in three
  // parts gives "7", "a" and "b:c".
  while (out.size() + 1 < parts) {
    const size_t colon = text.find(':', start);
    if (colon == std::string::npos)
      throw UsageError("expected " + std::to_string(parts) + " fields: " + text);
    out.push_back(text.substr(start, colon - start));
    start = colon + 1;
  }
  out.push_back(text.substr(start));
  return out;
}

int Mpk(const std::vector<std::string>& args) {
  if (args.size() < 3)
    throw UsageError("usage: mpk <out> <version> <id>:<record-file>:<data-file>...");
  const uint32_t version = DecimalU32(args[2], "version");
  // Tested before the cast to 16 bits, which would turn 65536 into 0.
  if (version > 2)
    throw UsageError("version must be 0, 1 or 2");
  MpkWriter writer(static_cast<uint16_t>(version));
  std::map<std::string, uint32_t> blocks;
  for (size_t i = 3; i < args.size(); ++i) {
    const auto f = ColonFields(args[i], 3);
    // Blocks are shared by path text, not by content: "a.bin" and "./a.bin" are stored twice. The
    // 0 is a placeholder until AddData returns the handle.
    auto [it, fresh] = blocks.try_emplace(f[2], 0);
    if (fresh)
      it->second = writer.AddData(ReadAllBytes(f[2]));
    writer.AddRecord(DecimalU32(f[0], "id"), ReadAllBytes(f[1]), it->second);
  }
  if (!MpkWriter::WriteFile(Os::FromSystemPath(args[1]), writer.Build()))
    throw UsageError("cannot write " + args[1]);
  return 0;
}

int Res(const std::vector<std::string>& args) {
  if (args.size() < 3)
    throw UsageError("usage: res <folder> <pack>:<mpk-file>...");
  std::vector<ContainerPack> packs;
  for (size_t i = 2; i < args.size(); ++i) {
    const auto f = ColonFields(args[i], 2);
    packs.push_back({DecimalU32(f[0], "pack"), ReadAllBytes(f[1])});
  }
  // An empty result is taken as failure. By now every pack is in memory, so a bad later argument
  // ends the command before this write.
  if (WriteResourceFolder(Os::FromSystemPath(args[1]), packs).empty())
    throw UsageError("cannot write " + args[1]);
  return 0;
}

int Loose(const std::vector<std::string>& args) {
  if (args.size() != 4)
    throw UsageError("usage: loose <image-root> <id> <file>");
  if (WriteLooseImage(Os::FromSystemPath(args[1]), DecimalU32(args[2], "id"), ReadAllBytes(args[3])).empty())
    throw UsageError("cannot write under " + args[1]);
  return 0;
}

} // namespace

int RunPackCommand(const std::vector<std::string>& args, std::ostream& err) {
  // Every failure of these commands, a bad command line too, exits with 1.
  return RunNamedCommand(args, err, {{"mpk", Mpk}, {"res", Res}, {"loose", Loose}}, 1);
}

} // namespace GameTools
