// Looks from the game server: item ids turned into avatar parts by the
// item table, and the look notice dressing players.
#include <gtest/gtest.h>

#include "Game/GameToServer/GameSence2Server.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/PlayerSelf/PlayerSelfTestSupport.h"
#include "data/DBManager/DBManager.h"

namespace {

// The town's item rows carry no avatar columns: the tests give the weapon
// and the mount distinct ones for each gender, and take them back after.
class LookHandlerTest : public PlayerSelfTest {
protected:
  void SetUp() override {
    PlayerSelfTest::SetUp();
    // Numbers run on across both rows: item 3 gets 100 to 105 and the mount 106 to 111, in the
    // column order below. No two columns share a value, so a mix-up of gender, kind or item shows.
    uint16_t next = 100;
    for (int item : {3, int(FixtureIds::kPlainMount)}) {
      ItemRecord* row = CDBManager::Instance()->FindItem(item);
      ASSERT_TRUE(row);
      // The copy is taken before the columns are overwritten. If a later row is missing, the
      // assertion ends SetUp and TearDown still restores the rows already saved.
      saved.push_back({row, *row});
      for (uint16_t* column : {&row->AvatarMan, &row->AvatarWomen, &row->WingAvatarMan, &row->WingAvatarWomen,
                               &row->ShadowAvatarMan, &row->ShadowAvatarWomen})
        *column = next++;
    }
  }
  // Rows are written back through their saved addresses before the base class is torn down.
  void TearDown() override {
    for (auto& [row, copy] : saved)
      *row = copy;
    PlayerSelfTest::TearDown();
  }
  std::vector<std::pair<ItemRecord*, ItemRecord>> saved;
};

// Gives the value SetUp put in the table, or 0 for an unknown item. Shadow takes precedence over
// wing: Column(3, true) is 100, and Column(3, false, true) is 103.
uint16_t Column(int item, bool male, bool wing = false, bool shadow = false) {
  const ItemRecord* row = CDBManager::Instance()->FindItem(item);
  if (!row)
    return 0;
  if (shadow)
    return male ? row->ShadowAvatarMan : row->ShadowAvatarWomen;
  if (wing)
    return male ? row->WingAvatarMan : row->WingAvatarWomen;
  return male ? row->AvatarMan : row->AvatarWomen;
}

TEST_F(LookHandlerTest, ItemIdsBecomeTheGendersParts) {
  // Absent from the item table, yet small enough for the 16-bit look fields.
  constexpr int kUnknown = 60000;
  const int mount = FixtureIds::kPlainMount;
  ASSERT_TRUE(CDBManager::Instance()->FindItem(mount));
  ASSERT_TRUE(CDBManager::Instance()->FindItem(3));
  ASSERT_FALSE(CDBManager::Instance()->FindItem(kUnknown));
  for (const bool male : {true, false}) {
    SCOPED_TRACE(male ? "male" : "female");
    SRoleProp prop;
    prop.sex = male ? 1 : 2;
    prop.hairLook = 3;
    prop.bodyLook = kUnknown;
    prop.weaponLook = 3;
    prop.weaponItemId = 3;
    prop.wingLook = kUnknown; // unknown: kept
    prop.mountLook = uint16_t(mount);
    GameSence2Server::ConvertPropertyByDB(prop);
    // An unknown body falls back to a fixed part for the gender, with a shadow 100 lower.
    EXPECT_EQ(prop.bodyLook, male ? 8100 : 8150);
    EXPECT_EQ(prop.shadowLook, male ? 8000 : 8050);
    // Hair does not use the item table: the number 3 is added to 7000 for a man or 7050 for a
    // woman.
    EXPECT_EQ(prop.hairLook, male ? 7003u : 7053u);
    EXPECT_EQ(prop.weaponLook, Column(3, male));
    // The raw item id survives although weaponLook has been turned into a part.
    EXPECT_EQ(prop.weaponItemId, 3);
    EXPECT_EQ(prop.wingLook, kUnknown);
    EXPECT_EQ(prop.mountLook, Column(mount, male));
    EXPECT_EQ(prop.mountedShadowLook, Column(mount, male, false, true));
  }

  // A known body item gives its own part and shadow; an unknown mount none.
  SRoleProp prop;
  prop.sex = 1;
  prop.bodyLook = uint16_t(mount);
  prop.wingLook = 3;
  prop.mountLook = kUnknown;
  // A leftover value, so the 0 expected below shows that an unknown mount clears the shadow too,
  // whereas an unknown wing is kept.
  prop.mountedShadowLook = 9;
  GameSence2Server::ConvertPropertyByDB(prop);
  EXPECT_EQ(prop.bodyLook, Column(mount, true));
  EXPECT_EQ(prop.shadowLook, Column(mount, true, false, true));
  EXPECT_EQ(prop.wingLook, Column(3, true, true));
  EXPECT_EQ(prop.mountLook, 0);
  EXPECT_EQ(prop.mountedShadowLook, 0);
}

TEST_F(LookHandlerTest, LookNoticeDressesPlayersAndRidesOthers) {
  RDSmartPtr<CPlayerSelfCL> me(NewPooledRole<CPlayerSelfCL>(static_cast<ICanvas*>(&canvas)));
  scene->SetPlayerSelf(me.get());
  scene->OnPlayerAppear(RDSmartPtr<CPlayer>(me.get()), PlayerRecord(1, 10, 10));
  scene->SetPlayerSelfID(1);
  RDSmartPtr<CPlayer> other = AddPlayer(2, 12, 10);
  GameSence2Server handlers;
  // Both players get the same look, so the differing ride state comes only from which of them is
  // the local one.
  for (uint64_t id : {uint64_t(1), uint64_t(2)}) {
    SCOPED_TRACE(id);
    CClientGS::RoleAppNtf look{};
    look.roleId = id;
    look.f2 = 4;
    look.f3 = 77;
    look.f4 = 60000;
    look.f5 = 3;
    look.f7 = uint16_t(FixtureIds::kPlainMount);
    handlers.OnRecv_RoleAppNtf(&look);
    RDSmartPtr<CPlayer> player = id == 1 ? RDSmartPtr<CPlayer>(me.get()) : other;
    const SRoleProp& prop = player->GetProperty()->GetProp();
    // This is the male fallback for an unknown body, so both players are converted as men.
    EXPECT_EQ(prop.bodyLook, 8100);
    EXPECT_EQ(prop.hairLook, 7004u);
    EXPECT_EQ(prop.appearValue12, 77u);
    EXPECT_EQ(prop.weaponItemId, 3);
    EXPECT_EQ(player->GetRideState(), id == 1 ? 0 : 1); // the local player rides by its own notice
  }
  CClientGS::RideNtf ride{};
  ride.ridingState = 1;
  // Only after this notice does the local player ride; the look alone left its state at 0.
  handlers.OnRecv_RideNtf(&ride);
  EXPECT_EQ(me->GetRideState(), 1);
  scene->SetPlayerSelf(nullptr);
}

} // namespace
