// Single-file packages: unpacking to disk and to memory, the MD5 checks and
// every failure of a damaged package.
#include "Core/Pack/PatchPackage.h"

#include "Core/Pack/MD5.h"
#include "Core/Pack/TempFolder.h"
#include "tools/PackageWriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace GameTools;
using namespace PackageFormat;

namespace {

// The generator starts from a fixed value, so each run tests the same bytes, and its 32-bit
// overflow simply wraps. Bytes 0 to 63 are noise and bytes 64 to 127 are letters, starting at 'm'
// because 64 % 26 is 12. x also advances during the letter runs.
std::vector<uint8_t> SampleContent(size_t size) {
  std::vector<uint8_t> bytes(size);
  uint32_t x = 12345;
  for (size_t i = 0; i < size; ++i) {
    x = x * 214013 + 2531011;
    // Mix text-like runs and noise so blocks compress differently.
    bytes[i] = (i / 64) % 2 ? static_cast<uint8_t>('a' + i % 26) : static_cast<uint8_t>(x >> 16);
  }
  return bytes;
}

// Packs content as record 1 in blocks of 1000 bytes, so it must hold 2001 to 3000 bytes to give
// three: 2500 splits into 1000, 1000 and 500. The header gets 0 where a patch package has the
// offset of its diff list. Sealing comes last because the package's own MD5 has to match the
// finished blocks.
std::vector<uint8_t> ThreeBlockPackage(const std::vector<uint8_t>& content) {
  const std::vector<PackageBlock> blocks = MakeRecordBlocks(content, 1, 1000);
  EXPECT_EQ(blocks.size(), 3u);
  uint8_t md5[16];
  MD5::DigestBuffer(content.data(), static_cast<uint32_t>(content.size()), md5);
  std::vector<uint8_t> package = MakePackageHeader(0, md5);
  AppendBlocks(package, blocks);
  SealPackage(package);
  return package;
}

// Takes a by value, so the caller's vector stays as it was and a temporary can be extended in
// place.
std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

} // namespace

TEST(PackageTest, ThreeBlockRecordUnpacksAlikeToDiskAndMemory) {
  TempFolder dir;
  const std::vector<uint8_t> content = SampleContent(2500);
  const std::string package = dir.WriteFile("table.dbe", ThreeBlockPackage(content));
  EXPECT_TRUE(IsPackageFile(package));

  PatchPackage disk;
  // Nothing here creates out/deep, so unpacking has to make the missing folders itself.
  ASSERT_TRUE(disk.UnpackPackage(package, dir.ProgramPath("out\\deep\\table.txt"))) << PatchPackage::GetError();
  EXPECT_EQ(dir.ReadFile("out/deep/table.txt"), content);
  EXPECT_TRUE(disk.MemoryFiles().empty());
  // The unpacked file passes the header's file MD5; a changed copy fails it.
  ASSERT_TRUE(disk.Open(package));
  EXPECT_TRUE(disk.VerifyFileMD5(dir.ProgramPath("out\\deep\\table.txt")));
  std::vector<uint8_t> changed = content;
  // One flipped bit keeps the length at 2500, so the digest alone has to show the difference.
  changed[1234] ^= 1;
  EXPECT_FALSE(disk.VerifyFileMD5(dir.WriteFile("changed.txt", changed)));
  EXPECT_FALSE(disk.VerifyFileMD5(dir.ProgramPath("missing.txt")));

  PatchPackage memory;
  // An empty output path selects memory mode.
  ASSERT_TRUE(memory.UnpackPackage(package, "")) << PatchPackage::GetError();
  ASSERT_EQ(memory.MemoryFiles().size(), 1u);
  const PatchEntry& entry = memory.MemoryFiles().front();
  // A single-file package has no name for its content, so the entry carries the path of the
  // package.
  EXPECT_EQ(entry.path, package);
  EXPECT_EQ(entry.size, content.size());
  ASSERT_NE(entry.data, nullptr);
  EXPECT_EQ(std::memcmp(entry.data, content.data(), content.size()), 0);
  // The terminator sits one past the content and is not counted in size.
  EXPECT_EQ(entry.data[content.size()], '\0');
  // This empties the list, so entry, a reference into it, must not be used from here on.
  memory.FreeMemoryFiles();
  EXPECT_TRUE(memory.MemoryFiles().empty());
}

