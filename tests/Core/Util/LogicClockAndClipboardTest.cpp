/*
 * Checks a settable 32-bit logic clock with its frame counter, and copying text through the
 * clipboard. The clock is global state, so the tests set it first; one of them steps it while a
 * second thread reads.
 */
#include "Core/Util/Clipboard.h"
#include "Core/Util/LogicClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

TEST(LogicClock, SettableWrapsAndCountsFrames) {
  SetLogicClock(1000);
  EXPECT_EQ(GetLogicClock(), 1000u);
  SetLogicClock(0xFFFFFFF0u);
  // 0xFFFFFFF0 is 16 below the wrap, so 17 more gives 1.
  SetLogicClock(GetLogicClock() + 17); // a logic step across the wrap
  EXPECT_EQ(GetLogicClock(), 1u);

  // The frame counter is not reset here, so the test compares with its starting value.
  const uint32_t frame = GetLogicFrame();
  IncrementLogicFrame();
  IncrementLogicFrame();
  EXPECT_EQ(GetLogicFrame(), frame + 2);
}

TEST(LogicClock, OtherThreadsReadWhileTheGameThreadSteps) {
  SetLogicClock(0);
  std::atomic<bool> done{false};
  // Plain variables suffice: the reader alone uses them until join, which makes its writes visible
  // here.
  uint32_t lastSeen = 0;
  bool monotonic = true;
  std::thread reader([&] {
    while (!done.load()) {
      const uint32_t now = GetLogicClock();
      monotonic = monotonic && now >= lastSeen;
      lastSeen = now;
    }
  });
  for (int step = 0; step < 20000; ++step) {
    SetLogicClock(GetLogicClock() + 17);
    IncrementLogicFrame();
  }
  done = true;
  reader.join();
  EXPECT_TRUE(monotonic);
  EXPECT_EQ(GetLogicClock(), 20000u * 17u);
}

TEST(Clipboard, CopyAndPasteProgramText) {
  CopyToClipboard("");
  std::string text = "untouched";
  EXPECT_FALSE(PasteFromClipboard(&text)) << "no text on the clipboard";
  EXPECT_EQ(text, "untouched");

  CopyToClipboard("角色名\\乗");
  ASSERT_TRUE(PasteFromClipboard(&text));
  EXPECT_EQ(text, "角色名\\乗");

  // The explicit length 10 keeps the embedded zero in the string; the text is cut there.
  CopyToClipboard(std::string("up to\0here", 10));
  ASSERT_TRUE(PasteFromClipboard(&text));
  EXPECT_EQ(text, "up to");
}

} // namespace
