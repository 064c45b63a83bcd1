// The state sounds of roles, played through the real sound manager on a
// loopback output from tones and a project the gametool writes.
#include "SceneTestSupport.h"

#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "GameBaseLib/Scene/LoopbackSound.h"
#include "tools/SoundCommands.h"

namespace {

class StateSoundTest : public SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    CSoundManagerCL::ResetForTest();
    const std::filesystem::path sound = std::filesystem::path(Os::ToSystemPath(FixtureFolder())) / "sound";
    std::filesystem::create_directories(sound);
    std::ostringstream err;
    for (const char* name : {"stand", "hurt"})
      ASSERT_EQ(GameTools::RunSoundCommand(
                    {"tone", (sound / (std::string(name) + ".wav")).string(), "--hz", "440", "--ms", "2000"}, err),
                0)
          << err.str();
    ASSERT_EQ(GameTools::RunSoundCommand({"sound-project", (sound / "Sound.events.xml").string(),
                                          "Monster/stand=stand.wav,3d", "Monster/hurt=hurt.wav,3d"},
                                         err),
              0)
        << err.str();
    ASSERT_TRUE(StartLoopbackSound(FixtureFolder() + "\\sound"));
  }
  void TearDown() override {
    SceneTest::TearDown();
    CSoundManagerCL::ResetForTest();
  }
};

// The idle sound plays at the role on appearing; a damage sound forgets the
// stand sound's handle without stopping it; stopping all but the attack
// sound stops the damage sound.
TEST_F(StateSoundTest, StateSoundsPlayAtTheRoleAndStopByKind) {
  CSoundManagerCL* sounds = CSoundManagerCL::Instance();
  scene->LoadMap("town");
  RDSmartPtr<CMonster> boss = AddMonster(kMonsterIdBase | 1, 9, 8, false, 2);
  const uint32_t stand = boss->GetStateSoundHandle(0);
  ASSERT_NE(stand, 0u);
  const PlayingSound* playing = sounds->GetPlayingSound(uint16_t(stand));
  ASSERT_NE(playing, nullptr);
  EXPECT_EQ(playing->eventPath, "Sound/Monster/stand");
  EXPECT_EQ(playing->kind, 3);
  EXPECT_EQ(playing->x, 9 * 64 + 32);
  EXPECT_EQ(playing->y, 8 * 32 + 16);

  // Skill 26 is no plain attack: the damage sound alone.
  EXPECT_TRUE(boss->PlayStateSound(8, 7, 0, 26));
  const uint32_t hurt = boss->GetStateSoundHandle(2);
  ASSERT_NE(hurt, 0u);
  EXPECT_EQ(boss->GetStateSoundHandle(0), 0u);
  EXPECT_TRUE(sounds->IsPlaying(uint16_t(stand)));
  // The attack sound's name is "0": nothing plays, the others are forgotten.
  EXPECT_TRUE(boss->PlayStateSound(7, 0, 0, 0));
  EXPECT_EQ(boss->GetStateSoundHandle(1), 0u);
  EXPECT_EQ(boss->GetStateSoundHandle(2), 0u);
  EXPECT_TRUE(sounds->IsPlaying(uint16_t(hurt)));

  boss->PlayStateSound(8, 0, 0, 0);
  const uint32_t hurtAgain = boss->GetStateSoundHandle(2);
  ASSERT_NE(hurtAgain, 0u);
  EXPECT_TRUE(boss->StopStateSounds(8, true)); // the damage sound is kept
  EXPECT_TRUE(sounds->IsPlaying(uint16_t(hurtAgain)));
  EXPECT_EQ(boss->GetStateSoundHandle(2), hurtAgain);
  EXPECT_TRUE(boss->StopStateSounds(7, true));
  EXPECT_FALSE(sounds->IsPlaying(uint16_t(hurtAgain)));
  EXPECT_EQ(boss->GetStateSoundHandle(2), 0u);
  // Kinds without a state sound play nothing.
  EXPECT_TRUE(boss->PlayStateSound(3, 0, 0, 0));
  for (int slot = 0; slot < 4; ++slot)
    EXPECT_EQ(boss->GetStateSoundHandle(slot), 0u);
}

} // namespace
