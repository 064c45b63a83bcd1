// The scene's appear and remove operations, its look-ups, the target
// cycling and the stall-board click.
#include <cstdlib>

#include "Core/Canvas/CoreGlobal.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Scene/SceneMagic.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RoleRecords.h"

namespace {

// Builds roles from the server's appear records, files them in the player, monster and NPC lists,
// takes them out again and answers who stands where. A role's id must be in its property before it
// is added, since the lists are keyed by it. The player's own role is held apart in m_playerSelf,
// so the look-ups by name, id and cell check it before the lists. Cell look-ups come in two kinds,
// by drawn position and by server cell, and appearing sets both. Target cycling and stall clicks
// work on the same lists and pass the outcome to m_playerSelf.
constexpr int32_t kPlayerBodyMale = 8100;
constexpr int32_t kPlayerBodyFemale = 8150;
constexpr int32_t kMonsterBody = 6129;
constexpr int32_t kNpcBody = 5603;
constexpr uint32_t kMonsterType2Magic = 100000630;
constexpr int32_t kDieAction = 4;

// Stops at the first zero byte or at the end of the array, so a field filled to its last byte
// needs no terminator. The view points into the record and must not outlive it.
template <size_t N>
std::string_view PopulationText(const char (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n] != '\0')
    ++n;
  return std::string_view(field, n);
}

// Lying dead: state 9, action 4 held on its last frame.
void LayDead(RoleCL& role) {
  role.SetState(kStateDie);
  role.SetDeadHandling(1);
  // Frames count from zero, so with 8 frames the body is held on frame 7 and a role that appears
  // dead does not play its fall. Without an avatar the role is still marked dead.
  if (AvatarCL* avatar = role.Avatar()) {
    avatar->SetAction(kDieAction);
    avatar->ResetFrame(avatar->GetFirstFrameCount(kDieAction) - 1);
    avatar->SetHold(1);
  }
  role.SetAlive(0);
}

// Sets the track's own position and its server cell together, so a role that has just appeared
// does not start out between two places.
void PlaceOnCell(RoleCL& role, int32_t x, int32_t y) {
  role.GetMoveTrack()->SetGridPos(x, y);
  role.GetMoveTrack()->SetServerCell(x, y);
}

// The cell of the role's drawn position.
void DrawnCell(RoleCL& role, int32_t& x, int32_t& y) {
  float fx = 0, fy = 0;
  role.GetMoveTrack()->GetCurPos(fx, fy);
  // The fraction is cut off, so any point inside a cell names that cell: (672, 176) gives 10.5 and
  // 5.5, hence cell (10, 5).
  x = int32_t(fx * (1.0f / 64.0f));
  y = int32_t(fy * (1.0f / 32.0f));
}

bool OnDrawnCell(RoleCL& role, int32_t x, int32_t y) {
  int32_t cx = 0, cy = 0;
  DrawnCell(role, cx, cy);
  return cx == x && cy == y;
}

// Compares the cell from GetGrid, not the drawn position, so it can disagree with OnDrawnCell for
// the same role.
bool OnServerCell(RoleCL& role, int32_t x, int32_t y) {
  int cx = 0, cy = 0;
  role.GetGrid(cx, cy);
  return cx == x && cy == y;
}

} // namespace

CPlayer* GameSence::NewPlayer() { return NewPooledRole<CPlayer>(m_pCanvas); }
CPlayerSelf* GameSence::NewPlayerSelf() { return NewPooledRole<CPlayerSelf>(CoreGlobal::Instance().GetCanvas()); }
CMonster* GameSence::NewMonster() { return NewPooledRole<CMonster>(m_pCanvas); }
CNpc* GameSence::NewNpc() { return NewPooledRole<CNpc>(m_pCanvas); }

// ---- appear and remove ----------------------------------------------------------

