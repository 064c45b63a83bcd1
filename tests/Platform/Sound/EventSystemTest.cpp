// The event system on a loopback device: every sample it mixes is rendered
// here, so what is heard is measured exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Sound/EventSystem.h"
#include "Platform/Sound/SoundLog.h"
#include "SoundTestSupport.h"
#include "TestProgramFolder.h"

namespace {

using soundtest::Energy;
using soundtest::Sum;
using soundtest::WindowEnergy;

// Turns milliseconds into frames and measuring windows. Open names only the kind of output in its
// config, so this has to equal the rate the loopback output renders at by default.
constexpr int kRate = 48000;

class EventSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    media = folder.Path() + "\\sound";
    // Each line is copied into a string, since a string_view does not own its characters.
    Sound::SetLogSink([this](std::string_view line) { logLines.emplace_back(line); });
  }
  void TearDown() override {
    // The system goes first, so that anything it logs while closing still reaches the list. The
    // sink is then taken out because it holds a pointer to this fixture, which is about to be
    // destroyed.
    system.reset();
    Sound::SetLogSink({});
  }

  void Tone(const std::string& relative, double hz, int ms, double amplitude = 0.5) {
    std::filesystem::create_directories(folder.System("sound/" + relative).parent_path());
    soundtest::WriteTone(media + "\\" + relative, hz, ms, amplitude);
  }
  // Has to run before Open: loading Sound.fev reads the project from Sound.events.xml.
  void Manifest(const std::string& xml) { soundtest::WriteText(folder.System("sound/Sound.events.xml"), xml); }

  // Brings the system up in the order it needs: created, initialised, media path set, project
  // loaded. A failed ASSERT leaves just this helper, and the calling test goes on.
  void Open(int voices = 64) {
    Sound::OutputConfig config;
    config.kind = Sound::OutputConfig::Kind::Loopback;
    ASSERT_EQ(Sound::EventSystem::Create(config, &system), Sound::kOk);
    ASSERT_EQ(system->Init(voices), Sound::kOk);
    ASSERT_EQ(system->SetMediaPath(media), Sound::kOk);
    ASSERT_EQ(system->Load("Sound.fev", &project), Sound::kOk);
    // The listener stands at the origin looking along +z with +y up, so +x is to its right. The
    // position cases count on this.
    const Sound::Vector origin, forward{0, 0, 1}, up{0, 1, 0};
    ASSERT_EQ(system->Set3DListenerAttributes(0, &origin, nullptr, &forward, &up), Sound::kOk);
  }

  std::vector<float> Render(int ms) {
    // Interleaved stereo floats, multiplied before dividing so that no whole frame is lost: 17 ms
    // gives 48000 * 17 / 1000 = 816 frames, or 1632 floats. Render takes frames, hence the half
    // size in the call.
    std::vector<float> out(size_t(kRate) * ms / 1000 * 2);
    EXPECT_EQ(system->Render(out.data(), int(out.size() / 2)), Sound::kOk);
    return out;
  }
  Energy Heard(int ms) {
    // Windows of 10 ms with the first left out, so Heard(30) adds up two windows and Heard(100)
    // nine. Totals compare directly only between calls of equal length, and ms must be at least 20
    // to measure anything.
    const auto windows = WindowEnergy(Render(ms), kRate, 10);
    return Sum(windows, 1, windows.size()); // past the first gain ramp
  }

  Sound::EventHandle Play(const std::string& path, const Sound::Vector* at = nullptr) {
    Sound::EventHandle e;
    // EXPECT is used because an ASSERT cannot return from a function with a result. The position
    // is set before Start, so the first sample rendered is already in its place.
    EXPECT_EQ(system->GetEvent(path, Sound::kModeDefault, &e), Sound::kOk) << path;
    if (at) {
      EXPECT_EQ(system->Set3DAttributes(e, at, nullptr), Sound::kOk);
    }
    EXPECT_EQ(system->Start(e), Sound::kOk) << path;
    return e;
  }
  // An invalid handle counts as not playing too. Tests that must tell an ended instance from a
  // reclaimed one ask GetMute.
  bool Playing(Sound::EventHandle e) {
    uint32_t state = 0;
    return system->GetState(e, &state) == Sound::kOk && (state & Sound::kStatePlaying);
  }
  bool Logged(const std::string& text) const {
    return std::any_of(logLines.begin(), logLines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }

  TestProgramFolder folder;
  std::string media;
  std::unique_ptr<Sound::EventSystem> system;
  Sound::ProjectHandle project;
  // Declared after system, so it would be destroyed before it; TearDown drops the system while
  // this list still exists.
  std::vector<std::string> logLines;
};

