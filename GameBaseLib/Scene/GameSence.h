#pragma once
// The scene of the map the local player is on: the terrain, the other
// players, monsters, NPCs and ground items the server has shown, the local
// player, the role under the mouse, the map's regions and jump-point marks,
// and a short queue of delayed hits. Every frame the game shell calls Render
// with the camera centre; that pass also updates every role. The server's
// handlers fill and empty the lists through the appear and remove calls;
// windows, scripts and the magic code find roles through the look-ups.
//
// One scene for the run: the shell installs its subclass with SetInstance;
// Instance makes a plain one when none is installed. The scene also serves
// the lower world libraries through IGameSence (installed with it).
//
// Bad input: an unknown map key changes nothing; a map whose file cannot be
// read shows a message box and leaves the scene without terrain (Render then
// only copies the cursor and runs the delayed hits); a `Logic` name that is
// not one plain file name counts as a missing file. Cells off the map take
// nothing. An appear whose role gets no pool block makes no role. Without a
// local player, look-ups that would ask it find nothing and Render skips the
// local player's and the other roles' updates.
//
// Game thread only. Operations follow the catch-all convention: a failure
// is logged as "GameSence::<name>" and thrown on as int 0, which ends the
// frame's pass.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Canvas/ITexture.h"
#include "Core/Thread/RDSmartPtr.h"
#include "GameBaseLib/IGameSence.h"
#include "GameBaseLib/Scene/CMonster.h"
#include "GameBaseLib/Scene/CNpc.h"
#include "GameBaseLib/Scene/CPlayer.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSenceServices.h"
#include "GameBaseLib/Scene/GroundItemRecord.h"
#include "GameBaseLib/Scene/SceneAvatarDraws.h"
#include "GameBaseLib/Scene/SceneRoleList.h"
#include "GameBaseLib/Scene/SceneTerrainLayers.h"

class ICanvas;
class TerrainCL;
class RoleManagerCL;
class DBTable;

// A hit shown 300 ms after the server told it.
struct DelayedBeAttack {
  uint64_t source = 0;
  uint64_t target = 0;
  int32_t hurtValue = 0;
  int32_t hurtKind = 0;
  uint32_t tick = 0;
  int32_t skillId = 0;
};

// A rectangle of cells: right = left + width, bottom = top + height.
struct SceneRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const SceneRect&) const = default;
};

struct SceneCell {
  int32_t x = 0, y = 0;
  bool operator==(const SceneCell&) const = default;
};

// What the server's appear messages give the scene.
struct MonsterAppearRecord {
  uint64_t id = 0;
  uint16_t monsterId = 0;
  uint8_t dead = 0;
  uint16_t cellX = 0, cellY = 0;
  uint8_t direction = 0;
  int32_t propertyWords[2] = {}; // health and maximum health
  int32_t runSpeed = 0;
  std::string ownerName;
  int32_t servant = 0;
};

struct NpcAppearRecord {
  uint64_t id = 0;
  std::string name;
  uint16_t npcId = 0;
  uint16_t cellX = 0, cellY = 0;
};

// One drawing of a role or terrain item by the frame pass, for tools and
// tests that follow the draw order: the kind, the role's id (0 for terrain
// items), the cell row it was filed in (roles) and its screen point.
struct SceneDrawEvent {
  enum class Kind { Dead, Live, Ghost, GroundEffect, Mover };
  Kind kind = Kind::Live;
  uint64_t id = 0;
  int32_t row = 0;
  int32_t screenX = 0, screenY = 0;
};

class GameSence {
public:
  GameSence();
  virtual ~GameSence();
  GameSence(const GameSence&) = delete;
  GameSence& operator=(const GameSence&) = delete;

  // Installs the scene (and with it the world's scene interface); null
  // removes it. The scene is borrowed.
  static void SetInstance(GameSence* scene);
  // The installed scene, made (a plain one) on the first call when none is.
  static GameSence* Instance();

