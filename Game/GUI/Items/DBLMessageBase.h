#pragma once
// The guard of windows whose cells must act at most once while a click is
// fresh (the skill bar, the bag). The window feeds it the left-button-up of
// a cell: unless the cell is marked busy, OnDblClickEvent remembers the
// click and the logic clock, marks the cell busy and runs the window's
// OnDblClick at once. The window's per-frame update calls
// UpdateDblClickMark first thing, which clears the mark on the first frame
// more than 300 ms after the accepted click (measured as an unsigned
// difference, so the clock may wrap).
//
// The busy mark is the cell's user flag (SetUserFlagM / GetUserFlagM): only
// item slot controls keep it, and a slot clears it itself on a double click,
// so a click on any other control is always accepted. Only the last accepted
// cell is remembered. A cell that has gone is never touched (the guard keeps
// its handle).
//
// A mixin without a base, after RDWnd2DBaseCL in the window's bases. Game
// thread only; nothing here fails.
#include <cstdint>

#include "GUI/src/EventDataD.h"

class DBLMessageBase {
public:
  static constexpr uint32_t kGuardMs = 300;

  DBLMessageBase();
  virtual ~DBLMessageBase();
  // The cell's action; nothing here.
  virtual void OnDblClick(EventDataD event) {}

  // Accepts a click: remembers it, marks its sender busy, runs OnDblClick.
  void OnDblClickEvent(EventDataD event);
  // Clears a mark older than 300 ms; once the mark has been cleared, keeps
  // clearing it every frame.
  void UpdateDblClickMark();
  // Whether the control carries the busy mark.
  static bool IsCellBusy(const EventDataD& event);

private:
  uint32_t clickTime_ = 0;
  int32_t pending_ = 0;
  EventDataD lastClick_;
  uint32_t senderHandle_ = 0;
};
