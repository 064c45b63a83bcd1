#pragma once
// Another player as the client sees it (and, by derivation, the local
// player): a role that moves and acts only on the server's notifications.
// Each notification (a move, a turn, a swing, a skill, a flinch) becomes a
// PlayerAction at the back of the player's queue; the player takes one off
// whenever it stands idle (states 0 and 3), so that every step and swing is
// shown in order, and walks faster while the queue backs up (speed factor
// 1.5 with two actions waiting, 2.0 with three or more). Knock-back and rush,
// which the server resolves at once, apply the queue on the spot, without
// animation.
//
// Each frame OnUpdate recomputes the name colour, puts the shadow part on,
// plays the one-time effect of buff 71, takes the next action, runs the
// state's proc and then the role's own update; Render draws the name plate,
// the HP bar, the stall board, the title and the talk bubble over the
// sprite. The player also dresses its avatar for appearance buffs, knows
// its mount, and makes its cries and footsteps.
//
// Bad input: texts go into the property record's fixed fields, at most the
// field's size less one byte, cut at a character boundary. A move interval
// that is not positive keeps the step times as they were, and a step time
// below 1 ms counts as 1 ms. A hair colour index past the table keeps the
// colour. A damage of the lowest integer counts as the highest. While the
// player takes nothing (dead, or stuck in a state), the queue keeps at most
// kMaxQueuedActions: the oldest beyond them is applied at once and deleted.
// A state outside 0 to 21 runs only the role's own update.
//
// Game thread only; the catch-all convention logs "CPlayer::<name>".
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "GameBaseLib/Scene/PlayerAction.h"
#include "GameBaseLib/Scene/PlayerStallTitle.h"
#include "GameBaseLib/Scene/RoleCL.h"

struct AvatarRecord;

class CPlayer : public RoleCL {
public:
  static constexpr int32_t kMoveInterval = 220;
  static constexpr int32_t kDefaultWalkStep = 440;
  static constexpr int kHairColours = 34;
  static constexpr size_t kMaxQueuedActions = 1024;
  static constexpr uint32_t kMoveWaitTime = 150;
  static constexpr uint32_t kFlinchInterval = 1000;
  static constexpr uint32_t kCastPoseHold = 400;
  static constexpr uint32_t kAttackBattleIdle = 3000;
  static constexpr uint32_t kNameWhite = 0xFFFFFFFFu;
  static constexpr uint32_t kNameRed = 0xFFFF0000u;
  static constexpr uint32_t kNameGrey = 0xFF626262u;
  static constexpr uint32_t kNameYellow = 0xFFFCDC04u;
  static constexpr uint32_t kNameGreen = 0xFF79FF35u;

  explicit CPlayer(ICanvas* canvas);
  ~CPlayer() override;

  // ---- the role's operations ----
  // Stores any state; entering 5 runs, entering 4 walks.
  bool SetState(int32_t state) override;
  // Queues the turn.
  void SetDir(int32_t d) override;
  // Parts 0, 1, 5, 2, 3 from the appearance buff's Avatar row (its shown
  // parts, the mount emptied, scaled by its body size), else the player's
  // own looks at scale 1.
  void UpdateAvatarBuffProperty() override;
  void OnUpdate() override;
  // Queues the skill with its targets (held until it is cast).
  void ReadyToSpellSkill(uint32_t skillId, std::vector<RDSmartPtr<AttacAbleObject>> targets) override;
  // State 10: releases the pending skill and plays its cast action, the
  // cast pose (frame 4) held until 400 ms after the release.
  void SkillProc() override;
  // The role's, the queued actions (a skill holds its targets) and the
  // lock target.
  void DropHeldRoles() override;
  // Knock-back and rush of a living player: the role's own, then every
  // queued turn and walk/run move applied at once and the queue emptied.
  void SetAttackBackState() override;
  void SetRushState() override;
  // The role's stop pose, except while casting (state 15).
  void RoleStopAction() override;
  // "HP/max" in white over the HP bar; needs the body's reference picture
  // and a font.
  void ShowHPText() override;

