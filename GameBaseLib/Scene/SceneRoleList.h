#pragma once
// One of the scene's role lists (players, monsters or NPCs) with an index
// from id to role, so that the server's handlers find a role without walking
// the list. A role's id is its property's `roleId`; a role without a
// property has none and is found by no id (as a walk would skip it).
//
// The list keeps the order roles were added in, and the index always names
// the first role of an id in that order: a look-up gives what a walk from
// the front gives, also when two roles share an id. Every change goes
// through this class (Add, RemoveId, Remove, Clear, and Rekey after a listed
// role's id was changed), which keeps the index with the list; callers read
// the list through Items() only.
//
// Look-ups allocate nothing: the index is an open-addressing table (linear
// probing, deletion by backward shift) that grows by doubling on an add
// that would fill it past half, and keeps its size when the list empties.
// Paths that are rare (a role leaving by pointer, an id changed, two roles
// with one id) walk the list to find the next first role of an id.
//
// Beside the list, each listed role has one place in a compact array
// (Places, see SceneRolePlace) for readers that visit every role: a role
// gets its place when it is added and leaves it when its last entry leaves
// the list, in the same call; the last place moves into the hole, so the
// array's order is the list's only until a role leaves. The array grows
// only when roles are added.
//
// Game thread only, as the scene is.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <utility>
#include <vector>

#include "Core/Thread/RDSmartPtr.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/SceneRolePlace.h"

template <class T>
class SceneRoleList {
public:
  using List = std::list<RDSmartPtr<T>>;
  using Iterator = typename List::iterator;

  SceneRoleList() {
    m_slots.resize(kMinSlots);
    m_places.reserve(kMinSlots);
  }
  SceneRoleList(const SceneRoleList&) = delete;
  SceneRoleList& operator=(const SceneRoleList&) = delete;
  ~SceneRoleList() { LeavePlaces(); }

  const List& Items() const { return m_list; }
  const std::vector<SceneRolePlace>& Places() const { return m_places; }
  size_t size() const { return m_list.size(); }
  bool empty() const { return m_list.empty(); }

  // The id of a role; false for a role without a property (or none).
  static bool KeyOf(const T* role, uint64_t& key) {
    const CRoleProperty* property = role ? role->GetProperty() : nullptr;
    if (!property)
      return false;
    key = property->GetProp().roleId;
    return true;
  }

  // The first role of the id in list order, or null.
  T* Find(uint64_t id) const {
    const Slot* slot = FindSlot(id);
    return slot ? slot->role : nullptr;
  }

  // Appends the role (null is ignored); the index takes it when its id has
  // no role yet.
  void Add(const RDSmartPtr<T>& role) {
    if (!role)
      return;
    m_list.push_back(role);
    TakePlace(role.get());
    uint64_t key = 0;
    if (!KeyOf(role.get(), key))
      return;
    ++m_keyed;
    if (!FindSlot(key))
      Insert(key, std::prev(m_list.end()));
  }

  // Takes every role of the id out of the list and the index, then hands
  // each one (held) to `takeApart`, in list order. The list and the index
  // are already right when `takeApart` runs, so it may change them.
  template <class F>
  void RemoveId(uint64_t id, F&& takeApart) {
    const Slot* slot = FindSlot(id);
    if (!slot)
      return;
    Iterator it = slot->it;
    Erase(id);
    // Every other role of the id lies after the first one; with no shared
    // id anywhere there is none.
    const bool shared = m_keyed > m_count;
    const RDSmartPtr<T> first = *it;
    it = m_list.erase(it);
    --m_keyed;
    std::vector<RDSmartPtr<T>> rest;
    while (shared && it != m_list.end()) {
      uint64_t key = 0;
      if (KeyOf(it->get(), key) && key == id) {
        rest.push_back(*it);
        it = m_list.erase(it);
        --m_keyed;
      } else {
        ++it;
      }
    }
    LeavePlace(first.get());
    for (const RDSmartPtr<T>& role : rest)
      LeavePlace(role.get());
    takeApart(first);
    for (const RDSmartPtr<T>& role : rest)
      takeApart(role);
  }

  // Takes every entry of this role out.
  void Remove(const T* role) {
    if (!role)
      return;
    uint64_t key = 0;
    const bool keyed = KeyOf(role, key);
    // Before the entries: the last one may hold the role.
    LeavePlace(role);
    bool removed = false;
    for (Iterator it = m_list.begin(); it != m_list.end();) {
      if (it->get() != role) {
        ++it;
        continue;
      }
      it = m_list.erase(it);
      removed = true;
      if (keyed)
        --m_keyed;
    }
    if (removed && keyed)
      Refresh(key);
  }

