// The event system on the default output device, which in these tests is
// OpenAL Soft's wave backend writing a file in real time (in a child
// process: see SoundTestSupport.h).
#include <gtest/gtest.h>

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
  const int flatAt = playAt(500, "Sound/G/flat", nullptr);
  const int rightAt = playAt(1100, "Sound/G/placed", &right);
  const int leftAt = playAt(1700, "Sound/G/placed", &left);
  std::this_thread::sleep_until(opened + std::chrono::milliseconds(2300));
  system.reset(); // closes the device, which finishes the file

  const std::vector<Energy> windows = soundtest::RecordedEnergy(50);
  ASSERT_GE(windows.size(), 40u) << "the file holds less than 2 s";
  size_t first = 0;
  while (first < windows.size() && windows[first].Total() < 1.0)
    ++first;
  ASSERT_LT(first, windows.size()) << soundtest::Describe(windows);
  EXPECT_NEAR(int(first) * 50, flatAt, 150) << soundtest::Describe(windows);
  const Energy before = soundtest::Sum(windows, size_t(flatAt - 300) / 50, size_t(flatAt - 150) / 50);
  EXPECT_LT(before.Total(), 1e-6);
  const Energy r = soundtest::Sum(windows, size_t(rightAt - 150) / 50, size_t(rightAt + 450) / 50);
  const Energy l = soundtest::Sum(windows, size_t(leftAt - 150) / 50, size_t(leftAt + 450) / 50);
  EXPECT_GT(r.right, 20 * r.left) << soundtest::Describe(windows);
  EXPECT_GT(l.left, 20 * l.right) << soundtest::Describe(windows);
  EXPECT_GT(r.right, 10.0);
}

} // namespace
