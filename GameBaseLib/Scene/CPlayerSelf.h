#pragma once
// The role the user steers: a player whose steps, swings and skills are
// decided on the client. The game shell derives its own class from it and
// fills the hooks below, which send the requests to the game server; here
// they do nothing (or answer the value given). The scene holds the one local
// player (GameSence::SetPlayerSelf).
//
// A click only chooses (a target, the held button); the per-frame update
// then acts every 50 ms while a button is held: it plans one step at a time
// (a walk of one cell or a run of two in a line), shows it at once on the
// move track and asks the server for it through SendMoveReqToServer, or
// walks next to the attack target and swings at it, asking for each swing
// through SendAttacObj2Sever. The server's answers come back through
// OnMoveAck, SetCellPos and BeAttack.
//
// Keys are read through the installed key-state source (KeyStateSource.h);
// the tick is the logic clock. The skills' own operations (UseSkill,
// CastSkill, CastSkillNow, IsSkillTargetInRange) come with the player's
// skill code and do nothing here yet.
//
// Bad input: a switch index outside 0..4 changes nothing; a hit of the
// lowest integer counts as the highest; a move interval that is not
// positive keeps the step times; a goal outside the map plans nothing; a
// placing on a cell whose centre is no 32-bit pixel position is ignored; a
// target point the pool cannot give leaves the attack target empty.
//
// Game thread only; the catch-all convention logs "CPlayerSelf::<name>".
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "GameBaseLib/Scene/CPlayer.h"
#include "GameBaseLib/Terrain/SearchNode.h"

class ITerrain;
struct SkillRecord;
class TerrainCL;

// One step of the step list: one cell (kind 1) or two cells in one run
// (kind 0; x2, y2 are -1 for kind 1).
struct PathStep {
  int32_t kind = 1;
  int32_t x = 0, y = 0;
  int32_t x2 = -1, y2 = -1;
};

struct LearnedSkill {
  uint16_t skillId = 0;
  uint16_t linkage = 0;
  int32_t switchWord = 0;
  int32_t spare[2] = {};
  uint8_t level = 0;
  uint16_t proficiency = 0;
};

// The path searched last (pixel points) and the pending auto-move target.
struct PathRecord {
  struct Point {
    float x = 0, y = 0;
    int32_t spare = 0;
  };
  std::vector<Point> points;
  int32_t targetX = -1, targetY = -1, targetId = -1;
  void Reset() {
    points.clear();
    targetX = targetY = targetId = -1;
  }
};

struct PendingSkill {
  uint16_t skillId = 0;
  std::vector<RDSmartPtr<AttacAbleObject>> targets;
};

class CPlayerSelf : public CPlayer {
public:
  explicit CPlayerSelf(ICanvas* canvas);
  ~CPlayerSelf() override;

  // The local player is never picked by the cursor.
  int IsPointIn(int x, int y) override;
  int HitTestAvatar(int x, int y) override;
  // Clears the alive flag and lets go of every target.
  void ClearAlive() override;
  // Turns at once (other players queue their turns).
  void SetDir(int32_t d) override { RoleCL::SetDir(d); }
  // Lets go of the attack target and the skill target.
  void ClearTargets() override;
  // Under an appearance buff whose Avatar row has AvatarType 0 the player
  // draws its own plate (nothing while it cannot be drawn), else the plate
  // of any player; the HP text comes last either way.
  void Render() override;

  // Lets go of every role and point it holds (targets, the selected and
  // marked role, the skills waiting with their targets), and what any
  // player holds.
  void DropHeldRoles() override;

  // Back to a standing player without targets, steps, buffs or sounds:
  // after a map change and when the server places the player.
  void ResetState();

  // ---- the frame ----
  // Target upkeep and held-button steps, the state's proc, the role's
  // update, then the right-held and Shift flags from the keys.
  void OnUpdate() override;
  void PlayerSelfUpdata();
  // The local player takes no queued actions.
  void PlayerUpdata() override {}

