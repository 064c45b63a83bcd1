// The local player's items: the protection entries and automatic potions,
// item use and wear, pick-up by hand and automatic, and charms for spells.
#include "ItemHandlerFixture.h"

#include "Core/Env/ClientEnvCL.h"
#include "GameBaseLib/Scene/GroundItemRecord.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

using namespace ItemRows;

// ProtectionEntriesFromTheSettings, the potion tests and the pick-up tests share one player
// fixture whose settings, pick-up flags and environment outlive a single test. Whatever a test
// changes there has to be put back in TearDown, or the next test starts from it.
class LocalPlayerItems : public ItemHandlerTest {
protected:
  // The base teardown runs last, after the process-wide values are back at what the other tests
  // expect: no protection entries, pickAllItems at 1 and an empty flag map.
  void TearDown() override {
    ResetProtect();
    ClientEnvCL::Instance().pickAllItems = 1;
    ItemPickFlagMap.clear();
    ItemHandlerTest::TearDown();
  }
  static GameProtectSettingData& Protect() { return *CGameSettingMgr::Instance()->GetProtectSetting(); }
  // Gives all ten entries empty lists, zeros and unchecked boxes. A test that assigns a shorter
  // vector afterwards, as the settings test does with the delays, really does shorten it.
  static void ResetProtect() {
    GameProtectSettingData& p = Protect();
    for (size_t i = 0; i < 10; ++i)
      p.ItemList(i).clear();
    p.m_HPData.assign(10, 0);
    p.m_DelayTime.assign(10, 0);
    p.m_CheckData.assign(10, false);
  }
  // lastUse is the present clock, so a new entry counts as just used and must wait out its whole
  // interval before the frame can fire it.
  static CPlayerSelfCL::ProtectEntry Entry(uint32_t kind, uint32_t item, uint32_t threshold, uint32_t interval) {
    return {kind, item, threshold, interval, GetLogicClock()};
  }
  // Empties the frame list after reading it, so each expectation covers only what was sent since
  // the previous call.
  std::vector<std::string> SentNow() {
    std::vector<std::string> out = Sent();
    net.frames.clear();
    return out;
  }
  static std::string UseOf(uint64_t id) { return "3:41 " + Hex64(id); }
  static std::string PickUp() { return "3:45"; }
  void Ground(uint64_t id, uint16_t item, int32_t x, int32_t y) {
    GroundItemRecord record;
    record.id = id;
    record.itemId = item;
    record.cellX = x;
    record.cellY = y;
    scene->ItemAppear(record);
  }
};

TEST_F(LocalPlayerItems, ProtectionEntriesFromTheSettings) {
  ItemTestSelf& p = Me();
  ResetProtect();
  GameProtectSettingData& s = Protect();
  s.m_CheckData = {true, true, true, false, true, false, false, false, true, true};
  s.m_HPData = {30, 31, 32, 33, 40, 41, 42, 43, 80, 90};
  // The 500 is raised to 1100 and the 2000 stays, so 1100 is the lower bound. Entries 2 to 9 have
  // no delay at all and get 1100 too.
  s.m_DelayTime = {500, 2000};               // the others are missing
  // The last element is an index into the ones before it. {kPotion, kManaPotion, 1} picks element
  // 1, and the 5 below points past the two items and leaves item 0.
  s.ItemList(0) = {kPotion, kManaPotion, 0}; // chooses kPotion
  s.ItemList(1) = {kPotion, kManaPotion, 1}; // kManaPotion
  s.ItemList(2) = {kPotion, kManaPotion, 5}; // a choice outside the list
  s.ItemList(4) = {kManaPotion, 0};
  p.GetProtectEntries()[3].item = 77; // a one-element list keeps this
  s.ItemList(3) = {kPotion};
  SetLogicClock(123456);
  p.LoadProtectSettingData();

  struct Case {
    size_t entry;
    uint32_t kind, item, threshold, interval;
  };
  // The kind follows the entry's place: 1 for the first four, 2 from entry 4, 3 for entries 8 and
  // 9. An unchecked entry gets kind 0 but still loads its threshold, as entry 3 does with 33.
  for (const Case& c : {Case{0, 1, kPotion, 30, 1100}, Case{1, 1, kManaPotion, 31, 2000}, Case{2, 1, 0, 32, 1100},
                        Case{3, 0, 77, 33, 1100}, Case{4, 2, kManaPotion, 40, 1100}, Case{5, 0, 0, 41, 1100},
                        Case{8, 3, 0, 80, 1100}, Case{9, 3, 0, 90, 1100}}) {
    SCOPED_TRACE(c.entry);
    const CPlayerSelfCL::ProtectEntry& e = p.GetProtectEntries()[c.entry];
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.item, c.item);
    EXPECT_EQ(e.threshold, c.threshold);
    EXPECT_EQ(e.interval, c.interval);
    EXPECT_EQ(e.lastUse, 123456u);
  }
}

