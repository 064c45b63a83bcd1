/*
 * Steps through the chat channels in a ring.
 */
#include "Game/Data/GameNameTables.h"

#include <cstring>

namespace GameNames {

int32_t NextLabelledChatChannel(int32_t channel) {
  for (int32_t step = 1; step <= 7; ++step) {
    int32_t next = channel + step;
    while (next > 7)
      next -= 7;
    // From 5, channel 6 has label "0" and is passed over, giving 7.
    if (next >= 1 && std::strcmp(kChatChannelLabels[size_t(next)], "0") != 0)
      return next;
  }
  return channel;
}

} // namespace GameNames
