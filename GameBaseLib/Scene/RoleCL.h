#pragma once
// The base of every role on the map: other players, the local player,
// monsters and NPCs. It keeps what all of them share: the 64-bit id (its top
// four bits give the kind), the role type, the state number the derived
// classes' updates dispatch on, the movement track, the composed sprite, the
// property record, the buffs, the state sounds, the attack timing and the
// fade-out after removal.
//
// A role is counted (RDSmartPtr) and comes from the small-object pool: the
// scene makes roles with NewPooledRole, which takes a block of the class that
// holds the role's type (checked at compile time) and yields null when the
// pool has none. The avatar and the property record come from the pool as
// well; a role whose avatar could not be had skips every avatar step.
//
// Game thread only. The operations follow the catch-all convention: an
// unexpected failure is logged as "RoleCL::<name>" and thrown on as int 0.
#include <cstdint>
#include <list>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "Core/Memory/SmallObjectPool.h"
#include "Core/Thread/AutoLock.h"
#include "Core/Thread/RDSmartPtr.h"
#include "GameBaseLib/AttacAbleObject.h"
#include "GameBaseLib/AvatarCL.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/RoleMoveTrack.h"

class ICanvas;
class AvatarDrawOrder;

// Kinds in the top four bits of a role id.
constexpr uint32_t kRoleKindPlayer = 0;
constexpr uint32_t kRoleKindMonster = 2;
constexpr uint32_t kRoleKindNpc = 3;
constexpr uint32_t kRoleKindGroundItem = 4;
constexpr uint32_t RoleKindOf(uint64_t id) { return uint32_t(id >> 60); }

// State numbers of the role state machine.
enum RoleState : int32_t {
  kStateIdle = 0,
  kStateNpcAction = 2,
  kStateBattleIdle = 3,
  kStateWalk = 4,
  kStateRun = 5,
  kStateAttack = 7,
  kStateDamage = 8,
  kStateDie = 9,
  kStateSkill = 10,
  kStateRush = 11,
  kStateAttackBack = 12,
  kStateFollow = 13,
  kStateSkillWait = 14,
  kStateCast = 15,
  kStateRelease = 16,
  kStateCastHold = 17,
  kStateMoveWait = 18,
  kStateAim = 19,
  kStateWork = 20,
  kStateStall = 21,
};

// One active buff: the buff message as the server's buff handler passes it.
// Word 0 is the buff id (its low 16 bits key the Buff table), word 3 the
// tick of the last add, words 6 and 7 the source's id.
struct RoleBuffEntry {
  uint32_t words[8] = {};
};

// A buff end that runs after a delay.
struct RoleDelayedBuffEnd {
  uint32_t buffId = 0;
  uint32_t kind = 0; // 138 knock-back, 137 rush
  uint32_t delay = 0;
  uint32_t stamp = 0;
};

// An HP value stored into the property record once its delay has passed.
struct RoleDelayedHp {
  int32_t value = 0;
  uint32_t stamp = 0; // GetTickCount when queued
  uint32_t delay = 0;
};

class RoleCL : public AttacAbleObject {
public:
  static constexpr uint32_t kFadeDuration = 2000;
  static constexpr int32_t kDefaultAttackTime = 100;
  static constexpr int kStateSounds = 4;

  RoleCL(ICanvas* canvas, const AvatarDrawOrder* order);
  ~RoleCL() override;
  RoleCL(const RoleCL&) = delete;
  RoleCL& operator=(const RoleCL&) = delete;

  // ---- drawable and targetable ----
  // Draws the role with its feet at the map position moved by the offset.
  // Colour 0xFFFFFFFF draws in the role's own colour; any other value
  // replaces it.
  void Draw(int offsetX, int offsetY, uint32_t colour) override;
  void GetPos(float& x, float& y) override;
  // The pixel tests against the avatar, the point in map pixels: false when
  // the avatar is hidden or missing.
  int IsPointIn(int x, int y) override;
  int HitTestAvatar(int x, int y) override;
  int IsRole() override { return 1; }
  int IsAlive() override { return m_nAlive; }
  void GetPixelPos(int& x, int& y) override;
  // The cell the server reported last.
  void GetGrid(int& cellX, int& cellY) override;
  int GetRoleType() override { return m_nRoleType; }
  uint64_t GetID() override { return m_id; }

