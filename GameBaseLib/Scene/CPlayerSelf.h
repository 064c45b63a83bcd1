#pragma once
// The role the user steers: a player whose steps, swings and skills are
// decided on the client. The game shell derives its own class from it and
// fills the hooks below, which send the requests to the game server; here
// they do nothing (or answer the value given). The scene holds the one local
// player (GameSence::SetPlayerSelf).
//
// What lives here now: the player's state (flags, timers, targets, the step
// list, the learned skills and their cool-downs), the resets the scene and
// the handlers call, the selected role, and the hooks with their defaults.
// Input, movement, combat and skills come with the local player's
// behaviour; until then its update is the role's own.
//
// Game thread only.
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "GameBaseLib/Scene/CPlayer.h"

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
  // The local player takes nothing off the action queue and runs no proc
  // of the other players: its steps are its own.
  void OnUpdate() override { RoleCL::OnUpdate(); }

  // Back to a standing player without targets, steps, buffs or sounds:
  // after a map change and when the server places the player.
  void ResetState();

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
  virtual void OnRoleSpellAck(int32_t a, int32_t b) {}
  virtual void RideHorse() {}
  virtual void SendAttacObj2Sever(RDSmartPtr<AttacAbleObject> target, int32_t kind) {}
  virtual void SendMoveReqToServer(int32_t x, int32_t y, int32_t walk) {}
  virtual void DoPickUpItem(int32_t value) {}
  virtual void SelectNPC(RDSmartPtr<RoleCL> npc) {}
  virtual void OnSkillCostFail() {}
  virtual void ShowOtherRoleEquimentReq(RDSmartPtr<CPlayer> player) {}
  virtual void ClearMoveReqList() {}
  virtual void SkillOnCD(int32_t skill) {}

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

protected:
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
