/*
 * Appends one draw entry per call, also for a null avatar, and returns its index.
 */
#include "GameBaseLib/Scene/SceneAvatarDraws.h"

#include "GameBaseLib/AvatarCL.h"

int32_t SceneAvatarDraws::Add(AvatarCL* avatar, int32_t x, int32_t y, int32_t level) {
  if (avatar)
    avatar->Prefetch();
  draws_.push_back({avatar, x, y, level});
  return int32_t(draws_.size() - 1);
}