  // ---- the server ----
  // The server's cell for the player: the taken cell moves there; the drawn
  // position stays.
  void OnMoveAckNtf(int32_t x, int32_t y, int32_t mode) override;
  virtual void OnMoveAck(int32_t x, int32_t y, int32_t a, int32_t b, int32_t c);
  // The server places the player on the cell (a jump): a path being walked
  // goes on through SetAutoMove.
  virtual void SetCellPos(int32_t x, int32_t y);
  // The hint over the player: kind 1 entry 9, kind 2 entry 11, others none.
  void AddHurtHint(int32_t kind) override;
  // value < 0 damage (kinds 0 and 1 show it), 0 a miss, > 0 a heal.
  void BeAttack(uint32_t attackerLo, uint32_t attackerHi, int32_t value, int32_t kind, int32_t skillId) override;

  // ---- input (the game shell forwards what no window took) ----
  virtual void OnLBtnDown(int32_t ignored, int32_t cellX, int32_t cellY);
  virtual void OnLBtnUp(int32_t a, int32_t b, int32_t c);
  virtual void OnRBtnDown();
  virtual void ReleaseButtons();
  void OnKeyUp(int32_t key);
  virtual void OnChar(int32_t code);
  void DoLbtnHoldStep(ITerrain* terrain, int32_t x, int32_t y);
  void DoForceAttackStep(ITerrain* terrain, int32_t x, int32_t y);
  void DoRbtnHoldStep(int32_t x, int32_t y);
  void AimProc() override;
  void AltStrike(int32_t x, int32_t y);
  void SelectMouseOverRole();
  void SelectNpcByTableId(int32_t id);

  // ---- movement ----
  // Plans a move toward the cell (a free walk or run step, or one step of a
  // path while chasing); the caller starts it.
  void DoPlayerMove(int32_t x, int32_t y) override { DoPlayerMove(x, y, 0); }
  void DoPlayerMove(int32_t x, int32_t y, int32_t mayRun);
  virtual void DoLbtnClickTerrain(ITerrain* terrain, int32_t x, int32_t y);
  virtual void MoveToCell(ITerrain* terrain, int32_t x, int32_t y);
  void NextStepOrIdle();
  void TakeNextStep();
  // Steps from the points (cells as floats, the first the player's own).
  void BuildStepList(const std::vector<TrackPoint>& points);
  int StartWalkStep(int32_t x, int32_t y);
  int StartRunStep(int32_t x, int32_t y, int32_t x2, int32_t y2);
  bool IsStraightRun(int32_t x, int32_t y, int32_t x2, int32_t y2);
  bool CanStepOn(int32_t x, int32_t y);
  bool CanRun();
  void ResumePath();
  void ClearPath();
  void ClearAutoMove();
  void SlideToPixel(int32_t x, int32_t y);
  void UpdateMoveSpeed();
  int DOEndMove() override;
  void IdleProc() override;
  void WalkProc() override;
  void RunProc() override;

  // ---- combat ----
  bool CanAttack(RoleCL* role) override;
  bool CanAttack(AttacAbleObject* target);
  bool CanTarget(RoleCL* role);
  bool IsInReach(AttacAbleObject* target, int32_t reach);
  void FaceRole(AttacAbleObject* role);
  void ApproachTarget();
  void GoToTarget(int32_t forWork);
  void AttackProc() override;
  void EndSwing();
  void PlayPierceEffect();
  void WorkProc() override;
  void BattleIdleProc() override;
  void DamageProc() override;
  void DieProc() override;
  void RushProc() override;
  // Lets go of the skill target, the selected and the marked role, then
  // follows as every role does.
  void FollowProc() override;