CPlayer* GameSence::OnPlayerAppear(RDSmartPtr<CPlayer> player, const SRoleProp& record) {
  // Serves two cases: with no player given it creates and lists one, otherwise it refills the
  // given one from the record. The returned pointer carries no ownership, and it is null when no
  // new player could be made.
  RD_TRY
  if (!player) {
    player = NewPlayer();
    if (!player)
      return nullptr;
    // Listed under its own id at once, so the fill below changes no id.
    if (CRoleProperty* property = player->GetProperty())
      property->GetProp().roleId = record.roleId;
    m_players.Add(player);
  }
  // The old key has to be read before SetID and the copied values change the id. Rekey below needs
  // it to find the entry and move it to the new id.
  uint64_t oldId = 0;
  const bool keyed = SceneRoleList<CPlayer>::KeyOf(player.get(), oldId);
  player->SetDeadHandling(0);
  player->SetDeleted(0);
  player->SetID(record.roleId);
  player->SetRoleName(std::string(PopulationText(record.name)));
  player->SetPlayerHairColorIdx(record.hairColorIndex);
  player->SetFamilyName(PopulationText(record.familyName));
  player->SetCastleName(std::string(PopulationText(record.castleName)));
  player->SetFamilyTitle(PopulationText(record.familyTitle));
  player->SetRelationText(PopulationText(record.relationText));
  player->SetMasterName(PopulationText(record.masterName));
  player->SetSpouseName(PopulationText(record.spouseName));
  if (CRoleProperty* property = player->GetProperty())
    property->GetProp().CopyAppearValues(record);
  if (keyed)
    m_players.Rekey(player.get(), oldId);

  PlaceOnCell(*player, record.appearCellX, record.appearCellY);
  player->TurnTo(record.appearDirection);
  if (AvatarCL* avatar = player->Avatar()) {
    avatar->SetFallbackId(AvatarCL::kBody, record.sex == 1 ? kPlayerBodyMale : kPlayerBodyFemale);
    // The parts are taken from the property only while no avatar buff is active, so a player under
    // such a buff keeps its present look.
    if (player->GetAvatarBuffCount() < 1 && player->GetProperty())
      avatar->SetPartsFromProp(player->GetProperty()->GetProp());
  }
  // Only a living player takes the cell; one that appears dead lies on it without occupying it.
  if (record.appearDead == 1) {
    LayDead(*player);
  } else {
    player->TakeGrid(record.appearCellX, record.appearCellY);
    player->SetAlive(1);
  }
  return player.get();
  RD_CATCH("GameSence::OnPlayerAppear")
}

// A monster already listed under this id is removed first, so a repeated record builds a fresh
// one, unlike OnNPCAppear, which reuses the role. The monster is listed before its table row is
// looked up, so it stays in the scene even when the row is missing, just without model, scale and
// table speed.
void GameSence::OnMonsterAppear(const MonsterAppearRecord& record) {
  RD_TRY
  if (GetMonster(record.id))
    RemoveMonster(record.id);
  RDSmartPtr<CMonster> monster(NewMonster());
  if (!monster)
    return;
  if (CRoleProperty* property = monster->GetProperty()) {
    // Set before the Add below, which files the monster under this id.
    property->GetProp().roleId = record.id;
    property->GetProp().health = record.propertyWords[0];
    property->GetProp().maxHealth = record.propertyWords[1];
  }
  m_monsters.Add(monster);
  monster->SetMonsterID(record.monsterId);
  monster->SetDeadHandling(0);
  monster->SetDeleted(0);
  monster->SetID(record.id);
  // Placed before its own effect starts: the effect takes the monster's
  // position, and one started at (0, 0) would be dropped at once.
  PlaceOnCell(*monster, record.cellX, record.cellY);
  DBTable* table = CDBManager::Instance()->GetMonsterTable();
  const MonsterRecord* row = table ? table->FindByKey<MonsterRecord>(record.monsterId) : nullptr;
  AvatarCL* avatar = monster->Avatar();
  if (avatar && row) {
    avatar->SetFallbackId(AvatarCL::kBody, kMonsterBody);
    avatar->SetPart(AvatarCL::kBody, row->Model, 0);
    monster->SetMoveSpeedValue(float(uint32_t(row->MoveSpeed)));
    if (row->CanTalk != 0)
      monster->SetCanTalk(1);
    if (row->Type == 2) {
      // Zero means no effect was started, so only a real instance is handed to the monster.
      if (const uint32_t instance = SceneMagic::AddMagicToRole(m_pCanvas, kMonsterType2Magic, monster.get()))
        monster->AddMagicToEnd(instance);
    }
    // BodySize is a percentage: 150 scales both axes by 1.5, and 100 needs no call.
    if (row->BodySize != 100)
      avatar->SetScale(float(row->BodySize) / 100.0f, float(row->BodySize) / 100.0f);
    // Direction 8 means that the record decides the facing. It must be tested before the remainder
    // is taken, since 8 % 8 would give the fixed direction 0. Any other value fixes the facing
    // from the table, 10 giving 2, and sets the turn value to zero.
    if (row->Direction == 8) {
      avatar->SetDir(record.direction);
    } else {
      avatar->SetDir(row->Direction % 8);
      monster->SetTurnValue(0.0f);
    }
  }
  monster->SetRunSpeed(record.runSpeed);
  monster->SetOwnerName(record.ownerName);
  monster->SetServantWord(record.servant);
  // As with players, a dead monster takes no cell; it also plays no state sound.
  if (record.dead == 1) {
    LayDead(*monster);
  } else {
    monster->SetState(kStateIdle);
    monster->TakeGrid(record.cellX, record.cellY);
    monster->PlayStateSound(0, 0, 0, 0);
  }
  RD_CATCH("GameSence::OnMonsterAppear")
}

