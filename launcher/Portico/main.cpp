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

#if defined(__SANITIZE_THREAD__)
// A build for the thread sanitizer: the game list hosts WebKitGTK, whose own
// threads (its IPC, JavaScriptCore, GIO tasks, GObject signals) synchronise
// in code the sanitizer does not see. Reports inside those libraries are
// theirs; the launcher's own threads are tested without a web view.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libwebkit2gtk-4.1.so\n"
         "race:libjavascriptcoregtk-4.1.so\n"
         "race:libgio-2.0.so\n"
         "race:libgobject-2.0.so\n"
         "race:libglib-2.0.so\n";
}
#endif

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
