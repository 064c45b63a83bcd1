#pragma once
// The idle particles of one effect, shared by its emitters. Acquire takes
// the first idle particle (making a block of them when none is idle),
// Release puts one back at the end; neither allocates while particles are
// idle. The pool
// owns every particle it made, idle or live, and frees them all when it
// goes. Game thread only.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "GameBaseLib/particle/ParticleUnit.h"

template <class T>
class ObjectListPool {
public:
  // `filled` idle objects made at once; more are made in blocks as they are
  // asked for, each about half as many as were made before (at least
  // kFirstBlock, at most kLargestBlock), so a rising count allocates rarely.
  static constexpr size_t kFirstBlock = 16;
  static constexpr size_t kLargestBlock = 4096;

  explicit ObjectListPool(size_t filled = 0) {
    if (filled > 0)
      Grow(filled);
  }
  ObjectListPool(const ObjectListPool&) = delete;
  ObjectListPool& operator=(const ObjectListPool&) = delete;

  T* Acquire() {
    if (!head_)
      Grow(std::clamp(made_ / 2, kFirstBlock, kLargestBlock));
    T* object = head_;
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
  size_t MadeCount() const { return made_; }

private:
  void Grow(size_t count) {
    blocks_.push_back(std::make_unique<T[]>(count));
    T* block = blocks_.back().get();
    for (size_t i = 0; i < count; ++i)
      Release(&block[i]);
    made_ += count;
  }

  std::vector<std::unique_ptr<T[]>> blocks_;
  size_t made_ = 0;
  T* head_ = nullptr;
  T* tail_ = nullptr;
  size_t idle_ = 0;
};
