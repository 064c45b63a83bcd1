// The sound manager on a loopback device with the fake tick: handles, loops,
// delayed starts, kinds and volumes, mute switches, the listener and the
// copy of the audio settings.
#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "GameBaseLib/Audio/GameSound.h"
#include "data/Setting/GameAudioSetting.h"

namespace {

using audiotest::g_tick;

// Sets up an initialised manager with four events, two of them 3D. The helpers ask the sound layer
// itself, so that what the manager reports can be compared with what the layer does.
class SoundManager : public audiotest::AudioFixture {
protected:
  // The short tone ends within one Render(150), the long one outlasts what a test renders. The
  // files and the project come first because initialising reads the manifest.
  void SetUp() override {
    Tone("ui/guanbi.wav", 440, 300);
    Tone("long.wav", 440, 3000);
    Tone("short.wav", 440, 100);
    Project({"UI/guanbi=ui/guanbi.wav", "UI/long=long.wav", "Fx/short=short.wav,3d", "Fx/long=long.wav,3d"});
    InitLoopback();
  }
  Sound::EventSystem& Layer() { return *Manager()->GetEventSystem(); }
  bool LayerPlaying(Sound::EventHandle e) {
    uint32_t state = 0;
    return Layer().GetState(e, &state) == Sound::kOk && (state & Sound::kStatePlaying);
  }
  Sound::Vector LayerPosition(Sound::EventHandle e) {
    Sound::Vector at;
    EXPECT_EQ(Layer().Get3DAttributes(e, &at), Sound::kOk);
    return at;
  }
  // Reads the layer's master category, which SetMute has to change, rather than the switches kept
  // in the manager.
  bool Muted() {
    Sound::CategoryHandle master;
    bool muted = false;
    EXPECT_EQ(Layer().GetCategory("master", &master), Sound::kOk);
    EXPECT_EQ(Layer().GetCategoryMute(master, &muted), Sound::kOk);
    return muted;
  }
};

// Handles run from 1 to 1023 in turn, and 0 means that nothing was played. The counter doesn't
// search for a free number: on coming round it takes the next one and stops its holder.
TEST_F(SoundManager, HandlesCycleFrom1To1023) {
  const int first = Manager()->PlaySound("Sound/UI/long", 5, 7, 0);
  ASSERT_EQ(first, 1);
  const Sound::EventHandle held = EventOf(1);
  for (int expected = 2; expected <= 1023; ++expected) {
    const int h = Manager()->PlaySound("Sound/UI/guanbi", 5, 0, 0);
    ASSERT_EQ(h, expected);
    Manager()->StopSound(uint16_t(h));
  }
  EXPECT_TRUE(Manager()->IsPlaying(1));
  // The counter comes round to a handle that is still held: the held sound
  // stops first.
  EXPECT_EQ(Manager()->PlaySound("Sound/UI/guanbi", 5, 0, 0), 1);
  EXPECT_FALSE(LayerPlaying(held));
  EXPECT_NE(EventOf(1), held);
  EXPECT_EQ(Manager()->GetPlayingSound(1)->userValue, 0);
  EXPECT_EQ(Manager()->PlaySound("Sound/UI/guanbi", 5, 0, 0), 2);

  // StopAllSounds also empties the group cache and restarts the numbering, so the next play gets 1
  // although 2 was the last handle given.
  Manager()->StopAllSounds();
  EXPECT_EQ(Manager()->GetPlayingSound(1), nullptr);
  EXPECT_EQ(Manager()->GetGroupCacheSize(), 0u);
  EXPECT_EQ(Manager()->PlaySound("Sound/UI/guanbi", 5, 0, 0), 1);

  // A requested handle is used when it is one of the table's; any other
  // counts as none, and the handle operations ignore it.
  EXPECT_EQ(Manager()->PlaySound("Sound/UI/guanbi", 5, 0, 500), 500);
  // The request for 500 didn't move the counter: after 1 the numbering goes on with 2, 3 and 4 for
  // the three requests that are out of range.
  EXPECT_EQ(Manager()->PlaySound("Sound/UI/guanbi", 5, 0, 1024), 2);
  EXPECT_EQ(Manager()->PlaySound("Sound/UI/guanbi", 5, 0, -5), 3);
  EXPECT_EQ(Manager()->PlaySound("Sound/UI/guanbi", 5, 0, 70000), 4);
  for (uint16_t outside : {uint16_t(0), uint16_t(1024), uint16_t(65535)}) {
    EXPECT_FALSE(Manager()->IsPlaying(outside));
    Manager()->StopSound(outside);
    Manager()->SetSoundPosition(outside, 1, 2);
    Manager()->ClearPlayingLoop(outside);
    EXPECT_EQ(Manager()->GetPlayingSound(outside), nullptr);
  }
  EXPECT_TRUE(Manager()->IsPlaying(500));
}

TEST_F(SoundManager, LoopsReplayAtTheirLastPosition) {
  // Starts a 100 ms 3D effect at pixel (100, 50). The argument decides whether Update plays it
  // again once it has ended.
  auto loopAt = [&](uint8_t loop) {
    SoundPlayParam request;
    request.flags = SoundPlayParam::kLoop | SoundPlayParam::kUserValue;
    request.mode = 1;
    request.eventPath = "Sound/Fx/short";
    request.x = 100;
    request.y = 50;
    request.userValue = 9;
    request.loop = loop;
    return Manager()->DoPlaySound(request, 3);
  };
  const int looped = loopAt(1);
  const int once = loopAt(0);
  const int stopped = loopAt(1);
  ASSERT_NE(looped, 0);
  const Sound::EventHandle before = EventOf(looped);
  EXPECT_EQ(Manager()->GetPlayingSound(looped)->userValue, 9);
  // Pixels become layer units as x times 100 / 1024 and y times 200 / 1024 with the sign turned.
  // So 1024 gives 100, and -512 gives -100, turned to 100.
  Manager()->SetSoundPosition(uint16_t(looped), 1024, -512);
  EXPECT_EQ(LayerPosition(before).x, 100.0f);
  EXPECT_EQ(LayerPosition(before).y, 100.0f);
  Manager()->StopSound(uint16_t(stopped));
  Render(150); // the 100 ms sounds have ended
  EXPECT_FALSE(Manager()->IsPlaying(uint16_t(looped)));
  // The restart happens here, not while rendering. It keeps the handle but gets a new event; the
  // sound that doesn't loop loses its record in the same pass.
  Manager()->Update();
  ASSERT_NE(Manager()->GetPlayingSound(uint16_t(looped)), nullptr);
  EXPECT_TRUE(Manager()->IsPlaying(uint16_t(looped)));
  const Sound::EventHandle after = EventOf(looped);
  EXPECT_NE(after, before);
  // The replay uses the position set last. The request's own (100, 50) would have given about 9
  // and -9.
  EXPECT_EQ(LayerPosition(after).x, 100.0f);
  EXPECT_EQ(LayerPosition(after).y, 100.0f);
  EXPECT_EQ(Manager()->GetPlayingSound(uint16_t(once)), nullptr);
  EXPECT_EQ(Manager()->GetPlayingSound(uint16_t(stopped)), nullptr);
  // Clearing the loop of a playing sound lets it end for good.
  Manager()->ClearPlayingLoop(uint16_t(looped));
  Render(150);
  Manager()->Update();
  EXPECT_EQ(Manager()->GetPlayingSound(uint16_t(looped)), nullptr);
  EXPECT_LT(Heard(30).Total(), 1e-9);
}

// PlayDelayedSound hands out the handle at once, so a waiting sound can be stopped, moved or freed
// of its loop before it starts. The three entries are equal and each gets one of these changes.
TEST_F(SoundManager, DelayedSoundsStartOnceTheirDelayHasPassed) {
  DelayedSound entry;
  entry.startTick = g_tick;
  entry.delay = 500;
  entry.record.eventPath = "Sound/Fx/long";
  entry.record.positional = 1;
  entry.record.kind = 3;
  entry.record.x = 64;
  entry.record.y = 32;
  entry.record.loop = true;
  const int due = Manager()->PlayDelayedSound(entry);
  const int cancelled = Manager()->PlayDelayedSound(entry);
  const int moved = Manager()->PlayDelayedSound(entry);
  EXPECT_EQ(due, 1);
  EXPECT_EQ(cancelled, 2);
  EXPECT_EQ(Manager()->GetWaitingCount(), 3u);
  Manager()->StopSound(uint16_t(cancelled));
  Manager()->SetSoundPosition(uint16_t(moved), 2048, 1024);
  Manager()->ClearDelayedLoop(uint16_t(due));
  // The delay must be exceeded, not just reached: after exactly 500 ms nothing starts, after 501
  // ms both remaining sounds do.
  g_tick += 500;
  Manager()->Update();
  EXPECT_EQ(Manager()->GetPlayingSound(uint16_t(due)), nullptr);
  EXPECT_EQ(Manager()->GetWaitingCount(), 2u);
  g_tick += 1;
  Manager()->Update();
  EXPECT_EQ(Manager()->GetWaitingCount(), 0u);
  ASSERT_TRUE(Manager()->IsPlaying(uint16_t(due)));
  EXPECT_FALSE(Manager()->GetPlayingSound(uint16_t(due))->loop);
  EXPECT_EQ(Manager()->GetPlayingSound(uint16_t(cancelled)), nullptr);
  ASSERT_TRUE(Manager()->IsPlaying(uint16_t(moved)));
  EXPECT_TRUE(Manager()->GetPlayingSound(uint16_t(moved))->loop);
  EXPECT_EQ(LayerPosition(EventOf(due)).x, 6.0f); // 64 x 100 / 1024, truncated
  // 32 x 200 / 1024 is 6.25, cut to 6 and turned to -6. The moved sound starts where it was put
  // while waiting: 2048 gives 200, and 1024 gives -200.
  EXPECT_EQ(LayerPosition(EventOf(due)).y, -6.0f);
  EXPECT_EQ(LayerPosition(EventOf(moved)).x, 200.0f);
  EXPECT_EQ(LayerPosition(EventOf(moved)).y, -200.0f);
  // The next handle follows the delayed ones.
  EXPECT_EQ(Manager()->PlaySound("Sound/UI/guanbi", 5, 0, 0), 4);
}

// Kind 1 takes the music volume, 2 to 4 the effects volume and 5 to 7 the interface volume. The
// music switch silences kind 1; the effects switch silences effects and interface sounds alike. A
// kind outside 1 to 7 still gets a handle but plays at volume 0.
TEST_F(SoundManager, KindsChooseTheirVolumeAndSwitch) {
  Manager()->m_fBGMVol = 0.2f;
  Manager()->m_fSEVol = 0.4f;
  Manager()->m_fUIVol = 0.6f;
  struct Case {
    int kind;
    bool musicOff, effectsOff;
    float volume;
  } cases[] = {
      {0, false, false, 0.0f}, {8, false, false, 0.0f}, {-1, false, false, 0.0f}, {1, false, false, 0.2f},
      {1, true, false, 0.0f},  {1, false, true, 0.2f},  {2, false, false, 0.4f},  {3, true, false, 0.4f},
      {4, false, true, 0.0f},  {5, false, false, 0.6f}, {6, true, false, 0.6f},   {7, false, true, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " music off " << c.musicOff << " effects off "
                                    << c.effectsOff);
    Manager()->m_bBGMMute = c.musicOff;
    Manager()->m_bSEMute = c.effectsOff;
    const int h = Manager()->PlaySound("Sound/UI/long", c.kind, 0, 0);
    ASSERT_NE(h, 0);
    // Starts at -1, a value no case expects, so a failed GetVolume can't pass as a volume of 0.
    float volume = -1;
    EXPECT_EQ(Layer().GetVolume(EventOf(h), &volume), Sound::kOk);
    EXPECT_EQ(volume, c.volume);
    const double heard = Heard(30).Total();
    if (c.volume == 0.0f) {
      EXPECT_LT(heard, 1e-9);
    } else {
      EXPECT_GT(heard, 0.1);
    }
    Manager()->StopSound(uint16_t(h));
  }
}

// Energy goes with the square of the amplitude, so a volume of 0.25 leaves 0.25 x 0.25 = 1/16. The
// tolerance is a tenth of that.
TEST_F(SoundManager, MusicAtAQuarterHasASixteenthOfTheEnergy) {
  Manager()->m_fBGMVol = 1.0f;
  const int h = Manager()->PlaySound("Sound/UI/long", 1, 0, 0);
  Render(20);
  const double full = Heard(200).Total();
  Manager()->m_fBGMVol = 0.25f;
  // Hands the changed field to the sound already playing. The second play further down takes the
  // field when it starts and needs no such call.
  Manager()->ApplyVolumes();
  Render(20);
  const double quarter = Heard(200).Total();
  EXPECT_NEAR(quarter / full, 1.0 / 16, 0.1 / 16);
  Manager()->StopSound(uint16_t(h));
  Manager()->PlaySound("Sound/UI/long", 1, 0, 0);
  Render(20);
  EXPECT_NEAR(Heard(200).Total() / full, 1.0 / 16, 0.1 / 16);
}

// SetMute takes the wish to mute, whether the window is minimised, and force. Mute-all wins over
// both; with the minimise switch the second argument decides alone; with neither switch the first
// does.
TEST_F(SoundManager, MuteRequestsFollowTheSwitches) {
  struct Case {
    bool allMute, miniMute;
    bool start; // the state applied before the request
    bool mute, minimised, force;
    bool muted; // after the request
  } cases[] = {
      // Mute-all keeps the sound off, and then the minimise rule is not asked.
      {true, true, true, false, false, false, true},
      {true, true, true, false, false, true, true},
      {true, true, false, true, false, false, true},
      // Mute only when minimised: losing the focus keeps the sound,
      // minimising mutes, coming back unmutes.
      {false, true, false, true, false, false, false},
      {false, true, false, true, true, false, true},
      {false, true, true, false, false, false, false},
      {false, true, true, false, true, false, true},
      // Otherwise losing the focus mutes as well.
      {false, false, false, true, false, false, true},
      {false, false, true, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "all " << c.allMute << " mini " << c.miniMute << " from " << c.start
                                    << " request " << c.mute << "," << c.minimised << "," << c.force);
    // With both switches off a forced request applies its first argument, which puts the layer
    // into the start state whatever the case before left.
    Manager()->m_bAllMute = false;
    Manager()->m_bMiniMute = false;
    Manager()->SetMute(c.start, c.start, true);
    ASSERT_EQ(Muted(), c.start);
    Manager()->m_bAllMute = c.allMute;
    Manager()->m_bMiniMute = c.miniMute;
    Manager()->SetMute(c.mute, c.minimised, c.force);
    EXPECT_EQ(Muted(), c.muted);
  }
  // An unforced request equal to the last applied state does nothing, even
  // when the layer was changed behind the manager's back; force applies it.
  Manager()->m_bAllMute = false;
  Manager()->m_bMiniMute = false;
  Manager()->SetMute(false, false, true);
  Sound::CategoryHandle master;
  ASSERT_EQ(Layer().GetCategory("master", &master), Sound::kOk);
  Layer().SetCategoryMute(master, true);
  Manager()->SetMute(false, false, false);
  EXPECT_TRUE(Muted());
  Manager()->SetMute(false, false, true);
  EXPECT_FALSE(Muted());
  // Muted is silent.
  Manager()->PlaySound("Sound/UI/long", 5, 0, 0);
  // Heard first, so that the silence below comes from the mute and not from a sound that failed to
  // start.
  EXPECT_GT(Heard(30).Total(), 0.1);
  Manager()->SetMute(true, false, false);
  Render(20);
  EXPECT_LT(Heard(30).Total(), 1e-9);
}

TEST_F(SoundManager, TheListenerMovesOnlyWhenItsPositionChanges) {
  const uint32_t before = Layer().GetCounters().listenerSets;
  Manager()->Set3DListenerPosition(640, 320);
  Manager()->Set3DListenerPosition(640, 320);
  EXPECT_EQ(Layer().GetCounters().listenerSets, before + 1);
  Manager()->Set3DListenerPosition(640, 321);
  EXPECT_EQ(Layer().GetCounters().listenerSets, before + 2);
  // A sound 512 pixels right of the listener is heard on the right.
  Manager()->Set3DListenerPosition(0, 0);
  Manager()->Play3DSound("Sound/Fx/long", 512, 0, 3, 0, 0);
  const soundtest::Energy right = Heard(100);
  EXPECT_GT(right.right, 4 * right.left);
  // Without this the sound on the right would be heard along with the left one.
  Manager()->StopAllSounds();
  Manager()->Play3DSound("Sound/Fx/long", -512, 0, 3, 0, 0);
  const soundtest::Energy left = Heard(100);
  EXPECT_GT(left.left, 4 * left.right);
}

// Percentages become fractions, and one setting serves effects and interface: 70 gives 0.7 for
// both fields. ApplyAudioSetting also passes the result on, to the sounds playing and to the mute
// of the layer.
TEST_F(SoundManager, AudioSettingsAreCopiedIn) {
  GameAudioSetting setting;
  setting.m_nBGMVol = 30;
  setting.m_nSEVol = 70;
  setting.m_bBGMMute = true;
  setting.m_bSEMute = false;
  setting.m_bMiniMute = false;
  setting.m_bAllMute = true;
  const int h = Manager()->PlaySound("Sound/UI/long", 3, 0, 0);
  ApplyAudioSetting(setting);
  EXPECT_FLOAT_EQ(Manager()->m_fBGMVol, 0.3f);
  EXPECT_FLOAT_EQ(Manager()->m_fSEVol, 0.7f);
  EXPECT_FLOAT_EQ(Manager()->m_fUIVol, 0.7f);
  EXPECT_TRUE(Manager()->m_bBGMMute);
  EXPECT_FALSE(Manager()->m_bSEMute);
  EXPECT_FALSE(Manager()->m_bMiniMute);
  EXPECT_TRUE(Manager()->m_bAllMute);
  EXPECT_TRUE(Muted());
  float volume = 0;
  ASSERT_EQ(Layer().GetVolume(EventOf(h), &volume), Sound::kOk);
  EXPECT_FLOAT_EQ(volume, 0.7f); // applied to what plays
  setting.m_bAllMute = false;
  ApplyAudioSetting(setting);
  EXPECT_FALSE(Muted());
}

TEST_F(SoundManager, StartUpAndFrameCallTheSoundInOrder) {
  // The start-up step initialises from the program folder's "sound" folder
  // (InitDefault), runs one frame and applies the settings.
  CSoundManagerCL::ResetForTest();
  // Loopback has to be chosen before InitGameSound initialises the reset manager; otherwise it
  // would open the default output.
  Sound::OutputConfig loopback;
  loopback.kind = Sound::OutputConfig::Kind::Loopback;
  Manager()->SetOutput(loopback);
  soundtest::WriteText(folder.System("maps/field.xml"),
                       R"(<root><group name="bgm"><data name="Sound/UI/long"/></group></root>)");
  GameAudioSetting setting;
  setting.m_nBGMVol = 100;
  // Fractions are cut off: 100.7 and 200.2 put the listener at (100, 200), and so do 100.9 and
  // 200.9 in the frame below.
  InitGameSound(100.7f, 200.2f, setting);
  ASSERT_TRUE(Manager()->IsInitialised());
  EXPECT_EQ(Layer().GetCounters().listenerSets, 1u);
  EXPECT_FLOAT_EQ(Manager()->m_fBGMVol, 1.0f);
  // A map's music starts at the next frame.
  CMapSoundMgr* map = CMapSoundMgr::Instance();
  ASSERT_TRUE(map->ReadMapSound(folder.Path() + "\\maps\\field.map", true));
  map->PreloadMapSound();
  const uint32_t updates = Layer().GetCounters().updates;
  UpdateGameSound(100.9f, 200.9f); // the same integer position: no listener call
  EXPECT_EQ(Layer().GetCounters().listenerSets, 1u);
  ASSERT_EQ(map->GetCurrentTrack(), 1);
  EXPECT_TRUE(Manager()->IsPlaying(uint16_t(map->GetMusicStates()[0].handle)));
  EXPECT_GT(Layer().GetCounters().updates, updates);
  // NaN and 1e20 fit no int, and converting them directly is undefined in C++. The frame still has
  // to end in one more listener call.
  UpdateGameSound(std::nanf(""), 1e20f);
  EXPECT_EQ(Layer().GetCounters().listenerSets, 2u);
}

} // namespace