  // ---- skills ----
  // The user asks for the skill: checks it, flips a switch skill (hook
  // SwithSkill, nothing cast), chooses the skill target (the role under the
  // cursor, the player, the selected role or a target point on the top-left
  // pixel of the cursor's cell, or of the player's own cell with atOwnCell)
  // and casts it now, or after the step or swing under way. 0 when nothing
  // went out now, else CastSkillNow's answer. A skill the table lacks, a
  // dead, mounted, stalling, rushing or knocked-back player: 0.
  virtual int CastSkill(int32_t skill, int32_t atOwnCell);
  // Sends the cast for the skill target (hooks SpellOnRole / SpellOnGrid);
  // 1 when a cast went out or was settled locally, else 0 (closer than
  // 1000 ms to the last cast, passive, cooling, unpaid, a dead or missing
  // target, no talisman).
  virtual int CastSkillNow(int32_t skill);
  // Shows the skill locally (its template from the player at the targets),
  // at most once every 1000 ms; `word` is passed to the release.
  virtual void UseSkill(int32_t skill, const std::vector<RDSmartPtr<AttacAbleObject>>& targets, int32_t word);
  // The server's cast report: skill 10018 is ignored; otherwise the pending
  // skill, and state 10 when standing and not casting.
  void ReadyToSpellSkill(uint32_t skillId, std::vector<RDSmartPtr<AttacAbleObject>> targets) override;
  virtual bool IsSkillTargetInRange() { return false; }
  // The automatic casts of the battle settings: bit 4 the learned skill of
  // linkage 52, bit 3 that of linkage 46 on the own cell, bit 5 that of
  // linkage 47 on the own cell. Nothing without the bit or the skill.
  // The cast pose after a cast went out (the game shell's subclass calls it
  // right after sending): state 15 with the skill template's cast action
  // (7 without one). Nothing for skill 62, a skill the table lacks, a
  // passive one and linkages 59, 50 and 48.
  void StartCast(int32_t skill);
  // From the cast pose (state 15, standing) to the release (state 16).
  void EndCast();
  // State 15: the cast action up to its release frame, held there until the
  // server's report; battle idle after 3000 ms.
  void CastProc() override;
  // State 16: shows the pending skill, plays the release frames, then the
  // attack, an approach or 3000 ms of battle idle.
  void ReleaseProc() override;
  // State 17: the release frame held while the skill lock runs.
  void CastHoldProc() override;
  int32_t GetCastAction() const { return m_nCastAction; }
  int32_t GetCastEndMargin() const { return m_nCastEndMargin; }
  void AutoCastLinkage52();
  void AutoCastLinkage46();
  void AutoCastLinkage47();

  // ---- hooks the game shell's subclass fills ----
  virtual void SendTrunDir2Sever(int32_t dir) {}
  virtual void SetAutoMove(int32_t id, int32_t x, int32_t y) {}
  virtual void SpellOnGrid(int32_t skill, int32_t x, int32_t y, uint64_t targetId) {}
  virtual void SpellOnRole(int32_t skill, uint64_t roleId) {}
  virtual void SwithSkill(int32_t skill, int32_t on) {}
  virtual void DOSelectRole() {}
  virtual void DOSelectAttacRole() {}
  virtual void CancleSelectRole() {}
  virtual int CheckJuJuOnRole(int32_t talismanType) { return 0; }
  virtual void OnQueryPlayerStall(uint64_t ownerId) {}
  virtual int IsItemOnRole(int32_t itemId) { return 1; }
  virtual void SelfOnAttack() {}
  // The protection settings' automatic uses, read when the player enters
  // the world.
  virtual void LoadProtectSettingData() {}
  // One automatic use (0 to 9) as the protection page sets it: kind 0 off,
  // 1 life low, 2 mana low, 3 life low when hit; the interval at least
  // 1100 ms. Its last use stays. Nothing for another index.
  virtual void SetProtectEntry(size_t index, uint32_t kind, uint32_t item, uint32_t threshold, uint32_t interval) {}
  // Leaving the game world: the shell empties the player's lists, the scene
  // and its game state stores.
  virtual void OnQuiteGame() {}
  virtual void OnRoleSpellAck(int32_t a, int32_t b) {}
  virtual void RideHorse() {}
  virtual void SendAttacObj2Sever(RDSmartPtr<AttacAbleObject> target, int32_t kind) {}
  virtual void SendMoveReqToServer(int32_t x, int32_t y, int32_t walk) {}
  virtual void DoPickUpItem(int32_t value) {}
  virtual void SelectNPC(RDSmartPtr<RoleCL> npc) {}
  virtual void OnSkillCostFail() {}
  virtual void ShowOtherRoleEquimentReq(RDSmartPtr<CPlayer> player) {}
  virtual void ClearMoveReqList() {}
  // Let go of the roles the player holds; the second also forgets the
  // requests waiting for the server.
  virtual void ResetTargets() {}
  virtual void ResetTargetsAndRequests() {}
  virtual void SkillOnCD(int32_t skill) {}
  // The shell's auto-move: whether one runs, and the role it has reached
  // at the end of a step (none here).
  virtual int IsAutoMoving() { return 0; }
  virtual RDSmartPtr<RoleCL> FindAutoMoveArrival() { return {}; }