  // ---- overridden by the shell's subclass ----
  virtual void OnEnterMapAppear(const std::string& mapKey, int32_t cellX, int32_t cellY) {}
  virtual void GetRoleNameColor(uint32_t& colour, RDSmartPtr<RoleCL> role) { colour = 0xFFFFFFFFu; }
  virtual void GetFamilyNameColor(uint32_t& colour, const std::string& familyName) { colour = 0xFFFFFFFFu; }
  // Whether the two colours above can be anything but white now (a siege
  // on the current map; a guild war of the local player's family): a caller
  // colouring hundreds of roles asks once instead of per role.
  virtual bool SiegeColoursApply() { return false; }
  virtual bool GuildWarColoursApply() { return false; }
  virtual void OnRoleRemoved(uint64_t id, int32_t monsterId) {}
  // A new local player from the role pool on the canvas everyone draws on
  // (CoreGlobal); the shell's subclass makes the game's own kind. Null when
  // the pool has no block.
  virtual CPlayerSelf* NewPlayerSelf();

  // ---- the world's scene interface ----
  IGameSence& Services() { return m_services; }

  // ---- instance and life ----
  void SetCanvas(ICanvas* canvas) { m_pCanvas = canvas; }
  ICanvas* GetCanvas() const { return m_pCanvas; }
  // The player let go drops the roles it holds: it may hold itself (a
  // skill aimed at the player), which would otherwise keep it forever.
  void SetPlayerSelf(CPlayerSelf* player) {
    if (m_playerSelf && m_playerSelf.get() != player)
      m_playerSelf->DropHeldRoles();
    m_playerSelf = player;
  }
  RDSmartPtr<CPlayerSelf> GetPlayerSelf() const { return m_playerSelf; }
  RDSmartPtr<CPlayer> GetPlayerSelfAsPlayer() const { return m_playerSelf; }
  RDSmartPtr<RoleCL> GetPlayerSelfAsRole() const { return m_playerSelf; }
  RDSmartPtr<AttacAbleObject> GetPlayerSelfAsTarget() const { return m_playerSelf; }
  bool IsPlayerSelf(const RoleCL* role) const { return role && role == m_playerSelf.get(); }
  // The local player's name; empty without one.
  std::string GetPlayerSelfName() const;
  void SetPlayerSelfID(uint64_t id);
  uint64_t GetPlayerSelfID() const { return m_playerSelfId; }
  TerrainCL* GetTerrain() const { return m_terrain.get(); }
  const std::string& GetMapShowName() const { return m_strMapShowName; }
  const std::string& GetCurMapName() const { return m_strCurMapName; }
  void SetViewRange(int32_t x, int32_t y) {
    m_nItemViewX = x;
    m_nItemViewY = y;
  }
  void SetViewOffset(int32_t x, int32_t y) {
    m_nViewOffsetX = x;
    m_nViewOffsetY = y;
  }
  int32_t GetViewOffsetX() const { return m_nViewOffsetX; }
  int32_t GetViewOffsetY() const { return m_nViewOffsetY; }
  int32_t GetPlayerSelfScreenX();
  int32_t GetPlayerSelfScreenY();
  int32_t GetPlayerSelfGridX();
  int32_t GetPlayerSelfGridY();
  void SetFlags(int32_t flags) { m_nFlags = flags; }
  int32_t GetFlags() const { return m_nFlags; }
  void SetHideOtherPlayers(int32_t hide) { m_nHideOthers = hide; }
  int32_t GetHideOtherPlayers() const { return m_nHideOthers; }

  // ---- cursor ----
  void SetCursorPos(int32_t x, int32_t y) {
    m_nCursorX = x;
    m_nCursorY = y;
  }
  int32_t GetCursorX() const { return m_nCursorX; }
  int32_t GetCursorY() const { return m_nCursorY; }
  void OnMouseEnterScene();
  void OnMouseLeaveScene();
  int32_t IsMouseInScene() const { return m_nMouseInScene; }
  // The cell under a screen point, by the camera's centre.
  void ScreenToGrid(int32_t& cellX, int32_t& cellY, int32_t screenX, int32_t screenY);
  RDSmartPtr<RoleCL> GetMouseOverRole() const { return m_mouseOverRole; }
  void SetMouseOverRole(const RDSmartPtr<RoleCL>& role) { m_mouseOverRole = role; }
  // A ground item under the mouse, as the item drawing of the frame found it.
  int32_t IsMouseOverItem() const { return m_nMouseOverItem; }
  void SetMouseOverItem(int32_t over) { m_nMouseOverItem = over; }
  void OnKeyDown(int32_t key);

