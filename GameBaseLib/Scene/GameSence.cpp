/*
 * Holds the scene around the local player: the loaded map with its layers, the lists of roles and
 * ground items, and the regions and jump effects of the current map. LoadMap drives most of it. It
 * finds the map's row, replaces the terrain, and after a good read builds layers, sounds, effects
 * and regions and then carries on an automatic route. The region and jump builders filter their
 * tables by the current map name, so that name must be set before they run. One scene at a time is
 * installed for the process, and clearing makes roles release each other before the lists are
 * emptied.
 */
#include "GameBaseLib/Scene/GameSence.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GameBaseLib/Audio/MapSoundMgr.h"
#include "GameBaseLib/Audio/SoundManagerCL.h"
#include "GameBaseLib/MouseManager.h"
#include "GameBaseLib/RoleManagerCL.h"
#include "GameBaseLib/Scene/SceneMagic.h"
#include "GameBaseLib/Terrain/MapJumpGraph.h"
#include "GameBaseLib/Terrain/TerrainCL.h"
#include "GameBaseLib/ViewCamera.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Window/MessageBox.h"
#include "data/DBManager/DBManager.h"

namespace {

// Does not own the scene. The destructor of the installed scene clears it, so it does not outlive
// the object.
GameSence* g_installedScene = nullptr;

constexpr uint32_t kJumpPointMagic = 100000009;

// A region that reaches past the 32-bit range ends at the limit instead of wrapping to the other
// side: INT32_MAX plus 10 stays INT32_MAX.
int32_t SaturatedSum(int32_t a, int32_t b) {
  const int64_t sum = int64_t(a) + int64_t(b);
  return int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// A table field that fills its whole array has no closing zero, so the scan stops at the array's
// size: four letters in a field of four give all four.
template <size_t N>
std::string RecordText(const char (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n] != '\0')
    ++n;
  return std::string(field, n);
}

} // namespace

GameSence::GameSence() = default;

GameSence::~GameSence() {
  // Uninstalls just when this scene is the installed one, so destroying an old scene after a new
  // one was set leaves the new one in place.
  if (g_installedScene == this) {
    g_installedScene = nullptr;
    InstallGameSence(nullptr);
  }
  // Roles may hold each other, or themselves: they go with the scene.
  DropListedRolesHolds();
  if (m_playerSelf)
    m_playerSelf->DropHeldRoles();
}

// Changes the scene pointer and the installed services together, since the services belong to the
// scene and must not stay behind without it. Null uninstalls both.
void GameSence::SetInstance(GameSence* scene) {
  g_installedScene = scene;
  InstallGameSence(scene ? &scene->Services() : nullptr);
}

// Does not return null: with no scene installed it installs a plain one. That one is created once,
// so it comes back if another scene is installed and later destroyed.
GameSence* GameSence::Instance() {
  if (!g_installedScene) {
    // Kept for the life of the process, as the shell's own scene is.
    static GameSence* plain = new GameSence();
    SetInstance(plain);
  }
  return g_installedScene;
}

// ---- local player -----------------------------------------------------------

std::string GameSence::GetPlayerSelfName() const { return m_playerSelf ? m_playerSelf->GetRoleName() : std::string(); }

void GameSence::SetPlayerSelfID(uint64_t id) {
  // Kept in the scene as well, so the id can be set before there is a player.
  m_playerSelfId = id;
  if (m_playerSelf)
    m_playerSelf->SetID(id);
}

// The middle of the logical screen, moved by the view offset in cells of 64 pixels: an offset of 2
// on a width of 1024 gives 128 + 512 = 640. The vertical twin below uses 32 pixels a cell.
int32_t GameSence::GetPlayerSelfScreenX() {
  return m_nViewOffsetX * 64 + (m_pCanvas ? m_pCanvas->GetLogicWidth() / 2 : 0);
}

int32_t GameSence::GetPlayerSelfScreenY() {
  return m_nViewOffsetY * 32 + (m_pCanvas ? m_pCanvas->GetLogicHeight() / 2 : 0);
}

// Without a player the answer is 0, which is also a possible cell, so a caller that must tell the
// two apart has to check for the player.
int32_t GameSence::GetPlayerSelfGridX() {
  if (!m_playerSelf)
    return 0;
  int x = 0, y = 0;
  m_playerSelf->GetMoveTrack()->GetCurGrid(x, y);
  return x;
}

int32_t GameSence::GetPlayerSelfGridY() {
  if (!m_playerSelf)
    return 0;
  int x = 0, y = 0;
  m_playerSelf->GetMoveTrack()->GetCurGrid(x, y);
  return y;
}

// ---- cursor -------------------------------------------------------------------

