#include "OsScratchFolder.h"
#include "OsTempDir.h"

#include "Platform/Os/FileSystem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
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

TEST(MakeExecutable, ExecuteFollowsReadAndOnlyPlainFilesQualify) {
  OsScratchFolder dir;
  namespace fs = std::filesystem;
  struct Case {
    fs::perms before, after;
  };
  using P = fs::perms;
  const Case cases[] = {
      {P::owner_read | P::owner_write, P::owner_read | P::owner_write | P::owner_exec},
      {P::owner_read | P::owner_write | P::group_read | P::others_read, P::owner_read | P::owner_write | P::owner_exec |
                                                                            P::group_read | P::group_exec |
                                                                            P::others_read | P::others_exec},
      {P::owner_all, P::owner_all},
  };
  for (const auto& c : cases) {
    const std::string sys = dir.Sys() + "/prog";
    std::ofstream(sys) << "#!/bin/sh\n";
    fs::permissions(sys, c.before);
    EXPECT_EQ(Os::QueryPath(dir.Prog() + "\\prog").isExecutable, (c.before & P::owner_exec) != P::none);
    EXPECT_TRUE(Os::MakeExecutable(dir.Prog() + "\\PROG"));
    EXPECT_EQ(fs::status(sys).permissions(), c.after);
    EXPECT_TRUE(Os::QueryPath(dir.Prog() + "\\prog").isExecutable);
    fs::remove(sys);
  }
  fs::create_directory(dir.Sys() + "/folder");
  EXPECT_FALSE(Os::MakeExecutable(dir.Prog() + "\\folder"));
  EXPECT_FALSE(Os::QueryPath(dir.Prog() + "\\folder").isExecutable);
  EXPECT_FALSE(Os::MakeExecutable(dir.Prog() + "\\missing"));
}

} // namespace
