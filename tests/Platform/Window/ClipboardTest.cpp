#include "Platform/Window/Clipboard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs under SDL's offscreen driver, whose clipboard lives in the process.
TEST(Clipboard, RoundTripOfGb2312TextAndEmptyClipboard) {
  ASSERT_TRUE(Wnd::SetClipboardText(""));
  EXPECT_FALSE(Wnd::HasClipboardText());
  std::string text = "unchanged";
  EXPECT_FALSE(Wnd::GetClipboardText(&text));
  EXPECT_EQ(text, "unchanged");

  // Program text, one character of which has the trail byte 0x5C (an ASCII backslash).
  const std::string gbk = "复制\\粘贴 乗 ABC";
  ASSERT_TRUE(Wnd::SetClipboardText(gbk));
  EXPECT_TRUE(Wnd::HasClipboardText());
  std::string pasted;
  ASSERT_TRUE(Wnd::GetClipboardText(&pasted));
  EXPECT_EQ(pasted, gbk);
  EXPECT_FALSE(Wnd::GetClipboardText(nullptr));
}

} // namespace
