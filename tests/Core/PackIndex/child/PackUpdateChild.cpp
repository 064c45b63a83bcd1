// A second client for the pack update tests.
//   merge <folder> <step> <n> [program folder]
//                               runs the start-up pass over the folder and
//                               ends the process at once (exit 77, nothing
//                               flushed or closed) at the n-th time the
//                               pass reaches the step; exit 0 if it never does.
//                               The program folder is the one whose
//                               "resource" the migration unpacks.
//   hold <program folder> <signal folder> release|die
//                               takes the initialisation lock of the program
//                               folder, writes "held" into the signal folder,
//                               waits for a "go" file there, then releases
//                               the lock or ends without releasing it.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/PackIndex/PackInitLock.h"
#include "Core/PackIndex/PackUpdater.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"

namespace {

int Merge(const std::string& folder, int step, int n, const std::string& programFolder) {
  PackUpdater updater;
  if (!programFolder.empty())
    updater.SetProgramFolder(programFolder);
  int hits = 0;
  updater.SetStepHook([&](PackUpdater::Step s) {
    if (static_cast<int>(s) == step && ++hits == n)
      std::_Exit(77);
  });
  std::atomic<int32_t> progress{0};
  updater.StartupPass(folder, progress);
  return 0;
}

int Hold(const std::string& programFolder, const std::string& signal, bool die) {
  PackInitLock lock(programFolder);
  if (!lock.Wait(30000))
    return 2;
  if (std::FILE* f = Os::OpenFile(signal + "\\held", "wb"))
    std::fclose(f);
  for (int i = 0; i < 60000 && !Os::QueryPath(signal + "\\go").exists; ++i)
    Os::SleepMs(1);
  if (die)
    std::_Exit(0); // the lock is still held: the kernel frees it
  lock.Release();
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if ((argc == 5 || argc == 6) && std::strcmp(argv[1], "merge") == 0)
    return Merge(Os::FromSystemPath(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                 argc == 6 ? Os::FromSystemPath(argv[5]) : std::string());
  if (argc == 5 && std::strcmp(argv[1], "hold") == 0)
    return Hold(Os::FromSystemPath(argv[2]), Os::FromSystemPath(argv[3]), std::strcmp(argv[4], "die") == 0);
  std::fprintf(
      stderr,
      "usage: merge <folder> <step> <n> [program folder] | hold <program folder> <signal folder> release|die\n");
  return 1;
}