TEST_F(LocalPlayerItems, PotionsFireUnderTheThresholdOnceTheIntervalPassed) {
  ItemTestSelf& p = Me();
  Own(100, kPotion, kBag + 3);
  Own(101, kManaPotion, kBag + 4);
  p.GetProperty()->GetProp().mana = 10;
  p.GetProtectEntries()[0] = Entry(1, kPotion, 60, 1100);     // life 50 < 60
  p.GetProtectEntries()[4] = Entry(2, kManaPotion, 10, 1100); // mana 10 is not below 10
  const uint32_t loaded = GetLogicClock();
  // The interval must be exceeded, not just reached: at 1100 ms nothing is sent, at 1101 the
  // potion goes out.
  Tick(1100);
  EXPECT_TRUE(SentNow().empty());
  Tick(1);
  EXPECT_EQ(SentNow(), std::vector<std::string>{UseOf(100)});
  EXPECT_EQ(p.GetProtectEntries()[0].lastUse, loaded + 1101);
  EXPECT_EQ(luaEvents, std::vector<std::string>{"47 Potion 100 12"});

  // A busy channel drinks nothing.
  p.GetProperty()->GetProp().mana = 5;
  // Leaves a move request pending. Its own frame is dropped on the next line so that the check
  // below sees potions only.
  p.SendMoveReqToServer(11, 10, 1);
  net.frames.clear();
  // Long past the 1100 ms of both entries, with life and mana both under their thresholds, so only
  // the pending move holds the potions back.
  Tick(3000);
  EXPECT_TRUE(SentNow().empty());
  p.ClearMoveReqList();
  Tick(1);
  EXPECT_EQ(SentNow(), std::vector<std::string>{UseOf(101)}); // the potion still cools down
}

TEST_F(LocalPlayerItems, AMissingPotionUnpacksABundleAndLeavesTheEntryUnstamped) {
  ItemTestSelf& p = Me();
  // Entry 1 asks for kPotion and the bag has none, so the bundle is used in its place. Because
  // lastUse stays at the load time, the entry need not wait another interval before it can drink
  // what comes out.
  Own(200110, kBundle, kBag); // the store unpacks item instances only
  p.GetProtectEntries()[1] = Entry(1, kPotion, 60, 1100);
  const uint32_t loaded = GetLogicClock();
  Tick(1200);
  EXPECT_EQ(SentNow(), std::vector<std::string>{UseOf(200110)});
  EXPECT_EQ(p.GetProtectEntries()[1].lastUse, loaded);
}

TEST_F(LocalPlayerItems, HitPotionsOnlyWhenHitEntryNineFirstOncePerSecond) {
  ItemTestSelf& p = Me();
  Own(100, kPotion, kBag);
  Own(101, kManaPotion, kBag + 1);
  // Both intervals are 5000, yet the first hit comes after 3000 ms and fires. The hit path goes by
  // its own one-second limit, not by the entry's interval.
  p.GetProtectEntries()[8] = Entry(3, kPotion, 60, 5000);
  p.GetProtectEntries()[9] = Entry(3, kManaPotion, 60, 5000);
  Tick(3000);
  EXPECT_TRUE(SentNow().empty()); // the frame never looks at them
  p.SelfOnAttack();
  EXPECT_EQ(SentNow(), (std::vector<std::string>{UseOf(101), UseOf(100)}));
  // Exactly 1000 ms is still too soon; the one millisecond added below opens the limit.
  Advance(1000);
  p.SelfOnAttack();
  EXPECT_TRUE(SentNow().empty());
  Advance(1);
  p.SelfOnAttack(); // the potion of entry 8 still cools down
  EXPECT_EQ(SentNow(), std::vector<std::string>{UseOf(101)});
  // Life equal to the threshold is not below it. The 2000 ms are well past the one-second limit,
  // so the threshold alone stops both potions.
  p.GetProperty()->GetProp().health = 60;
  Advance(2000);
  p.SelfOnAttack();
  EXPECT_TRUE(SentNow().empty());
}

