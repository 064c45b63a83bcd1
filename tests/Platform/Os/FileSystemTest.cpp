#include "OsTempDir.h"

#include "Platform/Os/FileSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

TEST(ReadWholeFile, ReadsEveryByteAndRefusesWhatCannotBeRead) {
  OsTempDir dir;
  // Longer than one read chunk, not a multiple of it.
  std::vector<uint8_t> bytes(3 * 65536 + 17);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i * 31 + i / 509);
  std::ofstream(dir.Sys() + "/Big.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  std::ofstream(dir.Sys() + "/empty.bin");
  std::filesystem::create_directory(dir.Sys() + "/folder");

  const auto big = Os::ReadWholeFile(dir.Prog() + "\\BIG.BIN");
  ASSERT_TRUE(big);
  EXPECT_EQ(*big, bytes);
  const auto empty = Os::ReadWholeFile(dir.Prog() + "\\empty.bin");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(Os::ReadWholeFile(dir.Prog() + "\\missing.bin"));
  EXPECT_FALSE(Os::ReadWholeFile(dir.Prog() + "\\folder"));
}

} // namespace