  // ---- the role's own slots ----
  virtual RDSmartPtr<RoleCL> GetEmptyRef() { return {}; }
  virtual uint64_t SetID(uint64_t id);
  // Refuses 4 to 8 while dead (state 9); stores anything else.
  virtual bool SetState(int32_t state);
  // Lets the hurt (3) and attack (6) actions play to their last frame.
  virtual void SetCurAction(int32_t action);
  virtual int32_t GetCurAction();
  virtual int IsDeleted() { return m_nDeleted; }
  // Stores the cell and marks it taken on the scene's terrain when it lies
  // on the map; ClearTakeGrid releases it there (the stored cell stays).
  virtual void TakeGrid(int x, int y);
  virtual void ClearTakeGrid();
  virtual void SetSkillAction(int32_t action) { m_nSkillAction = action; }
  virtual void SetSkillActionCount(int32_t count) { m_nSkillActionCount = count; }
  virtual void ResetSkillAction() {
    m_nSkillActionCount = 0;
    m_nSkillAction = -1;
  }
  // Draw draws nothing while it answers 0.
  virtual int CanDraw() { return 1; }
  virtual void ClearAlive() { m_nAlive = 0; }
  // Faces d mod 8 (signed remainder, normalised to 0..7).
  virtual void SetDir(int32_t d);
  // The same while turning is allowed (ability flag 3).
  virtual void TurnTo(int32_t d);
  virtual void AddBackMagic(uint32_t instanceId) { m_backMagics.push_back(instanceId); }
  virtual void AddFrontMagic(uint32_t instanceId) { m_frontMagics.push_back(instanceId); }
  // Move duration d (ms per cell) against the base: the property's move
  // interval, the track's cell time and the avatar's speed rate follow.
  // Nothing changes for d <= 0 or a base of 0.
  virtual void SetRunSpeed(int32_t d);
  // Plays the state sound of kind 0 (stand), 7 (attack), 8 (damage) or 9
  // (death) at the role; answers true.
  virtual bool PlayStateSound(int32_t kind, uint32_t attackerLo, uint32_t attackerHi, int32_t skillId);
  // Forgets (and with stop, stops) every state sound but the given kind's.
  virtual bool StopStateSounds(int32_t kind, bool stop);
  virtual void OnRideHorseNtf(int32_t state) { m_nRideState = state; }
  // Dresses the avatar for appearance buffs; players and monsters do it.
  virtual void UpdateAvatarBuffProperty() {}
  // The per-frame update after the state proc: attack timing, fade-out,
  // delayed buff ends, the avatar's frame, delayed HP.
  virtual void OnUpdate();
  // The owner of a summoned monster; empty for every other role.
  virtual const std::string& GetOwnerName();

  // ---- non-virtual ----
  RDSmartPtr<AvatarCL> GetAvatar() const { return m_avatar; }
  AvatarCL* Avatar() const { return m_avatar.get(); }
  RoleMoveTrack* GetMoveTrack() { return &m_track; }
  CRoleProperty* GetProperty() const { return m_property.get(); }
  // One step of the fade-out after removal (the first call stamps its
  // start); ends the magics to end.
  void OnDeleteRole();
  // Ends the magics of the buffs and empties the buff list and its map;
  // flags and tints stay.
  void ClearBuff();
  void QueueDelayedHp(int32_t value, uint32_t delay);
  void SetAlive(int32_t alive) { m_nAlive = alive; }
  // Ends every magic of the magics-to-end list and empties it.
  void DelRoleMagics();
  void AddMagicToEnd(uint32_t instanceId) { m_magicsToEnd.push_back(instanceId); }
  // Whether the avatar is shown: not for other players, nor monsters that
  // the local player does not own, while the scene hides others.
  bool GetShowAvater();
  // Draws the avatar with its feet at the map position moved by the offset,
  // at the draw level of the role's kind, glowing while under the mouse.
  void DrawAvatar(int offsetX, int offsetY, uint32_t colour);
  // The avatar draw level: 1 for the local player and NPCs, the run state's
  // levels for other players and monsters.
  virtual int32_t GetAvatarDrawLevel();

