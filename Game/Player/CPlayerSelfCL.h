#pragma once
// The game's local player: the world's local player with the requests the
// game sends. Made from the game-object pool by the start-up and by the
// game server's entry answer (MemoryNewBase), handed to the scene. Game
// thread only.
//
// Moves and spells share one request channel, paced so that the server
// never gets a request sooner than the role can perform it: a request
// leaves at once only when its gap since the last one has passed and
// nothing is pending or queued; otherwise it is queued and leaves, one per
// frame, while nothing is pending. The gap after a move is the move step
// time (10000 ms until the world computes it), after a spell the role's
// attack-speed value + 20 ms; a move after a spell waits the attack action
// time + 20 ms, a spell after a move one move step.
//
// Sending never runs the session manager's receive step: the socket
// manager's threads write what is queued, and a received message (a map
// change emptying the role lists the scene is walking) waits for the
// loop's own pass. A send that fails (no session) still counts as sent;
// the world's 5000 ms watchdog then clears the channel.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <vector>

#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/Terrain/SearchNode.h"

class GameRandom;
class TerrainCL;

class CPlayerSelfCL : public CPlayerSelf {
public:
  static constexpr uint32_t kKindMove = 1;
  static constexpr uint32_t kKindSpell = 2;
  static constexpr int32_t kInitialStepTime = 10000;
  static constexpr int32_t kSpellGapMargin = 20;

  struct PendingAck {
    uint32_t kind = 0;
    uint32_t serial = 0;
  };
  struct DelayedRequest {
    uint32_t kind = 0;
    uint32_t due = 0;
    uint32_t interval = 0;
    uint32_t serial = 0;
    // The whole message record, copied; sent as it stands.
    std::vector<uint8_t> record;
  };

  explicit CPlayerSelfCL(ICanvas* canvas);
  ~CPlayerSelfCL() override;

  // ---- items, pick-up and automatic potions (CPlayerSelfCLItems.cpp) ----
  // One automatic-use entry of the protection settings: kind 0 off, 1 life
  // low, 2 mana low, 3 life low when hit; the item template, the threshold,
  // the least milliseconds between two uses and the logic clock of the
  // last use (or of loading).
  struct ProtectEntry {
    uint32_t kind = 0;
    uint32_t item = 0;
    uint32_t threshold = 0;
    uint32_t interval = 0;
    uint32_t lastUse = 0;
  };
  static constexpr size_t kProtectEntryCount = 10;
  static constexpr uint32_t kMinProtectInterval = 1100;
  static constexpr uint32_t kHitPotionInterval = 1000;
  static constexpr uint32_t kPickUpInterval = 1000;

  // The ten entries from the role's protection settings (nothing without
  // them): the kind by row when its check is on, the interval at least
  // 1100 ms, the threshold, the chosen item of a list of more than one (no
  // item when the choice is out of its list; a shorter list keeps the
  // item) and the last use stamped now.
  void LoadProtectSettingData() override;
  std::array<ProtectEntry, kProtectEntryCount>& GetProtectEntries() { return m_protect; }
  void SetProtectEntry(size_t index, uint32_t kind, uint32_t item, uint32_t threshold, uint32_t interval) override;
  // Uses or wears an own item of a known template: a ring (class 1
  // sub-type 3) goes to equipment slot 3 or 4 in turn, a bracelet
  // (sub-type 9) to 10 or 11 (3:36); anything else is used (3:41, its
  // skill's cool-down, Lua event 47) unless its skill still cools down.
  // The item's sound plays in each case.
  virtual void UseItem(uint64_t itemId);
  // Asks for the ground items of the player's cell (3:45, the server picks
  // up what lies there): every money-like drop, then by hand the first
  // other item; automatically the first other item the pick-up settings
  // accept while the bag is not overweight. Class 10 is never picked up.
  void DoPickUpItem(int32_t automatic) override;
  // Keeps the charm (class 1 sub-type 5) of the kind worn: 1 when the spell
  // may go on. A kind-1 charm in the bag only is put on (message 1108,
  // the spell waits); a kind-2 charm is swapped for one of the other
  // template on every check while battle option 9 is on.
  int CheckJuJuOnRole(int32_t talismanType) override;
  // The player was hit: entries 9 then 8 (kind 3) drink under their
  // threshold, at most once per 1000 ms each.
  void SelfOnAttack() override;
  // The two automatic steps of a free channel: the potions of entries 0-7
  // (a missing one asks the item store to unpack a bundle) and, in state 0,
  // the pick-up once per 1000 ms.
  void AutoUseProtectItems();
  void AutoPickUpItems();
  uint32_t GetLastPickUp() const { return m_dwLastPickUp; }

