// testgate [--port N] [--load N] [--penalty N] [--reply-delay MS]
//          [--no-handshake] [--dump] [SCRIPT]
// Listens on 127.0.0.1 and serves the gate protocol with the script (see
// tools/testgate/GateScript.h) until it is killed (SIGINT or SIGTERM).
// Prints what it sees on standard output, one line per event, the first
// being "listening 127.0.0.1:<port>".
#include <pthread.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/testgate/GateNumber.h"
#include "tools/testgate/GateScript.h"
#include "tools/testgate/TestGate.h"

namespace {

int Usage(const std::string& reason) {
  std::cerr << "testgate: " << reason << "\n"
            << "usage: testgate [--port N] [--load N] [--penalty N] [--reply-delay MS] [--no-handshake] [--dump] "
               "[SCRIPT]\n";
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  GameTools::TestGate::Options options;
  std::string scriptPath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](uint32_t max, uint32_t& out) {
      return i + 1 < argc && GameTools::ReadGateNumber(argv[++i], max, out);
    };
    uint32_t n = 0;
    if (arg == "--port") {
      if (!value(65535, n))
        return Usage("--port takes 0 to 65535");
      options.port = static_cast<uint16_t>(n);
    } else if (arg == "--load") {
      if (!value(UINT32_MAX, options.load))
        return Usage("--load takes a number");
    } else if (arg == "--penalty") {
      if (!value(UINT32_MAX, options.penalty))
        return Usage("--penalty takes a number");
    } else if (arg == "--reply-delay") {
      if (!value(3600000, options.replyDelayMs))
        return Usage("--reply-delay takes milliseconds");
    } else if (arg == "--no-handshake") {
      options.handshake = false;
    } else if (arg == "--dump") {
      options.dump = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage("unknown option " + arg);
    } else if (scriptPath.empty()) {
      scriptPath = arg;
    } else {
      return Usage("one script only");
    }
  }
  GameTools::GateScript script;
  if (!scriptPath.empty()) {
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in)
      return Usage("cannot read " + scriptPath);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto parsed = GameTools::ParseGateScript(text.str(), &error);
    if (!parsed) {
      std::cerr << "testgate: " << scriptPath << ": " << error << "\n";
      return 2;
    }
    script = std::move(*parsed);
  }

  // Signals are taken by the wait below, not by the default action: blocked
  // before the gate starts its threads, which inherit the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  GameTools::TestGate gate(options, std::move(script));
  gate.SetOutput([](const std::string& line) { std::cout << line << std::endl; });
  std::string error;
  if (!gate.Start(&error)) {
    std::cerr << "testgate: cannot listen on " << error << "\n";
    return 1;
  }
  int signal = 0;
  sigwait(&stopSignals, &signal);
  gate.Stop();
  return 0;
}