void GameSence::OnMouseEnterScene() {
  if (m_playerSelf) {
    // The right button may have changed while the cursor was outside, so its state is read afresh
    // here.
    MouseManager* mouse = GetMouseManager();
    m_playerSelf->SetRightHeld(mouse ? mouse->GetRButton() : 0);
  }
  m_nMouseInScene = 1;
}

void GameSence::OnMouseLeaveScene() {
  if (m_playerSelf) {
    // A release outside the scene may not be seen here, so both buttons count as let go on
    // leaving.
    m_playerSelf->SetLeftHeld(0);
    m_playerSelf->SetRightHeld(0);
  }
  m_nMouseInScene = 0;
}

// The camera's position lies at the middle of the screen. With a width of 1024 and the camera at x
// 1000, screen x 600 is world x 600 - 512 + 1000 = 1088, which is column 17. Without a canvas the
// size counts as 0.
void GameSence::ScreenToGrid(int32_t& cellX, int32_t& cellY, int32_t screenX, int32_t screenY) {
  const ViewCamera& camera = ViewCamera::Instance();
  const int32_t w = m_pCanvas ? m_pCanvas->GetLogicWidth() : 0;
  const int32_t h = m_pCanvas ? m_pCanvas->GetLogicHeight() : 0;
  const float worldX = float(screenX) - float(w / 2) + float(camera.GetX());
  const float worldY = float(screenY) - float(h / 2) + float(camera.GetY());
  cellX = int32_t(worldX) / 64;
  cellY = int32_t(worldY) / 32;
}

void GameSence::OnKeyDown(int32_t key) {
  constexpr int32_t kShiftKey = 16;
  if (m_playerSelf && key == kShiftKey)
    m_playerSelf->OnUpdate();
}

// ---- map ----------------------------------------------------------------------

std::string GameSence::MakeMapFilePath(const std::string& logicName) {
  // Tables can be downloaded: a name that could leave the map folder is no
  // map file at all.
  if (!IsSafePathComponent(logicName))
    return std::string();
  char path[260];
  FormatBounded(path, sizeof path, "%s\\%s.map", ClientEnvCL::Instance().GetMapDir().c_str(), logicName.c_str());
  // Opened just to see whether the file is there. The map folder is tried first, then the map
  // folder beside the program.
  if (std::FILE* f = Os::OpenFile(path, "rb")) {
    std::fclose(f);
    return path;
  }
  // This second path is returned without a test, so a file missing in both places shows up when
  // LoadMap fails to read it.
  FormatBounded(path, sizeof path, "%s\\map\\%s.map", GetExePath().c_str(), logicName.c_str());
  return path;
}

void GameSence::LoadMap(const char* keyName) {
  RD_TRY
  const std::string key = keyName ? keyName : "";
  // Asking again for the current map keeps its terrain, regions and ground items. An empty key
  // never counts as the current map.
  if (key == m_strCurMapName && !m_strCurMapName.empty()) {
    if (m_terrain)
      m_terrain->ResetTakeGrid();
    return;
  }
  DBTable* maps = CDBManager::Instance()->GetMapTable();
  const MapRecord* row = maps ? maps->FindByKeyName<MapRecord>(key) : nullptr;
  // An unknown map leaves here before anything has changed, so the scene stays as it was.
  if (!row)
    return;
  m_strMapShowName = RecordText(row->Name);
  m_strCurMapName = key;
  const std::string logic = RecordText(row->Logic);
  const std::string path = MakeMapFilePath(logic);

  // Dropped first so that two terrains are not in memory at once while the new one is made.
  m_terrain.reset();
  m_terrain = std::make_unique<TerrainCL>(m_pCanvas);
  m_layers.Clear();
  if (!path.empty() && m_terrain->Read(path)) {
    m_layers.Build(*m_terrain);
    CMapSoundMgr* sounds = CMapSoundMgr::Instance();
    sounds->Clear();
    sounds->LoadMapSound(path);
    sounds->ReadMapSound(path, true);
    sounds->PreloadMapSound();
    // Has to come before the jump point effects are added, or it would wipe them out again.
    SceneMagic::Clear();
    AddJumpPointEffect();
    AddReliveRegion();
    AddSafeRegion();
    AddAthleticsRegion();
    FollowRouteAfterLoad();
  } else {
    // A terrain that failed to read is not kept, so the null checks elsewhere treat the scene as
    // having no map. The message names the file.
    m_terrain.reset();
    char text[256];
    FormatBounded(text, sizeof text, "%s 文件加载失败，请尝试资源修复", logic.c_str());
    Wnd::ShowMessageBox(text, "");
  }
  m_groundItems.clear();
  m_pHoveredItem = nullptr;
  m_nBackCentreX = 0;
  m_nBackCentreY = 0;
  RD_CATCH("GameSence::LoadMap")
}