  // ---- stalls, riding, buff notices, selection, leaving the game ----
  // (CPlayerSelfCLLeave.cpp)
  // Asks for another player's stall goods (3:108); a query no more than
  // 1000 ms of the logic clock after the last one is dropped.
  void OnQueryPlayerStall(uint64_t ownerId) override;
  // The stall visit window closes when it shows that owner's stall.
  void OnCloseStallNtf(uint64_t ownerId);
  // The stall state's frame: a mounted player asks to dismount first.
  void StallProc() override;
  // Lua event 57 (1 on foot, 0 riding) first; then 3:227 asks to mount or
  // dismount. Mounting needs a living mount in equipment slot 15 (else a
  // chat line or a box, and nothing is sent); in the stall state only a
  // rider sends, to dismount. The riding flag follows the server's answer.
  void RideHorse() override;
  // The server's riding flag; the bar's ride button shows it.
  void OnRideHorseNtf(int32_t riding) override;
  // Defence buffs announce themselves in the chat ("物理防御增加%d秒",
  // "魔法防御恢复正常", ...); a rider who takes a changed appearance asks to
  // dismount.
  const BuffRecord* OnAddMessageBuffState(const RoleBuffEntry& message) override;
  const BuffRecord* OnDestoryMessageBuffState(uint32_t buffId) override;
  // Re-dressed, then the own portrait refreshed.
  void UpdateAvatarBuffProperty() override;
  // The other role's portrait: the player or monster under the mouse; the
  // first held of the attack target, the skill target and the selected
  // role (a living player or monster); hidden.
  void DOSelectRole() override;
  void DOSelectAttacRole() override;
  void CancleSelectRole() override;
  // 3:119 with the player's name, cut to 31 bytes.
  void ShowOtherRoleEquimentReq(RDSmartPtr<CPlayer> player) override;
  // A click on an NPC (or the arrival next to one): the quest walk that
  // ends there opens its quest in the task dialogue; with the item
  // exchange open nothing happens; else 3:132 with the NPC's id, which
  // becomes the destination NPC (CPlayerSelfCLNpc.cpp).
  void SelectNPC(RDSmartPtr<RoleCL> npc) override;
  // Leaving the game world: skills and buffs, the scene, then every game
  // state store in a fixed order. Harmless when repeated.
  void OnQuiteGame() override;
  uint32_t GetLastStallQueryTime() const { return m_dwLastStallQuery; }

