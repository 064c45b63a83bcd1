#pragma once
// The sizes the announcement windows share with the heads-up display, which
// places them from these: the play window's (282 x 180 until an AnnPlayWnd
// takes its picture's) and the replay button's (0 x 0 until an AnnReplayWnd
// takes its button's). They last for the process. Game thread only.
#include <cstdint>

struct AnnWindowSizes {
  static constexpr int32_t kDefaultPlayWidth = 282;
  static constexpr int32_t kDefaultPlayHeight = 180;

  int32_t playWidth = kDefaultPlayWidth;
  int32_t playHeight = kDefaultPlayHeight;
  int32_t replayWidth = 0;
  int32_t replayHeight = 0;

  static AnnWindowSizes& Get() {
    static AnnWindowSizes sizes;
    return sizes;
  }
  // Back to the values at start. For tests.
  static void ResetForTest() { Get() = AnnWindowSizes(); }
};
