#pragma once
// The equipment notice at the left: one line per worn item of the item
// store's wear list whose durability (or hunger, for records flagged so)
// runs low, "name current / maximum", critical or warning by the item's
// maximum (up to kSmallMaximum: at most 1000 critical, at most 1600 a
// warning; above it: under a tenth critical, under a fifth a warning),
// kLinePitch pixels apart. Read on every draw; nothing is kept. With the
// basic settings loaded and their option kShowOption off, nothing is
// drawn. A panel of the heads-up display, made by GameMainInterface with
// itself as parent, from the layout "EquimentNoticWindow" (a missing layout
// throws from the constructor, int 0). Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "GUI/src/RDWnd2DBaseCL.h"

struct EquipWearRecord;

class EquimentNoticWindow : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kWarningColour = 0xFFFCDC04;
  static constexpr uint32_t kCriticalColour = 0xFFF04140;
  static constexpr int32_t kLinePitch = 14;
  static constexpr uint32_t kSmallMaximum = 8000;
  static constexpr size_t kShowOption = 6;
  // The line buffer: a longer line is cut at a whole character.
  static constexpr size_t kLineBytes = 256;

  EquimentNoticWindow(const std::string& name, RDWnd2DBaseCL* parent);
  ~EquimentNoticWindow() override;

  // The lines, over the panel's picture (its children are drawn first).
  void DrawPostM(ICanvas* canvas) override;

  // The colour of a record's line; 0 when it is not drawn.
  static uint32_t ColourOf(const EquipWearRecord& record);
  // The record's line as drawn, into the buffer.
  static void FormatLine(const EquipWearRecord& record, char (&line)[kLineBytes]);
  static std::string LineOf(const EquipWearRecord& record);

private:
  // The lines of the wear list last seen, formatted once: the list is
  // compared on every draw and the lines made again only when it changed.
  struct Seen {
    uint64_t itemId = 0;
    uint32_t dur = 0, maxDur = 0, flag = 0;
    std::string name;
    uint32_t colour = 0;
    std::string line;
  };
  void Refresh();

  std::vector<Seen> seen_;
};