// An NPC already listed is updated in place. Its table id is set only on creation, so a later
// record for the same role id does not change which row it uses.
void GameSence::OnNPCAppear(const NpcAppearRecord& record) {
  RD_TRY
  RDSmartPtr<CNpc> npc = GetNpc(record.id);
  if (!npc) {
    npc = NewNpc();
    if (!npc)
      return;
    if (CRoleProperty* property = npc->GetProperty())
      property->GetProp().roleId = record.id;
    m_npcs.Add(npc);
    npc->SetMonsterID(record.npcId);
  }
  npc->SetID(record.id);
  // A quest state may have been stored before this NPC appeared, so it is picked up here.
  const auto quest = m_npcQuestStates.find(int32_t(npc->GetMonsterID()));
  if (quest != m_npcQuestStates.end())
    npc->SetQuestState(quest->second);
  DBTable* table = CDBManager::Instance()->GetNpcTable();
  const NpcRecord* row = table ? table->FindByKey<NpcRecord>(npc->GetMonsterID()) : nullptr;
  // An NPC without a property is neither placed nor given a cell.
  if (CRoleProperty* property = npc->GetProperty()) {
    property->GetProp().roleId = record.id;
    if (AvatarCL* avatar = npc->Avatar()) {
      if (row) {
        avatar->SetFallbackId(AvatarCL::kBody, kNpcBody);
        avatar->SetPart(AvatarCL::kBody, row->Model, 0);
      }
      avatar->SetDir(4);
    }
    PlaceOnCell(*npc, record.cellX, record.cellY);
    npc->TakeGrid(record.cellX, record.cellY);
  }
  // The name in the record wins, then the one in the table row; with neither, the name stays as it
  // was.
  if (!record.name.empty())
    npc->SetNpcName(record.name);
  else if (row)
    npc->SetNpcName(std::string(PopulationText(row->Name)));
  RD_CATCH("GameSence::OnNPCAppear")
}

// Shared by the three remove methods, which differ only in the list they pass. The callback strips
// buffs, the taken cell, effects and held roles from the role that was removed.
template <class T>
void GameSence::TakeRolesOut(SceneRoleList<T>& list, uint64_t id) {
  // Out of the list first: what the taking apart reaches sees the scene
  // without the role.
  list.RemoveId(id, [](const RDSmartPtr<T>& role) {
    role->ClearBuff();
    role->ClearTakeGrid();
    role->DelRoleMagics();
    role->DropHeldRoles();
  });
}

// The player's own role is never taken out this way, even if the id matches.
void GameSence::RemovePlayer(uint64_t id) {
  RD_TRY
  if (m_playerSelf && id == m_playerSelf->GetID())
    return;
  TakeRolesOut(m_players, id);
  RD_CATCH("GameSence::RemovePlayer")
}

void GameSence::RemoveMonster(uint64_t id) {
  RD_TRY
  TakeRolesOut(m_monsters, id);
  RD_CATCH("GameSence::RemoveMonster")
}

void GameSence::RemoveNpc(uint64_t id) {
  RD_TRY
  TakeRolesOut(m_npcs, id);
  RD_CATCH("GameSence::RemoveNpc")
}

// An unknown monster is ignored, and a null owner name is stored as an empty one.
void GameSence::OnBeServant(uint64_t monsterId, const char* ownerName, int32_t servant) {
  RDSmartPtr<CMonster> monster = GetMonster(monsterId);
  if (!monster)
    return;
  monster->SetOwnerName(ownerName ? ownerName : "");
  monster->SetServantWord(servant);
}

// The state is remembered even when no such NPC is present, so OnNPCAppear can apply it later.
// Several roles can share one table id, hence the walk through the whole list.
void GameSence::SetNpcQuestState(int32_t npcId, int32_t state) {
  m_npcQuestStates[npcId] = state;
  for (const RDSmartPtr<CNpc>& npc : m_npcs.Items())
    if (npc && int32_t(npc->GetMonsterID()) == npcId)
      npc->SetQuestState(state);
}

// ---- look-ups ----------------------------------------------------------------------

