#include "tools/PackageCommands.h"

#include "Core/Util/StrToNum.h"
#include "Platform/Os/SystemPath.h"
#include "tools/PackageWriter.h"
#include "tools/PatchPackageWriter.h"

#include <cstdio>
#include <optional>
#include <sstream>

namespace GameTools {

namespace {

std::optional<std::vector<uint8_t>> ReadWhole(const std::string& programPath) {
  FILE* file = Os::OpenFile(programPath, "rb");
  if (!file) return std::nullopt;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof(chunk), file)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  if (!ok) return std::nullopt;
  return bytes;
}

// The fields of a diff-list line as the reader takes them: up to each
// comma, then one skipped character.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t pos = 0;
  while (pos <= line.size() && fields.size() < 4) {
    const size_t comma = line.find(',', pos);
    fields.push_back(line.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
    if (comma == std::string::npos) break;
    pos = comma + 2;
  }
  return fields;
}

int WritePackage(const std::string& out, const std::vector<uint8_t>& bytes, std::ostream& err) {
  if (!WriteBytes(Os::FromSystemPath(out), bytes)) {
    err << "cannot write " << out << "\n";
    return 1;
  }
  return 0;
}

} // namespace

int RunPackageCommand(const std::vector<std::string>& args, std::ostream& err) {
  if (args.empty()) return -1;
  if (args[0] == "package") {
    if (args.size() != 3) {
      err << "usage: package <file> <out>\n";
      return 2;
    }
    const auto content = ReadWhole(Os::FromSystemPath(args[1]));
    if (!content) {
      err << "cannot read " << args[1] << "\n";
      return 1;
    }
    return WritePackage(args[2], BuildSingleFilePackage(*content), err);
  }
  if (args[0] == "patch") {
    if (args.size() != 4) {
      err << "usage: patch <out> <diff-list> <source-folder>\n";
      return 2;
    }
    const auto list = ReadWhole(Os::FromSystemPath(args[2]));
    if (!list) {
      err << "cannot read " << args[2] << "\n";
      return 1;
    }
    const std::string source = Os::FromSystemPath(args[3]);
    PatchPackageWriter writer;
    std::istringstream lines(std::string(list->begin(), list->end()));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) break;
      const std::vector<std::string> f = Fields(line);
      const bool fileLine = f.size() == 4 && f[2] != "0" && StrToNum(f[3]) == 1;
      // A file line without a source file still counts, with no record.
      writer.AddRawLine(line, fileLine, fileLine ? ReadWhole(source + f[0]) : std::nullopt);
    }
    return WritePackage(args[1], writer.Build(), err);
  }
  return -1;
}

} // namespace GameTools
