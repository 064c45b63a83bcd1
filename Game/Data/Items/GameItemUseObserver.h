#pragma once
// A cell that wants to hear of the local player's skill use, so that the
// cells of the used skill (and of its chain, and of the items that cast it)
// start their cool-down sweep by themselves. The observer hub calls every
// registered cell. Game thread only.
#include <cstdint>

class GameItemUseObserver {
public:
  virtual ~GameItemUseObserver() = default;
  // The used skill with its Chain, CD and ChainCD from the Skill table.
  virtual void OnSkillUsed(uint16_t skill, uint16_t chain, uint32_t cd, uint32_t chainCd) = 0;
};
