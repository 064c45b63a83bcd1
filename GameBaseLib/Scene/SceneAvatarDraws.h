#pragma once
// What the frame pass needs to draw each filed role's avatar, for the whole
// crowd in one contiguous array: the avatar, its foot point in map pixels
// and its draw level. The pass fills it as it files the roles into the rows
// (and starts fetching each avatar's lines then, all of them together), and
// the roles' drawing reads their entry instead of asking their track, the
// scene and the run state again, one role after the other.
//
// An entry holds for the pass that made it (the pass number); roles drawn
// outside the pass (the ghosts) compute their own. Game thread only.
#include <cstdint>
#include <vector>

class AvatarCL;

struct SceneAvatarDraw {
  AvatarCL* avatar = nullptr;
  int32_t x = 0, y = 0; // the foot point, map pixels
  int32_t level = 1;
};

class SceneAvatarDraws {
public:
  // A new pass: the entries of the last one are dropped (the memory kept).
  void Begin() {
    ++pass_;
    draws_.clear();
  }
  uint32_t GetPass() const { return pass_; }
  // Appends an entry and starts fetching the avatar; its index.
  int32_t Add(AvatarCL* avatar, int32_t x, int32_t y, int32_t level);
  // The entry of the index in this pass; null for another pass or index.
  const SceneAvatarDraw* Find(uint32_t pass, int32_t index) const {
    return pass == pass_ && index >= 0 && size_t(index) < draws_.size() ? &draws_[size_t(index)] : nullptr;
  }
  size_t Size() const { return draws_.size(); }

private:
  std::vector<SceneAvatarDraw> draws_;
  uint32_t pass_ = 0;
};