  // ---- the player's own ----
  virtual void Render();
  // Takes the next action off the queue, when idle (states 0 and 3).
  virtual void PlayerUpdata();
  // The server's move to cell (x, y); mode 1 walks, 0 runs. The cell is
  // taken at once; during a rush or a knock-back the server cell too.
  virtual void OnMoveAckNtf(int32_t x, int32_t y, int32_t mode);
  virtual void SetRoleName(const std::string& name) { m_strName = name; }
  // The server's physical attack: queued, then the frame's update runs at
  // once; the swing sound plays. Answers 1.
  virtual int OnPhyAttac();
  // A hit from the attacker (id halves): value < 0 damage (its number shows
  // for hit kinds 0 and 1; with switch 12 a flinch is queued at most once a
  // second), 0 a miss (hint 8), > 0 a heal (kind 6). Ignored during a rush
  // or a knock-back.
  virtual void BeAttack(uint32_t attackerLo, uint32_t attackerHi, int32_t value, int32_t kind, int32_t skillId);
  // The hair colour table's entry tints the hair; an index past the table
  // keeps the colour the hair has.
  virtual void SetPlayerHairColorIdx(uint8_t index);
  virtual void EnterStallState() { SetState(kStateStall); }
  // A straight move to the cell's centre, only to a cell on the terrain.
  virtual void DoPlayerMove(int32_t x, int32_t y);
  virtual void IdleProc();
  virtual void RunProc();
  virtual void WalkProc();
  virtual void AttackProc();
  virtual void DamageProc();
  virtual void DieProc();
  virtual void RushProc();
  virtual void MoveWaitProc();
  virtual void CastProc() {}
  virtual void StallProc();
  virtual void WorkProc() {}
  virtual void CastHoldProc() {}
  virtual void ReleaseProc() {}
  virtual void AimProc() {}
  virtual int DOEndMove() { return 1; }
  // A living monster.
  virtual bool CanAttack(RoleCL* role);
  virtual void ClearTargets() { m_lockTarget.Reset(); }
  virtual uint32_t GetNameColor() const { return m_dwNameColour; }

  // ---- texts of the plate ----
  const std::string& GetRoleName() const { return m_strName; }
  std::string GetFamilyName() const;
  void SetFamilyName(std::string_view text);
  std::string GetFamilyTitle() const;
  void SetFamilyTitle(std::string_view text);
  std::string GetMasterName() const;
  void SetMasterName(std::string_view text);
  std::string GetSpouseName() const;
  void SetSpouseName(std::string_view text);
  std::string GetRelationText() const;
  void SetRelationText(std::string_view text);
  // Stores the castles ('&' between names) and builds the bracketed suffix
  // of their names, "(a,b)"; an empty text leaves no suffix.
  void SetCastleName(const std::string& text);
  std::string GetCastleSuffix() const { return m_strCastleSuffix; }
  int32_t GetIntimacy() const { return m_property ? m_property->GetProp().intimacy : 0; }
  void SetIntimacy(int32_t value) {
    if (m_property)
      m_property->GetProp().intimacy = value;
  }
  int32_t GetArenaHonor() const { return m_property ? m_property->GetProp().arenaHonor : 0; }
  void SetArenaHonor(int32_t value) {
    if (m_property)
      m_property->GetProp().arenaHonor = value;
  }

