// The launcher program. Crash records are set up before main, so that a
// crash anywhere after that leaves its record beside the program. The
// application object is made first thing in main: its folder work goes
// through the path layer, whose own objects may not be made yet before main.
#include "Platform/Os/SystemPath.h"
#include "launcher/LauncherCrash.h"
#include "launcher/PorticoApp.h"

#include <string>

namespace {

struct CrashRecordsBeforeMain {
  CrashRecordsBeforeMain() { InstallLauncherCrashHandler(); }
} crashRecordsBeforeMain;

} // namespace

int main(int argc, char** argv) {
  static CPorticoApp theApp;
  std::string arguments;
  for (int i = 1; i < argc; ++i) {
    if (i > 1)
      arguments += ' ';
    arguments += argv[i];
  }
  theApp.InitInstance(Os::FromSystemPath(arguments));
  return 0;
}
