#pragma once
// What the sound suites share: tones, energy per time window of rendered or
// recorded stereo, and running one test in a child process whose OpenAL
// output is the wave backend.
//
// OpenAL Soft reads its driver choice and configuration once per process,
// before its first call, and the suites run with ALSOFT_DRIVERS=null. A test
// that must hear real output therefore runs itself again in a child of its
// own program with ALSOFT_DRIVERS=wave and ALSOFT_CONF naming a
// configuration written below the test program's folder; the child writes
// "out.wav" beside it, which the wave backend fills in real time from the
// opening of each device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Sound/PcmFile.h"
#include "tests/TestFiles.h"

namespace soundtest {

constexpr double kPi = 3.14159265358979323846;

// A sine tone, 16-bit mono.
inline Sound::PcmData Tone(double hz, int ms, double amplitude = 0.5, int rate = 48000) {
  Sound::PcmData pcm;
  pcm.frequency = rate;
  pcm.channels = 1;
  const size_t frames = size_t(int64_t(rate) * ms / 1000);
  pcm.samples.resize(frames);
  for (size_t i = 0; i < frames; ++i)
    pcm.samples[i] = int16_t(std::lround(std::sin(2 * kPi * hz * double(i) / rate) * amplitude * 32767));
  return pcm;
}

inline void WriteTone(const std::string& programPath, double hz, int ms, double amplitude = 0.5) {
  std::string error;
  ASSERT_TRUE(Sound::WritePcmFile(programPath, Tone(hz, ms, amplitude), &error)) << programPath << ": " << error;
}

struct Energy {
  double left = 0, right = 0;
  double Total() const { return left + right; }
};

// Sums of squares per window of `windowMs` and channel, of interleaved
// stereo samples.
inline std::vector<Energy> WindowEnergy(const std::vector<float>& stereo, int frequency, int windowMs = 50) {
  const size_t window = size_t(frequency) * size_t(windowMs) / 1000;
  std::vector<Energy> out;
  for (size_t start = 0; start + window <= stereo.size() / 2; start += window) {
    Energy e;
    for (size_t f = start; f < start + window; ++f) {
      e.left += double(stereo[2 * f]) * stereo[2 * f];
      e.right += double(stereo[2 * f + 1]) * stereo[2 * f + 1];
    }
    out.push_back(e);
  }
  return out;
}

inline Energy Sum(const std::vector<Energy>& windows, size_t from, size_t to) {
  Energy e;
  for (size_t i = from; i < to && i < windows.size(); ++i) {
    e.left += windows[i].left;
    e.right += windows[i].right;
  }
  return e;
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadText(const std::filesystem::path& file) { return TestFiles::ReadText(file); }

// True in the child that runs a test against the wave backend.
inline bool InWaveChild() { return std::getenv("GAME_WAVE_OUTPUT") != nullptr; }

// The system path of the file the wave backend writes, in the child.
inline std::string WaveOutputPath() {
  const char* path = std::getenv("GAME_WAVE_OUTPUT");
  return path ? path : "";
}

// Runs the current test again in a child process with the wave backend:
// stereo, 48000 Hz, no HRTF. Fails the test with the child's output when the
// child's test fails.
inline void RunCurrentTestWithWaveOutput() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(info->test_suite_name()) + "." + info->name();
  const std::filesystem::path folder = std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) /
                                       ("wave-" + std::string(info->test_suite_name()) + "-" + info->name());
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder);
  const std::string wave = (folder / "out.wav").string();
  WriteText(folder / "alsoft.conf",
            "[general]\nchannels=stereo\nfrequency=48000\nhrtf=false\n\n[wave]\nfile=" + wave + "\n");
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string log = (folder / "child.log").string();
  const int status = Os::RunProgram({"env", "ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + (folder / "alsoft.conf").string(),
                                     "GAME_WAVE_OUTPUT=" + wave, exe, "--gtest_filter=" + name, "--gtest_color=no"},
                                    log, log);
  EXPECT_EQ(status, 0) << "the test in the wave child failed:\n" << ReadText(log);
  if (status == 0)
    std::filesystem::remove_all(folder, ec);
}

// The wave file the child's device wrote, as energy per window. Call it
// after the device is closed, which finishes the file.
inline std::vector<Energy> RecordedEnergy(int windowMs = 50) {
  std::vector<float> samples;
  int channels = 0, frequency = 0;
  std::string error;
  EXPECT_TRUE(Sound::ReadFloatSamples(Os::FromSystemPath(WaveOutputPath()), &samples, &channels, &frequency, &error))
      << error;
  EXPECT_EQ(channels, 2);
  EXPECT_EQ(frequency, 48000);
  if (channels != 2)
    return {};
  return WindowEnergy(samples, frequency, windowMs);
}

inline std::string Describe(const std::vector<Energy>& windows) {
  std::ostringstream out;
  for (size_t i = 0; i < windows.size(); ++i)
    out << i * 50 << "ms: " << windows[i].left << " / " << windows[i].right << "\n";
  return out.str();
}

} // namespace soundtest
