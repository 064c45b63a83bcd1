#pragma once
// One server notification about another player, waiting in the player's
// action queue (CPlayer) until the player is idle enough to show it: a move,
// a turn, a swing, a skill or a flinch. The queue owns its actions; whoever
// takes one off deletes it. Plain records: nothing here checks the values,
// the player does when it carries an action out.
#include <cstdint>
#include <utility>
#include <vector>

#include "Core/Thread/RDSmartPtr.h"
#include "GameBaseLib/AttacAbleObject.h"

class PlayerAction {
public:
  enum Kind : int32_t {
    kMove = 1,
    kTurn = 2,
    kAttack = 3,
    kSkill = 4,
    kDamage = 5,
    kRushMove = 6,
    kKnockBackMove = 7,
  };

  PlayerAction(int32_t kind, int32_t value) : m_nKind(kind), m_nValue(value) {}
  virtual ~PlayerAction() = default;
  PlayerAction(const PlayerAction&) = delete;
  PlayerAction& operator=(const PlayerAction&) = delete;

  int32_t m_nKind;
  int32_t m_nValue;
};

// Kinds 1, 6 and 7; the value is the move mode (1 walk, 0 run).
class PlayerActionMove : public PlayerAction {
public:
  PlayerActionMove(int32_t kind, int32_t mode, int32_t x, int32_t y) : PlayerAction(kind, mode), m_nX(x), m_nY(y) {}
  int32_t m_nX;
  int32_t m_nY;
};

// The value is the direction.
class PlayerActionTrun : public PlayerAction {
public:
  explicit PlayerActionTrun(int32_t dir) : PlayerAction(kTurn, dir) {}
};

class PlayerActionAttac : public PlayerAction {
public:
  PlayerActionAttac() : PlayerAction(kAttack, 0) {}
};

// The value is the skill id; the targets are held until the skill is cast.
class PlayerActionSkill : public PlayerAction {
public:
  PlayerActionSkill(int32_t skillId, std::vector<RDSmartPtr<AttacAbleObject>> targets)
      : PlayerAction(kSkill, skillId), m_targets(std::move(targets)) {}
  std::vector<RDSmartPtr<AttacAbleObject>> m_targets;
};

// The value is the attacker id's low half.
class PlayerActionDamage : public PlayerAction {
public:
  PlayerActionDamage(uint32_t attackerLo, uint32_t attackerHi, int32_t damage, int32_t hitKind, int32_t skillId)
      : PlayerAction(kDamage, int32_t(attackerLo)),
        m_nAttackerHi(int32_t(attackerHi)),
        m_nDamage(damage),
        m_nHitKind(hitKind),
        m_nSkillId(skillId) {}
  int32_t m_nAttackerHi;
  int32_t m_nDamage;
  int32_t m_nHitKind;
  int32_t m_nSkillId;
};
