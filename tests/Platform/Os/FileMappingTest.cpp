/*
 * Writes files with known bytes through the native file calls and compares them with what
 * FileMapping shows through mapped and read windows. Both kinds must give the exact bytes for a
 * window inside the file and null for an empty one or one that runs past the end. The read windows
 * are also tried after the file has shrunk under an open mapping. Last come the refusals of the
 * native calls for folders and closed files.
 */
#include "OsTempDir.h"

#include "Platform/Os/FileMapping.h"
#include "Platform/Os/NativeFile.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(FileMapping, WindowsAtAnyOffsetShowTheFileBytes) {
  OsTempDir dir;
  const std::string path = dir.Prog() + "\\Data.bin";
  uint32_t g = Os::AllocationGranularity();
  ASSERT_GT(g, 0u);
  // The size is no multiple of the granularity: with 4096 it is 12411 bytes, and the window at 3 *
  // g covers just the partial tail of 123.
  std::vector<uint8_t> bytes(3 * g + 123);
  // The second term shifts the pattern, so it does not repeat every 256 bytes: byte 0 is 0 and
  // byte 256 is 1. A window from a wrong offset would otherwise compare equal.
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  Os::FileOpenMode write;
  write.write = write.create = true;
  Os::FileId f = Os::OpenNativeFile(path, write);
  ASSERT_NE(Os::kNoFile, f);
  ASSERT_EQ(static_cast<int64_t>(bytes.size()), Os::WriteNativeFile(f, bytes.data(), bytes.size()));
  Os::CloseNativeFile(f);

  Os::FileMapping m;
  ASSERT_TRUE(m.Open(dir.Prog() + "\\DATA.BIN"));
  EXPECT_EQ(bytes.size(), m.Size());
  // g + 60 is the case off a boundary: the returned pointer must stand on the requested byte, not
  // on the start of the granule.
  struct Window {
    uint64_t offset;
    uint32_t length;
  } windows[] = {{0, g}, {g, 2 * g}, {g + 60, 100}, {3 * g, 123}, {bytes.size() - 1, 1}};
  for (auto w : windows) {
    const uint8_t* v = m.MapWindow(w.offset, w.length);
    ASSERT_NE(nullptr, v) << w.offset;
    EXPECT_TRUE(std::equal(v, v + w.length, bytes.begin() + w.offset)) << w.offset;
  }
  EXPECT_EQ(nullptr, m.MapWindow(bytes.size(), 1));     // past the end
  EXPECT_EQ(nullptr, m.MapWindow(bytes.size() - 1, 2)); // runs past the end
  EXPECT_EQ(nullptr, m.MapWindow(0, 0));

  // A failed Open also gives up the file that was open before, as the next check shows.
  EXPECT_FALSE(m.Open(dir.Prog() + "\\missing.bin"));
  EXPECT_FALSE(m.IsOpen());
  EXPECT_FALSE(m.Open(dir.Prog())); // a folder
}

TEST(FileMapping, ReadWindowsShowTheFileBytesAndSeeItShrink) {
  OsTempDir dir;
  const std::string path = dir.Prog() + "\\Read.bin";
  std::vector<uint8_t> bytes(5000);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i * 13 + i / 97);
  Os::FileOpenMode write;
  write.write = write.create = true;
  // This handle stays open beside the mapping, because the file is cut short through it further
  // down.
  Os::FileId f = Os::OpenNativeFile(path, write);
  ASSERT_NE(Os::kNoFile, f);
  ASSERT_EQ(static_cast<int64_t>(bytes.size()), Os::WriteNativeFile(f, bytes.data(), bytes.size()));

  Os::FileMapping m;
  ASSERT_TRUE(m.Open(dir.Prog() + "\\READ.BIN"));
  struct Window {
    uint64_t offset;
    uint32_t length;
  } windows[] = {{0, 100}, {61, 4000}, {4999, 1}, {0, 5000}, {123, 7}};
  for (auto w : windows) {
    const uint8_t* v = m.ReadWindow(w.offset, w.length);
    ASSERT_NE(nullptr, v) << w.offset;
    EXPECT_TRUE(std::equal(v, v + w.length, bytes.begin() + w.offset)) << w.offset;
  }
  EXPECT_EQ(nullptr, m.ReadWindow(5000, 1));
  EXPECT_EQ(nullptr, m.ReadWindow(4999, 2));
  EXPECT_EQ(nullptr, m.ReadWindow(0, 0));
  // Cut short after opening: a window past the new end is refused, not
  // handed out with stale bytes.
  ASSERT_TRUE(Os::ResizeNativeFile(f, 3000));
  Os::CloseNativeFile(f);
  // 2000 + 2000 runs past the new end of 3000, though it fitted the old 5000 bytes. The next
  // window ends exactly at 3000 and is still served.
  EXPECT_EQ(nullptr, m.ReadWindow(2000, 2000));
  const uint8_t* v = m.ReadWindow(2000, 1000);
  ASSERT_NE(nullptr, v);
  EXPECT_TRUE(std::equal(v, v + 1000, bytes.begin() + 2000));
}

TEST(NativeFile, RefusesFoldersAndClosedFiles) {
  OsTempDir dir;
  Os::FileOpenMode read;
  read.read = true;
  // A plain POSIX open for reading succeeds on a folder, so the refusal has to come from a check
  // of its own.
  EXPECT_EQ(Os::kNoFile, Os::OpenNativeFile(dir.Prog(), read));
  char c;
  EXPECT_EQ(-1, Os::ReadNativeFile(Os::kNoFile, &c, 1));
  EXPECT_EQ(-1, Os::SeekNativeFile(Os::kNoFile, Os::SeekFrom::Begin, 0));
  EXPECT_EQ(-1, Os::NativeFileSize(Os::kNoFile));
  EXPECT_FALSE(Os::ResizeNativeFile(Os::kNoFile, 0));
}

} // namespace