TEST_F(LocalPlayerItems, UseWearsRingsAndBraceletsInTurnAndUsesTheRest) {
  ItemTestSelf& p = Me();
  Own(200, kRing, kBag);
  Own(201, kBracelet, kBag + 1);
  Own(202, kPotion, kBag + 2);
  Own(203, kCharm1, kBag + 3);
  Own(204, kHerb, kBag + 4, /*owner=*/99); // somebody else's
  // A refused item gives neither a request nor a sound.
  p.UseItem(204);
  p.UseItem(999); // not in the store
  EXPECT_TRUE(SentNow().empty());
  EXPECT_TRUE(g_itemTestSounds.empty());

  for (int i = 0; i < 3; ++i)
    p.UseItem(200);
  p.UseItem(201);
  p.UseItem(201);
  // The last two bytes are the place to wear the item, low byte first: 0300 is 3 and 0400 is 4 for
  // the ring, 0a00 is 10 and 0b00 is 11 for the bracelet. No answer comes from a server here, so
  // the turn advances with each call and the third ring request is back at 3.
  EXPECT_EQ(SentNow(), (std::vector<std::string>{"3:36 " + Hex64(200) + "0300", "3:36 " + Hex64(200) + "0400",
                                                 "3:36 " + Hex64(200) + "0300", "3:36 " + Hex64(201) + "0a00",
                                                 "3:36 " + Hex64(201) + "0b00"}));
  EXPECT_EQ(g_itemTestSounds.front(), "sound 3 10");
  EXPECT_TRUE(luaEvents.empty());

  g_itemTestSounds.clear();
  p.UseItem(202);
  EXPECT_EQ(SentNow(), std::vector<std::string>{UseOf(202)});
  EXPECT_TRUE(p.IsSkillCoolingDown(kPotionSkill));
  EXPECT_EQ(luaEvents, std::vector<std::string>{"47 Potion 202 12"});
  p.UseItem(202); // cooling: the sound only
  EXPECT_TRUE(SentNow().empty());
  p.UseItem(203); // a class-1 item that is worn by use
  EXPECT_EQ(SentNow(), std::vector<std::string>{UseOf(203)});
  EXPECT_EQ(g_itemTestSounds, (std::vector<std::string>{"sound 4 12", "sound 4 12", "sound 3 14"}));
}

TEST_F(LocalPlayerItems, PickUpByHandAndAutomatically) {
  ItemTestSelf& p = Me(12, 12);
  Ground(0x4000000000000001ull, kRune, 12, 12);
  Ground(0x4000000000000002ull, kMoney, 12, 12);
  Ground(0x4000000000000003ull, kHerb, 12, 12);
  Ground(0x4000000000000004ull, kHerb, 13, 12); // another cell
  SRoleProp& prop = p.GetProperty()->GetProp();
  ClientEnvCL::Instance().pickAllItems = 0;

  struct Case {
    const char* name;
    int32_t automatic;
    bool overweight, accepted;
    size_t requests;
  };
  // Three items lie in the player's cell. By hand two are asked for, whatever the weight or the
  // filter say. Automatically it is also two, but being overweight or having kHerb flagged 0 each
  // costs one request.
  for (const Case& c :
       {Case{"by hand", 0, true, false, 2}, Case{"automatic", 1, false, true, 2},
        Case{"automatic, overweight", 1, true, true, 1}, Case{"automatic, filtered out", 1, false, false, 1}}) {
    SCOPED_TRACE(c.name);
    // 101 against 100 is overweight; 100 against 100 is not.
    prop.attributes[20] = c.overweight ? 101 : 100;
    prop.attributes[21] = 100;
    ItemPickFlagMap[kHerb] = c.accepted ? 1 : 0;
    g_itemTestSounds.clear();
    p.DoPickUpItem(c.automatic);
    // The expected text carries no item id, so this checks how many requests went out and not
    // which items they were for.
    EXPECT_EQ(SentNow(), std::vector<std::string>(c.requests, PickUp()));
    EXPECT_EQ(g_itemTestSounds, std::vector<std::string>{"sound 1 65531"});
    EXPECT_EQ(p.GetLastPickUp(), GetLogicClock());
  }
}

