/*
 * Keeps one cursor on show for the whole process and animates it. The free functions at the end
 * pass to a single CursorStage, which holds the shown cursor, its step and the time left over.
 * When the step changes, the stage asks the Cursor for that frame's SDL cursor, which is made then
 * and kept. The stage only borrows its Cursor, whose destructor takes itself off.
 */
#include "Platform/Window/Cursor.h"

#include <SDL.h>

#include "Platform/Os/FileSystem.h"
#include "Platform/Os/Tick.h"

namespace Wnd {

namespace {

// Elapsed time counts 60 units per millisecond, so one jiffy is 1000 units: a step of 3 jiffies
// takes 3000 units, or 50 ms.
constexpr uint64_t kMsPerJiffyScale = 1000; // a step of j jiffies lasts j * 1000 / 60 ms

bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

} // namespace

// The cursor shown and where its animation stands.
class CursorStage {
public:
  static CursorStage& Get() {
    static CursorStage stage;
    return stage;
  }

  void Show(Cursor* cursor) {
    if (!cursor)
      cursor = Cursor::SystemArrow();
    if (cursor == current_)
      return;
    current_ = cursor;
    step_ = 0;
    elapsed_ = 0;
    lastTick_ = Os::GetTickCount();
    Present();
  }

  void Step() {
    if (!current_ || current_->data_.steps.size() < 2)
      return;
    const uint32_t now = Os::GetTickCount();
    // Elapsed time in 1/60 ms, so that steps of any jiffy count stay exact.
    elapsed_ += uint64_t(now - lastTick_) * 60;
    lastTick_ = now;
    const std::vector<CursorStep>& steps = current_->data_.steps;
    uint64_t cycle = 0;
    for (const CursorStep& s : steps)
      cycle += uint64_t(s.jiffies) * kMsPerJiffyScale;
    // A whole cycle leads back to the same step, so dropping cycles keeps the place. The minimum
    // of 1 jiffy per step keeps the divisor above zero.
    if (elapsed_ >= 2 * cycle)
      elapsed_ %= cycle; // a long stall: only the place in the cycle matters
    const size_t before = step_;
    // With steps of 6 and 3 jiffies, 160 ms at step 0 is 9600 units: 6000 and 3000 come off,
    // leaving step 0 with 600 units carried over and nothing to present.
    while (elapsed_ >= uint64_t(steps[step_].jiffies) * kMsPerJiffyScale) {
      elapsed_ -= uint64_t(steps[step_].jiffies) * kMsPerJiffyScale;
      step_ = (step_ + 1) % steps.size();
    }
    if (step_ != before)
      Present();
  }

  uint32_t Frame() const {
    if (!current_ || current_->data_.steps.empty())
      return 0;
    return current_->data_.steps[step_].frame;
  }

  void Forget(Cursor* cursor) {
    if (current_ == cursor)
      current_ = nullptr;
  }

  Cursor* current_ = nullptr;

private:
  void Present() {
    if (!VideoUp())
      return;
    if (void* native = current_->SystemCursor(Frame()))
      SDL_SetCursor(static_cast<SDL_Cursor*>(native));
  }

  size_t step_ = 0;
  uint64_t elapsed_ = 0;
  uint32_t lastTick_ = 0;
};

std::unique_ptr<Cursor> Cursor::LoadFromFile(std::string_view programPath, std::string* error) {
  const std::optional<std::vector<uint8_t>> bytes = Os::ReadWholeFile(programPath);
  if (!bytes) {
    if (error)
      *error = "cannot be read";
    return nullptr;
  }
  AnimatedCursorData data;
  if (!ReadAnimatedCursor(*bytes, data, error))
    return nullptr;
  return FromData(std::move(data));
}

std::unique_ptr<Cursor> Cursor::FromData(AnimatedCursorData data) {
  std::unique_ptr<Cursor> cursor(new Cursor());
  // Sized before the move below empties the frames.
  cursor->systemCursors_.assign(data.frames.size(), nullptr);
  cursor->tried_.assign(data.frames.size(), false);
  cursor->data_ = std::move(data);
  return cursor;
}

// Never deleted, so its destructor does not run at exit. Its single slot matches the frame 0 that
// the stage reports for a cursor without steps.
Cursor* Cursor::SystemArrow() {
  static Cursor* const arrow = [] {
    Cursor* c = new Cursor();
    c->systemArrow_ = true;
    c->systemCursors_.assign(1, nullptr);
    c->tried_.assign(1, false);
    return c;
  }();
  return arrow;
}

Cursor::~Cursor() {
  CursorStage::Get().Forget(this);
  if (!VideoUp())
    return;
  for (void* native : systemCursors_)
    if (native)
      SDL_FreeCursor(static_cast<SDL_Cursor*>(native));
}

void* Cursor::SystemCursor(size_t frame) {
  if (frame >= systemCursors_.size())
    return nullptr;
  if (!tried_[frame]) {
    // Set before the attempt, so a failed creation is not repeated each time the frame comes
    // round.
    tried_[frame] = true;
    if (systemArrow_) {
      systemCursors_[frame] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    } else {
      CursorFrame& f = data_.frames[frame];
      // The surface borrows the pixels of argb; freeing it leaves them in place.
      SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(f.argb.data(), f.width, f.height, 32, f.width * 4,
                                                                SDL_PIXELFORMAT_ARGB8888);
      if (surface) {
        systemCursors_[frame] = SDL_CreateColorCursor(surface, f.hotX, f.hotY);
        SDL_FreeSurface(surface);
      }
    }
  }
  return systemCursors_[frame];
}

void SetCursor(Cursor* cursor) { CursorStage::Get().Show(cursor); }

Cursor* GetCursor() { return CursorStage::Get().current_; }

uint32_t GetCursorFrame() { return CursorStage::Get().Frame(); }

void StepCursor() { CursorStage::Get().Step(); }

} // namespace Wnd
