#pragma once
// The announcement queue: announcements waiting to be shown one after
// another by the heads-up display's announcement window, the record being
// played (or last played, which the replay button may play once more), and
// the fields through which the window drives and remembers the play.
//
// AddAnnouncement cuts the text into at most kMaxLines lines of kLineChars
// character widths of the canvas's "system" font: each line break starts a
// line, a part too wide is cut once (the part that fits, then the whole rest
// as one more line), and trailing line breaks are dropped. Without the UI
// manager's canvas, or without a "system" font, nothing is queued and
// nothing is said.
//
// At most kMaxQueued records wait: a new one beyond pushes the oldest
// waiting one out (the one playing is held apart, as `current`).
//
// One instance for the process (GetInstance), never deleted. Game thread
// only.
#include <cstdint>
#include <functional>
#include <list>
#include <string>

#include "Game/Data/T_Singleton.h"

struct AnnRecord {
  enum State : uint32_t { kNone = 0, kPlayed = 1, kPlaying = 2 };

  std::string title;
  std::string text;
  uint32_t duration = 0; // ms the announcement stays fully shown
  uint32_t state = kNone;
};

class CAnnPlayDataMgr : public T_Singleton {
public:
  static constexpr int kMaxLines = 4;
  static constexpr int kLineChars = 30;
  static constexpr size_t kMaxQueued = 64;

  CAnnPlayDataMgr();
  ~CAnnPlayDataMgr() override;

  static CAnnPlayDataMgr* GetInstance();

  // Unless a record is playing, first hides the heads-up display's replay
  // button (through the hook the display installs; nothing without one).
  void AddAnnouncement(const std::string& title, const std::string& text, uint32_t durationMs);
  std::list<AnnRecord>& GetQueue() { return queue_; }
  // The current record becomes {"", "", 0, 0}.
  void ResetCurrent();
  // On leaving the game: the queue emptied, the current record reset, the
  // slide position 1, alpha, phase, end tick and replay flag 0.
  void Clear();

  // Called by AddAnnouncement to hide the replay button (null: none).
  void SetReplayHider(std::function<void()> hider) { replayHider_ = std::move(hider); }

  // What the announcement window reads and writes as it plays.
  AnnRecord current;
  int32_t slidePos = 1; // 1 when retracted
  int32_t alpha = 0;    // 0 to 255
  int32_t phase = 0;    // 0 fading in, 1 shown, 2 sliding back, 3 fading out
  uint32_t endTick = 0;
  uint32_t replayFlag = 0;

private:
  std::list<AnnRecord> queue_;
  std::function<void()> replayHider_;
};
