// The game client. Takes no arguments. GAME_INPUT_SCRIPT=<file> plays a
// script of input into the game after start-up and prints what the game
// shows (Game/Headless/HeadlessDriver.h); GAME_SHOT_DIR=<folder> is where its
// pictures go.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Core/CanvasSupport/InstallCanvasSupport.h"
#include "Game/GUI/Seams/GameWindowSeam.h"
#include "Game/Headless/HeadlessDriver.h"
#include "Game/Lua/Api/InstallLuaInterface.h"
#include "Game/Shell/GameProgram.h"
#include "Game/Shell/GlobalObjects.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Sound/QuietLibraries.h"
#include "Platform/Window/MainWindow.h"

namespace {

// A path of the environment, taken against the current folder (program
// paths without a root are the program folder's).
std::string ProgramPathOf(const char* systemPath) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(systemPath, ec);
  return Os::FromSystemPath(ec ? std::string(systemPath) : absolute.string());
}

void PrintLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

} // namespace

int main() {
  // Before any thread starts: the sound libraries' own complaints stay off
  // the terminal (the game says in one line when it plays silent).
  Sound::QuietSoundLibraries();
  InstallCanvasSupport();
  GlobalObjects globals;
  // The game windows built so far take their share of the window manager.
  GameWindows windows;
  // The scripts' interface, before the start-up makes the Lua state.
  InstallLuaInterface();
  // Without its first screen the game shows nothing: it ends with status 1
  // once the box that says why is closed.
  GameWindows::SetServerSelectFailure([] {
    MainWindowState& state = MainWindowGlobals();
    state.exitCode = 1;
    if (state.window)
      state.window->PostMessage(Wnd::kMsgDestroy, 0, 0);
  });
  std::unique_ptr<HeadlessDriver> driver;
  const char* script = std::getenv("GAME_INPUT_SCRIPT");
  const char* shots = std::getenv("GAME_SHOT_DIR");
  if ((script && *script) || (shots && *shots)) {
    driver = std::make_unique<HeadlessDriver>();
    driver->SetPrinter(PrintLine);
    if (shots && *shots)
      driver->SetShotDir(ProgramPathOf(shots));
    if (script && *script) {
      const auto bytes = Os::ReadWholeFile(ProgramPathOf(script));
      std::string error;
      if (!bytes) {
        PrintLine("line 0 failed: cannot read " + std::string(script));
        return 1;
      }
      if (!driver->Load(std::string(bytes->begin(), bytes->end()), &error)) {
        PrintLine(error);
        return 1;
      }
    }
    MainWindowState& state = MainWindowGlobals();
    state.everyPass = [&driver, &state] {
      switch (driver->Step(*state.window)) {
      case HeadlessDriver::Status::Failed:
        state.exitCode = 1;
        state.window->Destroy();
        break;
      case HeadlessDriver::Status::Quit:
        state.exitCode = 0;
        state.window->Destroy();
        break;
      default: break;
      }
    };
  }
  return WinMain();
}