  // 3:17 to the cell, paced; mode 0 asks a run step (step flag 1). The
  // millisecond tick is the request's serial.
  void SendMoveReqToServer(int32_t x, int32_t y, int32_t mode) override;
  // The server's answer to a move: the world takes the server's cell, the
  // first pending move of that serial is dropped (an unknown serial drops
  // nothing) and a refused move puts the player back on the server's cell.
  void OnMoveAck(int32_t x, int32_t y, int32_t mode, int32_t serial, int32_t ok) override;
  // Keeps the moving pose while requests are outstanding.
  int DOEndMove() override;
  // 3:20 at once, unpaced.
  void SendTrunDir2Sever(int32_t dir) override;
  void ClearMoveReqList() override;
  // Lets go of the five roles the player holds.
  void ResetTargets() override;
  // Lets go of them and forgets every outstanding request.
  void ResetTargetsAndRequests() override;
  // An automatic walk to the cell of this map; id is the NPC table id to
  // talk to on arrival, or 0. Ignored while one is pending. A player who
  // may not walk (overweight, dead, unable to move, stalling, or below the
  // server's minimum level) is told why in the chat and nothing changes.
  void SetAutoMove(int32_t id, int32_t x, int32_t y) override;
  bool MayWalkAutomatically();
  // The carried weight is above what the role may carry.
  bool IsOverweight() const;
  // Channel upkeep, one delayed request, then the world's update.
  void OnUpdate() override;

  // A spell or attack record (its message header first), paced as kind 2;
  // the serial is what the server's answer echoes.
  template <class Record>
  void SendSpellRequest(const Record& record, uint32_t serial) {
    SendSpellBytes(&record, sizeof(Record), serial);
  }

  // ---- attacks and spells (CPlayerSelfCLCombat.cpp) ----
  // Attack modes: 0 the plain attack (skill 25); 1 to 4 the learned skill
  // of family 59, 57, 58, 56; 5 the work stroke (skill 68) with item 1204
  // worn. 3:77 on the target's cell, paced as a spell, the tick's low 16
  // bits its serial. Nothing without a target, the skill table or the
  // mode's skill.
  void SendAttacObj2Sever(RDSmartPtr<AttacAbleObject> target, int32_t mode) override;
  // 3:77 / 3:76 at once, unpaced and not pending; a skill whose row has its
  // aim flag (MouseTurn) turns the player to its aim: the mouse's world
  // pixel on the own cell (or on the player himself), else the cell's
  // corner, or the target role (an unknown one gives no aim). Then the
  // skill stamp and the cast pose.
  void SpellOnGrid(int32_t skill, int32_t x, int32_t y, uint64_t targetId) override;
  void SpellOnRole(int32_t skill, uint64_t targetId) override;
  // The server's answer to a spell: the first pending spell of the serial
  // goes (an unknown serial removes nothing).
  void OnRoleSpellAck(int32_t skill, int32_t serial) override;
  // 3:67 at once.
  void SwithSkill(int32_t skill, int32_t on) override;
  // The skill's cool-downs, and the item windows told.
  void SkillOnCD(int32_t skill) override;
  // State 10 of the local player: stands still; action 5 from frame 0 for
  // the first 150 ms after the skill stamp, then state 17 while the skill
  // lock runs, else 16.
  void SkillProc() override;
  // Client message 100034: the skill costs more than the player has.
  void ShowSkillCostNotice();
  void OnSkillCostFail() override { ShowSkillCostNotice(); }
  // Whether one of the 16 equipment slots holds the item template.
  int IsItemOnRole(int32_t itemId) override;
  // The skill target within the chosen skill's MaxCastDistance (cells, the
  // larger of the two distances); false without a target or a row.
  bool IsSkillTargetInRange() override;
  // The automatic defences, strike and shield of the battle settings; run
  // by the update while the channel is free.
  void AutoSkills();

