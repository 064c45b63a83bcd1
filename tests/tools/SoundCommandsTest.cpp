// gametool's sound commands, and the soundplay tool run as its own program
// against OpenAL Soft's wave backend.
#include "tests/TestPaths.h"
#include "tools/SoundCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "GameBaseLib/Audio/MapSoundMgr.h"
#include "Platform/Os/ChildProcess.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Sound/PcmFile.h"
#include "Platform/Sound/SoundManifest.h"
#include "SoundTestSupport.h"
#include "TestProgramFolder.h"

namespace {

// Runs the sound commands inside the process. Path and folder keep every file of a test in one
// folder, and Run replaces errors on each call, so a check of errors must come before the next
// Run.
class SoundCommands : public testing::Test {
protected:
  std::string Path(const std::string& name) const { return folder.System(name).string(); }
  int Run(const std::vector<std::string>& args) {
    std::ostringstream err;
    const int status = GameTools::RunSoundCommand(args, err);
    errors = err.str();
    return status;
  }

  TestProgramFolder folder;
  std::string errors;
};

// UTF-8 text as the command line gives it.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Sign changes of a mono tone: two per period.
int Crossings(const Sound::PcmData& pcm) {
  // A sample of 0 counts as positive, so a tone that touches zero from above adds nothing until it
  // really goes below.
  int n = 0;
  for (size_t i = 1; i < pcm.samples.size(); ++i)
    n += (pcm.samples[i - 1] < 0) != (pcm.samples[i] < 0);
  return n;
}

// Writes tones with and without options, reads them back through the shared PCM reader, then tries
// command lines that must be refused.
TEST_F(SoundCommands, ToneWritesEachFormat) {
  struct Case {
    const char* file;
    std::vector<std::string> options;
    // Frames are the length at 48000 a second: with no options 14400 frames are 300 ms, 500 ms
    // give 24000 and 20 ms give 960.
    int64_t frames;
    int hz;
  } cases[] = {
      {"a.wav", {}, 14400, 440},
      {"b.ogg", {"--hz", "1000", "--ms", "500"}, 24000, 1000},
      {"c.flac", {"--ms", "20", "--hz", "250"}, 960, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> args = {"tone", Path(c.file)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // An assertion that stops the test, because the reading below needs the file this command
    // writes.
    ASSERT_EQ(Run(args), 0) << errors;
    Sound::PcmData pcm;
    std::string error;
    ASSERT_TRUE(Sound::ReadPcmFile(Os::FromSystemPath(Path(c.file)), false, &pcm, &error)) << error;
    EXPECT_EQ(pcm.frequency, 48000);
    EXPECT_EQ(pcm.channels, 1);
    EXPECT_EQ(pcm.Frames(), c.frames);
    // 440 Hz over 14400 frames is 0.3 s, so 2 * 440 * 0.3 = 264 sign changes. The margin of 3
    // covers where the tone starts and ends and what the lossy .ogg form does to samples near
    // zero.
    EXPECT_NEAR(Crossings(pcm), 2.0 * c.hz * double(c.frames) / 48000, 3);
  }
  // In order: no file, an extension that is not written, a pitch of zero, a pitch above half the
  // 48000 rate, an option without its value, an unknown option, and a folder that does not exist.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"tone"},
           {"tone", Path("x.mp3")},
           {"tone", Path("x.wav"), "--hz", "0"},
           {"tone", Path("x.wav"), "--hz", "30000"},
           {"tone", Path("x.wav"), "--ms"},
           {"tone", Path("x.wav"), "--loud"},
           {"tone", Path("none/x.wav")},
       }) {
    EXPECT_EQ(Run(bad), 2) << testing::PrintToString(bad);
    EXPECT_FALSE(errors.empty());
  }
}

TEST_F(SoundCommands, SoundProjectWritesAManifest) {
  // An event is given as GROUP/.../NAME=FILE with flags after commas. --project stands between
  // events here and still names the root of those before it, as the check of the first path shows.
  ASSERT_EQ(Run({"sound-project", Path("Sound.events.xml"), "UI/guanbi=ui/guanbi.wav", "Man/Walk/step=s.ogg,3d,loop",
                 "Man/run=r.flac,stream", "--project", "Sound", U8(u8"界面/关闭=关闭.wav")}),
            0)
      << errors;
  const std::string text = soundtest::ReadText(folder.System("Sound.events.xml"));
  // The declared encoding has to agree with the bytes, which are GB text although the command line
  // was UTF-8; the Chinese path and file name below are therefore converted before they are
  // compared.
  EXPECT_NE(text.find("encoding=\"GB2312\""), std::string::npos);
  Sound::Manifest m;
  std::vector<std::string> problems;
  ASSERT_TRUE(Sound::ParseManifest(text, &m, &problems));
  EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
  // Stops here on a wrong count, since the checks below index events 0 to 3.
  ASSERT_EQ(m.events.size(), 4u);
  EXPECT_EQ(m.events[0].path, "Sound/UI/guanbi");
  EXPECT_EQ(m.events[0].sounds[0].file, "ui/guanbi.wav");
  // An event without flags must leave the three switches off, which makes the flags of the next
  // two events meaningful.
  EXPECT_FALSE(m.events[0].is3d || m.events[0].loop || m.events[0].stream);
  EXPECT_EQ(m.events[1].path, "Sound/Man/Walk/step");
  EXPECT_TRUE(m.events[1].is3d && m.events[1].loop && !m.events[1].stream);
  EXPECT_EQ(m.events[2].path, "Sound/Man/run");
  EXPECT_TRUE(m.events[2].stream);
  EXPECT_EQ(m.topGroups.size(), 3u); // UI, Man (once), 界面
  EXPECT_EQ(m.events[3].path, Os::GbkFromUtf8(U8(u8"Sound/界面/关闭")));
  EXPECT_EQ(m.events[3].sounds[0].file, Os::GbkFromUtf8(U8(u8"关闭.wav")));

  ASSERT_EQ(Run({"sound-project", Path("Other.events.xml"), "--project", "Other", "G/e=e.wav"}), 0) << errors;
  // m still holds the four events of the first manifest, so finding Other/G/e at index 0 also
  // shows that parsing starts afresh.
  ASSERT_TRUE(Sound::ParseManifest(soundtest::ReadText(folder.System("Other.events.xml")), &m, &problems));
  EXPECT_EQ(m.events[0].path, "Other/G/e");

  // Refused are a missing output file, an event outside a group, an empty group name, an event
  // without a file, an empty file name, an unknown flag, the same event twice, and a project name
  // holding a slash.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"sound-project"},
           {"sound-project", Path("x.xml"), "guanbi=a.wav"},
           {"sound-project", Path("x.xml"), "UI//a=a.wav"},
           {"sound-project", Path("x.xml"), "UI/a"},
           {"sound-project", Path("x.xml"), "UI/a=,3d"},
           {"sound-project", Path("x.xml"), "UI/a=a.wav,4d"},
           {"sound-project", Path("x.xml"), "UI/a=a.wav", "UI/a=b.wav"},
           {"sound-project", Path("x.xml"), "--project", "a/b", "UI/a=a.wav"},
       }) {
    EXPECT_EQ(Run(bad), 2) << testing::PrintToString(bad);
  }
}

