// File queries and changes by program path, reads and writes at offsets of
// open streams, and the closing of streams on a thread of its own.
#include "OsScratchFolder.h"
#include "OsTempDir.h"

#include "Platform/Os/BackgroundCloser.h"
#include "Platform/Os/FileRange.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/OsThread.h"
#include "Platform/Os/SystemPath.h"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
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
  // A file whose size says nothing of its content is read to its end.
  const auto proc = Os::ReadWholeFile(Os::FromSystemPath("/proc/self/status"));
  ASSERT_TRUE(proc);
  EXPECT_NE(std::string(proc->begin(), proc->end()).find("VmRSS:"), std::string::npos);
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

// The cheap listing gives what the full one does, less the folders: links
// count as what they point to, a dangling one as a file.
TEST(ListFileNames, GivesTheNonFoldersOfAFullListingInItsOrder) {
  OsScratchFolder dir;
  for (const char* name : {"b.mpk", "A.mpk", "a.MPK", "c.res", "数据.txt"})
    dir.Write(name, "x");
  std::filesystem::create_directory(dir.Sys("Folder"));
  std::filesystem::create_directory_symlink(dir.Sys("Folder"), dir.Sys("toFolder"));
  std::filesystem::create_symlink(dir.Sys("c.res"), dir.Sys("toFile"));
  std::filesystem::create_symlink(dir.Sys("nothing"), dir.Sys("dangling"));

  std::vector<Os::DirectoryEntry> full;
  ASSERT_TRUE(Os::ListDirectory(dir.Prog(), true, full));
  std::vector<std::string> want;
  for (const auto& e : full)
    if (!e.isDirectory)
      want.push_back(e.name);
  std::vector<std::string> names = {"stale"};
  ASSERT_TRUE(Os::ListFileNames(dir.Prog(), names));
  EXPECT_EQ(names, want);
  EXPECT_EQ(names.size(), 7u);
  EXPECT_FALSE(Os::ListFileNames(dir.Prog("missing"), names));
  EXPECT_TRUE(names.empty());
}

TEST(FileRange, ReadsAndWritesAtOffsetsAndLeavesTheStreamAlone) {
  OsScratchFolder dir;
  dir.Write("f.bin", "0123456789");
  std::FILE* f = std::fopen(dir.Sys("f.bin").c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fseek(f, 3, SEEK_SET), 0);

  struct Read {
    uint64_t offset;
    size_t size;
    const char* want; // null: refused
  };
  const Read reads[] = {
      {0, 10, "0123456789"}, {4, 3, "456"},    {9, 1, "9"},
      {8, 3, nullptr},       {10, 1, nullptr}, {uint64_t{LLONG_MAX}, 2, nullptr},
  };
  for (const Read& r : reads) {
    std::string got(r.size, '\0');
    const bool ok = Os::ReadStreamAt(f, r.offset, got.data(), r.size);
    EXPECT_EQ(ok, r.want != nullptr) << r.offset;
    if (r.want) {
      EXPECT_EQ(got, r.want) << r.offset;
    }
  }

  // Into the middle, and past the end (the gap reads as zeros).
  EXPECT_TRUE(Os::WriteStreamAt(f, 2, "ab", 2));
  EXPECT_TRUE(Os::WriteStreamAt(f, 12, "Z", 1));
  EXPECT_EQ(Os::StreamLength(f), 13);
  EXPECT_EQ(std::ftell(f), 3); // the stream's position is its own
  std::fclose(f);
  EXPECT_EQ(dir.Read("f.bin"), std::string("01ab456789\0\0Z", 13));

  EXPECT_EQ(Os::StreamLength(nullptr), -1);
  EXPECT_FALSE(Os::ReadStreamAt(nullptr, 0, nullptr, 0));
  EXPECT_FALSE(Os::WriteStreamAt(nullptr, 0, "x", 1));
}

// Bytes still in the stream's buffer reach the file before a write at an
// offset, which therefore lands on top of them, not under them.
TEST(FileRange, WriteAtFlushesWhatTheStreamBuffered) {
  OsScratchFolder dir;
  std::FILE* f = std::fopen(dir.Sys("g.bin").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite("abcdef", 1, 6, f), 6u); // buffered, not yet written
  EXPECT_TRUE(Os::WriteStreamAt(f, 2, "XY", 2));
  EXPECT_EQ(Os::StreamLength(f), 6);
  std::fclose(f);
  EXPECT_EQ(dir.Read("g.bin"), "abXYef");
}

// Whether another descriptor can lock the file alone: only when every
// stream on it is closed (a stream here holds a shared lock).
bool ClosedEverywhere(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  const bool alone = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (fd >= 0)
    ::close(fd);
  return alone;
}

std::FILE* OpenLocked(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f && ::flock(fileno(f), LOCK_SH | LOCK_NB) != 0) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

TEST(BackgroundCloser, EveryStreamHandedOverIsClosedByTheEnd) {
  OsScratchFolder dir;
  constexpr int kFiles = 40;
  std::vector<std::string> paths;
  for (int i = 0; i < kFiles; ++i) {
    paths.push_back(dir.Sys("f" + std::to_string(i)));
    dir.Write("f" + std::to_string(i), "x");
  }
  // With room for two streams only the senders wait for room again and
  // again.
  for (size_t room : {size_t{2}, size_t{64}}) {
    {
      Os::BackgroundCloser closer(room);
      closer.Close(nullptr); // ignored
      // Small stacks: these tests leave no thread stack in the C library's
      // cache that a thread asking for another size would be given.
      struct Sender {
        Os::BackgroundCloser* closer;
        const std::vector<std::string>* paths;
        size_t first;
        int failed = 0;
      };
      Sender senders[2] = {{&closer, &paths, 0}, {&closer, &paths, 1}};
      Os::Thread threads[2];
      for (int t = 0; t < 2; ++t)
        ASSERT_TRUE(threads[t].Create(
            [](void* p) {
              auto* s = static_cast<Sender*>(p);
              for (size_t i = s->first; i < s->paths->size(); i += 2) {
                std::FILE* f = OpenLocked((*s->paths)[i]);
                s->failed += f == nullptr;
                s->closer->Close(f);
              }
            },
            &senders[t], 256 << 10));
      for (Os::Thread& th : threads)
        th.Join();
      EXPECT_EQ(senders[0].failed + senders[1].failed, 0);
    }
    for (const std::string& p : paths) {
      EXPECT_TRUE(ClosedEverywhere(p)) << p << ", room " << room;
    }
  }

  // Finished: the thread closes what waits without being waited for, and
  // a stream handed over afterwards is closed at once.
  Os::BackgroundCloser closer;
  std::FILE* early = OpenLocked(paths[0]);
  ASSERT_NE(early, nullptr);
  closer.Close(early);
  closer.Finish();
  std::FILE* late = OpenLocked(paths[1]);
  ASSERT_NE(late, nullptr);
  closer.Close(late);
  EXPECT_TRUE(ClosedEverywhere(paths[1]));
}

} // namespace