TEST_F(LocalPlayerItems, AutomaticPickUpRunsIdleOncePerSecond) {
  ItemTestSelf& p = Me(12, 12);
  Ground(0x4000000000000002ull, kMoney, 12, 12);
  Tick(1);
  ASSERT_EQ(SentNow(), std::vector<std::string>{PickUp()});
  const uint32_t last = p.GetLastPickUp();
  // Nothing removes the money from the ground, so it could be asked for again. A gap of exactly
  // 1000 ms is still too short.
  Tick(1000);
  EXPECT_EQ(GetLogicClock() - last, 1000u);
  EXPECT_TRUE(SentNow().empty());
  p.SetState(kStateStall);
  // The second is over by now, so the stall state is what prevents the request. Back at idle, the
  // very next tick sends it.
  Tick(500);
  EXPECT_TRUE(SentNow().empty());
  p.SetState(kStateIdle);
  Tick(1);
  EXPECT_EQ(SentNow(), std::vector<std::string>{PickUp()});
}

TEST_F(LocalPlayerItems, CharmsForSpells) {
  struct Case {
    const char* name;
    int32_t kind;
    std::vector<std::pair<uint16_t, uint16_t>> items; // template, place
    bool swap;
    int result;
    std::vector<std::string> sent;
    bool message;
  };
  const uint16_t worn = 5;
  // Ids count up from 300 in list order, so Hex64(302) is the third item. A kind 1 charm in the
  // bag is put on but the check still fails with the message, while a kind 2 charm in the bag
  // passes at once. The swap skips the second kCharm2A and takes the kCharm2B.
  const Case cases[] = {
      {"kind 1 worn", 1, {{kCharm1, worn}, {kCharm1, kBag}}, false, 1, {}, false},
      {"kind 1 in the bag only", 1, {{kCharm1, kBag + 2}}, false, 0, {"3:41 " + Hex64(300)}, true},
      {"kind 2 worn", 2, {{kCharm2A, worn}, {kCharm2B, kBag}}, false, 1, {}, false},
      {"kind 2 worn, swapped",
       2,
       {{kCharm2A, worn}, {kCharm2A, kBag}, {kCharm2B, kBag + 1}},
       true,
       1,
       {"3:41 " + Hex64(302)},
       false},
      {"kind 2 in the bag", 2, {{kCharm2B, kBag}}, false, 1, {"3:41 " + Hex64(300)}, false},
      {"none", 2, {{kCharm1, kBag}}, false, 0, {}, true},
  };
  ItemTestSelf& p = Me();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case reuses ids from 300 on, so both stores are emptied first.
    GameItemData::GetInstance()->ResetData();
    ItemGUIDataStore::GetInstance()->ResetAll(true);
    SetBattle(c.swap ? std::initializer_list<size_t>{9} : std::initializer_list<size_t>{});
    uint64_t id = 300;
    for (const auto& [templateId, place] : c.items)
      Own(id++, templateId, place);
    screens.told.clear();
    EXPECT_EQ(p.CheckJuJuOnRole(c.kind), c.result);
    EXPECT_EQ(SentNow(), c.sent);
    EXPECT_EQ(screens.told, c.message ? std::vector<std::string>{"message 1108"} : std::vector<std::string>{});
  }
}

} // namespace