TEST_F(SoundCommands, MapSoundWritesWhatTheMapSoundManagerReads) {
  // The three kinds of option are interleaved on purpose: the numbering checked below goes by kind
  // and not by their order here.
  ASSERT_EQ(Run({"map-sound", Path("town.xml"), "--preload", "group,Sound/UI", "--bgm", "Sound/Music/a", "--ese",
                 "10,20,Sound/Fx/b", "--preload", "event,Sound/Fx/b", "--bgm", U8(u8"Sound/音乐/b"), "--ese",
                 "-3,0,Sound/Fx/c"}),
            0)
      << errors;
  const std::string text = soundtest::ReadText(folder.System("town.xml"));
  // Compares the text up to the line break that follows the root tag, which is the XML declaration
  // and the root line. The root's name, town, matches the file name without its extension.
  EXPECT_EQ(Os::Utf8FromGbk(text.substr(0, text.find('\n', text.find("<root")))),
            U8(u8"<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\" ?>\n<root name=\"town\" "
               u8"desc=\"地图相关声音\">"));
  // The manager is one shared instance, so it is emptied before the text is read and again at the
  // end; otherwise sounds of one test would show up in another.
  CMapSoundMgr::ResetForTest();
  CMapSoundMgr* maps = CMapSoundMgr::Instance();
  ASSERT_TRUE(maps->ReadMapSoundText(folder.Path() + "\\town.map", text));
  ASSERT_EQ(maps->GetPreloads().size(), 2u);
  EXPECT_EQ(maps->GetPreloads().at("Sound/UI").type, "group");
  EXPECT_EQ(maps->GetPreloads().at("Sound/Fx/b").value, "perload");
  ASSERT_EQ(maps->GetMusic().size(), 2u);
  // Music and areas are keyed by a number that runs on across the kinds: two preloads, then music
  // 3 and 4, then areas 5 and 6. Preloads are looked up by name instead.
  EXPECT_EQ(maps->GetMusic().at(4).name, Os::GbkFromUtf8(U8(u8"Sound/音乐/b")));
  ASSERT_EQ(maps->GetAmbient().size(), 2u);
  const MapSoundArea& first = maps->GetAmbient().at(5);
  EXPECT_EQ(first.left, 10);
  EXPECT_EQ(first.top, 20);
  EXPECT_EQ(first.name, "Sound/Fx/b");
  // A left edge below zero must keep its sign on the way through the file.
  EXPECT_EQ(maps->GetAmbient().at(6).left, -3);
  CMapSoundMgr::ResetForTest();

  // A preload takes group or event and a name, and an area takes two numbers and a name. Too few
  // parts, a letter for a number, a missing value and an unknown option are refused.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"map-sound"},
           {"map-sound", Path("x.xml"), "--preload", "sound,Sound/UI"},
           {"map-sound", Path("x.xml"), "--preload", "group"},
           {"map-sound", Path("x.xml"), "--ese", "1,Sound/Fx/b"},
           {"map-sound", Path("x.xml"), "--ese", "a,2,Sound/Fx/b"},
           {"map-sound", Path("x.xml"), "--bgm"},
           {"map-sound", Path("x.xml"), "--music", "x"},
       }) {
    EXPECT_EQ(Run(bad), 2) << testing::PrintToString(bad);
  }
}

