/*
 * Picks name colours by side, finds the packs the cells around a position need, and reacts to one
 * monster's removal. The siege answers come from the state seam and the scene's regions, and
 * m_nInSiegeArea carries the last result between role-colour calls, so a border line appears only
 * when it changes. The prefetch runs from terrain cells to pack numbers to the download manager's
 * wait list and total. The monster check goes through a global of the scripts' Lua state.
 */
#include "Game/Shell/GameSenceCL.h"

#include <algorithm>
#include <lua.hpp>
#include <set>
#include "Core/Canvas/CoreGlobal.h"
#include "Game/Player/CPlayerSelfCL.h"

#include "Core/Canvas/ICanvas.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Game/Downloads/ResourceDownloadMgr.h"
#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "Game/Shell/ImagePackRule.h"
#include "GameBaseLib/Scene/CPlayer.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "data/DBManager/DBManager.h"

namespace {

constexpr uint32_t kSceneWhite = 0xFFFFFFFFu;
constexpr uint32_t kSiegeInfoColour = 0xFFFFFFFFu;
constexpr uint32_t kSiegeInfoFlags = 0xFFD10108u;
constexpr const char* kEnterSiege = "你已经进入攻城区域，该区域中击败其他玩家不增加PK值！";
constexpr const char* kLeaveSiege = "你已经离开攻城区域，击败其他玩家会增加PK值！";

void SiegeLine(const char* text) {
  Seams::WindowManager().Tools_AddTempSystemInfo(text, kSiegeInfoColour, kSiegeInfoFlags);
}

// The type must be tested before the cast, because static_cast checks nothing at run time. A null
// role or one of another type yields an empty family name.
std::string SceneFamilyOf(RoleCL* role) {
  return role && role->GetRoleType() == 0 ? static_cast<CPlayer*>(role)->GetFamilyName() : std::string();
}

} // namespace

GameSenceCL::GameSenceCL() = default;

GameSenceCL::~GameSenceCL() = default;

CPlayerSelf* GameSenceCL::NewPlayerSelf() { return NewPooledRole<CPlayerSelfCL>(CoreGlobal::Instance().GetCanvas()); }
void GameSenceCL::GetRoleNameColor(uint32_t& colour, RDSmartPtr<RoleCL> role) {
  colour = kSceneWhite;
  StateSeam& families = Seams::State();
  const std::string& map = GetCurMapName();
  // Runs before the null check on role, so the end of a siege clears the flag whatever role is
  // passed, and the next siege can announce its entry again.
  if (!SiegeColoursApply()) {
    if (m_nInSiegeArea)
      SiegeLine(kLeaveSiege);
    m_nInSiegeArea = 0;
    return;
  }
  if (!role)
    return;
  int cellX = 0, cellY = 0;
  role->GetMoveTrack()->GetCurGrid(cellX, cellY);
  const int inside = IsInAthleticsRegionInclusive(cellX, cellY) ? 1 : 0;
  if (inside != m_nInSiegeArea)
    SiegeLine(inside ? kEnterSiege : kLeaveSiege);
  m_nInSiegeArea = inside;
  if (!inside)
    return;
  RDSmartPtr<CPlayer> self = GetPlayerSelfAsPlayer();
  const std::string mine = self ? self->GetFamilyName() : std::string();
  const std::string theirs = SceneFamilyOf(role.get());
  const char* camp = nullptr;
  // With no family, only the player's own role counts as friendly. With a family that is not in
  // this siege, its members are friendly and everyone else, including roles without a family, is
  // hostile.
  if (mine.empty() || !families.CFamilyDataMgr_IsInSiege(map, mine)) {
    if (!mine.empty())
      camp = theirs == mine ? "攻城战我方" : "攻城战敌方";
    else
      camp = role->GetID() == GetPlayerSelfID() ? "攻城战我方" : "攻城战敌方";
  } else if (theirs.empty()) {
    camp = "攻城战第三方";
  } else if (theirs == mine) {
    camp = "攻城战我方";
  } else if (families.CFamilyDataMgr_IsSiegeEnemy(map, mine, theirs)) {
    camp = "攻城战敌方";
  } else if (families.CFamilyDataMgr_IsAlliance(theirs)) {
    camp = "攻城战我方";
  } else if (!families.CFamilyDataMgr_IsInSiege(map, theirs)) {
    camp = "攻城战第三方";
  } else {
    camp = "攻城战敌方";
  }
  colour = LuaHelp::GetColorByName(camp);
}

bool GameSenceCL::SiegeColoursApply() { return Seams::State().CFamilyDataMgr_HasSiege(GetCurMapName()); }

bool GameSenceCL::GuildWarColoursApply() {
  RDSmartPtr<CPlayer> self = GetPlayerSelfAsPlayer();
  return self && !self->GetFamilyName().empty() && Seams::State().CFamilyDataMgr_IsGuildWarOn();
}

