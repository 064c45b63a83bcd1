#pragma once
// The record every window event carries: the window that raised it and three
// values whose meaning the event id gives (GuiEvents.h). Passed by value;
// a handler that wants the sender later keeps its handle, not the pointer.
#include <cstdint>

class RDWndBaseCL;

struct EventDataD {
  RDWndBaseCL* sender = nullptr;
  int32_t p1 = 0;
  int32_t p2 = 0;
  int32_t p3 = 0;

  EventDataD() = default;
  EventDataD(RDWndBaseCL* from, int32_t a, int32_t b, int32_t c) : sender(from), p1(a), p2(b), p3(c) {}

  // No sender, the three values 0.
  void Clear() { *this = EventDataD(); }
};
