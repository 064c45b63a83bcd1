/*
 * Runs one `get` or `set` on a window position store loaded from the file the arguments name.
 * RunNamedCommand gets the output only as an error stream, so RunWndPosCommandTo parks `out` in a
 * file-level pointer for WndPosRun to print through. That shared pointer means two calls must not
 * overlap.
 */
#include "tools/WndPosCommand.h"

#include <cstdint>
#include <filesystem>
#include <iostream>

#include "Game/Data/WndPosMgr.h"
#include "Platform/Os/SystemPath.h"
#include "tools/CommandLine.h"

namespace GameTools {

namespace {

std::ostream* g_wndPosOut = nullptr;

// The int32_t limits go to Number as the accepted range, so the narrowing cast keeps the value.
int32_t WndPosInt(const std::string& text, const char* what) {
  return static_cast<int32_t>(Number(text, INT32_MIN, INT32_MAX, what));
}

int WndPosRun(const std::vector<std::string>& args) {
  // The counts include the sub-command itself: five leading arguments, then six values for `get`
  // (11) or five for `set` (10).
  const bool get = args.size() == 11 && args[4] == "get";
  const bool set = args.size() == 10 && args[4] == "set";
  if (!get && !set)
    throw UsageError(
        "usage: wndpos <file> <main width> <main height> get <name> <w> <h> <defx> <defy> <postype>\n"
        "       wndpos <file> <main width> <main height> set <name> <x> <y> <w> <h>");
  WndPosMgr store;
  store.SetFilePath(Os::FromSystemPath(std::filesystem::absolute(args[1]).string()));
  store.SetMainWndSize(static_cast<uint32_t>(Number(args[2], 0, UINT32_MAX, "main width")),
                       static_cast<uint32_t>(Number(args[3], 0, UINT32_MAX, "main height")));
  store.LoadXml();
  const std::string& name = args[5];
  if (get) {
    int32_t x = 0, y = 0;
    store.GetWndPos(name, x, y, WndPosInt(args[6], "w"), WndPosInt(args[7], "h"), WndPosInt(args[8], "defx"),
                    WndPosInt(args[9], "defy"), WndPosInt(args[10], "postype"));
    *g_wndPosOut << x << " " << y << "\n";
    return 0;
  }
  // The name is checked before SetWndPos, so a mistyped one ends the command without a position
  // being handed over.
  if (store.FindEntry(name) == nullptr)
    throw std::runtime_error("wndpos: the file names no window " + name);
  store.SetWndPos(name, WndPosInt(args[6], "x"), WndPosInt(args[7], "y"), WndPosInt(args[8], "w"),
                  WndPosInt(args[9], "h"));
  return 0;
}

} // namespace

int RunWndPosCommandTo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  g_wndPosOut = &out;
  const int status = RunNamedCommand(args, err, {{"wndpos", WndPosRun}});
  g_wndPosOut = nullptr;
  return status;
}

int RunWndPosCommand(const std::vector<std::string>& args, std::ostream& err) {
  return RunWndPosCommandTo(args, std::cout, err);
}

} // namespace GameTools
