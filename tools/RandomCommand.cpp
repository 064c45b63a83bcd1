/*
 * Prints draws from a generator built under a chosen tick. Neither the command handler nor the
 * tick source has a parameter for the output stream or the tick, so both travel through file-level
 * variables that must be set first.
 */
#include "tools/RandomCommand.h"

#include <iostream>

#include "GameBaseLib/GameRandom.h"
#include "Platform/Os/Tick.h"
#include "tools/CommandLine.h"

namespace GameTools {

namespace {

std::ostream* g_randomListing = nullptr;
uint32_t g_randomCommandTick = 0;
uint32_t RandomCommandTick() { return g_randomCommandTick; }

int RandomCommandRun(const std::vector<std::string>& args) {
  if (args.size() != 4)
    throw UsageError("usage: random <tick> <n> <count>");
  g_randomCommandTick = uint32_t(Number(args[1], 0, UINT32_MAX, "tick"));
  const int32_t n = int32_t(Number(args[2], INT32_MIN, INT32_MAX, "n"));
  const int64_t count = Number(args[3], 0, 100000000, "count");
  // The source must be in place before the generator is constructed; it is removed before the
  // draws, so only construction runs under the chosen tick.
  Os::SetTickSource(&RandomCommandTick);
  GameRandom random;
  Os::SetTickSource(nullptr);
  for (int64_t i = 0; i < count; ++i)
    *g_randomListing << random.Next(n) << "\n";
  return 0;
}

} // namespace

int RunRandomCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  g_randomListing = &out;
  const int status = RunNamedCommand(args, err, {{"random", RandomCommandRun}});
  g_randomListing = nullptr;
  return status;
}

int RunRandomCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunRandomCommandTo(args, std::cout, err);
}

} // namespace GameTools