  // ---- accessors ----
  RDSmartPtr<RoleCL> GetSelectedRole() const { return m_selectedRole; }
  void SetSelectedRole(const RDSmartPtr<RoleCL>& role) { m_selectedRole = role; }
  RDSmartPtr<RoleCL> GetMarkedRole() const { return m_markedRole; }
  void SetMarkedRole(const RDSmartPtr<RoleCL>& role) { m_markedRole = role; }
  RDSmartPtr<AttacAbleObject> GetTarget() const { return m_attackTarget; }
  void SetTarget(const RDSmartPtr<AttacAbleObject>& target) { m_attackTarget = target; }
  RDSmartPtr<AttacAbleObject> GetSkillTarget() const { return m_skillTarget; }
  void SetSkillTarget(const RDSmartPtr<AttacAbleObject>& target) { m_skillTarget = target; }
  RDSmartPtr<AttacAbleObject> GetSwingTarget() const { return m_swingTarget; }
  void SetSwingTarget(const RDSmartPtr<AttacAbleObject>& target) { m_swingTarget = target; }
  int32_t GetLeftHeld() const { return m_nLeftHeld; }
  void SetLeftHeld(int32_t held) { m_nLeftHeld = held; }
  int32_t GetRightHeld() const { return m_nRightHeld; }
  void SetRightHeld(int32_t held) { m_nRightHeld = held; }
  int32_t GetMoving() const { return m_nMoving; }
  void SetMoving(int32_t moving) { m_nMoving = moving; }
  int32_t GetPathWalk() const { return m_nPathWalk; }
  int32_t GetCastSent() const { return m_nCastSent; }
  int32_t GetCastWait() const { return m_nCastWait; }
  uint32_t GetLastCast() const { return m_dwLastCast; }
  int32_t GetNeedShiftForPlayers() const { return m_nNeedShift; }
  void SetNeedShiftForPlayers(int32_t value) { m_nNeedShift = value; }
  std::list<PathStep>& GetSteps() { return m_steps; }
  std::list<LearnedSkill>* GetSkillList() { return &m_learnedSkills; }
  PathRecord* GetPathRecord() { return &m_pathRecord; }
  void GetResumeTarget(int32_t& x, int32_t& y, int32_t& id) const {
    x = m_nResumeX;
    y = m_nResumeY;
    id = m_nResumeId;
  }
  void SetResumeTarget(int32_t x, int32_t y, int32_t id) {
    m_nResumeX = x;
    m_nResumeY = y;
    m_nResumeId = id;
  }
  uint64_t GetDestNpcID() const { return m_destNpcId; }
  void ClearDestNpcID() { m_destNpcId = 0; }
  void SetStalling(int32_t on) { m_nOwnStall = on; }
  int32_t IsStalling() const { return m_nOwnStall; }
  void SetStallName(const char* text) { m_strStallName = text ? text : ""; }
  const std::string& GetStallName() const { return m_strStallName; }
  void SetCastWait(int32_t on) { m_nCastWait = on; }
  int32_t GetLearnedSkillID(int32_t linkage) const;
  void UpdateSwitchSkillFlags();
  // Index 0 to 4; any other changes nothing.
  void SetSwitchFlag(int32_t index, int32_t value);
  int32_t GetSwitchFlag(int32_t index) const { return index >= 0 && index < 5 ? m_switchFlags[index] : 0; }
  int32_t GetBagSize() const;
  void SetNoActionWindow(int32_t ms);
  int32_t GetNoActionLength() const { return m_nNoActionLength; }
  void IncCharge59();
  void DecCharge59();
  void IncCharge56() { ++m_nCharges56; }
  void DecCharge56() { --m_nCharges56; }
  void ClearCharge56() { m_nCharges56 = 0; }
  int32_t GetCharges59() const { return m_nCharges59; }
  int32_t GetCharges56() const { return m_nCharges56; }
  int32_t GetShift() const { return m_nShift; }
  int32_t GetActAllowed() const { return m_nActAllowed; }
  void SetActAllowed(int32_t on) { m_nActAllowed = on; }
  void SetAnswerWatch(int32_t flag, uint32_t tick) {
    m_nAnswerWatch = flag;
    m_dwAnswerWatch = tick;
  }
  int32_t GetAnswerWatch() const { return m_nAnswerWatch; }
  void SetCleaveNeedsTwo(int32_t on) { m_nCleaveNeedsTwo = on; }
  void SetFollowUpSkill(int32_t on) { m_nFollowUpSkill = on; }
  int32_t GetSwingKind() const { return m_nSwingKind; }
  uint32_t GetLastPlaced() const { return m_dwLastPlaced; }
  void GetAimCell(int32_t& x, int32_t& y) const {
    x = m_nAimX;
    y = m_nAimY;
  }
  void SetForceRun(int32_t on) { m_nForceRun = on; }
  void SetAttackReach(int32_t reach) { m_nAttackReach = reach; }
  void SetSkillAfterStep(uint16_t skill, std::vector<RDSmartPtr<AttacAbleObject>> targets) {
    m_skillAfterStep.skillId = skill;
    m_skillAfterStep.targets = std::move(targets);
  }
  void SetSkillAfterSwing(uint16_t skill, std::vector<RDSmartPtr<AttacAbleObject>> targets) {
    m_skillAfterSwing.skillId = skill;
    m_skillAfterSwing.targets = std::move(targets);
  }
  // ---- cool-downs and the skill lock (Os::GetTickCount for cool-downs, the
  // logic clock for the lock) ----
  // Starts the skill's cool-down (its CD + 100 ms) and those of the learned
  // skills of its Chain (their ChainCD + 100 ms). A skill the table lacks
  // changes nothing.
  void StartSkillCoolDown(int32_t skill);
  // Whether the skill (taken as 16 bits) still cools down.
  bool IsSkillCoolingDown(int32_t skill) const;
  // The skill stamp; a skill whose FireTime is 0 also starts the skill lock
  // and drops the planned steps.
  void StampSkillTime(int32_t skill);
  // The skill lock after a cast: ms + 50, less the swing still to play when
  // the cast action is the swing; 0 when that is negative or ms <= 0.
  void SetSkillLock(int32_t ms);
  // Whether the mana pays the row's mana costs (cost attribute 4); no row
  // costs nothing.
  bool HasSkillCost(const SkillRecord* row) const;
  uint32_t GetSkillStamp() const { return m_dwSkillStamp; }
  int32_t GetSkillLockLength() const { return m_nSkillLockLength; }
  uint32_t GetSkillLockStart() const { return m_dwSkillLockStart; }
  void SetLastForwardCast(uint32_t tick) { m_dwLastForwardCast = tick; }