  // ---- automatic battle (CPlayerSelfCLAutoBattle.cpp) ----
  // Off: the chosen skill, the last cast and the path forgotten, the anchor
  // (-1, -1). On, standing (states 0 and 3): the nearest monster is
  // selected (profession 1) or cast at with the first learned skill of
  // family 6 (profession 2, walking closer while out of range); without
  // one the player walks to a reachable cell of the map around the anchor.
  void AutoBattleStep();
  // A random cell of the rectangle (right and bottom exclusive) that is
  // open and reachable from the start cell, its path in the auto-path
  // buffer; each cell is tried at most once; (-1, -1) when none is.
  SceneCell FindPosInRect(const SceneRect& rect, int32_t startX, int32_t startY);
  // The same on a given terrain and generator: the cells listed column by
  // column, each draw a random place in what is left (a tried cell leaves,
  // the later ones moving up one place).
  static SceneCell FindPosInRect(TerrainCL& terrain, GameRandom& random, const SceneRect& rect, int32_t startX,
                                 int32_t startY, Track& path);
  void SetAutoBattle(bool on) { m_bAutoBattle = on; }
  bool IsAutoBattle() const { return m_bAutoBattle; }
  int32_t GetAutoBattleSkill() const { return m_nAutoBattleSkill; }
  SceneCell GetAutoBattleAnchor() const { return m_autoBattleAnchor; }
  RDSmartPtr<RoleCL> GetAutoBattleTarget() const { return m_autoBattleTarget; }
  const Track& GetAutoPath() const { return m_autoPath; }
  uint32_t GetLastAutoStrike() const { return m_dwLastAutoStrike; }

  // State, for the channel's tests and the diagnostics.
  const std::list<PendingAck>& GetPendingAcks() const { return m_pendingAcks; }
  const std::vector<DelayedRequest>& GetDelayedRequests() const { return m_delayed; }
  uint32_t GetLastSendTick() const { return m_dwLastSend; }
  uint32_t GetLastMoveAckTick() const { return m_dwLastMoveAck; }
  int32_t GetLastRequestKind() const { return m_nLastKind; }

private:
  void SendSpellBytes(const void* record, size_t size, uint32_t serial);
  // The gap the pacing rule asks before a request of that kind.
  uint32_t GapBefore(uint32_t kind) const;
  bool MaySendNow(uint32_t kind, uint32_t now) const;
  void Queue(uint32_t kind, uint32_t gap, uint32_t interval, uint32_t serial, const void* record, size_t size,
             bool addLateness);
  void Sent(uint32_t kind, uint32_t serial, const void* record, uint32_t now);
  void MarkBusyIfTwoPending();
  // The channel is busy: the player may not act (the world's act-allowed
  // flag) and the answer watch starts, once per busy period.
  void MarkBusy();
  // Whether a request is outstanding: something pending, or more than one
  // queued.
  bool ChannelBusy() const { return !m_pendingAcks.empty() || m_delayed.size() > 1; }
  void DispatchDelayed();
  uint32_t SpellGap() const;
  uint32_t StepTime() const;

  // The skill of an attack mode; 0 for none.
  int32_t AttackModeSkill(int32_t mode);
  // The aim object at a world pixel, from the pool class that holds it.
  static RDSmartPtr<AttacAbleObject> NewAimObject(int32_t x, int32_t y);
  // Turns to the aim of a cast.
  void AimAt(const RDSmartPtr<AttacAbleObject>& aim);

  std::list<PendingAck> m_pendingAcks;
  std::vector<DelayedRequest> m_delayed;
  uint32_t m_dwLastSend = 0;
  uint32_t m_dwLastMoveAck = 0;
  uint32_t m_dwRequiredGap = 10000;
  int32_t m_nLastKind = 0;
  int32_t m_nLateness = 0;

  // Items: the protection entries, the ring and bracelet turns and the last
  // pick-up.
  std::array<ProtectEntry, kProtectEntryCount> m_protect{};
  uint32_t m_nRingTurn = 0;
  uint32_t m_nBraceletTurn = 0;
  uint32_t m_dwLastPickUp = 0;
  uint32_t m_dwLastStallQuery = 0;
  // The automatic skills and battle.
  uint32_t m_dwLastAutoStrike = 0;
  bool m_bAutoBattle = false;
  int32_t m_nAutoBattleSkill = 0;
  uint32_t m_dwLastAutoCast = 0;
  SceneCell m_autoBattleAnchor{-1, -1};
  RDSmartPtr<RoleCL> m_autoBattleTarget;
  Track m_autoPath;
};
