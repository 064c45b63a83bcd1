/*
 * Checks the length limit and text conversion of DebugPrintf on captured stderr: one character
 * over the limit returns false and sends nothing.
 */
#include "Core/Log/DebugPrintf.h"
#include "Platform/Os/DebugOutput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DebugPrintf, SendsWhatFitsIn255CharactersAndNothingElse) {
  const bool was = Os::IsDebugOutputEnabled();
  Os::SetDebugOutputEnabled(true);
  testing::internal::CaptureStderr();
  const std::string fits(250, 'f');
  EXPECT_TRUE(DebugPrintf("%s%05d", fits.c_str(), 7));  // 255 characters
  EXPECT_FALSE(DebugPrintf("%s%06d", fits.c_str(), 7)); // 256
  EXPECT_TRUE(DebugPrintf("汉字%d\n", 2));
  const std::string out = testing::internal::GetCapturedStderr();
  // Restored before the check, so the process-wide switch doesn't leak into other tests.
  Os::SetDebugOutputEnabled(was);
  EXPECT_EQ(out, fits + "00007" + reinterpret_cast<const char*>(u8"汉字2\n"));
}

} // namespace