  // ---- map ----
  void LoadMap(const char* keyName);
  void ClearForMapChange();
  void ClearLists();
  void ClearAll();
  void InitSound();
  // "%s\%s.map" in the map folder when that file opens, else "%s\map\%s.map"
  // in the program folder; empty for a name that is not one file name.
  std::string MakeMapFilePath(const std::string& logicName);

  // ---- frame ----
  void Render(int32_t x, int32_t y);
  void AddDelayedBeAttack(uint64_t source, uint64_t target, int32_t hurtValue, int32_t hurtKind, int32_t skillId);
  int32_t GetViewCellsX();
  int32_t GetViewCellsY();
  void RenderSence(int32_t x, int32_t y);
  void RenderBackSence(uint32_t imageId, int32_t x, int32_t y);
  void DrawGrid(int32_t x, int32_t y);
  void UpdateDelayedBeAttack();
  void UpdataDeadRoleMap();
  void UpdataRoleMap();
  // The ground items around the camera centre (x, y) (the item view
  // half-size and two cells more), then the terrain's effect items and
  // moving objects (moving objects stepped once a frame); items off the
  // view are skipped. A ground item shows its Item row's DropIcon (money
  // a pile by its amount; a missing picture is measured by picture
  // 1990299999 and still asked for by its own id), glows under the
  // cursor and, with basic switch 7 on, sparkles every 5 to 11 s; an item
  // of Type 10 shows its looping effect instead. An item without a row
  // shows nothing.
  void RenderSenceItem(int32_t x, int32_t y);
  // The ground items' name labels (hovered, shown by the settings, or all
  // while Alt is down), stacked by cell, drawn twice around the item's
  // picture once more in front (hovered or Alt), so that items under roles
  // show.
  void RenderSenceItemPost(int32_t x, int32_t y);

  // ---- population (the server's handlers) ----
  // Fills the player from the record; an empty player means a new one.
  // Gives the player filled (listed, not held by the caller), or null when
  // no new one could be made.
  CPlayer* OnPlayerAppear(RDSmartPtr<CPlayer> player, const SRoleProp& record);
  void OnMonsterAppear(const MonsterAppearRecord& record);
  void OnNPCAppear(const NpcAppearRecord& record);
  void RemovePlayer(uint64_t id);
  void RemoveMonster(uint64_t id);
  void RemoveNpc(uint64_t id);
  void OnBeServant(uint64_t monsterId, const char* ownerName, int32_t servant);
  void SetNpcQuestState(int32_t npcId, int32_t state);
  // The quest state last set for the NPC template; 0 when none was.
  int32_t GetNpcQuestState(int32_t npcId) const {
    const auto it = m_npcQuestStates.find(npcId);
    return it == m_npcQuestStates.end() ? 0 : it->second;
  }

  // ---- ground items (the server's handlers) ----
  // Appends the item (copied); an item of Type 10 starts the looping effect
  // of its Skill row's ProEffectID on the cell's centre (without the Skill
  // row, none). The stack indexes are made again.
  void ItemAppear(const GroundItemRecord& record);
  // Every item of the id goes, with the effect it started; the stack
  // indexes are made again.
  void ItemDisappear(uint64_t id);
  // Per cell, in list order: plain items take 0, 1, 2, ...; an item with a
  // value (money, an effect) takes the index the next plain item takes too.
  void UpdataItemStackIndex();
  // Empties `out`, then points at every item on the cell, in list order.
  void GetItemsOnGrid(int32_t cellX, int32_t cellY, std::vector<GroundItemRecord*>& out);
  // The item under the cursor this frame (the last one in list order), or
  // null; valid until the list changes.
  GroundItemRecord* GetHoveredItem() const { return m_pHoveredItem; }

