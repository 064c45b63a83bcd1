// The sound manager on the default output, which here is OpenAL Soft's wave
// backend filling a file in real time from the device's opening (each test
// runs in a child process of its own: see SoundTestSupport.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "AudioFixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using soundtest::Energy;

class SoundWave : public audiotest::AudioFixture {
protected:
  void SetUp() override {
    if (!soundtest::InWaveChild())
      return;
    // The real tick: the manager's timing meets real output here.
    Os::SetTickSource(nullptr);
    Tone("ui/guanbi.wav", 440, 300);
    Project({"UI/guanbi=ui/guanbi.wav", "Fx/guanbi=ui/guanbi.wav,3d"});
    Manager()->InitDefault();
    opened = Clock::now();
    ASSERT_TRUE(Manager()->IsInitialised());
    Manager()->Set3DListenerPosition(0, 0);
  }
  // Waits until `ms` after the opening, then plays; the time of the call.
  template <typename Play>
  int At(int ms, Play play) {
    std::this_thread::sleep_until(opened + std::chrono::milliseconds(ms));
    const int called = int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - opened).count());
    const int h = play();
    EXPECT_NE(h, 0);
    Manager()->Update();
    return called;
  }
  std::vector<Energy> Finish(int ms) {
    std::this_thread::sleep_until(opened + std::chrono::milliseconds(ms));
    Manager()->Release(); // closes the device, which finishes the file
    return soundtest::RecordedEnergy(50);
  }
  // The first 50 ms window from `fromMs` on that is heard, in ms; -1 when none.
  static int FirstHeard(const std::vector<Energy>& windows, int fromMs) {
    for (size_t w = size_t(fromMs) / 50; w < windows.size(); ++w)
      if (windows[w].Total() > 1.0)
        return int(w) * 50;
    return -1;
  }
  // The tone's 300 ms with room for the output's timing on either side.
  static Energy Around(const std::vector<Energy>& windows, int calledMs) {
    return soundtest::Sum(windows, size_t(calledMs - 150) / 50, size_t(calledMs + 450) / 50);
  }

  Clock::time_point opened;
};

TEST_F(SoundWave, GuanbiIsHeardWhenPlayedAndNotWhileMuted) {
  if (!soundtest::InWaveChild())
    return soundtest::RunCurrentTestWithWaveOutput();
  // A busy machine can start the device's file late: positions in the file
  // are taken relative to where the first play is heard, and the plays lie two
  // seconds apart so that a late start (up to 1.5 s) never moves one tone into
  // the next.
  auto guanbi = [] { return Manager()->PlaySound("Sound/UI/guanbi", 5, 0, 0); };
  const int first = At(500, guanbi);
  const int muted = At(2500, [&] {
    Manager()->m_bAllMute = true;
    Manager()->SetMute(true, false, false);
    return guanbi();
  });
  const int again = At(4500, [&] {
    Manager()->m_bAllMute = false;
    Manager()->SetMute(false, false, false);
    return guanbi();
  });
  const std::vector<Energy> windows = Finish(5300);
  ASSERT_GE(windows.size(), 104u) << "the file holds less than 5.2 s";
  const std::string all = soundtest::Describe(windows);
  const int heard = FirstHeard(windows, 0);
  ASSERT_GE(heard, 0) << all;
  const int late = std::max(0, heard - first);
  ASSERT_LT(late, 1500) << "the device's file started too late to tell the plays apart\n" << all;
  EXPECT_LT(Around(windows, muted + late).Total(), 1e-6) << all;
  EXPECT_NEAR(FirstHeard(windows, muted + late + 450), again + late, 150) << all;
  EXPECT_GT(Around(windows, again + late).Total(), 10.0) << all;
}

TEST_F(SoundWave, ThreeDSoundsAreHeardOnTheirSide) {
  if (!soundtest::InWaveChild())
    return soundtest::RunCurrentTestWithWaveOutput();
  const int right = At(500, [] { return Manager()->Play3DSound("Sound/Fx/guanbi", 512, 0, 2, 0, 0); });
  const int left = At(2500, [] { return Manager()->Play3DSound("Sound/Fx/guanbi", -512, 0, 2, 0, 0); });
  const std::vector<Energy> windows = Finish(3300);
  const std::string all = soundtest::Describe(windows);
  const int heard = FirstHeard(windows, 0);
  ASSERT_GE(heard, 0) << all;
  const int late = std::max(0, heard - right);
  ASSERT_LT(late, 1500) << "the device's file started too late to tell the plays apart\n" << all;
  const Energy r = Around(windows, right + late), l = Around(windows, left + late);
  EXPECT_GT(r.right, 4 * r.left) << all;
  EXPECT_GT(l.left, 4 * l.right) << all;
  EXPECT_GT(r.right, 1.0) << all;
}

} // namespace
