// demogate --world FOLDER [--port N] [--log FILE] [--bots N]
// Serves the demo world of FOLDER/world.txt on 127.0.0.1
// (tools/demogate/DemoGate.h) until it is stopped (SIGINT or SIGTERM). The
// first line on standard output is "demogate listening on 127.0.0.1:<port>"
// (port 0 or none: a free one); the log (every message received, in the
// protocol's text form) goes to FILE, else to standard error.
#include <pthread.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>

#include "tools/demogate/DemoGate.h"
#include "tools/testgate/GateNumber.h"

namespace {

int Usage(const std::string& reason) {
  std::cerr << "demogate: " << reason << "\n"
            << "usage: demogate --world FOLDER [--port N] [--log FILE] [--bots N]\n";
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  GameTools::DemoGate::Options options;
  std::string worldFolder, logPath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    uint32_t n = 0;
    if (arg == "--port") {
      if (!hasValue || !GameTools::ReadGateNumber(argv[++i], 65535, n))
        return Usage("--port takes 0 to 65535");
      options.port = static_cast<uint16_t>(n);
    } else if (arg == "--bots") {
      if (!hasValue || !GameTools::ReadGateNumber(argv[++i], 200, n))
        return Usage("--bots takes 0 to 200");
      options.bots = static_cast<int>(n);
    } else if (arg == "--log") {
      if (!hasValue)
        return Usage("--log takes a file");
      logPath = argv[++i];
    } else if (arg == "--world") {
      if (!hasValue)
        return Usage("--world takes a folder");
      worldFolder = argv[++i];
    } else {
      return Usage("unknown argument " + arg);
    }
  }
  if (worldFolder.empty())
    return Usage("--world names the demo description's folder");
  GameTools::DemoGateWorld world;
  try {
    world = GameTools::GateWorldOf(Demo::ReadDemoWorld(worldFolder));
  } catch (const Demo::DemoWorldError& e) {
    std::cerr << "demogate: " << e.what() << "\n";
    return 1;
  }
  std::ofstream logFile;
  if (!logPath.empty()) {
    logFile.open(logPath, std::ios::binary | std::ios::app);
    if (!logFile)
      return Usage("cannot write " + logPath);
  }
  std::ostream& log = logPath.empty() ? std::cerr : logFile;

  // Signals are taken by the wait below: blocked before the gate starts its
  // threads, which inherit the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  GameTools::DemoGate gate(std::move(world), options);
  gate.SetLog([&log](const std::string& line) { log << line << std::endl; });
  std::string error;
  if (!gate.Start(&error)) {
    std::cerr << "demogate: cannot listen on " << error << "\n";
    return 1;
  }
  std::cout << "demogate listening on 127.0.0.1:" << gate.Port() << std::endl;
  int signal = 0;
  sigwait(&stopSignals, &signal);
  gate.Stop();
  return 0;
}