  // ---- look-ups ----
  RDSmartPtr<CPlayer> GetPlayer(uint64_t id) { return FindPlayer(id); }
  RDSmartPtr<CMonster> GetMonster(uint64_t id) { return FindMonster(id); }
  RDSmartPtr<CNpc> GetNpc(uint64_t id) { return FindNpc(id); }
  // The same look-ups without taking a hold: for a caller that is done with
  // the role before anything can take it out of the scene (a handler's own
  // step that calls nothing that could remove roles). They touch no count
  // and no list node, which matters at thousands of messages a frame.
  CPlayer* FindPlayer(uint64_t id) const { return m_players.Find(id); }
  CMonster* FindMonster(uint64_t id) const { return m_monsters.Find(id); }
  CNpc* FindNpc(uint64_t id) const { return m_npcs.Find(id); }
  // Any role of the id, the local player included; null for id 0.
  RoleCL* FindRole(uint64_t id) const;
  RDSmartPtr<CPlayer> GetPlayerByName(const std::string& name);
  RDSmartPtr<RoleCL> GetRoleByID(uint64_t id);
  RDSmartPtr<RoleCL> GetRoleOnGrid(int32_t cellX, int32_t cellY);
  RDSmartPtr<RoleCL> GetOtherRoleOnGrid(int32_t cellX, int32_t cellY);
  RDSmartPtr<RoleCL> GetRoleOnServerGrid(int32_t cellX, int32_t cellY);
  RDSmartPtr<RoleCL> GetAliveRoleOnServerGrid(int32_t cellX, int32_t cellY);
  RDSmartPtr<CMonster> GetNearestMonster();
  // The role lists in the order the roles came, for reading: the appear,
  // remove and clear operations above change them and keep the id look-ups.
  const std::list<RDSmartPtr<CPlayer>>& GetPlayerList() const { return m_players.Items(); }
  const std::list<RDSmartPtr<CMonster>>& GetMonsterList() const { return m_monsters.Items(); }
  const std::list<RDSmartPtr<CNpc>>& GetNpcList() const { return m_npcs.Items(); }
  // The same roles' places (SceneRolePlace), one per listed role, for a
  // reader that visits them all (the order is the list's until one leaves).
  const std::vector<SceneRolePlace>& GetPlayerPlaces() const { return m_players.Places(); }
  const std::vector<SceneRolePlace>& GetMonsterPlaces() const { return m_monsters.Places(); }
  const std::vector<SceneRolePlace>& GetNpcPlaces() const { return m_npcs.Places(); }
  std::list<GroundItemRecord>& GetGroundItems() { return m_groundItems; }
  std::map<uint64_t, int32_t>& GetStallFlagMap() { return m_stallFlags; }

  // ---- regions and effects ----
  void AddJumpPointEffect();
  void AddSafeRegion();
  void AddReliveRegion();
  void AddAthleticsRegion();
  bool IsInSafeRegion(int32_t x, int32_t y) const;
  bool IsInAthleticsRegion(int32_t x, int32_t y) const;
  bool IsInAthleticsRegionInclusive(int32_t x, int32_t y) const;
  const std::vector<SceneRect>& GetReliveRegions() const { return m_reliveRegions; }
  const std::vector<SceneRect>& GetSafeRegions() const { return m_safeRegions; }
  const std::vector<SceneCell>& GetSafeBorders() const { return m_safeBorders; }
  const std::vector<SceneRect>& GetAthleticsRegions() const { return m_athleticsRegions; }
  const std::vector<SceneCell>& GetAthleticsBorders() const { return m_athleticsBorders; }
  const std::list<SceneCell>& GetJumpPointEffects() const { return m_jumpEffects; }
  SceneRect GetCurReliveRegion() const { return m_curReliveRegion; }
  void SetCurReliveRegion(const SceneRect& rect) { m_curReliveRegion = rect; }

  // ---- target and clicks ----
  void ChangeSelect();
  int32_t OnLBtnClick(int32_t x, int32_t y);

