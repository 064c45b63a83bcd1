// The stacks of every thread of a running program, for a suite whose child
// program has outlasted its limit: where it stood is the one thing the log
// of a run on another machine cannot otherwise tell. Read through gdb when
// the machine has it (attached for a moment, the program left running);
// a line saying why not otherwise.
#pragma once

#include <cstdio>
#include <string>

namespace TestStacks {

inline std::string Of(int pid) {
  if (pid <= 0)
    return "(no program)\n";
  const std::string command =
      "timeout 120 gdb -batch -nx -p " + std::to_string(pid) + " -ex 'thread apply all bt 24' </dev/null 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe)
    return "(gdb could not be started)\n";
  std::string out;
  char block[4096];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, pipe)) > 0)
    out.append(block, got);
  const int status = ::pclose(pipe);
  if (out.find("Thread ") == std::string::npos)
    return "(no stacks: gdb status " + std::to_string(status) + ")\n" + out;
  // Only the stacks: gdb's notes on symbols and libraries say nothing here.
  std::string stacks;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    end = end == std::string::npos ? out.size() : end + 1;
    const std::string line = out.substr(at, end - at);
    if (line.rfind("Thread ", 0) == 0 || line.rfind("#", 0) == 0 || line == "\n")
      stacks += line;
    at = end;
  }
  return stacks;
}

} // namespace TestStacks
