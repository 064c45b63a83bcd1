#pragma once
// The guard of windows whose cells must act at most once while a click is
// fresh (the skill bar, the bag). The window feeds it the left-button-up of
// a cell: unless the cell is marked busy, OnDblClickEvent remembers the
// click and the logic clock, marks the cell busy and runs the window's
// OnDblClick at once. The window's per-frame update calls
// UpdateDblClickMark first thing, which clears each cell's mark on the
// first frame more than 300 ms after that cell's own accepted click
// (measured as an unsigned difference, so the clock may wrap).
//
// The busy mark is the cell's user flag (SetUserFlagM / GetUserFlagM): only
// item slot controls keep it, and a slot clears it itself on a double click,
// so a click on any other control is always accepted. Every marked cell is
// kept by its handle with its own time, so a cell accepted just before
// another is freed in its turn rather than left deaf; a cell that has gone
// is dropped and never touched.
//
// A mixin without a base, after RDWnd2DBaseCL in the window's bases. Game
// thread only; nothing here fails.
#include <cstdint>
#include <vector>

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
  // Clears every mark older than 300 ms and forgets its cell; forgets
  // cells that have gone.
  void UpdateDblClickMark();
  // Whether the control carries the busy mark.
  static bool IsCellBusy(const EventDataD& event);
  // Cells marked and not yet cleared by the guard.
  size_t MarkedCellCount() const { return marked_.size(); }

private:
  struct MarkedCell {
    uint32_t handle = 0;
    uint32_t clickTime = 0;
  };

  EventDataD lastClick_;
  // Few at a time (the cells clicked within 300 ms): a short list walked
  // each frame.
  std::vector<MarkedCell> marked_;
};
