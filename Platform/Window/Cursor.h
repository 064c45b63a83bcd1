#pragma once
// Mouse cursors of the game's window: animated cursors read from files
// (AnimatedCursorFile.h) and the system's arrow.
//
// One cursor is shown at a time (SetCursor). An animated cursor moves to its
// next step when the step's time (in 1/60 s) has passed on the millisecond
// tick (Platform/Os/Tick.h); the window's PumpEvents steps it each pass of
// the game's loop, so a stalled loop shows the frame due when it resumes.
// Each frame becomes a system cursor (SDL_CreateColorCursor) when it is
// first shown; where the video driver has no cursors (the offscreen one),
// the frames are kept and stepped all the same, and nothing is shown.
//
// Game thread only, like every SDL call.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Window/AnimatedCursorFile.h"

namespace Wnd {

class Cursor {
public:
  // An animated cursor from the file at a program path (GB2312,
  // backslashes). Null, with the reason in `error`, when the file cannot be
  // read or is no valid animated cursor.
  static std::unique_ptr<Cursor> LoadFromFile(std::string_view programPath, std::string* error = nullptr);
  static std::unique_ptr<Cursor> FromData(AnimatedCursorData data);
  // The system's arrow; lives as long as the process.
  static Cursor* SystemArrow();

  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  bool IsSystemArrow() const { return systemArrow_; }
  // The file's frames and steps; empty for the system arrow.
  const AnimatedCursorData& Data() const { return data_; }

private:
  friend class CursorStage;
  Cursor() = default;
  // The system cursor of a frame (or the arrow), made on first use; null
  // where the driver has none.
  void* SystemCursor(size_t frame);

  AnimatedCursorData data_;
  bool systemArrow_ = false;
  std::vector<void*> systemCursors_; // SDL_Cursor* per frame
  std::vector<bool> tried_;
};

// Shows the cursor from its first step (null: the system arrow). Showing
// the cursor already shown changes nothing, so its animation goes on.
void SetCursor(Cursor* cursor);
// The cursor shown; null before the first SetCursor (the system arrow).
Cursor* GetCursor();
// The frame of the shown cursor's current step (0 for the arrow).
uint32_t GetCursorFrame();
// Moves the shown cursor on to the step due at the tick now.
void StepCursor();

} // namespace Wnd
