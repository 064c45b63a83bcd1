/*
 * Supplies the argument parsing, file access and dispatch that sub-commands build on. The helpers
 * report failure by throwing UsageError, and RunNamedCommand catches it around the command's run,
 * so handlers need no error paths of their own.
 */
#include "tools/CommandLine.h"

#include <charconv>

#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "tools/PackageWriter.h"

namespace GameTools {

namespace {

int64_t ParseNumber(const std::string& text, int64_t min, int64_t max, const char* what, bool hex) {
  const char* first = text.data();
  const char* last = first + text.size();
  bool negative = false;
  if (first != last && *first == '-') {
    negative = true;
    // Taking the sign off first lets a hexadecimal prefix follow it: with hex allowed, -0x10 gives
    // -16.
    ++first;
  }
  int base = 10;
  // Needs a digit after the prefix; a bare 0x stays decimal and fails at the x.
  if (hex && last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
    base = 16;
    first += 2;
  }
  const std::string bad = std::string("bad ") + what + ": " + text;
  // The sign was taken above: a second one makes no number.
  if (first == last || *first == '-')
    throw UsageError(bad);
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(first, last, value, base);
  // Parsing stops at the first character that is no digit, so 12a leaves end short of last; a
  // value too large for int64_t sets ec.
  if (ec != std::errc() || end != last)
    throw UsageError(bad);
  if (negative)
    value = -value;
  if (value < min || value > max)
    throw UsageError(std::string(what) + " out of range: " + text);
  return value;
}

} // namespace

std::vector<uint8_t> ReadAllBytes(const std::string& systemPath) {
  std::optional<std::vector<uint8_t>> bytes = Os::ReadWholeFile(Os::FromSystemPath(systemPath));
  if (!bytes)
    throw UsageError("cannot read " + systemPath);
  return std::move(*bytes);
}

void WriteAllBytes(const std::string& systemPath, const std::vector<uint8_t>& bytes) {
  if (!WriteBytes(Os::FromSystemPath(systemPath), bytes))
    throw UsageError("cannot write " + systemPath);
}

int64_t Number(const std::string& text, int64_t min, int64_t max, const char* what) {
  return ParseNumber(text, min, max, what, false);
}

int64_t NumberOrHex(const std::string& text, int64_t min, int64_t max, const char* what) {
  return ParseNumber(text, min, max, what, true);
}

std::pair<std::string, std::string> Pair(const std::string& text, char separator, const char* what) {
  const size_t at = text.find(separator);
  // Only a missing separator is an error. Either side may be empty: ":5" gives "" and "5".
  if (at == std::string::npos)
    throw UsageError(std::string("bad ") + what + ": " + text);
  return {text.substr(0, at), text.substr(at + 1)};
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

int RunNamedCommand(const std::vector<std::string>& args, std::ostream& err,
                    std::initializer_list<NamedCommand> commands, int usageStatus) {
  if (args.empty())
    return -1;
  try {
    for (const NamedCommand& command : commands)
      if (args[0] == command.name)
        return command.run(args);
  } catch (const UsageError& e) {
    // UsageError derives from std::exception, so its handler must stand first to return its own
    // status.
    err << args[0] << ": " << e.what() << "\n";
    return usageStatus;
  } catch (const std::exception& e) {
    err << args[0] << ": " << e.what() << "\n";
    return 1;
  }
  return -1;
}

} // namespace GameTools
