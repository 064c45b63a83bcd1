// The dress of appearance buffs, the hair colour, the shadow part, the name
// colour, and the cries and footsteps played through the sound manager on a
// loopback output (the fixture's sound project).
#include "PlayerTestSupport.h"

#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "GameBaseLib/Magic/PhysicalAttackSkillTable.h"
#include "GameBaseLib/Scene/LoopbackSound.h"

namespace {

// A player whose appearance buff the test sets.
class DisguisablePlayer : public CPlayer {
public:
  using CPlayer::CPlayer;
  void Disguise(int32_t count, uint16_t avatarId) {
    m_nAvatarBuffCount = count;
    m_wAvatarBuffId = avatarId;
    UpdateAvatarBuffProperty();
  }
};

class PlayerLooksTest : public PlayerTest {
protected:
  RDSmartPtr<DisguisablePlayer> MakeDisguisable(uint64_t id, int32_t cellX, int32_t cellY) {
    SRoleProp record = PlayerRecord(id, cellX, cellY);
    record.hairLook = 11;
    record.wingLook = 12;
    record.weaponLook = 13;
    record.shadowLook = 15;
    RDSmartPtr<DisguisablePlayer> player(NewPooledRole<DisguisablePlayer>(static_cast<ICanvas*>(&playerCanvas)));
    AppearAsNew(RDSmartPtr<CPlayer>(player), record);
    player->GetProperty()->GetProp().mountLook = uint16_t(FixtureIds::kPlainMount);
    player->GetProperty()->GetProp().mountedShadowLook = 16;
    player->Avatar()->SetPart(AvatarCL::kMount, FixtureIds::kPlainMount, 0);
    return player;
  }
};

struct Parts {
  int32_t body, hair, wing, weapon, mount, shadow;
  bool operator==(const Parts&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Parts& p) {
  return out << p.body << "," << p.hair << "," << p.wing << "," << p.weapon << "," << p.mount << "," << p.shadow;
}
Parts PartsOf(AvatarCL& avatar) {
  return {avatar.GetPartId(0), avatar.GetPartId(1), avatar.GetPartId(2),
          avatar.GetPartId(3), avatar.GetPartId(4), avatar.GetPartId(5)};
}

// Parts 0, 1, 5, 2, 3 from the row's shown fields (a shown id of 0 takes the
// player's own), the mount always emptied, walking shown as running unless
// AvatarType is 1, the row's body size; without a row the own looks at 1.0.
TEST_F(PlayerLooksTest, AnAppearanceBuffDressesTheAvatar) {
  const int32_t body = FixtureIds::kPlayerBody;
  struct Case {
    int32_t count;
    uint16_t avatar;
    Parts parts;
    bool runsForWalk;
    float scale;
  };
  for (const Case& c :
       {Case{1, FixtureIds::kFrogAvatar, {FixtureIds::kMonsterBody, 0, 12, 0, 0, 15}, true, 1.5f},
        Case{2, FixtureIds::kGhostAvatar, {body, 77, 0, 88, 0, 0}, true, 1.0f},
        Case{1, FixtureIds::kShapeAvatar, {body, 0, 0, 0, 0, 0}, false, 0.8f},
        Case{1, 99, {body, 11, 12, 13, FixtureIds::kPlainMount, 15}, false, 1.0f},
        Case{0, FixtureIds::kFrogAvatar, {body, 11, 12, 13, FixtureIds::kPlainMount, 15}, false, 1.0f}}) {
    RDSmartPtr<DisguisablePlayer> player = MakeDisguisable(2, 10, 10);
    AvatarCL& avatar = *player->Avatar();
    player->Disguise(1, FixtureIds::kFrogAvatar); // dressed before: the case undoes it or not
    player->Disguise(c.count, c.avatar);
    EXPECT_EQ(PartsOf(avatar), c.parts) << c.avatar;
    EXPECT_FLOAT_EQ(avatar.GetScaleX(), c.scale) << c.avatar;
    EXPECT_FLOAT_EQ(avatar.GetScaleY(), c.scale) << c.avatar;
    avatar.SetAction(1);
    EXPECT_EQ(avatar.GetShownAction(), c.runsForWalk ? 2 : 1) << c.avatar;
    scene->ClearLists();
  }
}

// Each update puts the shadow on: the mounted one while riding, the own one
// while no appearance buff is active, else the dress's.
TEST_F(PlayerLooksTest, TheShadowFollowsTheRideAndTheDress) {
  RDSmartPtr<DisguisablePlayer> player = MakeDisguisable(2, 10, 10);
  AvatarCL& avatar = *player->Avatar();
  avatar.SetPart(AvatarCL::kShadow, 0, 0);
  Step(*player);
  EXPECT_EQ(avatar.GetPartId(AvatarCL::kShadow), 15);
  player->OnRideHorseNtf(1);
  Step(*player);
  EXPECT_EQ(avatar.GetPartId(AvatarCL::kShadow), 16);
  player->Disguise(1, FixtureIds::kGhostAvatar); // the mount goes: no ride
  EXPECT_EQ(avatar.GetPartId(AvatarCL::kShadow), 0);
  Step(*player);
  EXPECT_EQ(player->GetRideState(), 0);
  EXPECT_EQ(avatar.GetPartId(AvatarCL::kShadow), 0);
  player->Disguise(0, 0);
  Step(*player);
  EXPECT_EQ(avatar.GetPartId(AvatarCL::kShadow), 15);
}

// The hair colour by index; an index past the table keeps the colour.
TEST_F(PlayerLooksTest, TheHairIsTintedByIndex) {
  RDSmartPtr<CPlayer> player = MakePlayer(2, 10, 10);
  AvatarCL& avatar = *player->Avatar();
  for (const auto& [index, colour] : {std::pair<uint8_t, uint32_t>{0, 0xFFC1C1D9u},
                                      {21, 0xFF000000u},
                                      {33, 0xFFFFCA1Au},
                                      {34, 0xFFFFCA1Au},
                                      {255, 0xFFFFCA1Au},
                                      {7, 0xFF757575u}}) {
    player->SetPlayerHairColorIdx(index);
    EXPECT_EQ(player->GetHairColorIdx(), index);
    EXPECT_EQ(avatar.GetHairColour(), colour) << int(index);
  }
}

// The name colour's rules, first match wins.
TEST_F(PlayerLooksTest, TheNameColourRules) {
  RDSmartPtr<CPlayer> self = MakePlayer(1, 8, 8);
  scene->SetPlayerSelfID(1);
  RDSmartPtr<CPlayer> other = MakePlayer(2, 10, 10);
  other->SetFamilyName("Wolves");
  self->SetFamilyName("Wolves");
  const uint32_t blue = 0xFF0000FFu, pink = 0xFFFF80C0u;
  struct Case {
    const char* name;
    bool self;
    int32_t pk;
    bool roleColour, familyColour, greenOption;
    uint32_t want;
    bool greyBuff = false; // buff 70
  };
  for (const Case& c : {
           Case{"the scene's colour first", true, 250, true, true, true, blue},
           Case{"the local player above 200", true, 201, false, true, true, CPlayer::kNameRed},
           Case{"the family colour", false, 250, false, true, false, pink},
           Case{"another player above 200", false, 201, false, false, false, CPlayer::kNameRed},
           Case{"250 is red whatever the buffs", false, 250, false, false, false, CPlayer::kNameRed, true},
           Case{"150 with buff 70 grey", false, 150, false, false, false, CPlayer::kNameGrey, true},
           Case{"buff 70 before green", true, 0, false, false, true, CPlayer::kNameGrey, true},
           Case{"above 100 yellow", false, 101, false, false, false, CPlayer::kNameYellow},
           Case{"200 is yellow", false, 200, false, false, false, CPlayer::kNameYellow},
           Case{"100 is white", false, 100, false, false, false, CPlayer::kNameWhite},
           Case{"the local player green with option 1", true, 0, false, false, true, CPlayer::kNameGreen},
           Case{"another player not green", false, 0, false, false, true, CPlayer::kNameWhite},
           Case{"the local player white without option 1", true, 0, false, false, false, CPlayer::kNameWhite},
       }) {
    CPlayer& player = c.self ? *self : *other;
    player.GetProperty()->GetProp().pkValue = c.pk;
    player.ClearBuff();
    if (c.greyBuff) {
      RoleBuffEntry buff;
      buff.words[0] = 70;
      player.AddBuffState(buff);
    }
    scene->roleColours.clear();
    scene->familyColours.clear();
    if (c.roleColour)
      scene->roleColours[player.GetID()] = blue;
    if (c.familyColour)
      scene->familyColours["Wolves"] = pink;
    if (c.greenOption)
      SetOptions({0, 1});
    else
      SetOptions({0});
    player.PlayerUpdataNameColor();
    EXPECT_EQ(player.GetNameColor(), c.want) << c.name;
  }
}

// The server's texts go into the property's fields of 32, 64 and 256 bytes:
// at most one byte less, cut before a character that would not fit whole.
TEST_F(PlayerLooksTest, TextsAreCutAtACharacterBoundary) {
  RDSmartPtr<CPlayer> player = MakePlayer(2, 10, 10);
  std::string pairs;
  for (int i = 0; i < 150; ++i)
    pairs += "\xD6\xD0";
  struct Case {
    const char* name;
    void (CPlayer::*set)(std::string_view);
    std::string (CPlayer::*get)() const;
    size_t bytes; // stored of 300 bytes of pairs
  };
  for (const Case& c : {Case{"family", &CPlayer::SetFamilyName, &CPlayer::GetFamilyName, 30},
                        Case{"title", &CPlayer::SetFamilyTitle, &CPlayer::GetFamilyTitle, 30},
                        Case{"master", &CPlayer::SetMasterName, &CPlayer::GetMasterName, 30},
                        Case{"spouse", &CPlayer::SetSpouseName, &CPlayer::GetSpouseName, 30},
                        Case{"relation", &CPlayer::SetRelationText, &CPlayer::GetRelationText, 62}}) {
    ((*player).*c.set)(pairs);
    EXPECT_EQ(((*player).*c.get)(), pairs.substr(0, c.bytes)) << c.name;
    ((*player).*c.set)("ab\xD6"); // ends mid-character
    EXPECT_EQ(((*player).*c.get)(), "ab") << c.name;
  }
  player->SetCastleName(pairs);
  EXPECT_EQ(std::string(player->GetProperty()->GetProp().castleName), pairs.substr(0, 254));
  EXPECT_EQ(player->GetCastleSuffix(), "(" + pairs + ")"); // the suffix is the player's own
  player->SetCastleName("a&&b");
  EXPECT_EQ(player->GetCastleSuffix(), "(a,,b)");
  player->SetCastleName("");
  EXPECT_EQ(player->GetCastleSuffix(), "");
}

class PlayerSoundTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    CSoundManagerCL::ResetForTest();
    ASSERT_TRUE(StartLoopbackSound(FixtureFolder() + "\\sound"));
  }
  void TearDown() override {
    PlayerTest::TearDown();
    CSoundManagerCL::ResetForTest();
  }
  // The sounds playing now, by handle.
  static std::vector<PlayingSound> Playing() {
    std::vector<PlayingSound> out;
    for (int h = 1; h < CSoundManagerCL::kSlotCount; ++h)
      if (const PlayingSound* s = CSoundManagerCL::Instance()->GetPlayingSound(uint16_t(h)))
        out.push_back(*s);
    return out;
  }
  static void Render(int ms) {
    std::vector<float> out(size_t(48 * ms) * 2);
    CSoundManagerCL::Instance()->GetEventSystem()->Render(out.data(), int(out.size() / 2));
    CSoundManagerCL::Instance()->Update();
  }
};

