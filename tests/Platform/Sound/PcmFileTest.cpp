// Sound files through the layer's reader and writer: the three formats the
// manifest names, channel handling, and files that are not what they claim.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Sound/PcmFile.h"
#include "SoundTestSupport.h"
#include "TestProgramFolder.h"

namespace {

using soundtest::Tone;

// The squares of all samples, every channel together, are added in double, since an int16 square
// can reach 2^30 and a sum of them would soon pass 32 bits. Callers compare two files by the ratio
// of their results, which ignores small errors in single samples. No samples gives 0, so the value
// used as divisor must come from a tone that is not silent.
double MeanSquare(const Sound::PcmData& pcm) {
  double sum = 0;
  for (int16_t s : pcm.samples)
    sum += double(s) * s;
  return pcm.samples.empty() ? 0 : sum / double(pcm.samples.size());
}

TEST(PcmFile, FormatsRoundTrip) {
  TestProgramFolder folder;
  const Sound::PcmData tone = Tone(440, 250, 0.5);
  // The ending of the name picks the format, and "D.WAV" shows that its case does not matter.
  for (const char* name : {"a.wav", "b.ogg", "c.flac", "D.WAV"}) {
    SCOPED_TRACE(name);
    const std::string path = folder.Path() + "\\" + name;
    std::string error;
    ASSERT_TRUE(Sound::WritePcmFile(path, tone, &error)) << error;
    Sound::PcmInfo info;
    ASSERT_TRUE(Sound::ProbePcmFile(path, &info, &error)) << error;
    EXPECT_EQ(info.frequency, 48000);
    EXPECT_EQ(info.channels, 1);
    // 250 ms at 48000 frames a second is 12000 frames, so the probe must know the length without
    // the samples being asked for.
    EXPECT_EQ(info.frames, 12000);
    Sound::PcmData back;
    ASSERT_TRUE(Sound::ReadPcmFile(path, false, &back, &error)) << error;
    EXPECT_EQ(back.channels, 1);
    EXPECT_EQ(back.Frames(), 12000);
    EXPECT_FALSE(back.shortened);
    // Vorbis is lossy; the energy stays.
    EXPECT_NEAR(MeanSquare(back) / MeanSquare(tone), 1.0, 0.05);
  }
  std::string error;
  // An ending outside the three formats is refused, and so is sound data without samples even
  // under a good name.
  EXPECT_FALSE(Sound::WritePcmFile(folder.Path() + "\\x.mp3", tone, &error));
  EXPECT_FALSE(Sound::WritePcmFile(folder.Path() + "\\x.wav", Sound::PcmData(), &error));
}

// A WAV file of IEEE floats (4 or 8 bytes a sample) holding the tone.
std::string FloatWave(const Sound::PcmData& pcm, int bytes) {
  std::string data;
  for (int16_t s : pcm.samples) {
    char raw[8];
    if (bytes == 4) {
      // Dividing by 32768 maps the 16-bit range onto -1 up to just below 1: -32768 becomes -1.0
      // and 16384 becomes 0.5.
      const float v = float(s) / 32768.0f;
      std::memcpy(raw, &v, 4);
    } else {
      const double v = double(s) / 32768.0;
      std::memcpy(raw, &v, 8);
    }
    data.append(raw, size_t(bytes));
  }
  // RIFF numbers are little-endian, so the low byte goes first: 48000 is 0xBB80 and is written 80
  // BB 00 00.
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  const uint32_t rate = uint32_t(pcm.frequency), channels = uint32_t(pcm.channels);
  // Tag 3 marks IEEE floats. For one channel of 4-byte samples at 48000 Hz the byte rate is
  // 192000, the frame size 4 and the sample width 32 bits.
  std::string fmt = u16(3) + u16(uint16_t(channels)) + u32(rate) + u32(rate * channels * uint32_t(bytes)) +
                    u16(uint16_t(channels * uint32_t(bytes))) + u16(uint16_t(bytes * 8));
  // The "fact" chunk counts frames and not samples, hence the division by the channels.
  std::string body = "WAVE" + std::string("fmt ") + u32(uint32_t(fmt.size())) + fmt + "fact" + u32(4) +
                     u32(uint32_t(pcm.samples.size() / channels)) + "data" + u32(uint32_t(data.size())) + data;
  // The RIFF size counts what follows the size field, starting at "WAVE": 12000 float samples give
  // 48 bytes of headers plus 48000, so 48048.
  return "RIFF" + u32(uint32_t(body.size())) + body;
}

TEST(PcmFile, FloatFilesPlayAtTheirLevel) {
  TestProgramFolder folder;
  const Sound::PcmData tone = Tone(440, 250, 0.5);
  for (const int bytes : {4, 8}) {
    SCOPED_TRACE(bytes);
    const std::string name = "float" + std::to_string(bytes) + ".wav";
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before the reader opens it.
    std::ofstream(folder.System(name), std::ios::binary) << FloatWave(tone, bytes);
    Sound::PcmData back;
    std::string error;
    ASSERT_TRUE(Sound::ReadPcmFile(folder.Path() + "\\" + name, false, &back, &error)) << error;
    ASSERT_EQ(back.Frames(), tone.Frames());
    // Floats lie within -1 to 1; a reader that made them int16 without scaling would give near
    // silence and a ratio near 0.
    EXPECT_NEAR(MeanSquare(back) / MeanSquare(tone), 1.0, 0.01);
  }
}

TEST(PcmFile, ChannelsAreKeptOrAveraged) {
  TestProgramFolder folder;
  Sound::PcmData stereo;
  stereo.frequency = 22050;
  stereo.channels = 2;
  for (int i = 0; i < 1000; ++i) {
    stereo.samples.push_back(1000);
    stereo.samples.push_back(3000);
  }
  // The same 2000 samples under another channel count: 2000 / 2 is 1000 frames, 2000 / 4 is 500.
  Sound::PcmData four = stereo;
  four.channels = 4; // 500 frames of 1000, 3000, 1000, 3000
  std::string error;
  ASSERT_TRUE(Sound::WritePcmFile(folder.Path() + "\\s.wav", stereo, &error)) << error;
  ASSERT_TRUE(Sound::WritePcmFile(folder.Path() + "\\q.wav", four, &error)) << error;

  // Stereo stays stereo unless mono is asked for, while four channels become one either way. The
  // first sample tells keeping from averaging: 1000 is the left channel, 2000 the mean of 1000 and
  // 3000.
  struct Case {
    const char* file;
    bool mono;
    int channels;
    int64_t frames;
    int16_t first;
  } cases[] = {
      {"s.wav", false, 2, 1000, 1000},
      {"s.wav", true, 1, 1000, 2000},
      {"q.wav", false, 1, 500, 2000},
      {"q.wav", true, 1, 500, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.mono ? " mono" : ""));
    Sound::PcmData pcm;
    ASSERT_TRUE(Sound::ReadPcmFile(folder.Path() + "\\" + c.file, c.mono, &pcm, &error)) << error;
    EXPECT_EQ(pcm.channels, c.channels);
    EXPECT_EQ(pcm.frequency, 22050);
    EXPECT_EQ(pcm.Frames(), c.frames);
    EXPECT_EQ(pcm.samples[0], c.first);
  }
}

