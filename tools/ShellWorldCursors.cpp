#include "tools/ShellWorldCursors.h"

#include <filesystem>

#include "tools/CommandLine.h"

namespace GameTools {

// Built on the first call and kept for the program's life, so the returned reference stays valid.
const std::vector<std::string>& CursorFileNames() {
  static const std::vector<std::string> kNames = {
      "normal.ani",          "normal_down.ani", "normal_random.ani", "attack.ani",
      "attack_down.ani",     "automove.ani",    "bow.ani",           "bow_down.ani",
      "bow_select.ani",      "catch.ani",       "catch_down.ani",    "catchhorse.ani",
      "catchhorse_down.ani", "dialog.ani",      "dialog_down.ani",   "enchant.ani",
      "enchant_down.ani",    "enter.ani",       "gather.ani",        "gather_down.ani",
      "lumber.ani",          "lumber_down.ani", "mine.ani",          "mine_down.ani",
      "pickup.ani",          "pickup_down.ani", "repair.ani",        "repair_down.ani",
      "repair_select.ani",   "search.ani",      "search_down.ani",   "split.ani",
      "split_down.ani",      "trade.ani",       "trade_down.ani",    "enhance.ani",
      "enhance_down.ani",
  };
  return kNames;
}

std::vector<ShellWorldCursor> ShellWorldCursors() {
  std::vector<ShellWorldCursor> out;
  for (const std::string& name : CursorFileNames()) {
    ShellWorldCursor c{name, {}};
    c.options.size = 32;
    // A prefix test: "normal_down.ani" and "normal_random.ani" count as arrows too.
    const bool arrow = c.name.rfind("normal", 0) == 0;
    // In a 32-pixel picture, columns 0 to 31, pixel 15 is the one just before the middle.
    c.options.hotX = c.options.hotY = arrow ? 0 : 15;
    // Only the exact name matches here; the other cursors keep the frames and rate
    // AniCursorOptions starts with.
    if (c.name == "normal.ani") {
      c.options.frames = 2;
      c.options.rate = 10;
    }
    out.push_back(std::move(c));
  }
  return out;
}

void WriteShellWorldCursors(const std::string& systemFolder) {
  const std::filesystem::path folder = std::filesystem::path(systemFolder) / "Cursor";
  std::filesystem::create_directories(folder);
  for (const ShellWorldCursor& c : ShellWorldCursors())
    WriteAllBytes((folder / c.name).string(), EncodeAniCursor(c.options));
}

} // namespace GameTools
