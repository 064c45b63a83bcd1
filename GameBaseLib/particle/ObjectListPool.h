#pragma once
// The idle particles of one effect, shared by its emitters. Acquire takes
// the first idle particle (making one when none is idle), Release puts one
// back at the end; neither allocates while particles are idle. The pool
// owns every particle it made, idle or live, and frees them all when it
// goes. Game thread only.
#include <cstddef>
#include <memory>
#include <vector>

#include "GameBaseLib/particle/ParticleUnit.h"

template <class T>
class ObjectListPool {
public:
  explicit ObjectListPool(size_t filled = 0) {
    made_.reserve(filled);
    for (size_t i = 0; i < filled; ++i)
      Release(Make());
  }
  ObjectListPool(const ObjectListPool&) = delete;
  ObjectListPool& operator=(const ObjectListPool&) = delete;

  T* Acquire() {
    T* object = head_;
    if (!object)
      return Make();
    head_ = object->nextIdle;
    if (!head_)
      tail_ = nullptr;
    object->nextIdle = nullptr;
    --idle_;
    return object;
  }
  void Release(T* object) {
    object->nextIdle = nullptr;
    if (tail_)
      tail_->nextIdle = object;
    else
      head_ = object;
    tail_ = object;
    ++idle_;
  }
  size_t IdleCount() const { return idle_; }
  size_t MadeCount() const { return made_.size(); }

private:
  T* Make() {
    made_.push_back(std::make_unique<T>());
    return made_.back().get();
  }

  std::vector<std::unique_ptr<T>> made_;
  T* head_ = nullptr;
  T* tail_ = nullptr;
  size_t idle_ = 0;
};