TEST(PcmFile, FilesThatAreNotSoundAreRefused) {
  TestProgramFolder folder;
  const std::string good = folder.Path() + "\\good.wav";
  soundtest::WriteTone(good, 440, 500);
  const std::string bytes = soundtest::ReadText(folder.System("good.wav"));
  soundtest::WriteText(folder.System("text.wav"), "this is text, not a sound\n");
  soundtest::WriteText(folder.System("empty.ogg"), "");
  // 44 bytes are the plain WAV header (12 for RIFF, 24 for the format, 8 for the data chunk's
  // head), so this file announces samples and holds none.
  soundtest::WriteText(folder.System("header.wav"), bytes.substr(0, 44));
  // 24000 bytes of 16-bit mono are 12000 frames, fewer than the header still claims. Such a file
  // is read as far as it goes and marked as shortened.
  soundtest::WriteText(folder.System("cut.wav"), bytes.substr(0, 44 + 2 * 12000));
  // Ends right after the format chunk's name and size, before its contents.
  soundtest::WriteText(folder.System("short.wav"), bytes.substr(0, 20));

  struct Case {
    const char* file;
    bool readable;
    int64_t frames; // decoded
  } cases[] = {
      {"text.wav", false, 0},  {"empty.ogg", false, 0},   {"header.wav", false, 0},
      {"short.wav", false, 0}, {"missing.wav", false, 0}, {"cut.wav", true, 12000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string error;
    Sound::PcmData pcm;
    EXPECT_EQ(Sound::ReadPcmFile(folder.Path() + "\\" + c.file, false, &pcm, &error), c.readable);
    if (c.readable) {
      EXPECT_EQ(pcm.Frames(), c.frames);
      EXPECT_TRUE(pcm.shortened);
    } else {
      EXPECT_FALSE(error.empty());
    }
    Sound::PcmStream stream;
    // The stream must accept and refuse the same files as the reader that loads them whole.
    EXPECT_EQ(stream.Open(folder.Path() + "\\" + c.file, true, &error), c.readable);
  }
}

TEST(PcmFile, StreamReadsInPiecesAndRewinds) {
  TestProgramFolder folder;
  // 100 ms are 4800 frames. FLAC is lossless, so samples can be compared exactly below.
  const Sound::PcmData tone = Tone(300, 100);
  std::string error;
  ASSERT_TRUE(Sound::WritePcmFile(folder.Path() + "\\t.flac", tone, &error)) << error;
  Sound::PcmStream stream;
  ASSERT_TRUE(stream.Open(folder.Path() + "\\t.flac", false, &error)) << error;
  std::vector<int16_t> out(1000);
  int total = 0;
  for (int got; (got = stream.Read(out.data(), 1000)) > 0;) {
    // Before the addition, total is the place in the tone where this piece starts: 0, then 1000,
    // 2000 and so on while the reads come back full.
    EXPECT_EQ(out[0], tone.samples[size_t(total)]);
    total += got;
  }
  EXPECT_EQ(total, 4800);
  ASSERT_TRUE(stream.Rewind());
  EXPECT_EQ(stream.Read(out.data(), 1000), 1000);
  // The last sample of the piece shows that all of it was read again from the start, not just its
  // beginning.
  EXPECT_EQ(out[999], tone.samples[999]);
}

} // namespace
