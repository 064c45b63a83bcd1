// The project's manifest as the sound manager meets it: what plays, what is
// refused and logged, parameters, preloading and the paths it is given.
#include <gtest/gtest.h>

#include "AudioFixture.h"

namespace {

using audiotest::LogHas;

class SoundManifest : public audiotest::AudioFixture {
protected:
  Sound::EventSystem& Layer() { return *Manager()->GetEventSystem(); }
};

TEST_F(SoundManifest, NothingPlaysBeforeInitOrWithoutAnEvent) {
  Tone("ui/guanbi.wav", 440, 300);
  Project({"UI/guanbi=ui/guanbi.wav"});
  EXPECT_EQ(Manager()->PlaySound("Sound/UI/guanbi", 5, 0, 0), 0);
  EXPECT_EQ(Manager()->Play3DSound("Sound/UI/guanbi", 1, 2, 3, 0, 0), 0);
  DelayedSound entry;
  entry.record.eventPath = "Sound/UI/guanbi";
  EXPECT_EQ(Manager()->PlayDelayedSound(entry), 0);
  EXPECT_FALSE(Manager()->IsPlaying(1));
  EXPECT_FALSE(Manager()->GetEvent("Sound/UI/guanbi", 0));
  Manager()->Update();
  Manager()->SetMute(true, true, true);
  Manager()->StopAllSounds();

  InitLoopback();
  EXPECT_EQ(Manager()->PlaySound("", 5, 0, 0), 0);
  EXPECT_EQ(Manager()->PlaySound("Sound/UI/none", 5, 0, 0), 0);
  EXPECT_EQ(Manager()->PlaySound("Sound/None/guanbi", 5, 0, 0), 0);
  // Without "/" the whole path is looked up as a group.
  const uint32_t lookups = Layer().GetCounters().groupLookups;
  EXPECT_EQ(Manager()->PlaySound("guanbi", 5, 0, 0), 0);
  EXPECT_EQ(Layer().GetCounters().groupLookups, lookups + 1);
  EXPECT_EQ(Manager()->GetGroupCacheSize(), 1u); // "Sound/UI" from the unknown event; "Sound/None" failed
  EXPECT_EQ(Manager()->PlaySound("Sound/UI/guanbi", 5, 0, 0), 1);
  // The group comes from the cache from now on.
  EXPECT_EQ(Manager()->PlaySound("Sound/UI/guanbi", 5, 0, 0), 2);
  EXPECT_EQ(Layer().GetCounters().groupLookups, lookups + 1);
}

TEST_F(SoundManifest, TheFootStepParameterChoosesTheVariation) {
  // Grass is short and stone is long, so what is heard after 150 ms tells
  // which one plays.
  Tone("grass.ogg", 300, 100);
  Tone("stone.ogg", 300, 1000);
  soundtest::WriteText(
      folder.System("sound/Sound.events.xml"),
      R"(<project name="Sound"><group name="Man"><event name="step" mode="3d" volume="0.8" min="20" max="200">
    <param name="FootStep"/>
    <sound file="grass.ogg" pmin="0" pmax="1"/><sound file="stone.ogg" pmin="1" pmax="2"/>
  </event></group></project>)");
  InitLoopback();
  Manager()->Set3DListenerPosition(0, 0);
  auto step = [&](const char* name, float value) {
    SoundPlayParam request;
    request.flags = SoundPlayParam::kParameter;
    request.mode = 1;
    request.eventPath = "Sound/Man/step";
    request.parameterName = name;
    request.parameterValue = value;
    const int h = Manager()->DoPlaySound(request, 4);
    double late = -1;
    if (h) {
      Render(150);
      late = Heard(100).Total();
    }
    Manager()->StopAllSounds();
    return std::make_pair(h, late);
  };
  // An empty name sets no parameter: the event's default, 0, picks grass.
  const auto unnamed = step("", 1.5f);
  EXPECT_NE(unnamed.first, 0);
  EXPECT_LT(unnamed.second, 1e-9);
  const auto stone = step("FootStep", 1.5f);
  EXPECT_NE(stone.first, 0);
  EXPECT_GT(stone.second, 0.1);
  const auto grass = step("FootStep", 0.5f);
  EXPECT_NE(grass.first, 0);
  EXPECT_LT(grass.second, 1e-9);
  EXPECT_NEAR(step("FootStep", 1.0f).second, stone.second, stone.second * 0.01); // the range holds its pmin
  EXPECT_EQ(step("FootStep", 2.5f).first, 0); // and not its pmax: no variation answers
  EXPECT_EQ(step("Pace", 1.5f).first, 0);     // not a parameter of the event
}

TEST_F(SoundManifest, BadFilesAreLoggedAndTheRestPlays) {
  Tone("ui/guanbi.wav", 440, 300);
  Tone("outside.wav", 440, 300);
  const std::string wav = soundtest::ReadText(folder.System("sound/ui/guanbi.wav"));
  soundtest::WriteText(folder.System("sound/cut.wav"), wav.substr(0, 44 + 3000));
  soundtest::WriteText(folder.System("sound/text.ogg"), "Words, not sound.\n");
  Project({"UI/guanbi=ui/guanbi.wav", "UI/climb=../outside.wav", "UI/up=ui/../../outside.wav", "UI/cut=cut.wav",
           "UI/text=text.ogg", "UI/gone=gone.wav"});
  InitLoopback();
  const std::string media = Media();
  EXPECT_TRUE(LogHas("Sound event Sound/UI/climb left out: file ../outside.wav lies outside the media folder"));
  EXPECT_TRUE(LogHas("Sound event Sound/UI/up left out: file ui/../../outside.wav lies outside the media folder"));
  EXPECT_TRUE(LogHas("Sound event Sound/UI/text left out: file text.ogg not a sound file"));
  EXPECT_TRUE(LogHas("Sound event Sound/UI/gone left out: file gone.wav cannot be opened"));
  for (const char* refused : {"Sound/UI/climb", "Sound/UI/up", "Sound/UI/text", "Sound/UI/gone"})
    EXPECT_EQ(Manager()->PlaySound(refused, 5, 0, 0), 0) << refused;
  EXPECT_EQ(Manager()->PlaySound("Sound/UI/guanbi", 5, 0, 0), 1);
  EXPECT_GT(Heard(30).Total(), 0.1);
  EXPECT_EQ(Manager()->PlaySound("Sound/UI/cut", 5, 0, 0), 2);
  EXPECT_TRUE(LogHas(media + "\\cut.wav of event Sound/UI/cut ends early"));
}

TEST_F(SoundManifest, PreloadLoadsEveryGroupOfTheProject) {
  Tone("a.wav", 440, 100);
  Project({"UI/a=a.wav", "Man/Walk/a=a.wav", "Music/a=a.wav,stream"});
  InitLoopback(true);
  EXPECT_EQ(Manager()->GetGroupCacheSize(), 3u);
  for (const char* path : {"Sound/UI/a", "Sound/Man/Walk/a", "Sound/Music/a"})
    EXPECT_TRUE(Manager()->GetEvent(path, Sound::kModeErrorOnDiskAccess)) << path;
  // The cached groups are freed by StopAllSounds.
  Manager()->StopAllSounds();
  EXPECT_EQ(Manager()->GetGroupCacheSize(), 0u);
  EXPECT_FALSE(Manager()->GetEvent("Sound/UI/a", Sound::kModeErrorOnDiskAccess));
}

TEST_F(SoundManifest, InitNeedsAProjectAndRunsOnce) {
  Tone("a.wav", 440, 100);
  Sound::OutputConfig loopback;
  loopback.kind = Sound::OutputConfig::Kind::Loopback;
  Manager()->SetOutput(loopback);
  // No manifest: the manager stays uninitialised, its event system stays,
  // and plays fail at the lookup.
  Manager()->Init(Media(), "Sound.fev", std::string(), false, false);
  EXPECT_FALSE(Manager()->IsInitialised());
  EXPECT_NE(Manager()->GetEventSystem(), nullptr);
  EXPECT_EQ(Manager()->PlaySound("Sound/UI/a", 5, 0, 0), 0);
  EXPECT_TRUE(LogHas(Media() + "\\Sound.events.xml cannot be read"));
  // Empty arguments do nothing.
  Project({"UI/a=a.wav"});
  Manager()->Init(std::string(), "Sound.fev", std::string(), false, false);
  Manager()->Init(Media(), std::string(), std::string(), false, false);
  EXPECT_FALSE(Manager()->IsInitialised());
  // A project of another name; a second Init without force keeps the first.
  Project({"UI/a=a.wav"});
  Gametool({"sound-project", Sys("sound/Other.events.xml"), "--project", "Other", "G/b=a.wav"});
  Manager()->Init(Media() + "\\", "Other.fev", std::string(), false, false);
  ASSERT_TRUE(Manager()->IsInitialised());
  Manager()->m_fSEVol = 0.9f;
  Manager()->Init(Media(), "Sound.fev", std::string(), false, false);
  EXPECT_NE(Manager()->PlaySound("Other/G/b", 5, 0, 0), 0);
  EXPECT_FLOAT_EQ(Manager()->m_fSEVol, 0.9f);
  // Force starts over with the new project and the start volumes.
  Manager()->Init(Media(), "Sound.fev", std::string(), false, true);
  ASSERT_TRUE(Manager()->IsInitialised());
  EXPECT_EQ(Manager()->PlaySound("Other/G/b", 5, 0, 0), 0);
  EXPECT_EQ(Manager()->PlaySound("Sound/UI/a", 5, 0, 0), 2); // the handle counter runs on
  EXPECT_FLOAT_EQ(Manager()->m_fSEVol, 0.5f);
  EXPECT_FLOAT_EQ(Manager()->m_fUIVol, 0.8f);
  Manager()->Release();
  EXPECT_FALSE(Manager()->IsInitialised());
  EXPECT_EQ(Manager()->GetEventSystem(), nullptr);
  EXPECT_EQ(Manager()->PlaySound("Sound/UI/a", 5, 0, 0), 0);
}

} // namespace