  // The role's entry in the pass's avatar draws (SceneAvatarDraws).
  void SetDrawEntry(uint32_t pass, int32_t index) {
    m_dwDrawPass = pass;
    m_nDrawEntry = index;
  }

  int32_t GetState() const { return m_nState; }
  uint32_t GetColour() const { return m_dwColour; }
  void SetColour(uint32_t colour) { m_dwColour = colour; }
  int32_t GetDeadHandling() const { return m_nDeadHandling; }
  void SetDeadHandling(int32_t value) { m_nDeadHandling = value; }
  void SetDeleted(int32_t value) { m_nDeleted = value; }
  // Clicking a role with the interaction flag talks to it (NPCs set it).
  int32_t GetInteraction() const { return m_nInteraction; }
  void SetInteraction(int32_t on) { m_nInteraction = on; }
  // Set when the local player selects the role by a Ctrl click.
  int32_t GetSelectedFlag() const { return m_nSelectedFlag; }
  void SetSelectedFlag(int32_t on) { m_nSelectedFlag = on; }
  int32_t GetTargetMark() const { return m_nTargetMark; }
  void SetTargetMark(int32_t value) { m_nTargetMark = value; }
  int32_t GetStallStateWord() const { return m_nStallState; }
  void GetTakenCell(int& x, int& y) const {
    x = m_nTakenX;
    y = m_nTakenY;
  }
  int32_t GetAttackFrameTime() const { return m_nAttackFrameTime; }
  int32_t GetAttackPause() const { return m_nAttackPause; }
  int32_t GetEffectiveAttackPause() const { return m_nEffectiveAttackPause; }
  void SetAttackTiming(int32_t frameTime, int32_t pause) {
    m_nAttackFrameTime = frameTime;
    m_nAttackPause = pause;
  }
  int32_t GetBaseMoveDuration() const { return m_nBaseMoveDuration; }
  void SetBaseMoveDuration(int32_t ms) { m_nBaseMoveDuration = ms; }
  int32_t GetAbilityFlag(int index) const { return index >= 1 && index <= 5 ? m_abilityFlags[index - 1] : 0; }
  void SetAbilityFlag(int index, int32_t value) {
    if (index >= 1 && index <= 5)
      m_abilityFlags[index - 1] = value;
  }
  uint32_t GetFadeStart() const { return m_dwFadeStart; }
  const std::string& GetStateSoundName(int index) const { return m_soundNames[index & 3]; }
  void SetStateSoundName(int index, std::string name) { m_soundNames[index & 3] = std::move(name); }
  uint32_t GetStateSoundHandle(int index) const { return m_soundHandles[index & 3]; }
  const std::vector<RoleBuffEntry>& GetBuffs() const { return m_buffs; }
  std::vector<RoleBuffEntry>& Buffs() { return m_buffs; }
  std::map<uint32_t, uint32_t>& BuffMagics() { return m_buffMagics; }
  const std::vector<uint32_t>& GetMagicsToEnd() const { return m_magicsToEnd; }
  const std::vector<uint32_t>& GetBackMagics() const { return m_backMagics; }
  const std::vector<uint32_t>& GetFrontMagics() const { return m_frontMagics; }
  int32_t GetAvatarBuffCount() const { return m_nAvatarBuffCount; }
  int32_t GetRideState() const { return m_nRideState; }
  int32_t GetSkillAction() const { return m_nSkillAction; }
  int32_t GetSkillActionCount() const { return m_nSkillActionCount; }

protected:
  // The per-frame update's five steps, for derived updates that run them.
  void UpdateAttackTiming();
  void UpdateFade();
  // Plays a 3-D effect sound at the role; the handle, 0 when none plays.
  uint32_t PlayRoleSound(const std::string& path);

