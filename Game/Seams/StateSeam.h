#pragma once
// The seam of the game state managers: the stores the shell, the handlers
// and the windows call before they are built (families and their siege and
// war questions, chat lines, private chat history, trade, achievements, the
// clears of leaving the game, the stall sale log), and the look-up tables,
// quest definitions and item store answers the start-up and the frame need
// (the operations are listed in StateSeam.def; SeamTable.h explains the
// scheme). Until the stores are built the logging form is installed: every
// call is reported and answers the empty value (no family, no siege,
// shortcut 0). Game thread only.
#include <cstdint>
#include <string>

#include "Game/Seams/SeamCall.h"

// One chat line as the stores add it (the text at most 256 bytes).
struct ChatLineRecord {
  int32_t channel = 0;
  int32_t kind = 0;
  std::string speaker;
  std::string text;
};

// One line of a private chat's history; `time` in seconds since 1970.
struct FriendChatRecord {
  std::string from;
  std::string to;
  std::string text;
  uint64_t time = 0;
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