// Blocks of the full 4 MiB fill the work buffer exactly.
TEST(PackageTest, FullSizeBlocksUnpack) {
  TempFolder dir;
  // With 4 MiB blocks this is 2 * 4194304 + 12345 = 8400953 bytes: two full blocks and a short
  // last one.
  const std::vector<uint8_t> content = SampleContent(2 * kMaxInflatedBlock + 12345);
  const std::string package = dir.WriteFile("big.dbe", BuildSingleFilePackage(content));
  PatchPackage reader;
  ASSERT_TRUE(reader.UnpackPackage(package, dir.ProgramPath("big.bin"))) << PatchPackage::GetError();
  EXPECT_TRUE(dir.ReadFile("big.bin") == content);
  // The same object goes from disk to memory mode, so nothing left from the first run may disturb
  // the second.
  ASSERT_TRUE(reader.UnpackPackage(package, ""));
  ASSERT_EQ(reader.MemoryFiles().size(), 1u);
  // The size is asserted first, because memcmp reads content.size() bytes from the entry whatever
  // its real length.
  ASSERT_EQ(reader.MemoryFiles().front().size, content.size());
  EXPECT_EQ(std::memcmp(reader.MemoryFiles().front().data, content.data(), content.size()), 0);
  reader.FreeMemoryFiles();
}

TEST(PackageTest, TextContentReadsAsCString) {
  TempFolder dir;
  const std::string text = "编号\t名称\r\n1\t长剑\r\n";
  const std::string package = dir.WriteFile("item.dbe", BuildSingleFilePackage(AsBytes(text)));
  PatchPackage reader;
  ASSERT_TRUE(reader.UnpackPackage(package, ""));
  ASSERT_EQ(reader.MemoryFiles().size(), 1u);
  // The comparison runs up to a zero byte. The text has none inside, so this passes only if the
  // terminator follows the last character directly.
  EXPECT_STREQ(reader.MemoryFiles().front().data, text.c_str());
  reader.FreeMemoryFiles();
}

TEST(PackageTest, EmptyFileUnpacks) {
  TempFolder dir;
  const std::string package = dir.WriteFile("empty.dbe", BuildSingleFilePackage({}));
  PatchPackage reader;
  ASSERT_TRUE(reader.UnpackPackage(package, dir.ProgramPath("empty.txt"))) << PatchPackage::GetError();
  // Existence is checked on its own, so that the empty read below is known to come from a file
  // that was really created.
  EXPECT_TRUE(std::filesystem::exists(dir.SystemPath() / "empty.txt"));
  EXPECT_TRUE(dir.ReadFile("empty.txt").empty());
  ASSERT_TRUE(reader.UnpackPackage(package, ""));
  ASSERT_EQ(reader.MemoryFiles().size(), 1u);
  EXPECT_EQ(reader.MemoryFiles().front().size, 0u);
  // Even with size 0 the entry needs a buffer of at least one byte, because callers may read data
  // as a C string.
  EXPECT_EQ(reader.MemoryFiles().front().data[0], '\0');
  reader.FreeMemoryFiles();
}

TEST(PackageTest, CallerBuffersAreUsedAndKept) {
  TempFolder dir;
  const std::vector<uint8_t> content = SampleContent(5000);
  const std::string package = dir.WriteFile("p.dbe", BuildSingleFilePackage(content));
  // The two buffers have different limits and are passed in this order: inflated data first,
  // compressed data second.
  std::vector<uint8_t> inflateBuffer(kMaxInflatedBlock), compressedBuffer(kMaxCompressedBlock);
  // Each round destroys its reader. If the first one freed the caller's buffers, the second round
  // would work on released memory.
  for (int round = 0; round < 2; ++round) {
    PatchPackage reader;
    ASSERT_TRUE(reader.UnpackPackage(package, "", inflateBuffer.data(), compressedBuffer.data()));
    ASSERT_EQ(reader.MemoryFiles().size(), 1u);
    EXPECT_EQ(std::memcmp(reader.MemoryFiles().front().data, content.data(), content.size()), 0);
    reader.FreeMemoryFiles();
  }
  // Open takes whichever buffer it is given and makes only the other.
  for (int which = 0; which < 2; ++which) {
    // Round 0 passes just the compressed buffer and round 1 just the inflate buffer.
    // UnpackPackage, by contrast, refuses a single buffer.
    PatchPackage reader;
    ASSERT_TRUE(
        reader.Open(package, which ? inflateBuffer.data() : nullptr, which ? nullptr : compressedBuffer.data()));
  }
}

