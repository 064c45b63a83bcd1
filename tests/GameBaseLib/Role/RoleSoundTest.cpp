// The sounds a role asks for, as the sound manager receives them: the item
// sounds of every kind, the swing and hit sounds by weapon, and the hit
// sound with the damage sound of a physical attack.
#include "RoleTestSupport.h"

namespace {

class RoleSoundTest : public RoleLooksTest {
protected:
  void SetUp() override {
    RoleLooksTest::SetUp();
    scene->LoadMap("town");
    self = MakeSelf(5, 5, 1);
    monster = AddMonster(kMonsterIdBase | 1, 12, 10);
  }
  void TearDown() override {
    monster.Reset();
    self.Reset();
    RoleLooksTest::TearDown();
  }
  static void Arm(RoleCL& role, uint16_t weapon) { role.GetProperty()->GetProp().weaponItemId = weapon; }
  // The paths asked for since the last call.
  std::vector<std::string> Heard() {
    std::vector<std::string> out;
    for (const SoundRequest& r : sounds)
      out.push_back(r.path);
    sounds.clear();
    return out;
  }

  RDSmartPtr<CPlayerSelf> self;
  RDSmartPtr<CMonster> monster;
};

TEST_F(RoleSoundTest, EveryItemSoundKindPlaysItsEventAtTheRole) {
  const ItemRecord* herb = CDBManager::Instance()->FindItem(FixtureIds::kPlainItem);
  const ItemRecord* club = CDBManager::Instance()->FindItem(FixtureIds::kClubItem);
  ASSERT_NE(herb, nullptr);
  struct Case {
    int32_t kind;
    const ItemRecord* item;
    std::string path; // empty: nothing asked for
  } cases[] = {
      {0, herb, "Sound/Events/chushouwupin"},
      {0, nullptr, "Sound/Events/chushouwupin"},
      {1, herb, "Sound/Item/naqi"},
      {2, herb, "Sound/Item/naqi"},
      {-3, herb, "Sound/Item/naqi"},
      {3, herb, "Sound/Item/fangxia"},
      {4, herb, "Sound/Item/shiyong"},
      {5, herb, ""}, // its drop sound is "0"
      {6, herb, "Sound/Character/herbcut"},
      {7, herb, "Sound/Character/herbcut"},
      {6, club, ""}, // an empty swing sound
      {6, nullptr, "Sound/Character/quantou_huiwu"},
      {7, nullptr, "Sound/Character/quantou_huiwu"},
      {9, herb, ""},
      // The item's own sounds without an item: nothing.
      {1, nullptr, ""},
      {3, nullptr, ""},
      {4, nullptr, ""},
      {5, nullptr, ""},
      {8, herb, ""}, // a hit without an attacker
  };
  for (const Case& c : cases) {
    monster->PlayItemSound(c.kind, c.item, 0, 0);
    SCOPED_TRACE(std::to_string(c.kind) + (c.item ? " with item" : " alone"));
    if (c.path.empty()) {
      EXPECT_TRUE(sounds.empty());
    } else {
      ASSERT_EQ(sounds.size(), 1u);
      EXPECT_EQ(sounds[0], (SoundRequest{c.path, 12 * 64 + 32, 10 * 32 + 16, 1, 3}));
    }
    sounds.clear();
  }
}

TEST_F(RoleSoundTest, HitsSoundByTheAttackersWeaponAndSwingsByTheRolesOwn) {
  RDSmartPtr<CPlayer> attacker = AddPlayer(7, 13, 10);
  RDSmartPtr<CMonster> beast = AddMonster(kMonsterIdBase | 9, 14, 10);
  struct Case {
    uint64_t attacker;
    uint16_t weapon; // of the attacker, when it is a player
    std::vector<std::string> heard;
  } cases[] = {
      {7, FixtureIds::kSwordItem, {"Sound/Character/hit"}},
      {7, FixtureIds::kClubItem, {}}, // its hit sound is "0"
      {7, 0, {"Sound/Character/quantou_mingzhong"}},
      {7, 777, {"Sound/Character/quantou_mingzhong"}},      // no such item
      {1, FixtureIds::kSwordItem, {"Sound/Character/hit"}}, // the local player
      {kMonsterIdBase | 9, FixtureIds::kSwordItem, {}},
      {42, FixtureIds::kSwordItem, {}}, // not in the scene
      {0, FixtureIds::kSwordItem, {}},
  };
  for (const Case& c : cases) {
    Arm(*attacker, c.weapon);
    Arm(*self, c.weapon);
    Arm(*beast, c.weapon);
    monster->PlayItemSound(8, nullptr, uint32_t(c.attacker), uint32_t(c.attacker >> 32));
    EXPECT_EQ(Heard(), c.heard) << std::hex << c.attacker << std::dec << " " << c.weapon;
  }
  Arm(*monster, FixtureIds::kSwordItem);
  monster->PlayPhyAttacSound();
  Arm(*monster, 0);
  monster->PlayPhyAttacSound();
  Arm(*monster, 777);
  monster->PlayPhyAttacSound();
  EXPECT_EQ(Heard(), (std::vector<std::string>{"Sound/Character/cut", "Sound/Character/quantou_huiwu",
                                               "Sound/Character/quantou_huiwu"}));
}

TEST_F(RoleSoundTest, APhysicalAttackAlsoPlaysTheAttackersHitSound) {
  RDSmartPtr<CPlayer> attacker = AddPlayer(7, 13, 10);
  RDSmartPtr<CMonster> boss = AddMonster(kMonsterIdBase | 3, 9, 8, false, 2); // its damage sound is "hurt"
  sounds.clear();
  struct Case {
    uint16_t weapon;
    int32_t skill;
    std::vector<std::string> heard;
  } cases[] = {
      {FixtureIds::kSwordItem, 1052, {"Sound/Character/hit", "Sound/Monster/hurt"}},
      {FixtureIds::kClubItem, 1052, {"Sound/Monster/hurt"}},
      {FixtureIds::kSwordItem, 25, {"Sound/Character/hit", "Sound/Monster/hurt"}},
      {FixtureIds::kSwordItem, 26, {"Sound/Monster/hurt"}},
  };
  for (const Case& c : cases) {
    Arm(*attacker, c.weapon);
    EXPECT_TRUE(boss->PlayStateSound(8, 7, 0, c.skill));
    EXPECT_EQ(Heard(), c.heard) << c.weapon << " " << c.skill;
  }
  // Other state kinds never play a hit sound.
  Arm(*attacker, FixtureIds::kSwordItem);
  boss->PlayStateSound(0, 7, 0, 1052);
  EXPECT_EQ(Heard(), std::vector<std::string>{"Sound/Monster/stand"});
}

} // namespace
