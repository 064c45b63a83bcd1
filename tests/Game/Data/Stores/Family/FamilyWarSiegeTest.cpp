// The game server's family wars, castle sieges and alliance pairs.
#include "FamilyFixture.h"

namespace {

// Builds the three server records. Each builder takes the count apart from the contents, so a test
// can send a count that is smaller or far larger than what is filled in. The loops do not check
// the slots, so the lists passed in must fit the record.
class FamilyWarSiege : public FamilyStore {
protected:
  static std::unique_ptr<CClientGS::GsNtf147> WarList(uint16_t count, const std::vector<std::string>& names) {
    auto r = std::make_unique<CClientGS::GsNtf147>();
    r->nameCount = count;
    for (size_t i = 0; i < names.size(); ++i)
      PutFamilyText(r->names[i].name, names[i]);
    return r;
  }
  // The challengers are one text joined with '&', as the record carries them. Either key can be
  // used to find the castle.
  struct Castle {
    bool active;
    std::string holder, challengers, key1, key2;
  };
  static std::unique_ptr<CClientGS::FamilyInfoNtf> Castles(uint16_t count, const std::vector<Castle>& castles) {
    auto r = std::make_unique<CClientGS::FamilyInfoNtf>();
    r->recordCount = count;
    for (size_t i = 0; i < castles.size(); ++i) {
      CastleWarInfo& c = r->familyRecords[i];
      PutFamilyText(c.familyName, "castle" + std::to_string(i));
      c.f2 = castles[i].active ? 1 : 0;
      PutFamilyText(c.f5, castles[i].holder);
      PutFamilyText(c.longText, castles[i].challengers);
      PutFamilyText(c.f7, castles[i].key1);
      PutFamilyText(c.f8, castles[i].key2);
      // These two values are the same for every castle and serve as marks: finding them in the
      // store shows that the whole record was kept, not just the names.
      c.customVariables.byteCount = 3;
      c.f10 = 9;
    }
    return r;
  }
  // Mode 1 adds the pairs. Modes 0 and 2 remove a pair when the record holds just one; a mode 0
  // record with two pairs changes nothing.
  static std::unique_ptr<CClientGS::GsNtf205> Pairs(uint8_t mode, uint32_t count,
                                                    const std::vector<std::pair<std::string, std::string>>& pairs) {
    auto r = std::make_unique<CClientGS::GsNtf205>();
    r->f3 = mode;
    r->pairCount = count;
    for (size_t i = 0; i < pairs.size(); ++i) {
      PutFamilyText(r->pairs[i].name1, pairs[i].first);
      PutFamilyText(r->pairs[i].name2, pairs[i].second);
    }
    return r;
  }
};

} // namespace

TEST_F(FamilyWarSiege, AWarListNamesTheOpponentsAndAsksForTheWars) {
  store->OnWarList(*WarList(2, {"Wolves", "Foxes", "Owls"}));
  EXPECT_TRUE(store->IsAtWar());
  EXPECT_TRUE(store->IsWarOpponent("Wolves"));
  EXPECT_TRUE(store->IsWarOpponent("Foxes"));
  EXPECT_FALSE(store->IsWarOpponent("Owls")); // beyond the count
  EXPECT_EQ(Commands(), (std::vector<SentFamilyCmd>{{16, 0, 0, 0}}));
  Reset();
  // The name is still in the slot, so this shows that the count decides. An empty list ends the
  // war state and sends no request for the wars.
  store->OnWarList(*WarList(0, {"Wolves"}));
  EXPECT_FALSE(store->IsAtWar());
  EXPECT_FALSE(store->IsWarOpponent("Wolves"));
  EXPECT_TRUE(Commands().empty());
  // A count past the 100 names is kept and walked as 100.
  store->OnWarList(*WarList(65535, {"A", "B"}));
  EXPECT_EQ(store->GetWarList().count, 65535);
  EXPECT_TRUE(store->IsWarOpponent("B"));
}