RDSmartPtr<CPlayer> GameSence::GetPlayerByName(const std::string& name) {
  RD_TRY
  if (m_playerSelf && m_playerSelf->GetRoleName() == name)
    return m_playerSelf;
  for (const RDSmartPtr<CPlayer>& player : m_players.Items())
    if (player && player->GetRoleName() == name)
      return player;
  return {};
  RD_CATCH("GameSence::GetPlayerByName")
}

// The kind encoded in the id selects the one list to search. Id 0 is refused for the player kind,
// and an unknown kind gives null. The pointer is not owning; GetRoleByID wraps the same result in
// a smart pointer.
RoleCL* GameSence::FindRole(uint64_t id) const {
  if (m_playerSelf && id == m_playerSelf->GetID())
    return m_playerSelf.get();
  switch (RoleKindOf(id)) {
  case kRoleKindPlayer: return id != 0 ? FindPlayer(id) : nullptr;
  case kRoleKindMonster: return FindMonster(id);
  case kRoleKindNpc: return FindNpc(id);
  default: return nullptr;
  }
}

RDSmartPtr<RoleCL> GameSence::GetRoleByID(uint64_t id) { return FindRole(id); }

// The loops do not stop at a match, so the last one found is returned and a player replaces a
// monster on the same cell. NPCs and the player's own role are not considered.
RDSmartPtr<RoleCL> GameSence::GetOtherRoleOnGrid(int32_t cellX, int32_t cellY) {
  RD_TRY
  RDSmartPtr<RoleCL> found;
  for (const RDSmartPtr<CMonster>& monster : m_monsters.Items())
    if (monster && OnDrawnCell(*monster, cellX, cellY))
      found = monster;
  for (const RDSmartPtr<CPlayer>& player : m_players.Items())
    if (player && OnDrawnCell(*player, cellX, cellY))
      found = player;
  return found;
  RD_CATCH("GameSence::GetOtherRoleOnGrid")
}

// The player's own role hides anyone else drawn on the cell.
RDSmartPtr<RoleCL> GameSence::GetRoleOnGrid(int32_t cellX, int32_t cellY) {
  RD_TRY
  if (m_playerSelf && OnDrawnCell(*m_playerSelf, cellX, cellY))
    return m_playerSelf;
  return GetOtherRoleOnGrid(cellX, cellY);
  RD_CATCH("GameSence::GetRoleOnGrid")
}

// Works like GetRoleOnGrid but on server cells and with NPCs included. Later lists overrule
// earlier ones: an NPC wins over a player and a player over a monster.
RDSmartPtr<RoleCL> GameSence::GetRoleOnServerGrid(int32_t cellX, int32_t cellY) {
  RD_TRY
  if (m_playerSelf && OnServerCell(*m_playerSelf, cellX, cellY))
    return m_playerSelf;
  RDSmartPtr<RoleCL> found;
  for (const RDSmartPtr<CMonster>& monster : m_monsters.Items())
    if (monster && OnServerCell(*monster, cellX, cellY))
      found = monster;
  for (const RDSmartPtr<CPlayer>& player : m_players.Items())
    if (player && OnServerCell(*player, cellX, cellY))
      found = player;
  for (const RDSmartPtr<CNpc>& npc : m_npcs.Items())
    if (npc && OnServerCell(*npc, cellX, cellY))
      found = npc;
  return found;
  RD_CATCH("GameSence::GetRoleOnServerGrid")
}

RDSmartPtr<RoleCL> GameSence::GetAliveRoleOnServerGrid(int32_t cellX, int32_t cellY) {
  RD_TRY
  RDSmartPtr<RoleCL> dead;
  // Returns true only for a living role on the cell, which ends the search. A dead one is merely
  // remembered, so a corpse is returned only if nobody alive stands there: with a dead monster and
  // a living player on the cell, the player is the result.
  auto visit = [&](RoleCL* role) -> bool {
    if (!role || !OnServerCell(*role, cellX, cellY))
      return false;
    if (role->IsAlive())
      return true;
    dead = role;
    return false;
  };
  if (visit(m_playerSelf.get()))
    return m_playerSelf;
  for (const RDSmartPtr<CMonster>& monster : m_monsters.Items())
    if (visit(monster.get()))
      return monster;
  for (const RDSmartPtr<CPlayer>& player : m_players.Items())
    if (visit(player.get()))
      return player;
  for (const RDSmartPtr<CNpc>& npc : m_npcs.Items())
    if (visit(npc.get()))
      return npc;
  return dead;
  RD_CATCH("GameSence::GetAliveRoleOnServerGrid")
}

