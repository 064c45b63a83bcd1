// The scene's name colours asked of the real family store through the state
// seam's forwarder: a siege on the town map and a guild war.
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/Forwarders/StateForwarder.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Shell/GameSenceCL.h"
#include "GameBaseLib/Scene/SceneTestSupport.h"
#include "tests/Game/RecordingNetManager.h"

namespace {

// The first two mark the player's own side and the opposing side in both tests. The third is for
// families outside a siege, and white is what a family outside a guild war gets.
constexpr uint32_t kCampOurs = 0xFF2943F3u, kCampTheirs = 0xFFF96C0Fu, kCampThird = 0xFF48F91Cu,
                   kCampWhite = 0xFFFFFFFFu;

// Zeroes the whole field and copies at most N - 1 bytes, so a longer text is cut and the
// terminator stays. N comes from the array type, so a plain pointer does not compile here.
template <size_t N>
void PutName(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

class FamilySceneColours : public SceneTest {
protected:
  // The base scene is set up first, then GameSenceCL takes its place as the global instance, so
  // the colour code runs against the real store. The store is a singleton and may hold data from
  // an earlier test, hence the full reset.
  void SetUp() override {
    SceneTest::SetUp();
    hooks = std::make_unique<GameSenceCL>();
    GameSence::SetInstance(hooks.get());
    hooks->SetCanvas(&canvas);
    Seams::InstallState(&forwarder);
    CNetMgr::GetInstance()->SetNetManagerForTest(&net);
    family = CFamilyDataMgr::GetInstance();
    family->ResetData(true);
  }
  // Uninstalls the net manager and the forwarder while these members still exist, because the
  // globals hold plain pointers to them. The base scene becomes the instance again before its own
  // teardown runs.
  void TearDown() override {
    family->ResetData(true);
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    Seams::InstallState(nullptr);
    hooks->ClearAll();
    hooks->SetPlayerSelf(nullptr);
    hooks.reset();
    GameSence::SetInstance(scene.get());
    SceneTest::TearDown();
  }
  // Adds a player through the appear path with an empty pointer, then fetches the object the scene
  // made for that id. Callers pass a fresh id for each player, starting at 10 to stay clear of the
  // player's own id 1.
  RDSmartPtr<CPlayer> Player(uint64_t id, const std::string& familyName) {
    hooks->OnPlayerAppear({}, PlayerRecord(id, FixtureIds::kArenaLeft, FixtureIds::kArenaTop));
    RDSmartPtr<CPlayer> player = hooks->GetPlayer(id);
    player->SetFamilyName(familyName);
    return player;
  }
  void Self(const std::string& familyName) {
    self = RDSmartPtr<CPlayerSelf>(NewPooledRole<CPlayerSelf>(static_cast<ICanvas*>(&canvas)));
    hooks->SetPlayerSelf(self.get());
    hooks->OnPlayerAppear(RDSmartPtr<CPlayer>(self), PlayerRecord(1, FixtureIds::kArenaLeft, FixtureIds::kArenaTop));
    hooks->SetPlayerSelfID(1);
    self->SetFamilyName(familyName);
  }

  std::unique_ptr<GameSenceCL> hooks;
  StateForwarder forwarder;
  RecordingNetManager net;
  CFamilyDataMgr* family = nullptr;
  RDSmartPtr<CPlayerSelf> self;
};

} // namespace

TEST_F(FamilySceneColours, ASiegeColoursEachCamp) {
  hooks->LoadMap("town");
  auto castles = std::make_unique<CClientGS::FamilyInfoNtf>();
  castles->recordCount = 1;
  // Marks the castle record as active; the store does not index inactive ones.
  castles->familyRecords[0].f2 = 1;
  PutName(castles->familyRecords[0].f5, "Lions");
  PutName(castles->familyRecords[0].longText, "Wolves&Bears");
  // The castle's key has to equal the current map name, or the scene finds no siege on this map.
  PutName(castles->familyRecords[0].f7, hooks->GetCurMapName());
  family->OnCastleWarList(*castles);
  auto pairs = std::make_unique<CClientGS::GsNtf205>();
  // Mode 1 adds the pairs: Hawks join the holder Lions, Foxes join the challenger Wolves.
  pairs->f3 = 1;
  pairs->pairCount = 2;
  PutName(pairs->pairs[0].name1, "Lions");
  PutName(pairs->pairs[0].name2, "Hawks");
  PutName(pairs->pairs[1].name1, "Wolves");
  PutName(pairs->pairs[1].name2, "Foxes");
  family->OnAlliances(*pairs);
  Self("Lions");
  struct Row {
    const char* family;
    uint32_t colour;
  } rows[] = {
      {"Lions", kCampOurs},   {"Hawks", kCampOurs}, {"Wolves", kCampTheirs}, {"Bears", kCampTheirs},
      {"Foxes", kCampTheirs}, {"Owls", kCampThird}, {"", kCampThird},
  };
  uint64_t id = 10;
  for (const Row& r : rows) {
    // Starts at 0, which matches none of the expected colours, so a call that writes nothing fails
    // the check.
    uint32_t colour = 0;
    hooks->GetRoleNameColor(colour, RDSmartPtr<RoleCL>(Player(id++, r.family).get()));
    EXPECT_EQ(colour, r.colour) << r.family;
  }
  // A family outside the siege sees only its own on its side.
  self->SetFamilyName("Owls");
  uint32_t colour = 0;
  hooks->GetRoleNameColor(colour, RDSmartPtr<RoleCL>(Player(id++, "Owls").get()));
  EXPECT_EQ(colour, kCampOurs);
  hooks->GetRoleNameColor(colour, RDSmartPtr<RoleCL>(Player(id++, "Lions").get()));
  EXPECT_EQ(colour, kCampTheirs);
}

TEST_F(FamilySceneColours, AGuildWarColoursAlliesAndOpponents) {
  Self("Lions");
  auto war = std::make_unique<CClientGS::GsNtf147>();
  war->nameCount = 1;
  PutName(war->names[0].name, "Wolves");
  family->OnWarList(*war);
  auto allies = std::make_unique<CClientCS::FamilyAllyListNtf>();
  allies->familyCount = 1;
  PutName(allies->families[0].familyName, "Hawks");
  family->OnAllies(*allies);
  struct Row {
    const char* family;
    uint32_t colour;
  } rows[] = {{"Lions", kCampOurs}, {"Hawks", kCampOurs}, {"Wolves", kCampTheirs}, {"Owls", kCampWhite}};
  for (const Row& r : rows) {
    uint32_t colour = 0;
    hooks->GetFamilyNameColor(colour, r.family);
    EXPECT_EQ(colour, r.colour) << r.family;
  }
  // The name "Wolves" is still in the record; the count of 0 alone has to empty the opponents,
  // which turns the colour back to white.
  war->nameCount = 0;
  family->OnWarList(*war);
  uint32_t colour = 0;
  hooks->GetFamilyNameColor(colour, "Wolves");
  EXPECT_EQ(colour, kCampWhite);
}
