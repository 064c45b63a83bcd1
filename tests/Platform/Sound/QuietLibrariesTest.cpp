// Without an output device, the libraries under the sound layer keep their
// complaints off the terminal once quietened: the layer's own error says why.
// Each case runs in a child of this program (OpenAL reads its settings once
// per process) whose ALSA library is pointed at a configuration that does
// not exist, so that no device can open on any machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Platform/Os/ChildProcess.h"
#include "Platform/Sound/EventSystem.h"
#include "Platform/Sound/QuietLibraries.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;

TEST(QuietSoundLibraries, ADeviceThatCannotOpenSaysNothingOnTheTerminal) {
  if (const char* child = std::getenv("GAME_QUIET_CHILD")) {
    if (std::string(child) == "quiet")
      Sound::QuietSoundLibraries();
    std::unique_ptr<Sound::EventSystem> system;
    ASSERT_EQ(Sound::EventSystem::Create(Sound::OutputConfig(), &system), Sound::kOk);
    EXPECT_EQ(system->Init(4), Sound::kErrDevice);
    return;
  }
  const fs::path folder = fs::temp_directory_path() / "quiet-sound-libraries";
  fs::create_directories(folder);
  const std::string exe = fs::read_symlink("/proc/self/exe").string();
  // Quietened, the terminal has nothing of theirs; left alone (the
  // check's own proof), ALSA and OpenAL complain there.
  for (const bool quiet : {true, false}) {
    SCOPED_TRACE(quiet);
    const std::string out = (folder / (quiet ? "quiet.out" : "loud.out")).string();
    const std::string err = (folder / (quiet ? "quiet.err" : "loud.err")).string();
    const int status = Os::RunProgram({"env", "-u", "ALSOFT_LOGLEVEL", "ALSOFT_DRIVERS=alsa",
                                       "ALSA_CONFIG_PATH=" + (folder / "missing.conf").string(),
                                       std::string("GAME_QUIET_CHILD=") + (quiet ? "quiet" : "loud"), exe,
                                       "--gtest_filter=QuietSoundLibraries.*", "--gtest_color=no"},
                                      out, err);
    EXPECT_EQ(status, 0) << TestFiles::ReadText(out) << TestFiles::ReadText(err);
    const std::string terminal = TestFiles::ReadText(err);
    const bool complained =
        terminal.find("ALSA lib") != std::string::npos || terminal.find("AL lib") != std::string::npos;
    EXPECT_EQ(complained, !quiet) << terminal;
  }
}

} // namespace
