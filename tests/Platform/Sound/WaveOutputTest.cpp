// The event system on the default output device, which in these tests is
// OpenAL Soft's wave backend writing a file in real time (in a child
// process: see SoundTestSupport.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "Platform/Sound/EventSystem.h"
#include "SoundTestSupport.h"
#include "TestProgramFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
using soundtest::Energy;

TEST(WaveOutput, ToneIsHeardWhenStartedAndWhereItIs) {
  if (!soundtest::InWaveChild())
    return soundtest::RunCurrentTestWithWaveOutput();
  TestProgramFolder folder;
  const std::string media = folder.Path() + "\\sound";
  std::filesystem::create_directories(folder.System("sound"));
  soundtest::WriteTone(media + "\\tone.wav", 440, 300);
  soundtest::WriteText(folder.System("sound/Sound.events.xml"),
                       R"(<project name="Sound"><group name="G"><event name="flat" file="tone.wav"/>
                          <event name="placed" file="tone.wav" mode="3d"/></group></project>)");

  std::unique_ptr<Sound::EventSystem> system;
  ASSERT_EQ(Sound::EventSystem::Create(Sound::OutputConfig(), &system), Sound::kOk);
  ASSERT_EQ(system->Init(64), Sound::kOk);
  const Clock::time_point opened = Clock::now();
  Sound::ProjectHandle project;
  ASSERT_EQ(system->SetMediaPath(media), Sound::kOk);
  ASSERT_EQ(system->Load("Sound.fev", &project), Sound::kOk);
  EXPECT_EQ(system->OutputFrequency(), 48000);

  auto playAt = [&](int ms, const char* path, const Sound::Vector* at) {
    std::this_thread::sleep_until(opened + std::chrono::milliseconds(ms));
    Sound::EventHandle e;
    EXPECT_EQ(system->GetEvent(path, Sound::kModeDefault, &e), Sound::kOk);
    if (at) {
      EXPECT_EQ(system->Set3DAttributes(e, at, nullptr), Sound::kOk);
    }
    EXPECT_EQ(system->Start(e), Sound::kOk);
    system->Update();
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - opened).count());
  };
  const Sound::Vector right{10, 0, 0}, left{-10, 0, 0};
  // The plays lie two seconds apart and are found relative to where the first
  // is heard: a busy machine can start the device's file late (up to 1.5 s
  // is told apart), but never moves one play against another by that much.
  const int flatAt = playAt(500, "Sound/G/flat", nullptr);
  const int rightAt = playAt(2500, "Sound/G/placed", &right);
  const int leftAt = playAt(4500, "Sound/G/placed", &left);
  std::this_thread::sleep_until(opened + std::chrono::milliseconds(5300));
  system.reset(); // closes the device, which finishes the file

  const std::vector<Energy> windows = soundtest::RecordedEnergy(50);
  const std::string all = soundtest::Describe(windows);
  ASSERT_GE(windows.size(), 104u) << "the file holds less than 5.2 s";
  auto firstHeard = [&](int fromMs) {
    size_t w = size_t(fromMs) / 50;
    while (w < windows.size() && windows[w].Total() < 1.0)
      ++w;
    return w < windows.size() ? int(w) * 50 : -1;
  };
  const int heard = firstHeard(0);
  ASSERT_GE(heard, 0) << all;
  const int late = std::max(0, heard - flatAt);
  ASSERT_LT(late, 1500) << "the device's file started too late to tell the plays apart\n" << all;
  EXPECT_LT(soundtest::Sum(windows, size_t(flatAt + late - 300) / 50, size_t(flatAt + late - 150) / 50).Total(), 1e-6)
      << all;
  EXPECT_NEAR(firstHeard(flatAt + late + 450), rightAt + late, 150) << all;
  EXPECT_NEAR(firstHeard(rightAt + late + 450), leftAt + late, 150) << all;
  const Energy r = soundtest::Sum(windows, size_t(rightAt + late - 150) / 50, size_t(rightAt + late + 450) / 50);
  const Energy l = soundtest::Sum(windows, size_t(leftAt + late - 150) / 50, size_t(leftAt + late + 450) / 50);
  EXPECT_GT(r.right, 20 * r.left) << all;
  EXPECT_GT(l.left, 20 * l.right) << all;
  EXPECT_GT(r.right, 10.0) << all;
}

} // namespace
