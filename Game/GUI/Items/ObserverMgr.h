#pragma once
// The client's hub for the local role and its skills: every window that
// shows the role's properties registers (RolePropertyObsever), every slot
// record that wants to hear of a used skill registers (GameItemUseObserver);
// the handlers of the role-attribute messages, the local player's cool-down
// start and the server's cast answer notify (through the item windows'
// seam). Further lists of observers join it in the same form.
//
// The hub keeps plain pointers and owns nothing. An observer may add or
// remove observers, itself included, while it is being told: a notification
// calls only the entries listed when it began and skips every entry removed
// since, so no removed observer is called afterwards; the removed entries
// leave the list once the outermost notification ends. Adding the same
// observer twice lists it twice, and one removal takes both.
//
// One hub per process, never destroyed (windows and records may unregister
// while the process ends). Game thread only.
#include <cstddef>
#include <cstdint>
#include <list>

class GameItemUseObserver;
class RolePropertyObsever;

// A list of observers that tolerates changes made while it is walked.
template <class Observer>
class ObserverList {
public:
  void Add(Observer* observer) {
    if (observer != nullptr)
      entries_.push_back(observer);
  }
  void Remove(Observer* observer) {
    if (observer == nullptr)
      return;
    if (walking_ == 0) {
      entries_.remove(observer);
      return;
    }
    for (Observer*& entry : entries_) {
      if (entry == observer) {
        entry = nullptr;
        removedWhileWalking_ = true;
      }
    }
  }
  // Calls `call(observer)` for every entry listed now and still there when
  // its turn comes.
  template <class Call>
  void ForEach(Call&& call) {
    const size_t count = entries_.size();
    ++walking_;
    try {
      auto it = entries_.begin();
      for (size_t i = 0; i < count && it != entries_.end(); ++i, ++it)
        if (*it != nullptr)
          call(**it);
    } catch (...) {
      EndWalk();
      throw;
    }
    EndWalk();
  }
  // Entries listed, removed ones not counted.
  size_t Count() const {
    size_t n = 0;
    for (Observer* entry : entries_)
      n += entry != nullptr ? 1 : 0;
    return n;
  }
  void Clear() {
    if (walking_ == 0) {
      entries_.clear();
      return;
    }
    for (Observer*& entry : entries_)
      entry = nullptr;
    removedWhileWalking_ = true;
  }

private:
  void EndWalk() {
    if (--walking_ == 0 && removedWhileWalking_) {
      entries_.remove(nullptr);
      removedWhileWalking_ = false;
    }
  }

  std::list<Observer*> entries_;
  int walking_ = 0;
  bool removedWhileWalking_ = false;
};

class ObserverMgr {
public:
  static ObserverMgr* GetInstance();

  // Null is ignored; the same observer twice is listed twice.
  void AddItemUseObserver(GameItemUseObserver* observer) { itemUse_.Add(observer); }
  // Every entry of the observer; none is no error.
  void RemoveItemUseObserver(GameItemUseObserver* observer) { itemUse_.Remove(observer); }
  // Looks the skill up once; without the Skill table, for a skill it does
  // not hold and for a CD of 0 nobody is told. Otherwise every item-use
  // observer, in registration order, hears (skill, Chain, CD, ChainCD).
  void NotifySkillUsed(uint16_t skillId);

  size_t GetItemUseObserverCount() const { return itemUse_.Count(); }
  // Forgets every item-use observer.
  void ClearItemUseObservers() { itemUse_.Clear(); }

  // Null is ignored; the same observer twice is listed twice.
  void AddRolePropertyObsever(RolePropertyObsever* observer) { roleProperty_.Add(observer); }
  // Every entry of the observer; none is no error.
  void RemoveRolePropertyObsever(RolePropertyObsever* observer) { roleProperty_.Remove(observer); }
  // Every role-property observer, in registration order, redraws from the
  // local role's properties.
  void NotifyRoleProperty();
  size_t GetRolePropertyObseverCount() const { return roleProperty_.Count(); }

private:
  ObserverList<GameItemUseObserver> itemUse_;
  ObserverList<RolePropertyObsever> roleProperty_;
};
