#pragma once
// The router's second handler object of the game-server module (module 3),
// offered each payload after CClientGSImpl and before GamePlayer2Server: the
// handlers that make the scene follow the server (roles appearing, moving,
// turning, leaving and talking, quest marks over NPCs, the answers to the
// local player's moves). A slot it does not override is the empty default.
// Game thread only, like every handler object.
//
// Role ids are sorted by their top four bits: 0 (not 0 itself) a player,
// the local player when it is the scene's own id; 2 a monster, 3 an NPC, 4
// a ground item. An id the scene does not hold is ignored. Every handler
// logs a failure with its label and throws on (the catch-all convention).
#include <cstdint>
#include <string>

#include "Game/GameToServer/CClientGS.h"

class RoleCL;
struct SRoleProp;

class GameSence2Server : public CClientGS {
public:
  // Entering and leaving the game server and its maps
  // (GameSence2ServerEntry.cpp).
  void OnRecv_EnterGSAck(const EnterGSAck* msg) override;
  void OnRecv_ExitGSAck(const ExitGSAck* msg) override;
  void OnRecv_KickRoleNtf(const KickRoleNtf* msg) override;
  void OnRecv_EnterMapNtf(const EnterMapNtf* msg) override;
  // Players appearing and levelling up (GameSence2ServerPlayers.cpp).
  void OnRecv_PlayerAppearNtf(const PlayerAppearNtf* msg) override;
  void OnRecv_LevelUpNtf(const LevelUpNtf* msg) override;

  void OnRecv_MonsterAppearNtf(const MonsterAppearNtf* msg) override;
  void OnRecv_ItemAppearNtf(const ItemAppearNtf* msg) override;
  void OnRecv_NPCAppearNtf(const NPCAppearNtf* msg) override;
  void OnRecv_ObjDisappearNtf(const ObjDisappearNtf* msg) override;
  void OnRecv_MoveNtf(const MoveNtf* msg) override;
  void OnRecv_MoveAck(const MoveAck* msg) override;
  void OnRecv_TurnNtf(const TurnNtf* msg) override;
  void OnRecv_ObjDieNtf(const ObjDieNtf* msg) override;
  void OnRecv_RoleAppNtf(const RoleAppNtf* msg) override;
  void OnRecv_RideNtf(const RideNtf* msg) override;

  // Turns the item ids the look members carry into avatar part ids through
  // the item table (the gender's columns; unknown body items the default
  // body); the weapon item keeps the raw id. Nothing without the table.
  static void ConvertPropertyByDB(SRoleProp& prop);
  // Asks for the packs of the 25 body images of the look that the canvas
  // does not have yet.
  static void RequestBodyImages(const SRoleProp& prop);
  void OnRecv_BeServantNtf(const BeServantNtf* msg) override;
  void OnRecv_RoleTalkNtf(const RoleTalkNtf* msg) override;
  void OnRecv_QuestNpcStateNtf(const QuestNpcStateNtf* msg) override;

  // Combat (GameSence2ServerCombat.cpp). Target lists hold at most the 50
  // ids a message carries; a skill the table lacks shows nothing.
  // The answer to the local player's spell: its pending spell goes; success
  // starts the cool-downs (not for linkage 59), failure shows the server's
  // text and ends the cast pose (a server-timed skill waits in state 14);
  // linkage 48 clears the forward cast's hold either way.
  void OnRecv_SpellAck(const SpellAck* msg) override;
  // Anyone's spell on its targets (the living known roles, or the cell for
  // a grid skill or no target); skill 62 and linkage 50 show nothing more.
  void OnRecv_SpellNtf(const SpellNtf* msg) override;
  // Server-timed skills: the hit released on the roles that exist, the
  // miss shown on the cell.
  void OnRecv_SpellDelayHitNtf(const SpellDelayHitNtf* msg) override;
  void OnRecv_SpellDelayLostNtf(const SpellDelayLostNtf* msg) override;
  // A hit's number and the target's hit points (other roles' 600 ms later;
  // another player's only when the number shows).
  void OnRecv_AttrShowNtf(const AttrShowNtf* msg) override;
  void OnRecv_MissNtf(const MissNtf* msg) override;
  // "%s增加%lld" / "%s减少%llu" in the system messages; index 7 and more, or
  // no change, nothing.
  void OnRecv_RoleAttrExtRefNtf(const RoleAttrExtRefNtf* msg) override;

  // Items, shops, stalls and NPC dialogue (GameSence2ServerItems.cpp): the
  // records go to the item store and the slot store, the views to their
  // windows. Counts are taken as carried: a shop list fills the 96 goods
  // cells only (later entries are ignored), a visited stall shows at most
  // 25 goods, a dialogue at most 8192 bytes of text and 2 groups of 100
  // options.
  void OnRecv_ItemAddAck(const ItemAddAck* msg) override;
  void OnRecv_ItemDestroyAck(const ItemDestroyAck* msg) override;
  void OnRecv_ItemAttrNtf(const ItemAttrNtf* msg) override;
  void OnRecv_ItemUpdateNtf(const ItemUpdateNtf* msg) override;
  void OnRecv_TradeNpcShopNtf(const TradeNpcShopNtf* msg) override;
  void OnRecv_TradeStallReadyNtf(const TradeStallReadyNtf* msg) override;
  void OnRecv_TradeStallNtf(const TradeStallNtf* msg) override;
  void OnRecv_TradeStallQueryNtf(const TradeStallQueryNtf* msg) override;
  void OnRecv_TradeStallBuyNtf(const TradeStallBuyNtf* msg) override;
  void OnRecv_TradeStallCloseNtf(const TradeStallCloseNtf* msg) override;
  void OnRecv_NpcTalkAck(const NpcTalkAck* msg) override;
  void OnRecv_NpcTalkAckEx(const NpcTalkAckEx* msg) override;

  // Set by every map entry, cleared by the local player's first appear
  // after it; the key of the last map announced.
  uint32_t GetMapEntered() const { return m_MapEntered; }
  const std::string& GetMapKey() const { return m_MapKey; }
  // The cell the last map entry put the local player on.
  int32_t GetEntryCellX() const { return m_EntryCellX; }
  int32_t GetEntryCellY() const { return m_EntryCellY; }

private:
  uint32_t m_MapEntered = 0;
  std::string m_MapKey;
  int32_t m_EntryCellX = 0, m_EntryCellY = 0;
};
