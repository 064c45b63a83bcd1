// Linked into every fuzz target: a crash belongs to libFuzzer, which saves
// the input that caused it. The code under test may start the process log,
// whose crash handler would otherwise take the signal first and leave only a
// crash record. Runs before any other static constructor of the target.
#include "Platform/Os/CrashHandler.h"

__attribute__((constructor(101))) static void LeaveCrashesToLibFuzzer() { Os::LeaveCrashSignalsToHost(); }
