/*
 * Turns a command line into a package file: the inputs are read, the package is built in memory,
 * and WritePackage puts it on disk as the last step. The single-file form goes straight to
 * BuildSingleFilePackage, while the patch form feeds each line of a diff list to a
 * PatchPackageWriter. Status 1 stands for a file that can't be read or written, 2 for a wrong
 * argument count.
 */
#include "tools/PackageCommands.h"

#include "Core/Util/StrToNum.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "tools/PackageWriter.h"
#include "tools/PatchPackageWriter.h"

#include <optional>
#include <sstream>

namespace GameTools {

namespace {

// The fields of a diff-list line as the reader takes them: up to each
// comma, then one skipped character.
std::vector<std::string> ListLineFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t pos = 0;
  // The bound on pos keeps substr in range: "a," moves pos to 3, past the size of 2, and ends with
  // the one field "a".
  while (pos <= line.size() && fields.size() < 4) {
    const size_t comma = line.find(',', pos);
    fields.push_back(line.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
    if (comma == std::string::npos)
      break;
    // The skipped character is taken to be a space without a look at it, so "a,b" yields "a" and
    // an empty field.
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
  if (args.empty())
    return -1;
  if (args[0] == "package") {
    if (args.size() != 3) {
      err << "usage: package <file> <out>\n";
      return 2;
    }
    const auto content = Os::ReadWholeFile(Os::FromSystemPath(args[1]));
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
    const auto list = Os::ReadWholeFile(Os::FromSystemPath(args[2]));
    if (!list) {
      err << "cannot read " << args[2] << "\n";
      return 1;
    }
    const std::string source = Os::FromSystemPath(args[3]);
    PatchPackageWriter writer;
    std::istringstream lines(std::string(list->begin(), list->end()));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r')
        line.pop_back();
      // The first empty line ends the list; whatever follows it is ignored.
      if (line.empty())
        break;
      const std::vector<std::string> f = ListLineFields(line);
      // Kind 1 covers folders too, and a check of "0" tells them apart: "a.txt, 0, 1, 1" is a file
      // line, "dir, 0, 0, 1" is not.
      const bool fileLine = f.size() == 4 && f[2] != "0" && StrToNum(f[3]) == 1;
      // A file line without a source file still counts, with no record.
      writer.AddRawLine(line, fileLine, fileLine ? Os::ReadWholeFile(source + f[0]) : std::nullopt);
    }
    return WritePackage(args[1], writer.Build(), err);
  }
  return -1;
}

} // namespace GameTools
