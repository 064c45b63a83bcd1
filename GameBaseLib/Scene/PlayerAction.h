#pragma once
// One server notification about another player, waiting in the player's
// action queue (CPlayer) until the player is idle enough to show it: a move,
// a turn, a swing, a skill or a flinch. A plain value record, one shape for
// every kind (the members a kind does not use stay 0), so that the queue
// keeps its actions in place and a notification allocates nothing. Nothing
// here checks the values; the player does when it carries an action out.
//
// PlayerActionQueue: the actions in arrival order, in a ring that grows by
// doubling and keeps its room when it empties.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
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

  // Kinds 1, 6 and 7; the value is the move mode (1 walk, 0 run).
  static PlayerAction Move(int32_t kind, int32_t mode, int32_t x, int32_t y) {
    PlayerAction a(kind, mode);
    a.m_nX = x;
    a.m_nY = y;
    return a;
  }
  // The value is the direction.
  static PlayerAction Turn(int32_t dir) { return PlayerAction(kTurn, dir); }
  static PlayerAction Attack() { return PlayerAction(kAttack, 0); }
  // The value is the skill id; the targets are held until the skill is cast.
  static PlayerAction Skill(int32_t skillId, std::vector<RDSmartPtr<AttacAbleObject>> targets) {
    PlayerAction a(kSkill, skillId);
    a.m_targets = std::move(targets);
    return a;
  }
  // The value is the attacker id's low half.
  static PlayerAction Damage(uint32_t attackerLo, uint32_t attackerHi, int32_t damage, int32_t hitKind,
                             int32_t skillId) {
    PlayerAction a(kDamage, int32_t(attackerLo));
    a.m_nAttackerHi = int32_t(attackerHi);
    a.m_nDamage = damage;
    a.m_nHitKind = hitKind;
    a.m_nSkillId = skillId;
    return a;
  }

  PlayerAction() = default;

  int32_t m_nKind = 0;
  int32_t m_nValue = 0;
  int32_t m_nX = 0, m_nY = 0;                                               // moves: the cell
  int32_t m_nAttackerHi = 0, m_nDamage = 0, m_nHitKind = 0, m_nSkillId = 0; // flinches
  std::vector<RDSmartPtr<AttacAbleObject>> m_targets;                       // skills

private:
  PlayerAction(int32_t kind, int32_t value) : m_nKind(kind), m_nValue(value) {}
};

class PlayerActionQueue {
public:
  PlayerActionQueue() = default;
  ~PlayerActionQueue() { Release(); }
  PlayerActionQueue(const PlayerActionQueue&) = delete;
  PlayerActionQueue& operator=(const PlayerActionQueue&) = delete;

  size_t size() const { return m_count; }
  bool empty() const { return m_count == 0; }
  PlayerAction& front() { return m_ring[m_head]; }
  const PlayerAction& front() const { return m_ring[m_head]; }
  // The i-th action from the front.
  const PlayerAction& operator[](size_t i) const { return m_ring[Slot(i)]; }

  void push_back(PlayerAction&& action) {
    if (m_count == m_room)
      Grow();
    new (&m_ring[Slot(m_count)]) PlayerAction(std::move(action));
    ++m_count;
  }
  // The front action, moved out.
  PlayerAction pop_front() {
    PlayerAction out = std::move(m_ring[m_head]);
    m_ring[m_head].~PlayerAction();
    m_head = (m_head + 1) & (m_room - 1);
    --m_count;
    return out;
  }
  // Deletes every action; the room stays for the next ones.
  void clear() {
    while (m_count != 0)
      pop_front();
  }
  // Exchanges the contents (and the room) with `other`.
  void swap(PlayerActionQueue& other) noexcept {
    std::swap(m_ring, other.m_ring);
    std::swap(m_room, other.m_room);
    std::swap(m_head, other.m_head);
    std::swap(m_count, other.m_count);
  }

  // Read-only walk from the front.
  class const_iterator {
  public:
    const_iterator(const PlayerActionQueue* q, size_t i) : m_q(q), m_i(i) {}
    const PlayerAction& operator*() const { return (*m_q)[m_i]; }
    const PlayerAction* operator->() const { return &(*m_q)[m_i]; }
    const_iterator& operator++() {
      ++m_i;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return m_i == other.m_i; }

  private:
    const PlayerActionQueue* m_q;
    size_t m_i;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, m_count}; }

private:
  static constexpr uint32_t kFirstRoom = 16; // a power of two, as every later room

  size_t Slot(size_t i) const { return (m_head + i) & (m_room - 1); }
  // Twice the room; the actions move to its front. Only the places that
  // hold an action hold a constructed one.
  void Grow() {
    const uint32_t room = m_room == 0 ? kFirstRoom : m_room * 2;
    auto* bigger = std::allocator<PlayerAction>().allocate(room);
    for (uint32_t i = 0; i < m_count; ++i) {
      PlayerAction& from = m_ring[Slot(i)];
      new (&bigger[i]) PlayerAction(std::move(from));
      from.~PlayerAction();
    }
    if (m_ring)
      std::allocator<PlayerAction>().deallocate(m_ring, m_room);
    m_ring = bigger;
    m_room = room;
    m_head = 0;
  }
  void Release() {
    for (uint32_t i = 0; i < m_count; ++i)
      m_ring[Slot(i)].~PlayerAction();
    if (m_ring)
      std::allocator<PlayerAction>().deallocate(m_ring, m_room);
    m_ring = nullptr;
    m_room = m_head = m_count = 0;
  }

  // Kept as small as the list it replaced: a player must fit its pool block.
  PlayerAction* m_ring = nullptr;
  uint32_t m_room = 0;
  uint32_t m_head = 0;
  uint32_t m_count = 0;
};
