#pragma once
// What the gametool sub-commands share: reading and writing whole files
// named on the command line, numbers and "a<sep>b" arguments, and running
// the sub-command a command line names.
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace GameTools {

// Thrown for a bad command line; the text goes to the error stream.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The whole file at a system path; UsageError when it cannot be read.
std::vector<uint8_t> ReadAllBytes(const std::string& systemPath);
// Writes the file at a system path; UsageError when it cannot be written.
void WriteAllBytes(const std::string& systemPath, const std::vector<uint8_t>& bytes);

// A whole decimal number (a leading '-' allowed) in [min, max]; UsageError
// naming `what` otherwise.
int64_t Number(const std::string& text, int64_t min, int64_t max, const char* what);
// The same, also taking 0x hexadecimal.
int64_t NumberOrHex(const std::string& text, int64_t min, int64_t max, const char* what);

// "a<separator>b" -> {a, b} at the first separator; UsageError naming
// `what` when there is none.
std::pair<std::string, std::string> Pair(const std::string& text, char separator, const char* what);

// The parts of `text` between separators, empty ones kept: "a,,b" -> {a, "", b},
// "" -> {""}.
std::vector<std::string> Split(const std::string& text, char separator);

using SubCommand = int (*)(const std::vector<std::string>& args);
struct NamedCommand {
  const char* name;
  SubCommand run;
};

// Runs the command of `commands` that args[0] names: its exit status, or
// after a failure the message on `err` and `usageStatus` for a UsageError,
// 1 for anything else. -1 when args[0] names none of them.
int RunNamedCommand(const std::vector<std::string>& args, std::ostream& err,
                    std::initializer_list<NamedCommand> commands, int usageStatus = 2);

} // namespace GameTools