TEST_F(EventSystemTest, LoadKeepsWhatCanPlayAndLogsTheRest) {
  Tone("ui/guanbi.wav", 440, 200);
  Tone("m/grass.ogg", 300, 200);
  Tone("m/stone.flac", 600, 200);
  Tone("outside.wav", 440, 200);
  soundtest::WriteText(folder.System("sound/text.wav"), "plain text, not a sound");
  const std::string wav = soundtest::ReadText(folder.System("sound/ui/guanbi.wav"));
  // Keeps the 44-byte header and 4000 bytes of samples. The header still states the full length,
  // so the file opens well and its shortage shows only when the samples are read.
  soundtest::WriteText(folder.System("sound/cut.wav"), wav.substr(0, 44 + 4000));
  // Upper names the same file in other case and with a backslash. The folder m/x is never made, so
  // the step path has to be resolved as text. climb leads back to a file that exists in the media
  // folder, yet is refused for leaving it on the way. half loses the whole event because one of
  // its two sounds is missing.
  Manifest(R"(<project name="Sound">
    <group name="UI"><event name="guanbi" file="ui/guanbi.wav"/><event name="Upper" file="UI\GUANBI.WAV"/></group>
    <group name="Man"><event name="step" mode="3d"><param name="FootStep"/>
      <sound file="m/grass.ogg" pmin="0" pmax="1"/><sound file="./m/x/../stone.flac" pmin="1" pmax="2"/></event>
      <event name="missing" file="m/none.wav"/>
      <event name="climb" file="../sound/outside.wav"/>
      <event name="root" file="/etc/passwd"/>
      <event name="drive" file="C:x.wav"/>
      <event name="text" file="text.wav"/>
      <event name="cut" file="cut.wav"/>
      <event name="half"><sound file="m/grass.ogg"/><sound file="m/none.wav"/></event>
    </group></project>)");
  Open();
  struct Case {
    const char* path;
    bool kept;
    const char* logged;
  } cases[] = {
      {"Sound/UI/guanbi", true, nullptr},
      {"Sound/UI/Upper", true, nullptr},
      {"Sound/Man/step", true, nullptr},
      {"Sound/Man/cut", true, nullptr},
      {"Sound/Man/missing", false, "m/none.wav cannot be opened"},
      {"Sound/Man/climb", false, "outside the media folder"},
      {"Sound/Man/root", false, "outside the media folder"},
      {"Sound/Man/drive", false, "outside the media folder"},
      {"Sound/Man/text", false, "text.wav not a sound file"},
      {"Sound/Man/half", false, "Sound/Man/half left out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Sound::EventHandle e;
    // The info-only mode is enough to see whether the event was kept, without playing it; the
    // sample data of cut.wav is not asked for until Play below.
    EXPECT_EQ(system->GetEvent(c.path, Sound::kModeInfoOnly, &e), c.kept ? Sound::kOk : Sound::kErrNotFound);
    if (c.logged) {
      EXPECT_TRUE(Logged(c.logged)) << testing::PrintToString(logLines);
    }
  }
  // The cut file plays what it holds and says so when its data is loaded.
  const Sound::EventHandle cut = Play("Sound/Man/cut");
  EXPECT_TRUE(Logged("cut.wav of event Sound/Man/cut ends early"));
  EXPECT_GT(Heard(30).Total(), 1.0);
  system->Stop(cut, true);
}

TEST_F(EventSystemTest, ModesDescriptionsAndData) {
  Tone("a.wav", 440, 300);
  Tone("b.wav", 440, 300);
  Manifest(R"(<project name="Sound"><group name="G">
    <event name="a" file="a.wav" mode="3d"><param name="P"/></event>
    <group name="Sub"><event name="b" file="b.wav"/></group></group></project>)");
  Open();
  Sound::EventHandle e;
  // This mode hands out an instance only if the data is already in memory, which makes it the
  // probe for "loaded" in the rest of the test.
  EXPECT_EQ(system->GetEvent("Sound/G/a", Sound::kModeErrorOnDiskAccess, &e), Sound::kErrNotLoaded);
  EXPECT_EQ(system->GetEvent("Sound/G/a", 3, &e), Sound::kErrBadArgument);

  // What is set on the description becomes the next instances' defaults.
  Sound::EventHandle desc;
  // The description stands for the event itself. It takes a volume, a position and parameters, but
  // Start refuses it.
  ASSERT_EQ(system->GetEvent("Sound/G/a", Sound::kModeInfoOnly, &desc), Sound::kOk);
  const Sound::Vector at{3, 4, 5};
  Sound::ParameterHandle p;
  ASSERT_EQ(system->SetVolume(desc, 0.25f), Sound::kOk);
  ASSERT_EQ(system->Set3DAttributes(desc, &at, nullptr), Sound::kOk);
  ASSERT_EQ(system->GetParameter(desc, "P", &p), Sound::kOk);
  ASSERT_EQ(system->SetParameterValue(p, 1.5f), Sound::kOk);
  EXPECT_EQ(system->GetParameter(desc, "Other", &p), Sound::kErrNotFound);
  uint32_t state = 0;
  ASSERT_EQ(system->GetState(desc, &state), Sound::kOk);
  // Compared as a whole value: a description has no other state bit set along with this one.
  EXPECT_EQ(state, Sound::kStateInfoOnly);
  EXPECT_EQ(system->Start(desc), Sound::kErrBadArgument);

  // Besides making an instance, this call loads the event's data, on which the probe further down
  // relies.
  ASSERT_EQ(system->GetEvent("Sound/G/a", Sound::kModeDefault, &e), Sound::kOk);
  float volume = 0, value = 0;
  Sound::Vector where;
  EXPECT_EQ(system->GetVolume(e, &volume), Sound::kOk);
  EXPECT_EQ(volume, 0.25f);
  EXPECT_EQ(system->Get3DAttributes(e, &where), Sound::kOk);
  EXPECT_EQ(where.z, 5.0f);
  // p is fetched again because the handle used before belongs to the description; this one reaches
  // the instance's own value.
  ASSERT_EQ(system->GetParameter(e, "P", &p), Sound::kOk);
  EXPECT_EQ(system->GetParameterValue(p, &value), Sound::kOk);
  EXPECT_EQ(value, 1.5f);
  // Setting the instance leaves the description alone.
  ASSERT_EQ(system->SetVolume(e, 0.5f), Sound::kOk);
  EXPECT_EQ(system->GetVolume(desc, &volume), Sound::kOk);
  EXPECT_EQ(volume, 0.25f);

  // The default mode loaded the data; freeing it takes it away again, a
  // group load brings it back, for nested groups too.
  EXPECT_EQ(system->GetEvent("Sound/G/a", Sound::kModeErrorOnDiskAccess, &e), Sound::kOk);
  // Loading a brought in that event alone; b in the nested group has not been touched yet.
  EXPECT_EQ(system->GetEvent("Sound/G/Sub/b", Sound::kModeErrorOnDiskAccess, &e), Sound::kErrNotLoaded);
  Sound::GroupHandle g, sub;
  ASSERT_EQ(system->GetGroup("Sound/G", false, &g), Sound::kOk);
  ASSERT_EQ(system->GetGroup("Sound/G/Sub", true, &sub), Sound::kOk);
  ASSERT_EQ(system->LoadGroupData(g, 0, 1), Sound::kOk);
  EXPECT_EQ(system->GetEvent("Sound/G/Sub/b", Sound::kModeErrorOnDiskAccess, &e), Sound::kOk);
  // With an event given, just that event's data is freed. e is b here, set by the probe above.
  ASSERT_EQ(system->FreeGroupData(sub, e, true), Sound::kOk);
  EXPECT_EQ(system->GetEvent("Sound/G/Sub/b", Sound::kModeErrorOnDiskAccess, &e), Sound::kErrNotLoaded);
  // Shows that a stayed loaded, and also sets e to a for the next call, which is refused because a
  // is not in Sub.
  EXPECT_EQ(system->GetEvent("Sound/G/a", Sound::kModeErrorOnDiskAccess, &e), Sound::kOk);
  EXPECT_EQ(system->FreeGroupData(sub, e, true), Sound::kErrBadArgument); // not an event of that group
  // An empty event handle stands for the whole group.
  ASSERT_EQ(system->FreeGroupData(g, Sound::EventHandle(), true), Sound::kOk);
  EXPECT_EQ(system->GetEvent("Sound/G/a", Sound::kModeErrorOnDiskAccess, &e), Sound::kErrNotLoaded);

  // Freeing data stops what plays of it.
  const Sound::EventHandle playing = Play("Sound/G/Sub/b");
  EXPECT_TRUE(Playing(playing));
  ASSERT_EQ(system->FreeGroupData(g, Sound::EventHandle(), false), Sound::kOk);
  EXPECT_FALSE(Playing(playing));
  EXPECT_LT(Heard(30).Total(), 1e-9);
}

TEST_F(EventSystemTest, EndedInstancesAreReclaimedAtTheNextUpdate) {
  Tone("short.wav", 440, 100);
  Manifest(R"(<project name="Sound"><group name="G">
    <event name="short" file="short.wav"/><event name="loop" file="short.wav" loop="1"/></group></project>)");
  Open();
  const Sound::EventHandle once = Play("Sound/G/short");
  const Sound::EventHandle loop = Play("Sound/G/loop");
  Sound::EventHandle idle;
  // Made but not started, to show that the next Update reclaims it. A caller has to start an
  // instance before it updates the system.
  ASSERT_EQ(system->GetEvent("Sound/G/short", Sound::kModeDefault, &idle), Sound::kOk);
  ASSERT_EQ(system->Update(), Sound::kOk);
  EXPECT_EQ(system->GetMute(idle, nullptr), Sound::kErrInvalidHandle); // never started
  EXPECT_TRUE(Playing(once));
  // 150 ms runs past the end of the 100 ms tone with no Update in between, so the instance has
  // ended while its handle is still valid.
  Render(150);
  bool mute = true;
  EXPECT_FALSE(Playing(once));
  EXPECT_EQ(system->GetMute(once, &mute), Sound::kOk); // ended, not yet reclaimed
  EXPECT_FALSE(mute);
  EXPECT_TRUE(Playing(loop));
  ASSERT_EQ(system->Update(), Sound::kOk);
  EXPECT_EQ(system->GetMute(once, &mute), Sound::kErrInvalidHandle);
  uint32_t state = 0;
  EXPECT_EQ(system->GetState(once, &state), Sound::kErrInvalidHandle);
  EXPECT_EQ(system->Start(once), Sound::kErrInvalidHandle);
  // Three times the length of the tone, so the loop has gone round and must survive the Update.
  Render(300);
  ASSERT_EQ(system->Update(), Sound::kOk);
  EXPECT_TRUE(Playing(loop));
  EXPECT_GT(Heard(50).Total(), 1.0);
  // Stopping without the immediate flag also ends the playing state at once; the handle lasts
  // until the next Update.
  ASSERT_EQ(system->Stop(loop, false), Sound::kOk);
  EXPECT_FALSE(Playing(loop));
  ASSERT_EQ(system->Update(), Sound::kOk);
  EXPECT_EQ(system->GetMute(loop, &mute), Sound::kErrInvalidHandle);
  // once, idle and loop have all been given back by now.
  EXPECT_EQ(system->LiveInstances(), 0);
  EXPECT_LT(Heard(30).Total(), 1e-9);
}

TEST_F(EventSystemTest, VoicesRunOut) {
  Tone("t.wav", 440, 500);
  Manifest(R"(<project name="Sound"><group name="G"><event name="t" file="t.wav"/></group></project>)");
  // Four voices, so the four events below take them all.
  Open(4);
  std::vector<Sound::EventHandle> playing;
  for (int i = 0; i < 4; ++i)
    playing.push_back(Play("Sound/G/t"));
  Sound::EventHandle extra;
  // Making an instance needs no voice; it is Start that takes one.
  ASSERT_EQ(system->GetEvent("Sound/G/t", Sound::kModeDefault, &extra), Sound::kOk);
  EXPECT_EQ(system->Start(extra), Sound::kErrNoVoice);
  // The voice is free as soon as the instance is stopped, without an Update. The start that failed
  // left extra usable, so the same handle succeeds now.
  ASSERT_EQ(system->Stop(playing[2], true), Sound::kOk);
  EXPECT_EQ(system->Start(extra), Sound::kOk);
  // Starting a playing instance again takes no second voice.
  EXPECT_EQ(system->Start(extra), Sound::kOk);
  EXPECT_TRUE(Playing(extra));
}

TEST_F(EventSystemTest, PositionsPanAndAttenuate) {
  Tone("t.wav", 440, 1000);
  Manifest(R"(<project name="Sound"><group name="G">
    <event name="3d" file="t.wav" mode="3d" min="20" max="200"/>
    <event name="2d" file="t.wav"/></group></project>)");
  Open();
  struct Case {
    const char* event;
    Sound::Vector at;
  };
  // Plays one event at a position and returns what was heard. Stop and Update take the instance
  // away again, so the next measurement holds no trace of this one.
  auto energy = [&](const char* event, Sound::Vector at) {
    const Sound::EventHandle e = Play(event, &at);
    const Energy heard = Heard(100);
    system->Stop(e, true);
    system->Update();
    return heard;
  };
  // Right of the listener is heard right; left, left; a 2D event ignores
  // its position.
  const Energy right = energy("Sound/G/3d", {10, 0, 0});
  const Energy left = energy("Sound/G/3d", {-10, 0, 0});
  const Energy flat = energy("Sound/G/2d", {10, 0, 0});
  EXPECT_GT(right.right, 20 * right.left);
  EXPECT_GT(left.left, 20 * left.right);
  EXPECT_NEAR(flat.left / flat.right, 1.0, 0.01);
  // In front of the listener (z away from the viewer): inverse distance
  // from min on, constant beyond max.
  const Energy atMin = energy("Sound/G/3d", {0, 0, 20});
  // At twice the min distance the amplitude halves, 20 / 40 = 0.5, and the energy, its square,
  // falls to 0.25.
  const Energy twice = energy("Sound/G/3d", {0, 0, 40});
  // Nearer than min gets no louder: 5 is heard as 20.
  const Energy near = energy("Sound/G/3d", {0, 0, 5});
  // At max the amplitude is 20 / 200 = 0.1 and the energy 0.01. Beyond it the gain stays there, so
  // 1000 sounds like 200.
  const Energy atMax = energy("Sound/G/3d", {0, 0, 200});
  const Energy far = energy("Sound/G/3d", {0, 0, 1000});
  EXPECT_NEAR(atMin.left / atMin.right, 1.0, 0.01);
  EXPECT_NEAR(twice.Total() / atMin.Total(), 0.25, 0.025);
  EXPECT_NEAR(near.Total() / atMin.Total(), 1.0, 0.05);
  EXPECT_NEAR(atMax.Total() / atMin.Total(), 0.01, 0.001);
  EXPECT_NEAR(far.Total() / atMax.Total(), 1.0, 0.05);
  // Listener and sound share their z (in front of the viewer, as the game
  // places the listener): the sound is at the listener, heard as at min.
  const Sound::Vector raised{0, 0, 15};
  // Position alone is given; the null arguments leave the direction as Open set it, which the left
  // and right check further down needs.
  ASSERT_EQ(system->Set3DListenerAttributes(0, &raised, nullptr, nullptr, nullptr), Sound::kOk);
  EXPECT_NEAR(energy("Sound/G/3d", {0, 0, 15}).Total() / atMin.Total(), 1.0, 0.05);
  // From the listener at z 15 to the sound at z 55 is 40, the same distance as in twice.
  EXPECT_NEAR(energy("Sound/G/3d", {0, 0, 55}).Total() / twice.Total(), 1.0, 0.05);
  // Moving the listener moves what is heard: the sound is now to its left.
  const Sound::Vector listener{20, 0, 0};
  ASSERT_EQ(system->Set3DListenerAttributes(0, &listener, nullptr, nullptr, nullptr), Sound::kOk);
  // The sound at x 10 was heard right from the origin; from x 20 it lies 10 to the left.
  const Energy moved = energy("Sound/G/3d", {10, 0, 0});
  EXPECT_GT(moved.left, 20 * moved.right);
  const Sound::Vector bad{0, std::nanf(""), 0};
  // A NaN coordinate is refused before it can reach the mix.
  EXPECT_EQ(system->Set3DListenerAttributes(0, &bad, nullptr, nullptr, nullptr), Sound::kErrBadArgument);
  EXPECT_EQ(system->Set3DListenerAttributes(1, &listener, nullptr, nullptr, nullptr), Sound::kErrNotFound);
  // Three sets were accepted: the one in Open, raised and listener. The two refused calls above
  // are not counted.
  EXPECT_EQ(system->GetCounters().listenerSets, 3u);
}

TEST_F(EventSystemTest, VolumesScaleTheGain) {
  Tone("t.wav", 440, 1000);
  Manifest(R"(<project name="Sound"><group name="G">
    <event name="full" file="t.wav"/><event name="soft" file="t.wav" volume="0.5"/></group></project>)");
  Open();
  const Sound::EventHandle e = Play("Sound/G/full");
  const Energy full = Heard(100);
  // Energy goes with the square of the volume, so 0.25 leaves 1/16 of it.
  ASSERT_EQ(system->SetVolume(e, 0.25f), Sound::kOk);
  // Rendered and thrown away: the gain moves to its new value over a ramp, which must not be part
  // of the measurement.
  Render(20);
  const Energy quarter = Heard(100);
  // A negative volume is accepted and heard as silence, whereas the NaN at the end is an error.
  ASSERT_EQ(system->SetVolume(e, -3.0f), Sound::kOk);
  Render(20);
  EXPECT_LT(Heard(100).Total(), 1e-9);
  system->Stop(e, true);
  // The volume in the manifest scales in the same way: 0.5 leaves 1/4 of the energy.
  const Sound::EventHandle soft = Play("Sound/G/soft");
  const Energy half = Heard(100);
  EXPECT_NEAR(quarter.Total() / full.Total(), 1.0 / 16, 0.005);
  EXPECT_NEAR(half.Total() / full.Total(), 1.0 / 4, 0.01);
  EXPECT_EQ(system->SetVolume(soft, std::nanf("")), Sound::kErrBadArgument);
}

TEST_F(EventSystemTest, TheParameterChoosesTheSound) {
  // The two amplitudes differ by a factor of 10, so the energies differ by 100 and tell which file
  // was played.
  Tone("grass.ogg", 300, 1000, 0.05);
  Tone("stone.ogg", 300, 1000, 0.5);
  Manifest(R"(<project name="Sound"><group name="Man">
    <event name="step"><param name="FootStep"/>
      <sound file="grass.ogg" pmin="0" pmax="1"/><sound file="stone.ogg" pmin="1" pmax="2"/></event>
    <event name="any"><sound file="grass.ogg"/><sound file="stone.ogg"/></event></group></project>)");
  Open();
  // Sets the parameter before Start, where the sound is chosen. When Start fails, the rest still
  // runs and measures silence; the caller looks at result.
  auto stepAt = [&](float value, int* result) {
    Sound::EventHandle e;
    Sound::ParameterHandle p;
    EXPECT_EQ(system->GetEvent("Sound/Man/step", Sound::kModeDefault, &e), Sound::kOk);
    EXPECT_EQ(system->GetParameter(e, "FootStep", &p), Sound::kOk);
    EXPECT_EQ(system->SetParameterValue(p, value), Sound::kOk);
    *result = system->Start(e);
    const double heard = Heard(50).Total();
    system->Stop(e, true);
    system->Update();
    return heard;
  };
  int result = 0;
  const double grass = stepAt(0.5f, &result);
  EXPECT_EQ(result, Sound::kOk);
  const double stone = stepAt(1.5f, &result);
  EXPECT_EQ(result, Sound::kOk);
  // The tolerance of 10 leaves room for what the lossy Ogg files change in the level.
  EXPECT_NEAR(stone / grass, 100.0, 10.0);
  EXPECT_NEAR(stepAt(0.0f, &result), grass, grass * 0.1);
  EXPECT_NEAR(stepAt(1.0f, &result), stone, stone * 0.1); // pmin holds, pmax does not
  // The ranges are 0 to 1 and 1 to 2 with the upper end left out, so 2 falls in neither and there
  // is nothing to start.
  stepAt(2.0f, &result);
  EXPECT_EQ(result, Sound::kErrNoSound);
  // Without ranges, each start picks one of them at random.
  int loud = 0, quiet = 0;
  // With even odds, 40 picks that all fall on one sound have a chance of 2 / 2^40, about 2 in a
  // million million. grass covers four windows and Heard(20) just one, so a quiet pick gives about
  // a quarter of grass and a loud one about 25 times grass, well on either side.
  for (int i = 0; i < 40; ++i) {
    const Sound::EventHandle e = Play("Sound/Man/any");
    (Heard(20).Total() > grass ? loud : quiet)++;
    system->Stop(e, true);
    system->Update();
  }
  EXPECT_GT(loud, 0);
  EXPECT_GT(quiet, 0);
}

TEST_F(EventSystemTest, StreamsPlayWhileTheyAreRefilled) {
  Tone("long.ogg", 440, 2000);
  // 440 Hz over 300 ms is 132 whole cycles, so the end of the tone joins its start without a jump
  // when it loops.
  Tone("bit.wav", 440, 300);
  Manifest(R"(<project name="Sound"><group name="S">
    <event name="long" file="long.ogg" stream="1"/>
    <event name="loop" file="bit.wav" stream="1" loop="1" mode="3d"/></group></project>)");
  Open();
  const Sound::EventHandle once = Play("Sound/S/long");
  const Sound::Vector front{0, 0, 10};
  const Sound::EventHandle loop = Play("Sound/S/loop", &front);
  std::vector<float> heard;
  // Each round renders one frame and then updates, as a game loop would. The looping file goes
  // round 2550 / 300 = 8.5 times in all.
  for (int frame = 0; frame < 150; ++frame) { // 2.55 s of 17 ms frames
    const std::vector<float> part = Render(17);
    heard.insert(heard.end(), part.begin(), part.end());
    ASSERT_EQ(system->Update(), Sound::kOk);
  }
  // 150 rounds of 17 ms give 51 windows of 50 ms.
  const auto windows = WindowEnergy(heard, kRate, 50);
  // Both play through 2 s; the looping one goes on alone after that.
  const double steady = windows[10].Total();
  // Windows 1 to 38 cover 50 ms to 1950 ms: past the start and short of the 2 s where the first
  // stream ends. A gap left by a late refill would show as a weak window.
  for (size_t w = 1; w < 39; ++w)
    EXPECT_NEAR(windows[w].Total() / steady, 1.0, 0.2) << "window " << w;
  const double alone = windows[45].Total();
  // Window 41 starts at 2050 ms; the two windows around the end of the first stream are left out
  // because its exact end may fall in either.
  for (size_t w = 41; w < windows.size(); ++w)
    EXPECT_NEAR(windows[w].Total() / alone, 1.0, 0.2) << "window " << w;
  // The drop proves that the first stream really ended, and the lower bound below that the loop
  // did not end with it.
  EXPECT_LT(alone, steady * 0.8);
  EXPECT_GT(alone, steady * 0.1);
  // The Update calls in the loop reclaimed the finished stream without any Stop.
  EXPECT_EQ(system->GetMute(once, nullptr), Sound::kErrInvalidHandle);
  EXPECT_TRUE(Playing(loop));
}

TEST_F(EventSystemTest, AStreamShorterThanItsBuffersLoops) {
  Tone("tiny.wav", 440, 20);
  Manifest(R"(<project name="Sound"><group name="S"><event name="tiny" file="tiny.wav" stream="1" loop="1"/>
    <event name="once" file="tiny.wav" stream="1"/></group></project>)");
  Open();
  const Sound::EventHandle loop = Play("Sound/S/tiny");
  const Sound::EventHandle once = Play("Sound/S/once");
  std::vector<float> heard;
  // 60 * 17 = 1020 ms, in which the 20 ms file has to be started over about 50 times.
  for (int frame = 0; frame < 60; ++frame) { // about 1 s
    const std::vector<float> part = Render(17);
    heard.insert(heard.end(), part.begin(), part.end());
    ASSERT_EQ(system->Update(), Sound::kOk);
  }
  EXPECT_TRUE(Playing(loop));
  EXPECT_EQ(system->GetMute(once, nullptr), Sound::kErrInvalidHandle);
  const auto windows = WindowEnergy(heard, kRate, 50);
  // Window 0 also holds the one-shot stream, which lasts 20 ms, and so cannot be compared; from 50
  // ms on the loop sounds alone.
  for (size_t w = 1; w < windows.size(); ++w)
    EXPECT_NEAR(windows[w].Total() / windows[10].Total(), 1.0, 0.2) << "window " << w;
}

TEST_F(EventSystemTest, MasterCategoryMutesAndStopsEverything) {
  Tone("t.wav", 440, 1000);
  Manifest(R"(<project name="Sound"><group name="G"><event name="t" file="t.wav"/></group></project>)");
  Open();
  Sound::CategoryHandle master, other;
  ASSERT_EQ(system->GetCategory("master", &master), Sound::kOk);
  EXPECT_EQ(system->GetCategory("music", &other), Sound::kErrNotFound);
  const Sound::EventHandle a = Play("Sound/G/t");
  const Sound::EventHandle b = Play("Sound/G/t");
  EXPECT_GT(Heard(30).Total(), 1.0);
  bool muted = false;
  // Muting silences the category and leaves its events running, as the check on a shows, so they
  // are heard again once the mute is taken off.
  ASSERT_EQ(system->SetCategoryMute(master, true), Sound::kOk);
  ASSERT_EQ(system->GetCategoryMute(master, &muted), Sound::kOk);
  EXPECT_TRUE(muted);
  // Lets the gain ramp run out before silence is measured; the same is done after unmuting.
  Render(20);
  EXPECT_LT(Heard(30).Total(), 1e-9);
  EXPECT_TRUE(Playing(a));
  ASSERT_EQ(system->SetCategoryMute(master, false), Sound::kOk);
  Render(20);
  EXPECT_GT(Heard(30).Total(), 1.0);
  // Ends the instances themselves: neither is playing afterwards, with no Update needed.
  ASSERT_EQ(system->StopAllEvents(master), Sound::kOk);
  EXPECT_FALSE(Playing(a));
  EXPECT_FALSE(Playing(b));
  EXPECT_LT(Heard(30).Total(), 1e-9);
}

TEST_F(EventSystemTest, ProjectGroupsAndUnload) {
  Tone("t.wav", 440, 100);
  Manifest(R"(<project name="Sound"><group name="UI"><event name="t" file="t.wav"/></group>
    <group name="Man"><group name="Deep"><event name="t" file="t.wav"/></group></group></project>)");
  Open();
  std::string name;
  int count = 0, index = -1;
  ASSERT_EQ(system->GetProjectName(project, &name), Sound::kOk);
  EXPECT_EQ(name, "Sound");
  // Counts the groups directly under the project, UI and Man; Deep lies inside Man and is not
  // among them.
  ASSERT_EQ(system->GetNumGroups(project, &count), Sound::kOk);
  EXPECT_EQ(count, 2);
  Sound::GroupHandle g;
  ASSERT_EQ(system->GetGroupByIndex(project, 1, true, &g), Sound::kOk);
  ASSERT_EQ(system->GetGroupInfo(g, &index, &name), Sound::kOk);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(name, "Man");
  EXPECT_EQ(system->GetGroupByIndex(project, 2, true, &g), Sound::kErrNotFound);
  Sound::GroupHandle deep;
  ASSERT_EQ(system->GetGroup("Sound/Man/Deep", false, &deep), Sound::kOk);
  ASSERT_EQ(system->GetGroupInfo(deep, &index, &name), Sound::kOk);
  // The index counts within the parent, so Deep is 0 in Man although Man itself is 1 in the
  // project.
  EXPECT_EQ(index, 0);
  EXPECT_EQ(name, "Deep");
  // A path must start with the project's name and go on to a group: the bare project, a group
  // without its project, a slash at the end, another project and the empty path all fail.
  for (const char* path : {"Sound", "Man", "Sound/Man/", "Other/UI", ""})
    EXPECT_EQ(system->GetGroup(path, false, &g), Sound::kErrNotFound) << path;
  Sound::EventHandle desc, inst;
  ASSERT_EQ(system->GetEvent("Sound/Man/Deep/t", Sound::kModeInfoOnly, &desc), Sound::kOk);
  // The event is named relative to the group, without a path.
  ASSERT_EQ(system->GetGroupEvent(deep, "t", Sound::kModeDefault, &inst), Sound::kOk);
  EXPECT_EQ(system->GetGroupEvent(deep, "u", Sound::kModeDefault, &inst), Sound::kErrNotFound);
  Sound::ProjectHandle second;
  // One project at a time: a second Load is refused until Unload.
  EXPECT_EQ(system->Load("Sound.fev", &second), Sound::kErrAlreadyInitialised);

  ASSERT_EQ(system->Unload(), Sound::kOk);
  // Unload makes every kind of handle invalid: group, description, instance and project.
  EXPECT_EQ(system->GetGroupInfo(deep, &index, &name), Sound::kErrInvalidHandle);
  EXPECT_EQ(system->GetState(desc, nullptr), Sound::kErrInvalidHandle);
  EXPECT_EQ(system->GetMute(inst, nullptr), Sound::kErrInvalidHandle);
  EXPECT_EQ(system->GetNumGroups(project, &count), Sound::kErrInvalidHandle);
  // A project loaded again gives new handles; the old ones stay refused.
  ASSERT_EQ(system->Load("Sound.fev", &second), Sound::kOk);
  // The same project loaded again gets another id, so a handle kept from before cannot reach the
  // new data by chance.
  EXPECT_NE(second.id, project.id);
  EXPECT_EQ(system->GetGroupInfo(deep, &index, &name), Sound::kErrInvalidHandle);
  ASSERT_EQ(system->Unload(), Sound::kOk);
  // The name given to Load leads to the manifest: Missing.fev is looked up as Missing.events.xml.
  // The fixture never writes a .fev file.
  EXPECT_EQ(system->Load("Missing.fev", &second), Sound::kErrProject);
  EXPECT_TRUE(Logged("Missing.events.xml cannot be read"));
}

TEST_F(EventSystemTest, CallsBeforeInitFail) {
  Sound::OutputConfig config;
  config.kind = Sound::OutputConfig::Kind::Loopback;
  // Created here without Open, which would also run Init.
  ASSERT_EQ(Sound::EventSystem::Create(config, &system), Sound::kOk);
  Sound::EventHandle e;
  Sound::GroupHandle g;
  EXPECT_EQ(system->GetEvent("Sound/G/t", 0, &e), Sound::kErrNotInitialised);
  EXPECT_EQ(system->GetGroup("Sound/G", false, &g), Sound::kErrNotInitialised);
  EXPECT_EQ(system->Load("Sound.fev", &project), Sound::kErrNotInitialised);
  EXPECT_EQ(system->Update(), Sound::kErrNotInitialised);
  // A refused Init leaves the system uninitialised, so the next call with a valid count still
  // succeeds.
  EXPECT_EQ(system->Init(0), Sound::kErrBadArgument);
  ASSERT_EQ(system->Init(2), Sound::kOk);
  EXPECT_EQ(system->Init(2), Sound::kErrAlreadyInitialised);
  // Once initialised but without a project, the same lookup fails as not found instead of not
  // initialised.
  EXPECT_EQ(system->GetEvent("Sound/G/t", 0, &e), Sound::kErrNotFound);
}

} // namespace