  // ---- state and looks ----
  uint8_t GetHairColorIdx() const { return m_nHairColorIdx; }
  void SetStallState(int32_t state) { m_nStallState = state; }
  int32_t GetStallState() const { return m_nStallState; }
  void SetSecondAttack() { m_nSecondAttack = 1; }
  int32_t GetSecondAttack() const { return m_nSecondAttack; }
  // The stall's title, with the player's id as the board's owner.
  void SetStallTitle(const std::string& text);
  // The board over the player's stall (placed by Render).
  PlayerStallTitle& GetStallTitle() { return *m_stallTitle; }
  // Where the next queued swing is aimed (a role or a cell point): the
  // swing faces it when it is carried out. Only the place is kept, so two
  // players swinging at each other hold no reference to one another.
  void SetAttackTarget(const RDSmartPtr<AttacAbleObject>& target);
  bool HasAttackAim() const { return m_bAttackAim; }
  void SetLockTarget(const RDSmartPtr<RoleCL>& role) { m_lockTarget = role; }
  RDSmartPtr<RoleCL> GetLockTarget() const { return m_lockTarget; }
  // 1 walks, 0 runs: sets the track's time per step (and for running the
  // avatar's speed rate) from the property's move interval.
  void SetPlayerWalk(int32_t walk);
  int32_t GetWalkMode() const { return m_nWalkMode; }
  int32_t GetWalkStepTime() const { return m_nWalkStepTime; }
  // A rush move to cell (x, y): state 11, 150 ms a step from the next leg.
  void DoPlayerRash(int32_t x, int32_t y);
  // The name colour by the scene's colours, the PK value and buff 70.
  void PlayerUpdataNameColor();
  // True while riding with a mount part on; a ride state without a mount
  // part is cleared.
  bool RoleOnHourse();
  // The mount is an item of type 1, sub-type 14, talisman type 1.
  bool IsSpecialMount();
  // The two footsteps of each walk or run cycle.
  void PlayStepSound();
  // The hit (8) and death (9) cries; other kinds nothing.
  void PlayPlayerSound(int32_t kind, uint32_t attackerLo, uint32_t attackerHi, int32_t skillId);

  // ---- the queue, for tools and tests ----
  size_t GetQueuedCount() const { return m_actions.size(); }
  const PlayerActionQueue& GetQueuedActions() const { return m_actions; }
  const std::list<uint32_t>& GetFootstepSounds() const { return m_footstepSounds; }
  int32_t GetFootstepCount() const { return m_nFootsteps; }

  static uint32_t HairColour(uint8_t index);

protected:
  // The track becomes one leg from where the player stands to the centre
  // of cell (x, y); that start in (fromX, fromY).
  void StraightToCell(int32_t x, int32_t y, float& fromX, float& fromY);
  // Appends an action; beyond kMaxQueuedActions the oldest is applied at
  // once and deleted.
  void QueueAction(PlayerAction&& action);
  // A turn or a walk/run move applied at once, without animation.
  void ApplyAtOnce(const PlayerAction& action);
  // Applies every queued action at once and empties the queue.
  void FlushActions();
  // Carries out one action taken off the queue.
  void CarryOut(PlayerAction& action);
  // The Avatar row of the appearance buff, while one is active.
  const AvatarRecord* AvatarBuffRow() const;
  // The name plate (Render's body). ownPlate: the local player's disguised
  // plate, whose name line follows the names switch or the mouse alone and
  // which leaves the HP text to its caller.
  void RenderPlate(bool ownPlate);
  // Buff 71's one-time effect at the player, then the buff goes.
  void PlayOnceEffectBuff();
  // The step procs' shared steps.
  void StepProc(bool run);
  // Asks OnUpdate to run its steps once more this frame.
  void RunUpdateAgain() { m_bUpdateAgain = true; }

  std::string m_strName;
  int32_t m_nSecondAttack = 0;
  uint8_t m_nHairColorIdx = 0;
  int32_t m_nWalkMode = 1;
  uint32_t m_dwMoveWaitStart = 0;
  RDSmartPtr<RoleCL> m_lockTarget;
  bool m_bAttackAim = false;
  int32_t m_nAttackAimX = 0, m_nAttackAimY = 0; // pixels
  uint32_t m_dwNameColour = kNameWhite;
  int32_t m_nFootsteps = 0;
  std::list<uint32_t> m_footstepSounds;
  float m_fStepDivisor = 1.0f;
  int32_t m_nWalkStepTime = 0;
  std::string m_strCastleSuffix;
  uint32_t m_dwLastSkillRelease = 0;
  uint32_t m_dwLastQueuedDamage = 0;
  PlayerActionQueue m_actions;
  bool m_bUpdateAgain = false;
  std::unique_ptr<PlayerStallTitle> m_stallTitle;
};
