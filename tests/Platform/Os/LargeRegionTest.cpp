/*
 * Requests a region for every pairing of the listed sizes and alignments, checking address, zero
 * fill and writability, then checks that bad requests yield null.
 */
#include "Platform/Os/LargeRegion.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(LargeRegion, ZeroedAlignedAndWritable) {
  const std::size_t sizes[] = {4096, 128 * 1024, 2 * 1024 * 1024, 3 * 1024 * 1024 + 100};
  const std::size_t alignments[] = {1, 4096, 128 * 1024, 2 * 1024 * 1024};
  for (std::size_t bytes : sizes) {
    for (std::size_t alignment : alignments) {
      SCOPED_TRACE(testing::Message() << bytes << " aligned " << alignment);
      auto* p = static_cast<unsigned char*>(Os::AllocateLargeRegion(bytes, alignment));
      ASSERT_NE(nullptr, p);
      EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(p) % alignment);
      // A stride just under 4096 reaches every 4 KiB page.
      for (std::size_t i = 0; i < bytes; i += 4093) {
        ASSERT_EQ(0, p[i]);
        p[i] = 0xA5;
      }
      // The stride skips this byte at each listed size (4095 = 4093 + 2), so it is still
      // unwritten.
      EXPECT_EQ(0, p[bytes - 1]);
      p[bytes - 1] = 1;
      Os::FreeLargeRegion(p, bytes);
    }
  }
}

TEST(LargeRegion, RejectsBadRequests) {
  EXPECT_EQ(nullptr, Os::AllocateLargeRegion(0, 4096));
  EXPECT_EQ(nullptr, Os::AllocateLargeRegion(4096, 3000)); // not a power of two
  // Rounding this size up to a multiple of 4096 would wrap to 0.
  EXPECT_EQ(nullptr, Os::AllocateLargeRegion(SIZE_MAX - 10, 4096));
  Os::FreeLargeRegion(nullptr, 4096); // harmless
}

} // namespace
