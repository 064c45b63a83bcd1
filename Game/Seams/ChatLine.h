#pragma once
// One chat line as the chat store keeps it and the chat panel, the family
// chat page and the team's notices pass it around. Texts are program text,
// NUL-terminated within their fields (255 bytes at most).
#include <cstdint>

struct ChatLine {
  // 1 nearby, 2 team, 3 family, 4 shout, 5 speaker, 7 private; lines from
  // the servers carry whatever channel they name.
  uint32_t channel = 0;
  // The chat panel's line count when it showed the line.
  uint32_t displayLine = 0;
  // The speaker; empty for notices and system lines.
  char name[256] = {};
  char text[256] = {};
  // 0 a notice the client made, 1 the player's own private message, 2 a
  // line a player spoke, 3 a system line in its own two colours.
  int32_t kind = 0;
  uint32_t textColor = 0;
  uint32_t backColor = 0;
  // Tick (ms) the chat panel stamped when it showed a new line.
  uint32_t arrivalTick = 0;
};