  // The aim mark drawn in the aiming state.
  static constexpr uint32_t kAimMarkImage = 1070400000u;
  // The tool whose work points stay targets.
  static constexpr int32_t kToolItem = 1204;

protected:
  // The player's cell now (its drawn position) and the server's.
  void OwnCell(int32_t& x, int32_t& y);
  void ServerCell(int32_t& x, int32_t& y);
  // The cell under the cursor, from the scene.
  void CursorCell(int32_t& x, int32_t& y);
  // The direction from the view centre to the cursor.
  int32_t CursorDir();
  // Hook SendTrunDir2Sever and the turn, when the avatar faces elsewhere.
  void FaceDir(int32_t dir, bool serverFirst);
  // A new target point on the centre of the cell; null when the pool has
  // no block.
  static RDSmartPtr<AttacAbleObject> NewTargetPoint(int32_t cellX, int32_t cellY);
  // The skill's own target point: the top-left pixel of the cell.
  static RDSmartPtr<AttacAbleObject> NewSkillPoint(int32_t cellX, int32_t cellY);
  // Casts the learned skill of the linkage when the battle setting's bit is
  // on.
  void AutoCastLinkage(size_t bit, int32_t linkage, int32_t atOwnCell);
  // Stops every move (the cast states stand still).
  void HaltForCast();
  // Frames of the avatar's current action: its body part's, else the
  // action table's.
  int32_t CastFrameCount() const;
  static bool IsTargetPoint(AttacAbleObject* target) { return target && target->GetRoleType() == kRoleTypeTargetPoint; }
  static bool KeyDown(uint32_t vk);
  int32_t AvatarAction() const;
  void SetAvatarHold(int32_t hold);
  void PlayStepProc(bool run);
  void StopTrack();
  // The special strike of a swing that starts (swing kinds 1 to 4, or 0).
  void ChooseStrike(int32_t cost, bool point);
  // The start of an attack's or work's step: the attack target becomes the
  // swing target once in reach; within the pause since the last swing the
  // player holds the fight stance, without a living swing target it turns
  // to battle idle; else it swings, facing the target. False when the step
  // ends there.
  bool StartSwingStep(AvatarCL& avatar, uint32_t now);