// The route is a stack of jumps with the next one at its back. For jumps A to B and B to C,
// loading B pops the first and walks to the start of the second. Loading C then pops that one and
// walks to the target. A map that does not fit the route ends it.
void GameSence::FollowRouteAfterLoad() {
  MapJumpGraph* route = MapJumpGraph::Instance();
  if (route->GetRouteSize() == 0)
    return;
  if (RecordText(route->GetRouteBack().to_map) != m_strCurMapName) {
    route->Reset(); // this map is off the route
    return;
  }
  route->PopRouteBack();
  if (route->GetRouteSize() == 0) {
    // Arrived: on to the target when it lies on this map.
    if (route->GetTargetMap() == m_strCurMapName && m_playerSelf)
      m_playerSelf->SetAutoMove(route->GetTargetValue(), route->GetTargetX(), route->GetTargetY());
    route->Reset();
    return;
  }
  const JumpRecord& next = route->GetRouteBack();
  // The next jump must leave from this map. If it does not, there is nothing here to walk to and
  // the route is dropped.
  if (RecordText(next.from_map) == m_strCurMapName) {
    if (m_playerSelf)
      m_playerSelf->SetAutoMove(0, next.from_left, next.from_top);
  } else {
    route->Reset();
  }
}

// Breaks the references between listed roles. It has to run while the lists are still filled,
// since it finds the roles through them.
void GameSence::DropListedRolesHolds() {
  for (const RDSmartPtr<CPlayer>& player : m_players.Items())
    player->DropHeldRoles();
  for (const RDSmartPtr<CMonster>& monster : m_monsters.Items())
    monster->DropHeldRoles();
  for (const RDSmartPtr<CNpc>& npc : m_npcs.Items())
    npc->DropHeldRoles();
}

void GameSence::ClearLists() {
  // The roles that go let go of the roles they hold first: a queued self
  // buff, or two leaving players aimed at each other, would keep them.
  DropListedRolesHolds();
  m_players.Clear();
  m_groundItems.clear();
  m_pHoveredItem = nullptr;
  m_monsters.Clear();
  m_npcs.Clear();
}

// Empties the lists and resets the player, but keeps the terrain and the map name.
void GameSence::ClearForMapChange() {
  RD_TRY
  ClearLists();
  if (m_playerSelf)
    m_playerSelf->ResetState();
  RD_CATCH("GameSence::ClearForMapChange")
}

void GameSence::ClearAll() {
  RD_TRY
  ClearLists();
  // With the name gone, the next LoadMap of the same map loads it in full instead of taking its
  // short way out.
  m_strCurMapName.clear();
  m_terrain.reset();
  m_layers.Clear();
  CMapSoundMgr::Instance()->Clear();
  SceneMagic::Clear();
  RD_CATCH("GameSence::ClearAll")
}

void GameSence::InitSound() {
  RD_TRY
  CSoundManagerCL::Instance()->InitDefault();
  // Without a player there is no place to listen from, so just the default sound setup is done.
  if (!m_playerSelf)
    return;
  float fx = 0, fy = 0;
  m_playerSelf->GetMoveTrack()->GetCurPos(fx, fy);
  const int x = int(fx), y = int(fy);
  CSoundManagerCL::Instance()->Set3DListenerPosition(x, y);
  CMapSoundMgr::Instance()->UpdateMapSndBGM(x, y);
  CMapSoundMgr::Instance()->UpdateMapSndESE(x, y);
  RD_CATCH("GameSence::InitSound")
}

// ---- regions and jump points ----------------------------------------------------

void GameSence::AddJumpPointEffect() {
  RD_TRY
  for (const SceneCell& p : m_jumpEffects)
    SceneMagic::DelMagicFromPoint(kJumpPointMagic, p.x, p.y);
  // The stored centres are the exact points the effects were added at, which the removal above
  // needs to find them again.
  m_jumpEffects.clear();
  DBTable* jumps = CDBManager::Instance()->GetJumpTable();
  if (!jumps)
    return;
  for (void* r : jumps->Records()) {
    const JumpRecord* row = static_cast<const JumpRecord*>(r);
    if (row->ShowEffect == 0 || RecordText(row->from_map) != m_strCurMapName)
      continue;
    // The effect sits in the middle of the jump's middle cell. A left of 10 and a width of 4 give
    // column 12 and x 12 * 64 + 32 = 800, and a top of 5 and a height of 3 give row 6 and y 6 * 32
    // + 16 = 208.
    const int64_t cx = int64_t(row->from_left) + row->from_width / 2;
    const int64_t cy = int64_t(row->from_top) + row->from_height / 2;
    const SceneCell centre{int32_t(cx * 64 + 32), int32_t(cy * 32 + 16)};
    m_jumpEffects.push_back(centre);
    SceneMagic::AddMagicToPoint(m_pCanvas, kJumpPointMagic, centre.x, centre.y);
  }
  RD_CATCH("GameSence::AddJumpPointEffect")
}