TEST_F(FamilyWarSiege, AlliancePairsAreAddedAndRemovedBothWays) {
  // The steps build on each other: each runs on the pairs left by the one before. The pair C and D
  // added in the first step is therefore expected to last to the end, and A and B are removed
  // although the pair is named in the other order.
  struct Step {
    uint8_t mode;
    uint32_t count;
    std::vector<std::pair<std::string, std::string>> pairs;
    bool ab, ba, cd;
  } steps[] = {
      {1, 2, {{"A", "B"}, {"C", "D"}}, true, true, true},
      {0, 2, {{"B", "A"}, {"C", "D"}}, true, true, true}, // two pairs: no change
      {2, 1, {{"B", "A"}}, false, false, true},
      {1, 1, {{"A", ""}}, false, false, true}, // an empty name is ignored
  };
  for (const Step& s : steps) {
    store->OnAlliances(*Pairs(s.mode, s.count, s.pairs));
    EXPECT_EQ(store->HasAlliance("A", "B"), s.ab);
    EXPECT_EQ(store->HasAlliance("B", "A"), s.ba);
    EXPECT_EQ(store->HasAlliance("D", "C"), s.cd);
  }
  // An emptied partner set goes: adding and removing pairs leaves nothing.
  EXPECT_EQ(store->GetPartners("A"), nullptr);
  EXPECT_EQ(store->GetPartners("B"), nullptr);
  // C still has D as partner, so its set exists; the removal of A and B took away their sets
  // alone.
  ASSERT_NE(store->GetPartners("C"), nullptr);
  EXPECT_EQ(store->GetPartners(""), nullptr);
  EXPECT_EQ(store->GetPartners("Z"), nullptr);
  // A count past the 20 pairs is walked as 20.
  store->OnAlliances(*Pairs(1, 1000, {{"E", "F"}}));
  EXPECT_TRUE(store->HasAlliance("F", "E"));
}

TEST_F(FamilyWarSiege, ActiveCastlesAreIndexedByBothKeys) {
  // The first castle is inactive and cannot be found under its keys. The second is one entry
  // reachable by two keys, hence the equal pointers.
  store->OnCastleWarList(*Castles(2, {{false, "Old", "X", "k0", "k0b"}, {true, "Lions", "X&&Y", "k1", "k1b"}}));
  ASSERT_NE(store->FindCastle("k1"), nullptr);
  EXPECT_EQ(store->FindCastle("k1"), store->FindCastle("k1b"));
  EXPECT_EQ(store->FindCastle("k0"), nullptr);
  EXPECT_FALSE(store->IsSiegeMap("k0"));
  EXPECT_TRUE(store->IsSiegeMap("k1b"));
  const CastleSides& castle = *store->FindCastle("k1");
  EXPECT_STREQ(castle.info.familyName, "castle1");
  EXPECT_EQ(castle.holder, (FamilyNameSet{"Lions"}));
  // Splitting "X&&Y" keeps the empty piece between the two signs as a name of its own.
  EXPECT_EQ(castle.challengers, (FamilyNameSet{"X", "", "Y"}));
  EXPECT_EQ(castle.info.customVariables.byteCount, 3);
  EXPECT_EQ(castle.info.f10, 9);

  // A later castle wins a shared key; the count walks five at most.
  store->OnCastleWarList(
      *Castles(900, {{true, "A", "", "shared", "a"}, {true, "B", "", "shared", "b"}, {true, "C", "", "c", "c2"}}));
  ASSERT_NE(store->FindCastle("shared"), nullptr);
  // B came after A and takes over "shared", but A can still be found by its own second key.
  EXPECT_EQ(store->FindCastle("shared")->holder, (FamilyNameSet{"B"}));
  EXPECT_EQ(store->FindCastle("a")->holder, (FamilyNameSet{"A"}));
  // A wholly empty text gives no challengers at all, unlike the empty piece inside "X&&Y" above.
  EXPECT_TRUE(store->FindCastle("a")->challengers.empty());
  // The new list replaces the old index, so castles of the former list are gone.
  EXPECT_FALSE(store->IsSiegeMap("k1"));
}