  int32_t m_nRunBlock = 0;
  int32_t m_nActAllowed = 1;
  int32_t m_nAnswerWatch = 1;
  int32_t m_nMoving = 0;
  int32_t m_nPathWalk = 0;
  int32_t m_nLeftHeld = 0;
  int32_t m_nRightHeld = 0;
  int32_t m_nOwnStall = 0;
  int32_t m_nCastWait = 0;
  int32_t m_nCleaveNeedsTwo = 0;
  int32_t m_nFollowUpSkill = 0;
  int32_t m_nSubclassWord = 0;
  uint32_t m_dwLastClick = 0;
  uint32_t m_dwLastPlaced = 0;
  std::list<PathStep> m_steps;
  std::list<LearnedSkill> m_learnedSkills;
  std::map<int, uint32_t> m_coolDownStarts;
  std::map<int, int> m_coolDownLengths;
  std::map<int, uint32_t> m_keyRepeat;
  PathRecord m_pathRecord;
  RDSmartPtr<AttacAbleObject> m_skillTarget;
  RDSmartPtr<RoleCL> m_selectedRole;
  RDSmartPtr<RoleCL> m_markedRole;
  RDSmartPtr<AttacAbleObject> m_swingTarget;
  // The attack target: the role the player walks to and swings at.
  RDSmartPtr<AttacAbleObject> m_attackTarget;
  uint64_t m_destNpcId = 0;
  int32_t m_nShift = 0;
  int32_t m_nNeedShift = 1;
  uint32_t m_dwLastSwing = 0;
  uint32_t m_dwLeftHeldStep = 0;
  uint32_t m_dwRightHeldStep = 0;
  int32_t m_nAttackReach = 1;
  int32_t m_nCastSent = 0;
  int32_t m_switchFlags[5] = {};
  int32_t m_nSwingReady = 1;
  int32_t m_nCharges59 = 0;
  uint32_t m_dwChargesUsed = 0;
  int32_t m_nCharges56 = 0;
  uint32_t m_dwSkillStamp = 0;
  int32_t m_nSwingKind = 0;
  uint32_t m_dwLastAltStrike = 0;
  int32_t m_nSwingInterval = 0;
  uint32_t m_dwLastCast = 0;
  PendingSkill m_skillAfterStep;
  PendingSkill m_skillAfterSwing;
  uint32_t m_dwSkillLockStart = 0;
  int32_t m_nSkillLockLength = 0;
  uint32_t m_dwAltLockStart = 0;
  int32_t m_nAltLockLength = 0;
  uint32_t m_dwNoActionStart = 0;
  int32_t m_nNoActionLength = 0;
  uint32_t m_dwLastForwardCast = 0;
  int32_t m_nCastAction = 0;
  int32_t m_nCastMagic = 0;
  uint32_t m_dwLastSwingSend = 0;
  uint32_t m_dwAnswerWatch = 0;
  int32_t m_nAimX = 0, m_nAimY = 0;
  int32_t m_nResumeX = -1, m_nResumeY = -1, m_nResumeId = -1;
  std::string m_strStallName;
  int32_t m_nForceRun = 0;
  uint32_t m_dwReleaseTick = 0;
  uint32_t m_dwCastStart = 0;
  int32_t m_nCastEndMargin = 4;
  int32_t m_subclassWords[7] = {0, 0, 0, -1, 0, 0, 0};
  std::vector<uint32_t> m_subclassVector;
};