// soundplay with the wave backend: what it plays lands in the file.
class SoundPlay : public SoundCommands {
protected:
  // Two events share one 300 ms tone, one flat and one 3d, so differences between the channels
  // come from placing the sound. A failed assertion here keeps the test body from running.
  void SetUp() override {
    std::filesystem::create_directories(folder.System("media/ui"));
    ASSERT_EQ(Run({"tone", Path("media/ui/guanbi.wav"), "--ms", "300"}), 0) << errors;
    ASSERT_EQ(
        Run({"sound-project", Path("media/Sound.events.xml"), "UI/guanbi=ui/guanbi.wav", "Fx/guanbi=ui/guanbi.wav,3d"}),
        0)
        << errors;
    // Stereo output without HRTF keeps the left and right energy directly comparable.
    soundtest::WriteText(
        folder.System("alsoft.conf"),
        "[general]\nchannels=stereo\nfrequency=48000\nhrtf=false\n[wave]\nfile=" + Path("out.wav") + "\n");
  }
  int Play(const std::vector<std::string>& options) {
    // env sets the variables for the child alone, so the test process keeps its own OpenAL
    // settings.
    std::vector<std::string> args = {"env", "ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + Path("alsoft.conf"), SOUNDPLAY_PATH,
                                     Path("media")};
    args.insert(args.end(), options.begin(), options.end());
    // Without this a run that writes nothing would leave the previous recording for Recorded to
    // measure.
    std::filesystem::remove(folder.System("out.wav"));
    const int status = Os::RunProgram(args, Path("stdout.txt"), Path("stderr.txt"));
    output = soundtest::ReadText(folder.System("stdout.txt"));
    errors = soundtest::ReadText(folder.System("stderr.txt"));
    std::filesystem::remove(folder.System("stdout.txt"));
    std::filesystem::remove(folder.System("stderr.txt"));
    return status;
  }
  soundtest::Energy Recorded() {
    std::vector<float> samples;
    int channels = 0, frequency = 0;
    std::string error;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(Sound::ReadFloatSamples(Os::FromSystemPath(Path("out.wav")), &samples, &channels, &frequency, &error))
        << error;
    // The energy of all windows is added up, so the result covers the whole recording, whenever
    // the sound starts in it.
    const auto windows = soundtest::WindowEnergy(samples, frequency, 50);
    return soundtest::Sum(windows, 0, windows.size());
  }

  std::string output;
};

TEST_F(SoundPlay, PlaysAnEventUntilItEnds) {
  // Without --ms the program has to notice the end of the sound by itself; were it to play on,
  // this call would not return.
  ASSERT_EQ(Play({"Sound/UI/guanbi"}), 0) << errors;
  EXPECT_EQ(output, "handle 1\n");
  const soundtest::Energy heard = Recorded();
  EXPECT_GT(heard.Total(), 10.0);
  // A flat event has no position, so both channels must match within one percent.
  EXPECT_NEAR(heard.left / heard.right, 1.0, 0.01);
}

TEST_F(SoundPlay, PlaysAtAPositionForAGivenTime) {
  ASSERT_EQ(Play({"Sound/Fx/guanbi", "--at", "512,0", "--ms", "600"}), 0) << errors;
  EXPECT_EQ(output, "handle 1\n");
  const soundtest::Energy right = Recorded();
  // At x = 512 the right channel must carry more than four times the left's energy; the second run
  // mirrors the position and swaps the options to show that their order is free.
  EXPECT_GT(right.right, 4 * right.left);
  ASSERT_EQ(Play({"Sound/Fx/guanbi", "--ms", "600", "--at", "-512,0"}), 0) << errors;
  const soundtest::Energy left = Recorded();
  EXPECT_GT(left.left, 4 * left.right);
}

// Status 1 means the sound could not be played and 2 a bad command line. The last three calls
// expect 2 although the manifest is gone by then, so the options are judged before the media are.
TEST_F(SoundPlay, FailuresSayWhy) {
  EXPECT_EQ(Play({"Sound/UI/none"}), 1);
  EXPECT_NE(errors.find("Sound/UI/none does not play"), std::string::npos) << errors;
  EXPECT_TRUE(output.empty());
  std::filesystem::remove(folder.System("media/Sound.events.xml"));
  EXPECT_EQ(Play({"Sound/UI/guanbi"}), 1);
  EXPECT_NE(errors.find("cannot be read"), std::string::npos) << errors;
  EXPECT_EQ(Play({"Sound/UI/guanbi", "--at", "5"}), 2);
  EXPECT_EQ(Play({"Sound/UI/guanbi", "--fast"}), 2);
  EXPECT_EQ(Play({}), 2);
}

} // namespace
