#pragma once
// The tooltip of a window: a GUITipBase that builds its own content. Building
// lets the owner window add items (OnInitTipM) and raises event 1100 {owner,
// tooltip handle, 0, 0} on it, asks the GUI bridge for the description of
// the tip function (or takes the fixed description), has the bridge parse it
// into TipElement records, arranges them in rows, measures and lays them out
// as drawing items in the "system" font (margins 8, spacing 2), and places
// the box beside the owner once. A rebuild clears the items, never shrinks
// the box and never moves it.
//
// Refresh timers (SetLayoutTimer) run on the owner window and rebuild the
// tooltip with the UI manager's canvas; the tooltip removes them when it
// goes. Timers and event handlers reach the tooltip through its handle, so a
// tooltip dropped meanwhile is simply not found.
//
// Made by MakeFor from the small-object pool (null when the pool has no
// room) and held by the owner through a shared pointer. Game thread only.
// Failures: the toolkit's catch-all convention ("GUITip::<operation>", int 0
// thrown on). A handler that drops the tooltip or deletes its owner while it
// is being built ends the build there.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GUI/src/GUITipBase.h"
#include "GUI/src/TipElement.h"
#include "GUI/src/TooltipSupport.h"

class GUITip : public GUITipBase {
public:
  explicit GUITip(RDWnd2DBaseCL* owner);
  ~GUITip() override;

  // Tells the bridge that this is the tooltip being built.
  void OnBuild() override;
  // A timer of this id and interval on the owner window that rebuilds the
  // tooltip; false without an owner, for an id the tooltip already has, or
  // when the owner refuses the timer.
  bool SetLayoutTimer(uint32_t id, int32_t interval) override;

  // Builds the items from the owner and the description (see above).
  void BuildContent(ICanvas* canvas);
  // Puts the box above the owner and to its right; below it when there is no
  // room above, to its left when there is no room on the right (against the
  // game canvas's logic width). Only the first call does anything; without
  // an owner or game canvas the box stays where it is.
  void Place();
  bool IsPlaced() const { return placed_; }

  // The owner's tooltip from the pool, given the owner's tip function or
  // else its tip info and built with the canvas; null when the pool has no
  // room.
  static std::shared_ptr<GUITip> MakeFor(RDWnd2DBaseCL& owner, ICanvas* canvas);
  // tip.Render(canvas).
  static void Draw(GUITip& tip, ICanvas* canvas);
  // The toolkit's own tooltip support: MakeFor and Draw.
  static TooltipSupport Support();

  // Cuts from the front of `text` the longest head whose characters,
  // measured one by one in the canvas's current font, add up to at most
  // `width` pixels, but at least one character, and returns it. A byte of
  // 0x80 or above begins a two-byte character.
  static std::string SplitText(ICanvas* canvas, std::string& text, int32_t width);

private:
  using Row = std::vector<TipElement>;
  static std::vector<Row> MakeRows(std::list<TipElement>& elements);
  int32_t MeasureRows(ICanvas* canvas, const std::vector<Row>& rows);
  int32_t LayoutRows(ICanvas* canvas, const std::vector<Row>& rows);
  // The laid-out wrapped text of one element (state of the row in and out).
  struct Cursor;
  void LayoutWrapped(ICanvas* canvas, const TipElement& e, Cursor& c, uint32_t colour, const std::string& font);

  bool placed_ = false;
  std::map<uint32_t, uint32_t> timers_; // timer id -> the handle of the window it runs on
  uint32_t ownerHandle_ = 0;
};