// Hit and death cries by sex, at the player, effects volume.
TEST_F(PlayerSoundTest, CriesBySex) {
  RDSmartPtr<CPlayer> man = MakePlayer(2, 10, 10, 1);
  RDSmartPtr<CPlayer> woman = MakePlayer(3, 12, 11, 2);
  struct Case {
    CPlayer* player;
    int32_t kind;
    const char* path;
  };
  for (const Case& c :
       {Case{man.get(), 8, "Sound/Character/nan_shouji"}, Case{man.get(), 9, "Sound/Character/nan_siwang"},
        Case{woman.get(), 8, "Sound/Character/nv_shouji"}, Case{woman.get(), 9, "Sound/Character/nv_siwang"},
        Case{man.get(), 7, nullptr}}) {
    CSoundManagerCL::Instance()->StopAllSounds();
    c.player->PlayPlayerSound(c.kind, 0, 0, 26);
    const std::vector<PlayingSound> playing = Playing();
    if (!c.path) {
      EXPECT_TRUE(playing.empty()) << c.kind;
      continue;
    }
    ASSERT_EQ(playing.size(), 1u) << c.path;
    EXPECT_EQ(playing[0].eventPath, c.path);
    EXPECT_EQ(playing[0].kind, 3);
    int x = 0, y = 0;
    c.player->GetPixelPos(x, y);
    EXPECT_EQ(playing[0].x, x);
    EXPECT_EQ(playing[0].y, y);
  }
}