  // ---- for tools and tests ----
  const std::list<DelayedBeAttack>& GetDelayedHits() const { return m_delayedHits; }
  void GetBackSceneOffset(int32_t& x, int32_t& y) const {
    x = m_nBackOffsetX;
    y = m_nBackOffsetY;
  }
  // The avatar draws of the roles filed in the pass running now.
  const SceneAvatarDraws& GetAvatarDraws() const { return m_avatarDraws; }
  // Called for every role and terrain item the frame pass draws.
  using DrawObserver = std::function<void(const SceneDrawEvent&)>;
  void SetDrawObserver(DrawObserver observer) { m_drawObserver = std::move(observer); }

protected:
  // Roles for the appear operations, from the small-object pool; null when
  // the pool has no block.
  virtual CPlayer* NewPlayer();
  virtual CMonster* NewMonster();
  virtual CNpc* NewNpc();

private:
  struct RoleSnapshot;
  void BuildRegion(DBTable* table, std::vector<SceneRect>& rects, std::vector<SceneCell>* borders);
  void FollowRouteAfterLoad();
  // Notifies the draw observer of the roles filed in one row.
  void ObserveRow(int32_t row, SceneDrawEvent::Kind kind);
  void ObserveRole(RoleCL& role, SceneDrawEvent::Kind kind, int32_t row);
  // Files the role into the role manager's rows and its avatar into the
  // pass's avatar draws.
  void FileRole(RoleCL& role);
  void DrawObjectRow(int32_t row, int32_t x0, int32_t x1);
  // The view rectangle of the ground items around (x, y), in cells.
  SceneRect ItemViewRect(int32_t x, int32_t y) const;
  // The picture of a ground item and where it is drawn; false when it shows
  // none (no row, Type 10, no picture to measure).
  bool PlaceGroundItem(const GroundItemRecord& record, uint32_t& imageId, RDSmartPtr<ITexture>& measure, int32_t& x,
                       int32_t& y) const;
  void DrawGroundItem(GroundItemRecord& record);
  void DrawGroundItemLabel(const GroundItemRecord& record, bool alt);
  template <class T>
  void TakeRolesOut(SceneRoleList<T>& list, uint64_t id);
  // Every listed role lets go of the roles it holds (DropHeldRoles).
  void DropListedRolesHolds();

  int32_t m_nCursorX = 0, m_nCursorY = 0;
  ICanvas* m_pCanvas = nullptr;
  std::unique_ptr<TerrainCL> m_terrain;
  SceneTerrainLayers m_layers; // the terrain's pictures as the frame pass reads them
  SceneRoleList<CPlayer> m_players;
  std::list<GroundItemRecord> m_groundItems;
  SceneRoleList<CMonster> m_monsters;
  SceneRoleList<CNpc> m_npcs;
  std::list<SceneCell> m_jumpEffects;
  std::list<DelayedBeAttack> m_delayedHits;
  std::list<DelayedBeAttack> m_spareHits; // nodes of shown hits, for the next ones
  std::map<int32_t, int32_t> m_npcQuestStates;
  std::vector<SceneRect> m_reliveRegions;
  std::vector<SceneRect> m_safeRegions;
  std::vector<SceneCell> m_safeBorders;
  std::vector<SceneRect> m_athleticsRegions;
  std::vector<SceneCell> m_athleticsBorders;
  SceneRect m_curReliveRegion;
  std::map<uint64_t, int32_t> m_stallFlags;
  RDSmartPtr<RoleCL> m_mouseOverRole;
  RDSmartPtr<CPlayerSelf> m_playerSelf;
  int32_t m_nFlags = 0;
  uint64_t m_playerSelfId = 0;
  int32_t m_nItemViewX = 12, m_nItemViewY = 15;
  std::string m_strMapShowName;
  std::string m_strCurMapName;
  int32_t m_nMouseInScene = 0;
  int32_t m_nMouseOverItem = 0;
  GroundItemRecord* m_pHoveredItem = nullptr;
  int32_t m_nViewOffsetX = 0, m_nViewOffsetY = 0;
  int32_t m_nBackCentreX = 0, m_nBackCentreY = 0;
  int32_t m_nBackOffsetX = 0, m_nBackOffsetY = 0;
  int32_t m_nHideOthers = 0;
  DrawObserver m_drawObserver;
  // Scratch of the frame pass, kept so that a steady frame allocates nothing.
  std::vector<RDSmartPtr<RoleCL>> m_snapshot;
  SceneAvatarDraws m_avatarDraws;
  GameSenceServices m_services{*this};
};