  // After a role's id changed from `oldId` (the role listed or not): both
  // ids name their first role again.
  void Rekey(const T* role, uint64_t oldId) {
    uint64_t key = 0;
    if (!KeyOf(role, key) || key == oldId)
      return;
    Refresh(oldId);
    Refresh(key);
  }

  // Empties the list and the index; the roles are let go after both are
  // empty, so whatever their release reaches finds a consistent list.
  void Clear() {
    List gone;
    gone.swap(m_list);
    LeavePlaces();
    for (Slot& slot : m_slots)
      slot.used = false;
    m_count = 0;
    m_keyed = 0;
  }

private:
  // The role itself beside its list position, so a look-up reads no list
  // node (the list holds it, so the pointer lives as long as the entry).
  struct Slot {
    uint64_t key = 0;
    T* role = nullptr;
    Iterator it{};
    bool used = false;
  };
  static constexpr size_t kMinSlots = 256;

  size_t Home(uint64_t key) const {
    // Ids differ mostly in their low bits and carry their kind in the top
    // ones: a multiplicative hash spreads both over the table.
    return size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & (m_slots.size() - 1);
  }

  const Slot* FindSlot(uint64_t key) const {
    const size_t mask = m_slots.size() - 1;
    for (size_t i = Home(key);; i = (i + 1) & mask) {
      const Slot& slot = m_slots[i];
      if (!slot.used)
        return nullptr;
      if (slot.key == key)
        return &slot;
    }
  }

  void Insert(uint64_t key, Iterator it) {
    if ((m_count + 1) * 2 > m_slots.size())
      Grow();
    const size_t mask = m_slots.size() - 1;
    size_t i = Home(key);
    while (m_slots[i].used)
      i = (i + 1) & mask;
    m_slots[i] = Slot{key, it->get(), it, true};
    ++m_count;
  }

  void Erase(uint64_t key) {
    const size_t mask = m_slots.size() - 1;
    size_t i = Home(key);
    while (m_slots[i].used && m_slots[i].key != key)
      i = (i + 1) & mask;
    if (!m_slots[i].used)
      return;
    // Backward shift: each following entry of the run moves into the hole
    // unless its home lies cyclically in (hole, its place].
    size_t hole = i;
    for (size_t j = (i + 1) & mask; m_slots[j].used; j = (j + 1) & mask) {
      const size_t home = Home(m_slots[j].key);
      const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
      if (stays)
        continue;
      m_slots[hole] = m_slots[j];
      hole = j;
    }
    m_slots[hole].used = false;
    --m_count;
  }

  void Grow() {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    m_count = 0;
    for (const Slot& slot : old)
      if (slot.used)
        Insert(slot.key, slot.it);
  }

  // The index entry of the id names the first listed role of the id again,
  // or goes when no role has it.
  void Refresh(uint64_t id) {
    Erase(id);
    for (Iterator it = m_list.begin(); it != m_list.end(); ++it) {
      uint64_t key = 0;
      if (KeyOf(it->get(), key) && key == id) {
        Insert(id, it);
        return;
      }
    }
  }

  // Whether the role's place lies in this list's array.
  bool HasPlace(const T* role) const {
    const SceneRolePlace* place = role->GetScenePlace();
    const std::less<const SceneRolePlace*> before;
    return place && !m_places.empty() && !before(place, m_places.data()) &&
           before(place, m_places.data() + m_places.size());
  }

  void TakePlace(T* role) {
    if (HasPlace(role))
      return; // listed twice: one place
    const SceneRolePlace* old = m_places.data();
    m_places.emplace_back();
    m_places.back().stamp = SceneRolePlace::NextStamp();
    // Grown: every role's place moved.
    if (m_places.data() != old)
      for (size_t i = 0; i + 1 < m_places.size(); ++i)
        m_places[i].role->SetScenePlace(&m_places[i]);
    role->SetScenePlace(&m_places.back());
  }

  // The role's place goes, the last one moving into it.
  void LeavePlace(const T* role) {
    if (!HasPlace(role))
      return;
    SceneRolePlace& place = m_places[size_t(role->GetScenePlace() - m_places.data())];
    place.role->SetScenePlace(nullptr);
    if (&place != &m_places.back()) {
      place = m_places.back();
      place.role->SetScenePlace(&place);
    }
    m_places.pop_back();
  }

  void LeavePlaces() {
    for (SceneRolePlace& place : m_places)
      place.role->SetScenePlace(nullptr);
    m_places.clear();
  }

  List m_list;
  std::vector<SceneRolePlace> m_places;
  std::vector<Slot> m_slots;
  size_t m_count = 0; // used slots: the ids that have a role
  size_t m_keyed = 0; // listed roles with an id; more than m_count when ids are shared
};
