#pragma once
// What the audio suites share: a game folder with a "sound" folder whose
// tones and manifest the project's gametool writes, a fresh sound manager
// and map sound manager per test, the fake millisecond tick and the fake
// seconds clock, loopback rendering and the process log's lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Log/RDLogCL.h"
#include "GameBaseLib/Audio/MapSoundMgr.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "Platform/Os/CrtTime.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/Tick.h"
#include "SoundTestSupport.h"
#include "TestProgramFolder.h"
#include "tools/SoundCommands.h"

namespace audiotest {

inline uint32_t g_tick = 0;
inline int64_t g_seconds = 0;
inline uint32_t FakeTick() { return g_tick; }
inline int64_t FakeSeconds() { return g_seconds; }

// The process log stays in the test program's folder, whatever program
// folder a test installs.
struct PinnedLog {
  PinnedLog() { RDLogCL::Instance(); }
};

// True when the process log holds a line with `text` (GB2312).
inline bool LogHas(const std::string& text) {
  const auto log = Os::ReadWholeFile(Os::ExecutableDirectory() + "\\OALog.txt");
  return log && std::string(log->begin(), log->end()).find(text) != std::string::npos;
}

class AudioFixture : public ::testing::Test {
protected:
  AudioFixture() {
    g_tick = 100000;
    g_seconds = 1700000000;
    Os::SetTickSource(&FakeTick);
    Os::SetTimeSource(&FakeSeconds);
    CSoundManagerCL::ResetForTest();
    CMapSoundMgr::ResetForTest();
  }
  ~AudioFixture() override {
    CMapSoundMgr::ResetForTest();
    CSoundManagerCL::ResetForTest();
    Os::SetTickSource(nullptr);
    Os::SetTimeSource(nullptr);
  }

  // A system path below the game folder.
  std::string Sys(const std::string& relative) const { return folder.System(relative).string(); }
  std::string Media() const { return folder.Path() + "\\sound"; }

  void Gametool(std::vector<std::string> args) {
    std::ostringstream err;
    ASSERT_EQ(GameTools::RunSoundCommand(args, err), 0) << err.str();
  }
  void Tone(const std::string& relative, int hz, int ms) {
    std::filesystem::create_directories(folder.System("sound/" + relative).parent_path());
    Gametool({"tone", Sys("sound/" + relative), "--hz", std::to_string(hz), "--ms", std::to_string(ms)});
  }
  // sound-project with the given PATH=FILE[,...] events.
  void Project(const std::vector<std::string>& events) {
    std::vector<std::string> args = {"sound-project", Sys("sound/Sound.events.xml")};
    args.insert(args.end(), events.begin(), events.end());
    Gametool(args);
  }

  static CSoundManagerCL* Manager() { return CSoundManagerCL::Instance(); }
  void InitLoopback(bool preload = false) {
    Sound::OutputConfig loopback;
    loopback.kind = Sound::OutputConfig::Kind::Loopback;
    Manager()->SetOutput(loopback);
    Manager()->Init(Media(), "Sound.fev", std::string(), preload, false);
    ASSERT_TRUE(Manager()->IsInitialised());
  }
  std::vector<float> Render(int ms) {
    std::vector<float> out(size_t(48 * ms) * 2);
    EXPECT_EQ(Manager()->GetEventSystem()->Render(out.data(), int(out.size() / 2)), Sound::kOk);
    return out;
  }
  // What the next `ms` sound like, past the first gain ramp.
  soundtest::Energy Heard(int ms) {
    const auto windows = soundtest::WindowEnergy(Render(ms), 48000, 10);
    return soundtest::Sum(windows, 1, windows.size());
  }
  // The layer's view of a playing sound's event.
  Sound::EventHandle EventOf(int handle) const {
    const PlayingSound* record = Manager()->GetPlayingSound(uint16_t(handle));
    return record ? record->event : Sound::EventHandle();
  }

  PinnedLog pin;
  TestProgramFolder folder;
};

} // namespace audiotest
