#pragma once
// The seam of the game state managers: the stores the shell, the handlers
// and the windows below them call (families and their siege and war
// questions, chat lines, trade, achievements, the clears of leaving the
// game, the stall sale log), and the look-up tables, quest definitions and
// item store answers the start-up and the frame need (the operations are
// listed in StateSeam.def; SeamTable.h explains the scheme). The program
// installs StateForwarder; without it the logging form answers: every call
// is reported and answers the empty value (no family, no siege, shortcut
// 0), as tests use it. Game thread only.
#include <cstdint>
#include <cstring>
#include <string>

#include "Game/Seams/SeamCall.h"

// One line of a private chat's history, as it lies in memory and in the
// history file (776 bytes): three NUL-ended texts of 256 bytes (a text that
// fills its field ends at the field) and the time in seconds since 1970.
struct FriendChatRecord {
  char from[256] = {};
  char to[256] = {};
  char text[256] = {};
  int64_t time = 0;

  std::string From() const { return std::string(from, strnlen(from, sizeof from)); }
  std::string To() const { return std::string(to, strnlen(to, sizeof to)); }
  std::string Text() const { return std::string(text, strnlen(text, sizeof text)); }
};
static_assert(sizeof(FriendChatRecord) == 776, "the history file's record");

// One member of the player's team as the team manager keeps it.
struct TeamMemberRecord {
  uint64_t id = 0;
  std::string name;
  uint16_t face = 0;
  uint8_t flag = 0;
  uint32_t level = 0;
  uint8_t job = 0;
  uint8_t sex = 0;
  uint64_t value = 0;
  std::string mapName;
  uint16_t x = 0;
  uint16_t y = 0;
};

class StateSeam {
public:
  virtual ~StateSeam() = default;
#define SEAM_TABLE "Game/Seams/StateSeam.def"
#include "Game/Seams/SeamDeclare.h"
#undef SEAM_TABLE
};

class StateForm : public StateSeam {
public:
#define SEAM_TABLE "Game/Seams/StateSeam.def"
#include "Game/Seams/SeamForm.h"
#undef SEAM_TABLE
};

namespace Seams {
// The installed seam; the logging form until one is installed.
StateSeam& State();
// Installs a seam (null: the logging form); the caller keeps it alive.
void InstallState(StateSeam* seam);
} // namespace Seams
