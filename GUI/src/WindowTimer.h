#pragma once
// One timer of a window: it fires on the first logic step more than
// `interval` ms after its last firing (or its addition), calling the program's
// callback with the id and then the script function through the GUI bridge.
#include <cstdint>
#include <functional>
#include <string>

using WindowTimerCallback = std::function<void(uint32_t id)>;

struct WindowTimer {
  uint32_t id = 0;              // unique among the window's timers
  int32_t interval = 0;         // ms
  int32_t last = 0;             // logic clock of the last firing or of the addition
  WindowTimerCallback callback; // may be empty
  std::string script;           // may be empty
};
