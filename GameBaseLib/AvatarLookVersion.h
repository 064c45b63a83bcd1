#pragma once
// A process-wide counter that moves whenever something an avatar resolves
// its pictures from changes: a part's frame table built or rebuilt, a
// part's id, tables, fallback or scale, the draw-order or action table
// loaded. Avatars keep what they resolved (frame counts, picture ids, the
// draw order) together with the counter's value and resolve again only when
// it moved, so a frame of a crowd reads each avatar's own memory and nothing
// else. Changes are rare (roles appearing, packs arriving); each one costs
// every avatar one resolution at its next draw. Game thread only.
#include <cstdint>

class AvatarLookVersion {
public:
  static uint32_t Current() noexcept { return version_; }
  static void Changed() noexcept { ++version_; }

private:
  static inline uint32_t version_ = 0;
};
