// Crashes in the way its argument names, after starting the process log as
// the game's entry does.
#include "Core/Log/CatchAll.h"
#include "Core/Log/ClientVersion.h"
#include "Core/Log/RDLogCL.h"
#include "Platform/Os/CrashHandler.h"
#include "Platform/Os/OsThread.h"

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <thread>

// Under AddressSanitizer the crash must reach the program's own handler.
extern "C" const char* __asan_default_options() {
  return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0";
}

namespace {

__attribute__((no_sanitize("undefined"))) int Deref(int* p) {
  volatile int* volatile target = p; // keeps the compiler from proving the fault away
  return *target;
}

__attribute__((no_sanitize("undefined"))) int Divide(int a, int b) {
  // Both unknown to the compiler, so a real division instruction runs.
  volatile int dividend = a;
  volatile int divisor = b;
  return dividend / divisor;
}

// Recursion the compiler cannot turn into a loop: runs off the stack.
__attribute__((noinline)) int Overflow(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth == -1)
    return 0; // never: depth only grows
  return Overflow(depth + 1) + frame[0];
}

void Inner() {
  RD_TRY
  throw 5;
  RD_CATCH("Child::Inner")
}

} // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "host-segv") == 0) {
    // A host that keeps the crash signals (as a fuzzing driver does) and
    // ends with a status of its own on a fault.
    Os::LeaveCrashSignalsToHost();
    struct sigaction host {};
    host.sa_handler = [](int) { _exit(42); };
    sigemptyset(&host.sa_mask);
    sigaction(SIGSEGV, &host, nullptr);
  }
  RDLogCL::Instance()->SetVersion(kClientVersionText);
  RDLogCL::Instance()->LogF("child started");
  if (std::strcmp(mode, "segv") == 0 || std::strcmp(mode, "host-segv") == 0)
    return Deref(nullptr);
  if (std::strcmp(mode, "error-then-segv") == 0) {
    RDLogCL::Instance()->LogException("File:%s Function:%s Line:%d", "child.cpp", "Child::Run", 7);
    RDLogCL::Instance()->LogF("after the error");
    return Deref(nullptr);
  }
  if (std::strcmp(mode, "fpe") == 0)
    return Divide(7, 0);
  if (std::strcmp(mode, "overflow") == 0)
    return Overflow(0);
  if (std::strcmp(mode, "thread-segv") == 0) {
    std::thread worker([] { Deref(nullptr); });
    worker.join();
    return 0;
  }
  if (std::strcmp(mode, "engine-thread-overflow") == 0) {
    // A thread as the engine makes them (2 MiB stack) running off its stack.
    Os::Thread worker;
    if (!worker.Create([](void*) { Overflow(0); }, nullptr, 0x200000))
      return 0;
    worker.Join();
    return 0;
  }
  if (std::strcmp(mode, "uncaught") == 0) {
    Inner(); // int 0 escapes main: the run time aborts
    return 0;
  }
  return 0;
}