// The footstep frames of each gait: at most two per cycle, the event by the
// ride and the run, the ground kind as the parameter.
TEST_F(PlayerSoundTest, FootstepsFallOnTheirFrames) {
  struct Case {
    const char* name;
    bool ride;
    int32_t action, sex;
    std::vector<int32_t> frames; // the frames that step
    const char* path;
  };
  for (const Case& c : {
           Case{"mounted run", true, 22, 1, {1, 3}, "Sound/Character/FootSteps_Horse"},
           Case{"mounted walk", true, 21, 2, {3, 7}, "Sound/Character/FootSteps_Horse"},
           Case{"a man running", false, 2, 1, {4, 10}, "Sound/Character/FootSteps_Run"},
           Case{"a woman walking", false, 1, 2, {1, 7}, "Sound/Character/FootSteps_Walk"},
           Case{"a woman running", false, 2, 2, {3, 9}, "Sound/Character/FootSteps_Run"},
           Case{"a man walking", false, 1, 1, {3, 9}, "Sound/Character/FootSteps_Walk"},
       }) {
    CSoundManagerCL::Instance()->StopAllSounds();
    RDSmartPtr<CPlayer> player = MakePlayer(2, FixtureIds::kGroundX + 3, FixtureIds::kGroundY, c.sex);
    player->OnRideHorseNtf(c.ride ? 1 : 0);
    AvatarCL& avatar = *player->Avatar();
    avatar.SetAction(c.action);
    std::vector<int32_t> stepped;
    for (int32_t frame = 0; frame < 12; ++frame) {
      avatar.SetFrame(frame);
      const int32_t before = player->GetFootstepCount();
      if (before < 2) // as the walk and run procs call it
        player->PlayStepSound();
      if (player->GetFootstepCount() > before)
        stepped.push_back(frame);
    }
    EXPECT_EQ(stepped, c.frames) << c.name;
    const std::vector<PlayingSound> playing = Playing();
    ASSERT_EQ(playing.size(), 2u) << c.name;
    EXPECT_EQ(playing[0].eventPath, c.path) << c.name;
    EXPECT_EQ(playing[0].kind, 4) << c.name;
    EXPECT_FLOAT_EQ(playing[0].parameterValue, 2.0f) << c.name; // ground kind 3
    EXPECT_EQ(playing[0].parameterName, "FootStep");
    scene->ClearLists();
  }
}

