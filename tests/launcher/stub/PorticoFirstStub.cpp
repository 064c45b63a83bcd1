// A stand-in for a first launcher, for the start-mode tests:
//   PorticoFirstStub <mode> <folder>
// holds this user's instance lock (the site from PORTICO_SITE), listens for
// a second start unless the mode is "nomessenger", writes <folder>/ready and
// appends each command it gets to <folder>/commands.txt. On close, "obey"
// lets the lock go and ends, "ignore" goes on, "die" is killed before it
// can answer or let go. It never outlives a minute.
#include <glib.h>
#include <signal.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/Desktop/InstanceMessenger.h"
#include "Platform/Os/LockFile.h"
#include "launcher/PorticoApp.h"

namespace {

void Append(const std::string& path, const char* text) {
  if (FILE* f = std::fopen(path.c_str(), "ab")) {
    std::fputs(text, f);
    std::fclose(f);
  }
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3)
    return 2;
  const std::string mode = argv[1];
  const std::string folder = argv[2];
  Os::LockFile lock;
  if (!lock.OpenNamed(InstanceLockName()) || lock.Wait(5000) == Os::LockFile::WaitResult::TimedOut)
    return 3;
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  Desktop::InstanceMessenger messenger;
  if (mode != "nomessenger") {
    const bool listening = messenger.Listen(InstanceLockName(), [&](Desktop::InstanceCommand c) {
      const bool close = c == Desktop::InstanceCommand::Close;
      Append(folder + "/commands.txt", close ? "close\n" : "restore\n");
      if (!close)
        return;
      if (mode == "die")
        ::kill(::getpid(), SIGKILL);
      if (mode == "obey")
        g_main_loop_quit(loop);
    });
    if (!listening)
      return 4;
  }
  Append(folder + "/ready", "ready\n");
  g_timeout_add_seconds(
      60,
      [](gpointer l) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(l));
        return G_SOURCE_REMOVE;
      },
      loop);
  g_main_loop_run(loop);
  messenger.Stop();
  lock.Release();
  g_main_loop_unref(loop);
  return 0;
}