TEST(PackageTest, PackageIsOpenedReadOnly) {
  TempFolder dir;
  const std::string package = dir.WriteFile("ro.dbe", BuildSingleFilePackage(AsBytes("x")));
  PatchPackage reader;
  ASSERT_TRUE(reader.Open(package));
  const std::filesystem::path target = dir.SystemPath() / "ro.dbe";
  int found = 0;
  // On Linux this folder holds one symbolic link per open descriptor, named by its number and
  // pointing to the open file. The kernel gives resolved paths, so the match needs a SystemPath
  // without symbolic links in it.
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    // The error_code overload returns an empty path instead of throwing when a link cannot be
    // read, and an empty path never equals the target.
    if (std::filesystem::read_symlink(fd.path(), ec) != target)
      continue;
    const int flags = fcntl(std::stoi(fd.path().filename().string()), F_GETFL);
    // F_GETFL returns the access mode together with other status flags, so the mask has to come
    // before the comparison.
    EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
    ++found;
  }
  // Without this count the test would pass when no descriptor matched. It also shows that the
  // reader keeps the package open after Open returns.
  EXPECT_GE(found, 1);
}

TEST(PackageTest, IsPackageFileNeedsAWholeHeader) {
  TempFolder dir;
  // The first two bytes are right, but four bytes are too few for a header, so the length has to
  // decide.
  std::vector<uint8_t> shortFile = {'P', 'Z', 0, 0};
  EXPECT_FALSE(IsPackageFile(dir.WriteFile("short", shortFile)));
  EXPECT_FALSE(IsPackageFile(dir.WriteFile("other", std::vector<uint8_t>(100, 'x'))));
  EXPECT_FALSE(IsPackageFile(dir.ProgramPath("missing")));
  EXPECT_TRUE(IsPackageFile(dir.WriteFile("good", BuildSingleFilePackage(AsBytes("abc")))));
}

