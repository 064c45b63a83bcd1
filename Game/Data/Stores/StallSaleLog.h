#pragma once
// The stall sale log: one line per sale of the player's stall ("%s买走%d个%s"),
// oldest first, without a limit, for the stall log window; emptied when the
// player leaves the game. One list for the process. Game thread only.
#include <string>
#include <vector>

class StallSaleLog {
public:
  // Appends a copy of the text (a null text adds nothing).
  static void AddLine(const char* text);
  static void Clear();
};

const std::vector<std::string>& GetStallSaleLog();