void GameSenceCL::GetFamilyNameColor(uint32_t& colour, const std::string& familyName) {
  colour = kSceneWhite;
  if (familyName.empty() || !GuildWarColoursApply())
    return;
  RDSmartPtr<CPlayer> self = GetPlayerSelfAsPlayer();
  const std::string mine = self ? self->GetFamilyName() : std::string();
  StateSeam& families = Seams::State();
  // Here the ally test comes first, the reverse of the siege order. A family on neither side keeps
  // the white set at the top.
  if (familyName == mine || families.CFamilyDataMgr_IsWarAlly(familyName))
    colour = LuaHelp::GetColorByName("行会战我方");
  else if (families.CFamilyDataMgr_IsWarEnemy(familyName))
    colour = LuaHelp::GetColorByName("行会战敌方");
}

std::vector<uint32_t> GameSenceCL::VisiblePacks(int32_t cellX, int32_t cellY) {
  TerrainCL* terrain = GetTerrain();
  ICanvas* canvas = GetCanvas();
  if (!terrain || !canvas)
    return {};
  const int32_t width = canvas->GetLogicWidth(), height = canvas->GetLogicHeight();
  // Example: a 1024 x 768 canvas, cell (100, 100) and view offset 0 give left 90, top 84, right
  // 112 and bottom 116, if the terrain is that large. Right and bottom derive from the unclamped
  // left and top, so near the map's origin the area shrinks instead of shifting.
  const int32_t left = (cellX * 64 - width / 2) / 64 - 2;
  const int32_t top = (cellY * 32 - height / 2) / 32 + GetViewOffsetY() - 4;
  const int32_t right = std::min(left + width / 64 + 6, terrain->GetCellsWidth() - 1);
  const int32_t bottom = std::min(top + height / 32 + 8, terrain->GetCellsHeight() - 1);
  std::set<uint32_t> packs;
  for (int32_t y = std::max(top, 0); y <= bottom; ++y)
    for (int32_t x = std::max(left, 0); x <= right; ++x)
      if (const TerrainCell* cell = terrain->GetCell(x, y))
        for (const uint32_t image : {cell->layer1, cell->layer2, cell->layer3, cell->objectImage})
          if (image != 0)
            packs.insert(PackOfImage(image));
  return {packs.begin(), packs.end()};
}

// Each early return leaves the wait list and its total as they were.
void GameSenceCL::RequestVisiblePacks(const std::string& mapKey, int32_t cellX, int32_t cellY) {
  if (!GetTerrain() || !IsInSafeRegion(cellX, cellY))
    return;
  DBTable* maps = CDBManager::Instance()->GetMapTable();
  if (!maps || !maps->FindByKeyName(mapKey))
    return;
  ReadPackInfo* present = ReadPackInfo::Instance();
  std::vector<uint32_t> missing;
  for (const uint32_t pack : VisiblePacks(cellX, cellY))
    if (!present->HasPack(pack))
      missing.push_back(pack);
  ResourceDownloadMgr* downloads = ResourceDownloadMgr::Instance();
  // A wait still running goes on with the new packs added to it (those it
  // waits for already are not counted twice); otherwise a new wait begins.
  const std::list<uint32_t>& waiting = downloads->GetWaitList();
  // The total covers the whole wait, not just what is left of it: total 10 with 4 still listed and
  // 3 new packs becomes 13. An empty list starts again from 0.
  const int running = waiting.empty() ? 0 : downloads->GetWaitTotal();
  int added = 0;
  for (const uint32_t pack : missing) {
    if (std::find(waiting.begin(), waiting.end(), pack) != waiting.end())
      continue;
    downloads->AddWait(pack);
    ++added;
  }
  downloads->SetWaitTotal(running + added);
}

void GameSenceCL::OnSceneNotice(uint32_t idLow, uint32_t idHigh, int32_t monsterTableId) {
  if (monsterTableId != kGuideMonsterId)
    return;
  Script::CLuaScript* script = LuaScriptManager::GetInstance()->GetScript();
  if (!script)
    return;
  lua_State* L = script->GetLuaState();
  // The high half is widened before the shift, so high 1 and low 2 give "4294967298". Comparing as
  // text avoids the precision a Lua number loses above 2^53.
  const std::string id = std::to_string(uint64_t(idHigh) << 32 | idLow);
  const int top = lua_gettop(L);
  lua_pushstring(L, "MonsterDeadGUID");
  lua_rawget(L, LUA_GLOBALSINDEX);
  size_t length = 0;
  const char* held = lua_isstring(L, -1) ? lua_tolstring(L, -1, &length) : nullptr;
  // Copied and compared before lua_settop, since the pointer from lua_tolstring is only guaranteed
  // while its value stays on the stack.
  const bool match = held && std::string(held, length) == id;
  lua_settop(L, top);
  if (!match)
    return;
  // The empty text can't equal a decimal id, so a repeated notice stops at the match test.
  // lua_rawset pops both pushed values and leaves the stack balanced.
  lua_pushstring(L, "MonsterDeadGUID");
  lua_pushstring(L, "");
  lua_rawset(L, LUA_GLOBALSINDEX);
  // The user guide standing at the monster step moves on: its bubble closes.
  Seams::RoleWindows().GuideDlg_OnMonsterLeave();
}