void GameSence::BuildRegion(DBTable* table, std::vector<SceneRect>& rects, std::vector<SceneCell>* borders) {
  // Emptied before the lookup, so a map without such regions does not keep those of the map before
  // it.
  rects.clear();
  if (borders)
    borders->clear();
  const std::vector<void*>* rows = table ? table->FindGroup(m_strCurMapName) : nullptr;
  if (!rows)
    return;
  for (const void* r : *rows) {
    const RegionRecord* row = static_cast<const RegionRecord*>(r);
    const SceneRect rect{row->left, row->top, SaturatedSum(row->left, row->width), SaturatedSum(row->top, row->height)};
    rects.push_back(rect);
    if (!borders || !m_terrain)
      continue;
    // Cells off the map are statically blocked and never marked, so only
    // the stretch of each edge that lies on the map is walked (a table may
    // name a region of any size).
    const int32_t w = m_terrain->GetWidth(), h = m_terrain->GetHeight();
    // Border cells that are statically blocked are left out.
    auto add = [&](int32_t x, int32_t y) {
      if (!m_terrain->IsStaticBlock(x, y))
        borders->push_back({x, y});
    };
    // The offsets are cut to the map's rows. A top of -5 and a height of 20 on a map 10 high run
    // from 5 to 14, which are rows 0 to 9.
    const int64_t jFrom = std::max<int64_t>(0, -int64_t(rect.top));
    const int64_t jTo = std::min<int64_t>(row->height, int64_t(h) - rect.top);
    for (int64_t j = jFrom; j < jTo; ++j) {
      add(rect.left, int32_t(rect.top + j));
      // The right edge is left plus width, one column past the last cell inside, and the bottom
      // edge below works the same way. The top left cell is reached by both loops, so the list may
      // hold it twice.
      add(rect.right, int32_t(rect.top + j));
    }
    const int64_t iFrom = std::max<int64_t>(0, -int64_t(rect.left));
    const int64_t iTo = std::min<int64_t>(row->width, int64_t(w) - rect.left);
    for (int64_t i = iFrom; i < iTo; ++i) {
      add(int32_t(rect.left + i), rect.top);
      add(int32_t(rect.left + i), rect.bottom);
    }
  }
}

void GameSence::AddReliveRegion() {
  // No border list is asked for, so these regions are kept as rectangles alone.
  RD_TRY
  BuildRegion(CDBManager::Instance()->GetReliveRegionTable(), m_reliveRegions, nullptr);
  RD_CATCH("GameSence::AddReliveRegion")
}

void GameSence::AddSafeRegion() {
  RD_TRY
  BuildRegion(CDBManager::Instance()->GetSafeRegionTable(), m_safeRegions, &m_safeBorders);
  RD_CATCH("GameSence::AddSafeRegion")
}

void GameSence::AddAthleticsRegion() {
  RD_TRY
  BuildRegion(CDBManager::Instance()->GetAthleticsRegionTable(), m_athleticsRegions, &m_athleticsBorders);
  RD_CATCH("GameSence::AddAthleticsRegion")
}

namespace {
// With a left of 10 and a width of 5 the right edge is 15. Column 15 is inside just for the
// inclusive test, while 14 passes both. An empty list holds no cell.
bool SceneRectHolds(const std::vector<SceneRect>& rects, int32_t x, int32_t y, bool inclusive) {
  for (const SceneRect& r : rects) {
    if (inclusive ? (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
                  : (x >= r.left && x < r.right && y >= r.top && y < r.bottom))
      return true;
  }
  return false;
}
} // namespace

bool GameSence::IsInSafeRegion(int32_t x, int32_t y) const { return SceneRectHolds(m_safeRegions, x, y, false); }

bool GameSence::IsInAthleticsRegion(int32_t x, int32_t y) const {
  return SceneRectHolds(m_athleticsRegions, x, y, false);
}

bool GameSence::IsInAthleticsRegionInclusive(int32_t x, int32_t y) const {
  // Also takes in the right and bottom border cells that BuildRegion marks, which the plain test
  // leaves out.
  return SceneRectHolds(m_athleticsRegions, x, y, true);
}