// Each damaged package fails with its text, in both unpacking modes, and
// leaves no memory file behind.
TEST(PackageTest, DamagedPackagesFailWithTheirText) {
  const std::vector<uint8_t> content = SampleContent(2500);
  uint8_t md5[16];
  MD5::DigestBuffer(content.data(), static_cast<uint32_t>(content.size()), md5);
  // Builds the three-block package anew and lets change alter the blocks before they are written
  // out. Sealing afterwards makes the package's own MD5 fit the damage, so the reader gets past
  // that check and reaches the fault under test.
  auto withBlocks = [&](const std::function<void(std::vector<PackageBlock>&)>& change, bool seal = true) {
    std::vector<PackageBlock> blocks = MakeRecordBlocks(content, 1, 1000);
    change(blocks);
    std::vector<uint8_t> package = MakePackageHeader(0, md5);
    AppendBlocks(package, blocks);
    if (seal)
      SealPackage(package);
    return package;
  };
  const std::vector<uint8_t> good = ThreeBlockPackage(content);

  // memoryAlsoFails is false where just disk mode finds the fault; memory mode must then succeed
  // and leave the error text empty.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string error;
    bool memoryAlsoFails = true;
  };
  std::vector<Case> cases;
  cases.push_back(
      {"no magic", Concat({'Z', 'P'}, std::vector<uint8_t>(good.begin() + 2, good.end())), "不是补丁包文件!"});
  cases.push_back({"shorter than header", {'P', 'Z', 0, 0, 0, 0}, "不是补丁包文件!"});
  {
    // Not sealed again, so the package's own MD5 catches the change before the blocks are looked
    // at.
    std::vector<uint8_t> bytes = good;
    bytes[200] ^= 0x40;
    cases.push_back({"changed byte", bytes, "补丁包自身MD5校验失败!"});
  }
  cases.push_back(
      {"first marker", withBlocks([](auto& b) { b[0].header.marker = 0x1234; }), "补丁包文件读取错误,记录标记不匹配!"});
  cases.push_back(
      {"later marker", withBlocks([](auto& b) { b[2].header.marker = 0x1234; }), "补丁包文件读取错误,记录标记不匹配!"});
  cases.push_back(
      {"start flag", withBlocks([](auto& b) { b[0].header.startFlag = 0; }), "补丁包文件读取错误,文件开始标志不匹配!"});
  // One byte above the limit, in the second block: the first has been unpacked by then, and memory
  // mode must still drop the unfinished file.
  cases.push_back({"inflated size above buffer",
                   withBlocks([](auto& b) { b[1].header.inflatedSize = kMaxInflatedBlock + 1; }),
                   "补丁包文件读取错误,数据块大小超出缓冲区!"});
  cases.push_back({"compressed size above buffer",
                   withBlocks([](auto& b) { b[1].header.compressedSize = kMaxCompressedBlock + 1; }),
                   "补丁包文件读取错误,数据块大小超出缓冲区!"});
  // The header states 999 bytes while the data inflates to 1000.
  cases.push_back({"stated size wrong", withBlocks([](auto& b) { b[1].header.inflatedSize -= 1; }),
                   "补丁包文件读取错误,数据块解压失败!"});
  // The stated 4 MiB passes the buffer check. Deflate reaches at most about 1032 to 1, so that
  // much output needs over 4000 compressed bytes, far more than a 1000-byte block yields.
  cases.push_back({"claims more than deflate can give",
                   withBlocks([](auto& b) { b[1].header.inflatedSize = kMaxInflatedBlock; }),
                   "补丁包文件读取错误,数据块解压失败!"});
  // The length stays right, but 0xFF can start neither a zlib header nor a raw deflate block,
  // whose type 3 is reserved.
  cases.push_back({"damaged deflate data",
                   withBlocks([](auto& b) { std::fill(b[1].compressed.begin(), b[1].compressed.end(), 0xFF); }),
                   "补丁包文件读取错误,数据块解压失败!"});
  {
    std::vector<uint8_t> bytes = good;
    // The last block's header still states the full length, so its data ends ten bytes early.
    bytes.resize(bytes.size() - 10);
    SealPackage(bytes);
    cases.push_back({"cut in data", bytes, "补丁包文件读取错误,数据不完整!"});
  }
  {
    // The reader goes on after the third block until the file ends, and these four bytes are too
    // few for another block header.
    std::vector<uint8_t> bytes = Concat(good, {0x50, 0x52, 0, 0});
    SealPackage(bytes);
    cases.push_back({"cut in block header", bytes, "补丁包文件读取错误,数据不完整!"});
  }
  {
    std::vector<uint8_t> bytes = good;
    // With no bytes at all after the header the marker text is expected, not the one for
    // incomplete data.
    bytes.resize(kHeaderSize);
    SealPackage(bytes);
    cases.push_back({"no record", bytes, "补丁包文件读取错误,记录标记不匹配!"});
  }
  {
    std::vector<uint8_t> bytes = good;
    bytes[kFileMd5Offset] ^= 1; // not covered by the package's own MD5
    cases.push_back({"file MD5", bytes, "单文件压缩包解压文件MD5校验失败!", false});
  }

  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string package = dir.WriteFile("bad.dbe", c.bytes);
    // The error text is static and shared by all objects, so it is cleared before each call;
    // otherwise the text of an earlier case could satisfy the check.
    PatchPackage::SetError("");
    PatchPackage reader;
    EXPECT_FALSE(reader.UnpackPackage(package, dir.ProgramPath("bad.txt")));
    EXPECT_EQ(PatchPackage::GetError(), c.error);
    PatchPackage::SetError("");
    // The same reader is used again, so a failed disk run must leave it fit for another call.
    EXPECT_EQ(reader.UnpackPackage(package, ""), !c.memoryAlsoFails);
    EXPECT_EQ(PatchPackage::GetError(), c.memoryAlsoFails ? c.error : "");
    if (c.memoryAlsoFails) {
      EXPECT_TRUE(reader.MemoryFiles().empty());
    }
    reader.FreeMemoryFiles();
  }
}

TEST(PackageTest, OneBufferAloneFailsBeforeOpening) {
  std::vector<uint8_t> buffer(kMaxInflatedBlock);
  PatchPackage::SetError("");
  PatchPackage reader;
  // The package does not exist either. A missing file sets no text, as the end of this test shows,
  // so the text found here proves that the buffers are checked before the file is opened.
  EXPECT_FALSE(reader.UnpackPackage("\\no\\such\\package.dbe", "", buffer.data(), nullptr));
  EXPECT_EQ(PatchPackage::GetError(), "参数buff1和buff2不匹配,必须同时传入两个缓冲区指针或者都不传!");
  PatchPackage::SetError("");
  EXPECT_FALSE(reader.UnpackPackage("\\no\\such\\package.dbe", "", nullptr, buffer.data()));
  EXPECT_EQ(PatchPackage::GetError(), "参数buff1和buff2不匹配,必须同时传入两个缓冲区指针或者都不传!");
  // A missing package fails without a text of its own.
  PatchPackage::SetError("");
  EXPECT_FALSE(reader.UnpackPackage("\\no\\such\\package.dbe", ""));
  EXPECT_EQ(PatchPackage::GetError(), "");
}
