/*
 * Sets the record naming before installing, so the handler starts with it in place.
 */
#include "launcher/LauncherCrash.h"

#include "Platform/Os/CrashHandler.h"

void InstallLauncherCrashHandler() {
  Os::SetCrashRecordBesideExecutable(Os::CrashStamp::UnixSeconds);
  Os::InstallCrashHandler();
}