  RDSmartPtr<CRoleProperty> m_property;
  ICanvas* m_pCanvas;
  std::vector<RoleBuffEntry> m_buffs;
  std::vector<RoleDelayedBuffEnd> m_delayedBuffEnds;
  std::list<RoleDelayedHp> m_delayedHp;
  std::map<uint32_t, uint32_t> m_buffMagics; // MagicEffect id -> instance id
  uint32_t m_dwTalkStamp = 0;
  std::string m_strTalk;
  RDSmartPtr<AvatarCL> m_avatar;
  RoleMoveTrack m_track;
  uint32_t m_dwPendingSkill = 0;
  std::vector<RDSmartPtr<AttacAbleObject>> m_pendingTargets;
  uint64_t m_id = 0;
  int32_t m_nRoleType = kRoleTypePlayer;
  int32_t m_nState = kStateIdle;
  uint32_t m_dwColour = 0xFFFFFFFFu;
  uint32_t m_dwFadeDuration = kFadeDuration;
  uint32_t m_dwFadeStart = 0; // 0: not fading
  int32_t m_nDeleted = 0;
  int32_t m_nAlive = 1;
  int32_t m_nDeadHandling = 0;
  int32_t m_nTakenX = -1;
  int32_t m_nTakenY = -1;
  int32_t m_nKnockedBack = 0;
  int32_t m_nRushing = 0;
  int32_t m_nSkillActionCount = 0;
  int32_t m_nSkillAction = -1;
  uint32_t m_dwBattleIdleStart = 0;
  uint32_t m_dwBattleIdleTime = 200;
  int32_t m_nBaseMoveDuration = 0;
  uint64_t m_followTarget = 0;
  int32_t m_abilityFlags[5] = {1, 1, 1, 1, 1};
  int32_t m_nTranslucentA = 0;
  int32_t m_nGrey = 0;
  int32_t m_nRideState = 0;
  int32_t m_nSavedMoveDuration = 0;
  int32_t m_nSkillWaitKind = 0;
  uint32_t m_dwSkillWaitStart = 0xFFFFFFFFu;
  int32_t m_nTranslucentB = 0;
  uint32_t m_dwLastSkillTick = 0;
  int32_t m_nAttackFrameTime = kDefaultAttackTime;
  int32_t m_nAttackPause = kDefaultAttackTime;
  int32_t m_nEffectiveAttackPause = kDefaultAttackTime;
  int32_t m_nStallState = 0;
  int32_t m_nTargetMark = 0;
  int32_t m_nInteraction = 0;
  int32_t m_nSelectedFlag = 0;
  std::string m_soundNames[kStateSounds]; // stand, attack, damage, death
  uint32_t m_soundHandles[kStateSounds] = {};
  std::vector<uint32_t> m_magicsToEnd;
  int32_t m_nAvatarBuffCount = 0;
  uint16_t m_wAvatarBuffId = 0;
  std::vector<uint32_t> m_backMagics;
  std::vector<uint32_t> m_frontMagics;
  uint32_t m_dwDrawPass = 0;
  int32_t m_nDrawEntry = -1;
};

// A role of type T made in a block of the small-object pool class that holds
// T (the pool's lock held only around taking the block); null when the pool
// has no block. The role's delete gives the block back.
template <class T, class... Args>
T* NewPooledRole(Args&&... args) {
  constexpr uint32_t kBlock = SmallObjectPool::BlockSizeFor(sizeof(T));
  static_assert(kBlock != 0 && kBlock >= sizeof(T), "a role must fit a block of the small-object pool");
  SmallObjectPool* pool = GetGlobalSmallObjectPool();
  void* block = nullptr;
  {
    AutoLock lock(pool);
    block = pool->SizeClass<kBlock>().Alloc();
  }
  if (!block)
    return nullptr;
  try {
    return new (block) T(std::forward<Args>(args)...);
  } catch (...) {
    pool->Free(block);
    throw;
  }
}
