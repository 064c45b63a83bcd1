// Any bytes through the animated cursor reader: it reads only inside them,
// and what it accepts is whole: at least one frame and one step, every
// frame's pixels its width times its height within the limits with the hot
// spot inside, every step naming a frame and lasting at least one tick.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Platform/Window/AnimatedCursorFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A buffer of the input's own size, so a read past it is caught.
  const std::vector<uint8_t> bytes(data, data + size);
  Wnd::AnimatedCursorData cursor;
  if (!Wnd::ReadAnimatedCursor(bytes, cursor))
    return 0;
  if (cursor.frames.empty() || cursor.frames.size() > Wnd::kMaxCursorFrames || cursor.steps.empty() ||
      cursor.steps.size() > Wnd::kMaxCursorSteps)
    std::abort();
  for (const Wnd::CursorFrame& f : cursor.frames)
    if (f.width < 1 || f.height < 1 || f.width > Wnd::kMaxCursorSide || f.height > Wnd::kMaxCursorSide ||
        f.argb.size() != size_t(f.width) * size_t(f.height) || f.hotX < 0 || f.hotY < 0 || f.hotX >= f.width ||
        f.hotY >= f.height)
      std::abort();
  for (const Wnd::CursorStep& s : cursor.steps)
    if (s.frame >= cursor.frames.size() || s.jiffies == 0)
      std::abort();
  return 0;
}