// Nearness is measured by the length of the walking path, not by straight distance, so a monster
// behind a wall can lose to one further off. A path search runs for each living monster until an
// adjacent one turns up, which makes the call costly in a crowd.
RDSmartPtr<CMonster> GameSence::GetNearestMonster() {
  if (!m_playerSelf || m_monsters.empty())
    return {};
  int px = 0, py = 0;
  m_playerSelf->GetGrid(px, py);
  RDSmartPtr<CMonster> best;
  size_t bestSteps = 100000000;
  Track path;
  for (const RDSmartPtr<CMonster>& monster : m_monsters.Items()) {
    if (!monster || !monster->IsAlive())
      continue;
    int mx = 0, my = 0;
    monster->GetGrid(mx, my);
    // The larger of the two axis distances is 1 for all eight neighbouring cells, as from (10, 10)
    // to (11, 11). Nothing needs to be searched then, and the first such monster is returned.
    if (std::max(std::abs(int64_t(px) - mx), std::abs(int64_t(py) - my)) == 1)
      return monster;
    if (!m_terrain)
      continue;
    path.clear();
    // Monsters without a path are passed over. The strict comparison keeps the earlier one when
    // two paths are equally long.
    if (m_terrain->GetAStarTrack(px, py, mx, my, path, 0) && path.size() < bestSteps) {
      bestSteps = path.size();
      best = monster;
    }
  }
  return best;
}

// ---- target and clicks ------------------------------------------------------------

void GameSence::ChangeSelect() {
  RD_TRY
  if (!m_playerSelf)
    return;
  RDSmartPtr<RoleCL> selected = m_playerSelf->GetSelectedRole();
  // Used only when nothing is selected yet, to find a living role to start with.
  auto firstAlive = [](const auto& list) -> RDSmartPtr<RoleCL> {
    for (const auto& role : list)
      if (role && role->IsAlive())
        return RDSmartPtr<RoleCL>(role);
    return {};
  };
  // The entry after the selected role in its list; after the last one the
  // first of the other list when it has any, else the first of its own.
  auto step = [&](const auto& own, const auto& other) {
    // Needs a selected role, since its id is compared below. With monsters A and B and one player
    // P, repeated calls go from A to B, to P and back to A. If the selected role is no longer in a
    // list that still has entries, the selection stays as it is.
    if (own.empty()) {
      if (!other.empty())
        selected = other.front();
      return;
    }
    for (auto it = own.begin(); it != own.end(); ++it) {
      if (!*it || (*it)->GetID() != selected->GetID())
        continue;
      auto next = std::next(it);
      if (next != own.end())
        selected = *next;
      else if (!other.empty())
        selected = other.front();
      else
        selected = own.front();
      return;
    }
  };
  if (!selected) {
    if (!m_monsters.empty())
      selected = firstAlive(m_monsters.Items());
    else if (!m_players.empty())
      selected = firstAlive(m_players.Items());
  } else if (selected->GetRoleType() == kRoleTypeMonster) {
    step(m_monsters.Items(), m_players.Items());
  } else if (selected->GetRoleType() == kRoleTypePlayer) {
    step(m_players.Items(), m_monsters.Items());
  }
  // Also reached when the selection did not change, for example with an NPC selected; the same
  // role is then set and acted on again.
  if (selected) {
    m_playerSelf->SetSelectedRole(selected);
    m_playerSelf->DOSelectAttacRole();
  }
  RD_CATCH("GameSence::ChangeSelect")
}

// Returns 1 when the click hit a stall and 0 when it is left for others. Boards are tried before
// the role under the mouse, and of overlapping boards the first in list order wins.
int32_t GameSence::OnLBtnClick(int32_t x, int32_t y) {
  RD_TRY
  for (const RDSmartPtr<CPlayer>& player : m_players.Items()) {
    if (!player || player->GetStallState() == 0 || !player->GetStallTitle().IsPosIn(x, y))
      continue;
    if (m_playerSelf)
      m_playerSelf->OnQueryPlayerStall(player->GetID());
    return 1;
  }
  // No board hit: the stall of the player under the mouse.
  if (m_mouseOverRole && m_mouseOverRole->IsRole() && m_mouseOverRole->GetRoleType() == kRoleTypePlayer) {
    // The cast relies on the role type check just above.
    CPlayer* player = static_cast<CPlayer*>(m_mouseOverRole.get());
    if (player->GetStallState() != 0) {
      if (m_playerSelf)
        m_playerSelf->OnQueryPlayerStall(player->GetID());
      // The click counts as used even without an own player to send the query.
      return 1;
    }
  }
  return 0;
  RD_CATCH("GameSence::OnLBtnClick")
}
