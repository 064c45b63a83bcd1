#pragma once
// Runs the second-client program of these tests (PackUpdateChild).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Os/Tick.h"
#include "tests/TestPaths.h"

namespace childprocess {

inline std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline std::string Command(const std::vector<std::string>& args) {
  std::string cmd = Quoted(PACK_UPDATE_CHILD);
  for (const std::string& a : args)
    cmd += " " + Quoted(a);
  return cmd + " >/dev/null 2>&1";
}

// Runs the child to its end; its exit code, or -1 when it did not exit.
inline int Run(const std::vector<std::string>& args) {
  const int status = std::system(Command(args).c_str());
  return (status != -1 && (status & 0x7f) == 0) ? (status >> 8) & 0xff : -1;
}

// Starts the child and returns at once.
inline void Start(const std::vector<std::string>& args) { std::system((Command(args) + " &").c_str()); }

// Waits (up to a minute; the child may be slow to start under sanitizers)
// until the file exists.
inline bool WaitForFile(const std::filesystem::path& p) {
  for (int i = 0; i < 12000; ++i) {
    if (std::filesystem::exists(p))
      return true;
    Os::SleepMs(5);
  }
  return false;
}

} // namespace childprocess