// Ground kinds 1 to 6 give kind - 1, 0 counts as 1, 7 stays 7, above 7 is
// silent (the step still counts).
TEST_F(PlayerSoundTest, TheGroundKindChoosesTheFootstep) {
  for (int32_t kind = 0; kind <= 8; ++kind) {
    CSoundManagerCL::Instance()->StopAllSounds();
    RDSmartPtr<CPlayer> player = MakePlayer(2, FixtureIds::kGroundX + kind, FixtureIds::kGroundY);
    player->Avatar()->SetAction(1);
    player->Avatar()->SetFrame(3);
    player->PlayStepSound();
    EXPECT_EQ(player->GetFootstepCount(), 1) << kind;
    const std::vector<PlayingSound> playing = Playing();
    if (kind == 8) {
      EXPECT_TRUE(playing.empty());
      EXPECT_TRUE(player->GetFootstepSounds().empty());
      continue;
    }
    ASSERT_EQ(playing.size(), 1u) << kind;
    EXPECT_FLOAT_EQ(playing[0].parameterValue, float(kind == 7 ? 7 : (kind == 0 ? 0 : kind - 1))) << kind;
    scene->ClearLists();
  }
}

// A footstep moves with the player while it plays and is forgotten once it
// has ended.
TEST_F(PlayerSoundTest, FootstepsFollowThePlayerUntilTheyEnd) {
  RDSmartPtr<CPlayer> player = MakePlayer(2, FixtureIds::kGroundX + 2, FixtureIds::kGroundY);
  player->Avatar()->SetAction(1);
  player->Avatar()->SetFrame(3);
  player->PlayStepSound();
  ASSERT_EQ(player->GetFootstepSounds().size(), 1u);
  const uint16_t handle = uint16_t(player->GetFootstepSounds().front());
  player->GetMoveTrack()->SetPixelPos(500, 700);
  Advance(17);
  player->Avatar()->SetFrame(5);
  player->PlayStepSound();
  const PlayingSound* moved = CSoundManagerCL::Instance()->GetPlayingSound(handle);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->x, 500);
  EXPECT_EQ(moved->y, 700);
  Render(400); // the 200 ms step has ended
  player->PlayStepSound();
  EXPECT_TRUE(player->GetFootstepSounds().empty());
}