TEST_F(FamilyWarSiege, SiegeCampsAndOpponents) {
  // Sent before the castles, so the partner camps have to be filled when the castle list arrives.
  // Lions hold with Hawks as partners, Wolves and Bears challenge with Foxes as partners, and Owls
  // and Bats belong to neither side.
  store->OnAlliances(*Pairs(1, 3, {{"Lions", "Hawks"}, {"Wolves", "Foxes"}, {"Owls", "Bats"}}));
  store->OnCastleWarList(*Castles(1, {{true, "Lions", "Wolves&Bears", "siege", "siege2"}}));
  // Partners count as taking part in the siege. An empty family name, or a key that has no castle,
  // counts as outside.
  struct Outside {
    const char* key;
    const char* family;
    bool outside;
  } outside[] = {
      {"siege", "", true},       {"nomap", "Lions", true},  {"siege", "Lions", false}, {"siege", "Hawks", false},
      {"siege", "Foxes", false}, {"siege", "Bears", false}, {"siege", "Owls", true},   {"siege2", "Wolves", false},
  };
  for (const Outside& o : outside)
    EXPECT_EQ(store->IsOutsideSiege(o.key, o.family), o.outside) << o.key << " " << o.family;

  // Opponents are the holder and a challenger, in either order. Partners are not: Hawks against
  // Wolves is false although they stand in different camps, and so is Wolves against Bears, who
  // are both challengers.
  struct Opponents {
    const char *a, *b;
    bool opponents;
  } opponents[] = {
      {"Lions", "Lions", false}, {"Lions", "Wolves", true},  {"Bears", "Lions", true}, {"Hawks", "Wolves", false},
      {"Foxes", "Lions", false}, {"Wolves", "Bears", false}, {"", "Wolves", false},
  };
  for (const Opponents& o : opponents)
    EXPECT_EQ(store->AreSiegeOpponents("siege", o.a, o.b), o.opponents) << o.a << " " << o.b;
  EXPECT_FALSE(store->AreSiegeOpponents("nomap", "Lions", "Wolves"));

  // A 205 after the 148 refills the partner camps.
  store->OnAlliances(*Pairs(1, 1, {{"Bears", "Owls"}}));
  EXPECT_FALSE(store->IsOutsideSiege("siege", "Owls"));
  // Bats are partners of Owls but do not come in with them: partners are taken one step from the
  // challengers and no further.
  EXPECT_EQ(store->FindCastle("siege")->challengerPartners, (FamilyNameSet{"Foxes", "Owls"}));
  // Removing the holder's one alliance has to empty its partner camp as well, so Hawks fall
  // outside the siege.
  store->OnAlliances(*Pairs(0, 1, {{"Lions", "Hawks"}}));
  EXPECT_TRUE(store->IsOutsideSiege("siege", "Hawks"));
  EXPECT_TRUE(store->FindCastle("siege")->holderPartners.empty());
}

// The own family is taken from the player's name on the scene; no family header is sent here.
// Hawks count as friendly through the alliance pairs, without an ally list.
TEST_F(FamilyWarSiege, FriendlyFamiliesAreTheOwnAndItsAllies) {
  RDSmartPtr<CPlayerSelf> self(NewPooledRole<CPlayerSelf>(nullptr));
  GameSence::Instance()->SetPlayerSelf(self.get());
  self->SetFamilyName("Lions");
  store->OnAlliances(*Pairs(1, 1, {{"Lions", "Hawks"}}));
  EXPECT_TRUE(store->IsFriendlyFamily("Lions"));
  EXPECT_TRUE(store->IsFriendlyFamily("Hawks"));
  EXPECT_FALSE(store->IsFriendlyFamily("Wolves"));
}

TEST_F(FamilyWarSiege, AResetKeepsOrClearsTheWars) {
  // Fills both kinds of data: the wars, sieges and pairs from the game server, and the notice and
  // header from the chat centre.
  auto fill = [&] {
    store->OnWarList(*WarList(1, {"Wolves"}));
    store->OnCastleWarList(*Castles(1, {{true, "Lions", "Wolves", "siege", "s2"}}));
    store->OnAlliances(*Pairs(1, 1, {{"Lions", "Hawks"}}));
    store->SetNotice("n");
    auto info = std::make_unique<CClientCS::FamilyInfoNtf>();
    info->familyId = 8;
    store->OnFamilyInfo(*info);
  };
  fill();
  // With false, the family id and the notice are cleared while the wars, castles and alliance
  // pairs stay.
  store->ResetData(false);
  EXPECT_EQ(store->GetFamilyId(), 0u);
  EXPECT_EQ(store->GetNotice(), "");
  EXPECT_TRUE(store->IsAtWar());
  EXPECT_TRUE(store->IsSiegeMap("siege"));
  EXPECT_EQ(store->GetCastleWarList().count, 1);
  EXPECT_TRUE(store->HasAlliance("Hawks", "Lions"));
  // Runs on what the first reset left, without a new fill, so these checks show that true clears
  // the part that false had kept.
  store->ResetData(true);
  EXPECT_FALSE(store->IsAtWar());
  EXPECT_FALSE(store->IsWarOpponent("Wolves"));
  EXPECT_FALSE(store->IsSiegeMap("siege"));
  EXPECT_EQ(store->GetCastleWarList().count, 0);
  EXPECT_FALSE(store->HasAlliance("Hawks", "Lions"));
}
