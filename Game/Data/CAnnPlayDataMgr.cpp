/*
 * Turns announcement text into a record of at most a few measured lines and queues it for a window
 * that plays records through the public fields. Adding needs the UI canvas, since the cut depends
 * on a font's character width. Clear wipes the queue and the play state but keeps the installed
 * hider.
 */
#include "Game/Data/CAnnPlayDataMgr.h"

#include <vector>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Font/RDCutString.h"
#include "Core/Util/StringHelpers.h"
#include "GUI/src/RDUIManagerCL.h"

CAnnPlayDataMgr::CAnnPlayDataMgr() = default;
CAnnPlayDataMgr::~CAnnPlayDataMgr() = default;

CAnnPlayDataMgr* CAnnPlayDataMgr::GetInstance() {
  static CAnnPlayDataMgr* const instance = new CAnnPlayDataMgr();
  return instance;
}

void CAnnPlayDataMgr::AddAnnouncement(const std::string& title, const std::string& text, uint32_t durationMs) {
  // Runs before the canvas and font are checked, so the button is hidden even when nothing gets
  // queued afterwards.
  if (current.state != AnnRecord::kPlaying && replayHider_)
    replayHider_();
  ICanvas* canvas = RDGetUICanvas();
  if (canvas == nullptr)
    return;
  const std::string previousFont = canvas->GetFontName();
  canvas->SelectFont("system");
  IRDFont* font = canvas->GetCurrentFont();
  if (font == nullptr)
    return;
  const int32_t lineWidth = kLineChars * font->GetCharWidth();

  std::vector<std::string> parts;
  SplitString(text, &parts, '\n', false);
  std::vector<std::string> lines;
  for (const std::string& part : parts) {
    std::string head, rest;
    RDCutString(font, part.c_str(), lineWidth, head, rest);
    lines.push_back(head);
    // Tested after each push: with three lines held, a wide part adds its head as the fourth and
    // its rest is dropped.
    if (lines.size() == kMaxLines)
      break;
    if (!rest.empty()) {
      lines.push_back(rest);
      if (lines.size() == kMaxLines)
        break;
    }
  }
  canvas->SelectFont(previousFont.c_str());

  std::string joined;
  for (const std::string& line : lines)
    joined += line + "\n";
  TrimRight(joined, "\n");
  // With 64 waiting the front one goes first, so the push leaves 64 again.
  if (queue_.size() >= kMaxQueued)
    queue_.pop_front();
  queue_.push_back(AnnRecord{title, joined, durationMs, AnnRecord::kNone});
}

void CAnnPlayDataMgr::ResetCurrent() { current = AnnRecord(); }

void CAnnPlayDataMgr::Clear() {
  queue_.clear();
  ResetCurrent();
  slidePos = 1;
  alpha = 0;
  phase = 0;
  endTick = 0;
  replayFlag = 0;
}