// A hit by a physical attack skill asks first for the attacker's weapon hit,
// then for the cry; any other skill only for the cry. As the sound manager
// is asked, in order.
TEST_F(PlayerSoundTest, APhysicalHitIsHeardByTheWeaponFirst) {
  std::vector<std::string> heard;
  CSoundManagerCL::Instance()->SetPlayObserver(
      [&heard](const SoundPlayParam& request, int) { heard.push_back(request.eventPath); });
  RDSmartPtr<CPlayer> victim = MakePlayer(2, 10, 10);
  RDSmartPtr<CPlayer> attacker = MakePlayer(5, 11, 10);
  attacker->GetProperty()->GetProp().weaponItemId = FixtureIds::kSwordItem;
  const int32_t physical = PhysicalAttackSkillTable()[0].m_SkillID;
  victim->PlayPlayerSound(8, 5, 0, physical);
  EXPECT_EQ(heard, (std::vector<std::string>{"Sound/Character/hit", "Sound/Character/nan_shouji"}));
  heard.clear();
  victim->PlayPlayerSound(8, 5, 0, FixtureIds::kChantSkill);
  EXPECT_EQ(heard, (std::vector<std::string>{"Sound/Character/nan_shouji"}));
  heard.clear();
  victim->PlayPlayerSound(9, 5, 0, physical);
  EXPECT_EQ(heard, (std::vector<std::string>{"Sound/Character/nan_siwang"}));
  CSoundManagerCL::Instance()->SetPlayObserver(nullptr);
}

} // namespace
