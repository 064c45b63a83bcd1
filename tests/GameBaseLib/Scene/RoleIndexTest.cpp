// The scene's id look-ups and role places against walks of its lists:
// after random runs of appears, re-appears, id changes, removals, clears
// and the frame pass's removal of faded roles, and while the taking apart of
// a role or a role's update changes the lists; the places through walks,
// deaths, new names and the local player's moves.
#include "SceneTestSupport.h"

#include <cstdlib>
#include <set>

#include "GameBaseLib/GameRandom.h"

namespace {

using RoleIndexTest = SceneTest;

// What a walk from the front finds: the first role of the id.
template <class T>
T* WalkFind(const std::list<RDSmartPtr<T>>& list, uint64_t id) {
  for (const RDSmartPtr<T>& role : list)
    if (role && role->GetProperty() && role->GetProperty()->GetProp().roleId == id)
      return role.get();
  return nullptr;
}

// Every id of the pools is found as a walk finds it; the lists hold no role
// twice.
void ExpectLookUpsAgree(GameSence& scene, const std::vector<uint64_t>& ids, const std::string& where) {
  for (uint64_t id : ids) {
    EXPECT_EQ(scene.GetPlayer(id).get(), WalkFind(scene.GetPlayerList(), id)) << where << " player " << id;
    EXPECT_EQ(scene.GetMonster(id).get(), WalkFind(scene.GetMonsterList(), id)) << where << " monster " << id;
    EXPECT_EQ(scene.GetNpc(id).get(), WalkFind(scene.GetNpcList(), id)) << where << " npc " << id;
  }
}

// One place per listed role and none for others: each points back at its
// role and holds the role's stored position, whether it walks and whether
// it lives.
template <class T>
void ExpectPlacesAgree(const std::list<RDSmartPtr<T>>& list, const std::vector<SceneRolePlace>& places,
                       const std::string& where) {
  std::set<const RoleCL*> listed;
  for (const RDSmartPtr<T>& role : list)
    if (role)
      listed.insert(role.get());
  EXPECT_EQ(places.size(), listed.size()) << where;
  for (const SceneRolePlace& place : places) {
    ASSERT_EQ(listed.count(place.role), 1u) << where;
    EXPECT_EQ(place.role->GetScenePlace(), &place) << where;
    RoleMoveTrack* track = place.role->GetMoveTrack();
    EXPECT_EQ(place.x, track->GetX()) << where;
    EXPECT_EQ(place.y, track->GetY()) << where;
    EXPECT_EQ(place.cellX, int32_t(track->GetX()) / 64) << where;
    EXPECT_EQ(place.cellY, int32_t(track->GetY()) / 32) << where;
    EXPECT_EQ(place.moving, track->GetPointCount() > 0) << where;
    EXPECT_EQ(place.alive, place.role->IsAlive() != 0) << where;
  }
}

void ExpectPlacesAgree(GameSence& scene, const std::string& where) {
  ExpectPlacesAgree(scene.GetPlayerList(), scene.GetPlayerPlaces(), where + " players");
  ExpectPlacesAgree(scene.GetMonsterList(), scene.GetMonsterPlaces(), where + " monsters");
  ExpectPlacesAgree(scene.GetNpcList(), scene.GetNpcPlaces(), where + " npcs");
}

// A player whose cell release (part of its taking apart) or update runs a
// hook, as a handler reached from there would.
class HookedPlayer : public CPlayer {
public:
  using CPlayer::CPlayer;
  void ClearTakeGrid() override {
    CPlayer::ClearTakeGrid();
    if (auto hook = std::exchange(onRelease, nullptr))
      hook();
  }
  void OnUpdate() override {
    CPlayer::OnUpdate();
    if (auto hook = std::exchange(onUpdate, nullptr))
      hook();
  }
  std::function<void()> onRelease, onUpdate;
};

TEST_F(RoleIndexTest, LookUpsAgreeWithWalksAfterRandomRuns) {
  scene->LoadMap("town");
  RDSmartPtr<CPlayerSelf> self = MakeSelf(5, 5);
  // Few ids, so that roles come back, share ids and change to ids in use.
  std::vector<uint64_t> players, monsters, npcs, all;
  for (uint64_t n = 1; n <= 12; ++n) {
    players.push_back(1 + n);
    monsters.push_back(kMonsterIdBase | n);
    npcs.push_back(kNpcIdBase | n);
  }
  for (const auto* pool : {&players, &monsters, &npcs})
    all.insert(all.end(), pool->begin(), pool->end());

  for (uint32_t seed : {1u, 77u, 4242u, 900001u}) {
    scene->ClearLists();
    g_sceneTestTick = seed; // the generator is seeded from the tick
    GameRandom random;
    auto pick = [&](const std::vector<uint64_t>& pool) { return pool[size_t(std::abs(random.Next(12)))]; };
    auto cell = [&] { return 3 + std::abs(random.Next(20)); };
    for (int step = 0; step < 400; ++step) {
      const int op = std::abs(random.Next(13));
      const std::string where =
          "seed " + std::to_string(seed) + " step " + std::to_string(step) + " op " + std::to_string(op);
      switch (op) {
      case 0: // the handler's appear: the listed player refilled, else a new one
      case 1: {
        const uint64_t id = pick(players);
        scene->OnPlayerAppear(scene->GetPlayer(id), PlayerRecord(id, cell(), cell()));
        break;
      }
      case 2: // a new player under an id that may be listed already
        scene->OnPlayerAppear({}, PlayerRecord(pick(players), cell(), cell()));
        break;
      case 3: { // a listed player refilled under another id
        const auto& list = scene->GetPlayerList();
        if (list.empty())
          break;
        auto it = list.begin();
        std::advance(it, std::abs(random.Next(int32_t(list.size()))));
        scene->OnPlayerAppear(*it, PlayerRecord(pick(players), cell(), cell()));
        break;
      }
      case 4: // the local player (never listed) changes its id
        scene->OnPlayerAppear(RDSmartPtr<CPlayer>(self), PlayerRecord(pick(players), 5, 5));
        break;
      case 5: scene->OnMonsterAppear(MonsterRecord(pick(monsters), 1, cell(), cell())); break;
      case 6: AddNpc(pick(npcs), cell(), cell()); break;
      case 7: scene->RemovePlayer(pick(players)); break;
      case 8: scene->RemoveMonster(pick(monsters)); break;
      case 9: scene->RemoveNpc(pick(npcs)); break;
      case 10: // faded roles leave in the frame pass
        for (const auto& monster : scene->GetMonsterList())
          if (random.Next(3) == 0) {
            monster->ClearAlive();
            monster->SetDeleted(1);
          }
        for (const auto& npc : scene->GetNpcList())
          if (random.Next(3) == 0) {
            npc->ClearAlive();
            npc->SetDeleted(1);
          }
        Advance(17);
        Frame(352, 176);
        break;
      case 11:
        if (random.Next(4) == 0)
          scene->ClearLists();
        break;
      default: scene->SetPlayerSelfID(pick(players)); break;
      }
      ExpectLookUpsAgree(*scene, all, where);
      ExpectPlacesAgree(*scene, where);
      for (uint64_t id : all) {
        RDSmartPtr<RoleCL> role = scene->GetRoleByID(id);
        if (id == self->GetID()) {
          EXPECT_EQ(role.get(), self.get()) << where;
        } else if (role) {
          EXPECT_EQ(role->GetProperty()->GetProp().roleId, id) << where;
        }
      }
      if (HasFailure())
        return;
    }
  }
}

// What a handler reached while a role is taken apart or updates does to the
// lists; after it the look-ups agree with walks and nothing freed is read
// (the address sanitizer watches the lists' nodes).
TEST_F(RoleIndexTest, HandlersThatChangeTheListsMidWalkStaySafe) {
  struct Case {
    const char* name;
    bool inUpdate; // else while player 2 is taken apart
    std::function<void()> handler;
  };
  const std::vector<Case> cases = {
      {"removes the next and the same id", false,
       [this] {
         scene->RemovePlayer(3);
         scene->RemovePlayer(2);
       }},
      {"clears the scene and lets roles appear", false,
       [this] {
         scene->ClearLists();
         AddPlayer(3, 9, 9);
         AddPlayer(2, 10, 9);
       }},
      {"clears the scene mid pass", true,
       [this] {
         scene->ClearLists();
         AddPlayer(4, 9, 9);
         AddMonster(kMonsterIdBase | 2, 11, 9);
       }},
      {"removes itself and the following roles", true,
       [this] {
         for (uint64_t id = 2; id <= 6; ++id)
           scene->RemovePlayer(id);
         scene->RemoveMonster(kMonsterIdBase | 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene->ClearAll();
    scene->LoadMap("town");
    MakeSelf(5, 5);
    std::vector<RDSmartPtr<HookedPlayer>> made;
    scene->makePlayer = [&] {
      made.emplace_back(NewPooledRole<HookedPlayer>(static_cast<ICanvas*>(&canvas)));
      return made.back().get();
    };
    // Two roles share id 2, so the taking apart also walks for the second.
    for (uint64_t id : {2, 3, 2, 4, 5, 6})
      scene->OnPlayerAppear({}, PlayerRecord(id, int32_t(id) + 4, 6));
    AddMonster(kMonsterIdBase | 1, 8, 8);
    scene->makePlayer = nullptr;
    auto hook = [&c] { c.handler(); };
    if (c.inUpdate) {
      made[0]->onUpdate = hook;
      Advance(17);
      Frame(352, 176);
    } else {
      made[0]->onRelease = hook;
      scene->RemovePlayer(2);
    }
    std::vector<uint64_t> ids = {kMonsterIdBase | 1, kMonsterIdBase | 2};
    for (uint64_t id = 2; id <= 6; ++id)
      ids.push_back(id);
    ExpectLookUpsAgree(*scene, ids, c.name);
    ExpectPlacesAgree(*scene, c.name);
    Advance(17);
    Frame(352, 176);
    ExpectLookUpsAgree(*scene, ids, c.name);
    ExpectPlacesAgree(*scene, c.name);
  }
}

// Past a few hundred ids the index grows and its runs shift on removal; the
// look-ups that hold nothing find what the held ones find.
TEST_F(RoleIndexTest, LookUpsAgreeWhileTheIndexGrowsAndShrinks) {
  scene->LoadMap("town");
  std::vector<uint64_t> ids;
  for (uint64_t n = 1; n <= 600; ++n) {
    ids.push_back(1 + n);
    scene->OnPlayerAppear({}, PlayerRecord(1 + n, 3 + int32_t(n % 20), 3 + int32_t(n / 20 % 20)));
  }
  ExpectLookUpsAgree(*scene, ids, "after 600 appears");
  ExpectPlacesAgree(*scene, "after 600 appears"); // the places' array grew twice
  for (uint64_t n = 1; n <= 600; n += 3)
    scene->RemovePlayer(1 + n);
  ExpectLookUpsAgree(*scene, ids, "after every third left");
  ExpectPlacesAgree(*scene, "after every third left");
  for (uint64_t id : ids) {
    EXPECT_EQ(scene->FindPlayer(id), scene->GetPlayer(id).get()) << id;
    EXPECT_EQ(scene->FindRole(id), scene->GetRoleByID(id).get()) << id;
  }
  EXPECT_EQ(scene->FindPlayer(2), nullptr); // n = 1 left
  EXPECT_NE(scene->FindPlayer(3), nullptr);
}

// The places follow the roles: a walk (the position as last evaluated, the
// walk flagged while under way), a death, a new name, a role listed twice,
// a role leaving (the last place moves into its room, and follows its role
// from there), the local player's cell change (never listed: no place) and
// a clear. The address sanitizer watches that no role that left is written.
TEST_F(RoleIndexTest, PlacesFollowTheRolesThroughMovesAndLeaves) {
  scene->LoadMap("town");
  RDSmartPtr<CPlayerSelf> self = MakeSelf(5, 5);
  RDSmartPtr<CPlayer> first = AddPlayer(2, 6, 6);
  RDSmartPtr<CPlayer> second = AddPlayer(3, 7, 6);
  RDSmartPtr<CMonster> wolf = AddMonster(kMonsterIdBase | 1, 8, 8);
  RDSmartPtr<CNpc> elder = AddNpc(kNpcIdBase | 1, 9, 9, "Elder");
  ExpectPlacesAgree(*scene, "after the appears");
  const std::vector<SceneRolePlace>& players = scene->GetPlayerPlaces();
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0].role, first.get()); // the list's order while nobody left
  EXPECT_EQ(players[1].x, float(7 * 64 + 32));
  EXPECT_EQ(players[1].y, float(6 * 32 + 16));
  EXPECT_EQ(players[1].cellX, 7);
  EXPECT_EQ(players[1].cellY, 6);
  EXPECT_EQ(self->GetScenePlace(), nullptr);

  // A walk of one cell right, evaluated as a frame would.
  const SceneRolePlace* walker = first->GetScenePlace();
  ASSERT_NE(walker, nullptr);
  RoleMoveTrack* walk = first->GetMoveTrack();
  walk->AddGridPoint(6 * 64 + 32, 6 * 32 + 16);
  walk->AddGridPoint(7 * 64 + 32, 6 * 32 + 16);
  walk->ComputeDurations(false);
  EXPECT_TRUE(walker->moving);
  float x = 0, y = 0;
  first->GetPos(x, y); // the walk starts at its first evaluation
  Advance(100);
  first->GetPos(x, y);
  EXPECT_GT(walker->x, float(6 * 64 + 32));
  EXPECT_LT(walker->x, float(7 * 64 + 32));
  EXPECT_EQ(walker->x, x);
  ExpectPlacesAgree(*scene, "mid walk");
  Advance(2000);
  first->GetPos(x, y);
  EXPECT_FALSE(walker->moving);
  EXPECT_EQ(walker->x, x); // where the walk's last evaluation left it
  const SceneRolePlace* wolfPlace = wolf->GetScenePlace();
  ASSERT_NE(wolfPlace, nullptr);
  wolf->ClearAlive();
  EXPECT_FALSE(wolfPlace->alive);

  const uint64_t stamp = elder->GetScenePlace()->stamp;
  elder->SetNpcName("Sage");
  EXPECT_NE(elder->GetScenePlace()->stamp, stamp);

  AppearAsNew(second, PlayerRecord(3, 7, 6)); // listed twice: still one place
  ExpectPlacesAgree(*scene, "listed twice");
  scene->RemovePlayer(2);
  EXPECT_EQ(first->GetScenePlace(), nullptr);
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(players[0].role, second.get());
  second->GetMoveTrack()->SetGridPos(12, 13);
  EXPECT_EQ(players[0].x, float(12 * 64 + 32));
  EXPECT_EQ(players[0].cellY, 13);
  first->GetMoveTrack()->SetGridPos(13, 13); // left: writes no place
  ExpectPlacesAgree(*scene, "after a leave");

  self->SetCellPos(20, 21);
  EXPECT_EQ(scene->GetPlayerSelfGridX(), 20);
  EXPECT_EQ(self->GetScenePlace(), nullptr);
  ExpectPlacesAgree(*scene, "after the local player's move");

  scene->RemovePlayer(3);
  EXPECT_EQ(second->GetScenePlace(), nullptr);
  AddPlayer(4, 6, 6);
  scene->ClearLists();
  for (const auto* places : {&scene->GetPlayerPlaces(), &scene->GetMonsterPlaces(), &scene->GetNpcPlaces()})
    EXPECT_TRUE(places->empty());
  EXPECT_EQ(wolf->GetScenePlace(), nullptr);
  EXPECT_EQ(elder->GetScenePlace(), nullptr);
  wolf->SetAlive(1);
  wolf->GetMoveTrack()->SetGridPos(3, 3);
}

} // namespace
