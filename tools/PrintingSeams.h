#pragma once
// The seams gametool installs to run the game's message handlers without
// the game's windows: the logging forms of the window manager and of the
// login and role-selection windows, each call handed to `print` as the
// line "call <Class>::<Operation> <args>" in UTF-8 (numbers in decimal,
// texts quoted; a role record as its id and its quoted name). Calls polled
// every frame (the window getters among them) are not printed.
//
// With everyWindowOpen the window getters answer every window as open, so
// a handler meets the windows it would meet in the game (and the parts of
// them: the display's bars and chat window, the title page); otherwise only
// the windows shown and not closed. The game's script events are printed
// too, as LuaEventLine gives them (they reach the scripts as well).
// Installed while the object lives (one at a time); game thread only.
#include <functional>
#include <memory>
#include <string>

class LoginWindowForm;
class LuaEventValue;
class WindowManagerForm;

namespace GameTools {

// "lua-event <id> [<k>]=<v> ..." in UTF-8: numbers decimal (ids and handles
// unsigned), texts quoted as the seams' call lines quote them.
std::string LuaEventLine(int event, const LuaEventValue* values, int count);

class PrintingSeams {
public:
  struct Options {
    bool everyWindowOpen = true;
  };
  using Print = std::function<void(const std::string& utf8Line)>;

  PrintingSeams(Print print, Options options);
  explicit PrintingSeams(Print print) : PrintingSeams(std::move(print), Options{}) {}
  ~PrintingSeams();
  PrintingSeams(const PrintingSeams&) = delete;
  PrintingSeams& operator=(const PrintingSeams&) = delete;

  // The installed window manager form (to show or close windows).
  WindowManagerForm& Windows() { return *windows_; }

private:
  std::unique_ptr<WindowManagerForm> windows_;
  std::unique_ptr<LoginWindowForm> login_;
};

} // namespace GameTools
