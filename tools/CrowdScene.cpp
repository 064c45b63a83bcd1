/*
 * Fills a scene with a repeatable crowd and keeps it busy. Populate sets the options, places the
 * local player and adds players and monsters on open cells; Feed, called afterwards for a frame,
 * looks them up by id and sends moves, hits, casts and talk. Both work out the cells from the
 * Setup, so they need the same one for players to stay near their places. Actions depend on index
 * and frame number, with no random numbers.
 */
#include "tools/CrowdScene.h"

#include <string>
#include <utility>
#include <vector>

#include "GameBaseLib/Scene/CMonster.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "data/Setting/GameBasicSetting.h"
#include "data/Setting/GameSettingMgr.h"
#include "tools/SceneFixture.h"

namespace GameTools {

namespace {

using Ids = SceneFixtureIds;

constexpr uint32_t kMovePeriod = 40;  // frames between a player's moves
constexpr uint32_t kHitPeriod = 12;   // frames between a role's hits
constexpr uint32_t kCastPeriod = 90;  // frames between a caster's casts
constexpr uint32_t kTalkPeriod = 300; // frames between a talker's lines
constexpr int32_t kMaxHealth = 1000;

// The players' cells: every other column and row around the local player,
// on open cells.
std::vector<std::pair<int32_t, int32_t>> CrowdPlayerCells(const CrowdScene::Setup& setup) {
  std::vector<std::pair<int32_t, int32_t>> cells;
  // Eight odd columns and eleven odd rows offer at most 88 cells, taken row by row. Monsters use
  // even coordinates, so the two groups do not share starting cells.
  for (int32_t y = 7; y <= 27 && cells.size() < size_t(CrowdScene::kPlayers); y += 2)
    for (int32_t x = 9; x <= 23 && cells.size() < size_t(CrowdScene::kPlayers); x += 2)
      if (setup.open(x, y))
        cells.push_back({x, y});
  return cells;
}

std::vector<std::pair<int32_t, int32_t>> CrowdMonsterCells(const CrowdScene::Setup& setup) {
  std::vector<std::pair<int32_t, int32_t>> cells;
  // Six rows of four columns offer at most 24 cells, fewer where some are not open.
  for (int32_t y : {8, 12, 16, 20, 24, 26})
    for (int32_t x : {10, 14, 18, 22})
      if (setup.open(x, y) && cells.size() < size_t(CrowdScene::kMonsters))
        cells.push_back({x, y});
  return cells;
}

SRoleProp CrowdRecord(uint64_t id, int32_t x, int32_t y, int index, uint16_t body) {
  SRoleProp record;
  record.roleId = id;
  const std::string name = "玩家" + std::to_string(index);
  record.SetName(name.c_str(), SRoleProp::kNameSize);
  record.bodyLook = body;
  record.sex = index % 2 ? 1 : 2;
  record.appearCellX = uint16_t(x);
  record.appearCellY = uint16_t(y);
  record.appearDirection = uint8_t(index % 8);
  // Health cycles through 1000, 850 and 700, so neighbours in the list differ.
  record.health = kMaxHealth - (index % 3) * 150;
  return record;
}

} // namespace

CrowdScene::Setup::Setup()
    : playerBody(uint16_t(Ids::kPlayerBody)), castSkill(uint32_t(Ids::kChantSkill)), open([](int32_t x, int32_t y) {
        // The wall's edges count as closed, because the comparisons include all four bounds.
        return !(x >= Ids::kWallLeft && x <= Ids::kWallRight && y >= Ids::kWallTop && y <= Ids::kWallBottom);
      }) {}

bool CrowdScene::Populate(GameSence& scene, ICanvas* canvas, const Setup& setup) {
  // These settings are reached through a singleton, so the change outlasts this call. Everything
  // is switched off except the four indexes below, and an index past the end is skipped.
  std::vector<bool>& options = CGameSettingMgr::Instance()->GetBasicSetting()->m_BasicSettingData;
  std::fill(options.begin(), options.end(), false);
  for (size_t on : {0, 3, 8, 10})
    if (on < options.size())
      options[on] = true;

  // A local player already in the scene is reused; a new one is made only when there is none.
  RDSmartPtr<CPlayerSelf> self = scene.GetPlayerSelf();
  if (!self) {
    self = NewPooledRole<CPlayerSelf>(canvas);
    if (!self)
      return false;
    scene.SetPlayerSelf(self.get());
  }
  scene.OnPlayerAppear(RDSmartPtr<CPlayer>(self), CrowdRecord(kSelfId, kSelfX, kSelfY, 0, setup.playerBody));
  scene.SetPlayerSelfID(kSelfId);

  const std::vector<std::pair<int32_t, int32_t>> cells = CrowdPlayerCells(setup);
  const std::vector<std::pair<int32_t, int32_t>> monsterCells = CrowdMonsterCells(setup);
  // The local player is already placed at this point, so a false result can leave the scene partly
  // filled.
  if (cells.size() < size_t(kPlayers) || monsterCells.size() < size_t(kMonsters))
    return false;
  for (int i = 0; i < kPlayers; ++i) {
    const uint64_t id = kFirstPlayer + uint64_t(i);
    // The index is i + 1 because the local player's record was made with 0, and the index goes
    // into the name.
    scene.OnPlayerAppear({}, CrowdRecord(id, cells[size_t(i)].first, cells[size_t(i)].second, i + 1, setup.playerBody));
    RDSmartPtr<CPlayer> player = scene.GetPlayer(id);
    if (!player)
      return false;
    SRoleProp& prop = player->GetProperty()->GetProp();
    // CrowdRecord fills in the current health alone, so the maximum is set on the player once it
    // exists.
    prop.maxHealth = kMaxHealth;
    // Player 0 gets level 1, player 7 gets level 2, and players 1 to 6 get 0.
    prop.vipLevel = i % 7 == 0 ? 1 + i % 2 : 0;
    prop.titleId = i % 9 == 0 ? Ids::kShownTitle : 0;
    player->SetFamilyName(i % 2 ? "青龙" : "白虎");
    if (i % 5 == 0)
      player->SetCastleName("金城");
  }
  for (int i = 0; i < kMonsters; ++i) {
    MonsterAppearRecord record;
    record.id = kFirstMonster + uint64_t(i);
    record.monsterId = setup.monsterTemplate;
    record.cellX = uint16_t(monsterCells[size_t(i)].first);
    record.cellY = uint16_t(monsterCells[size_t(i)].second);
    record.direction = uint8_t(i % 8);
    record.runSpeed = 440;
    record.propertyWords[0] = record.propertyWords[1] = 500;
    scene.OnMonsterAppear(record);
    // Looking the monster up again is how a failed appearance is noticed.
    if (!scene.GetMonster(record.id))
      return false;
  }
  return true;
}

void CrowdScene::Feed(GameSence& scene, uint32_t frame, const Setup& setup) {
  // Worked out afresh on each call, so nothing has to be kept between frames.
  const std::vector<std::pair<int32_t, int32_t>> cells = CrowdPlayerCells(setup);
  if (cells.size() < size_t(kPlayers))
    return;
  for (int i = 0; i < kPlayers; ++i) {
    RDSmartPtr<CPlayer> player = scene.GetPlayer(kFirstPlayer + uint64_t(i));
    // A player no longer in the scene is passed over and the others carry on.
    if (!player)
      continue;
    const auto [homeX, homeY] = cells[size_t(i)];
    // Steps between the home cell and the one to its right; every third
    // player is told two steps at once and catches up faster.
    if ((frame + uint32_t(i) * 7) % kMovePeriod == 0) {
      // The factor 7 spreads the moves over different frames. Player 1 is told to be home at frame
      // 33, where 40 / 40 is odd, and to step out at frame 73, where 80 / 40 is even.
      const bool out = (frame + uint32_t(i) * 7) / kMovePeriod % 2 == 0;
      const int32_t mode = i % 2;
      if (i % 3 == 0) {
        player->OnMoveAckNtf(homeX + 1, homeY, mode);
        player->OnMoveAckNtf(homeX, homeY, mode);
      } else {
        player->OnMoveAckNtf(out ? homeX + 1 : homeX, homeY, mode);
      }
    }
    // Hits are spread by index, and the amount is negative, from -10 to -99: player 0 at frame 12
    // gets -(10 + 84) = -94.
    if ((frame + uint32_t(i)) % kHitPeriod == 0)
      player->BeAttack(0, 0, -int32_t(10 + (frame * 7 + uint32_t(i)) % 90), int32_t(i % 2), 25);
    // Every fourth player casts at a monster now and then.
    if (i % 4 == 1 && (frame + uint32_t(i) * 3) % kCastPeriod == 0)
      if (RDSmartPtr<CMonster> monster = scene.GetMonster(kFirstMonster + uint64_t(i % kMonsters)))
        player->ReadyToSpellSkill(setup.castSkill, {RDSmartPtr<AttacAbleObject>(monster.get())});
    // Every tenth talks, again before its bubble goes.
    if (i % 10 == 0 && frame % kTalkPeriod == 0)
      player->SetRoleTalkString("来这里" + std::to_string(frame % 100));
  }
  // As 5 and 12 share no factor, twelve monsters in a row take their hits on twelve different
  // frames. Monster 1 is due at frame 7 and shows 20 + 8 = 28.
  for (int i = 0; i < kMonsters; ++i)
    if ((frame + uint32_t(i) * 5) % kHitPeriod == 0)
      if (RDSmartPtr<CMonster> monster = scene.GetMonster(kFirstMonster + uint64_t(i)))
        monster->AddHurtNum(int32_t(20 + (frame + uint32_t(i)) % 200), 0);
}

} // namespace GameTools
