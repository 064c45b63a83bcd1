#pragma once
// The system message list at the left: the last kMaxLines system messages,
// each shown for kLifetime ms of the logic clock, oldest at the top, drawn
// over the panel's picture in the canvas's current font. A panel of the
// heads-up display, made by GameMainInterface with itself as parent, from
// the layout "SysMsgWindow" (a missing layout throws from the constructor,
// int 0). It takes no mouse messages: clicks reach what lies beneath.
// Game thread only.
#include <cstdint>
#include <deque>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class SysMsgWindow : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kLineColour = 0xFF158615;
  static constexpr int32_t kLinePitch = 13;
  static constexpr uint32_t kLifetime = 5000;
  static constexpr size_t kMaxLines = 6;

  struct Line {
    std::string text;
    uint32_t shownAt = 0;
  };

  SysMsgWindow(const std::string& name, RDWnd2DBaseCL* parent);
  ~SysMsgWindow() override;

  // The lines, over the panel's picture (its children are drawn first).
  void DrawPostM(ICanvas* canvas) override;
  // Drops the lines older than kLifetime, then the base update.
  void UpDatedataM() override;

  // Appends a line stamped now; the oldest goes beyond kMaxLines. A null
  // text adds nothing.
  void AddMsg(const char* text);
  const std::deque<Line>& GetLines() const { return lines_; }

private:
  std::deque<Line> lines_;
};
