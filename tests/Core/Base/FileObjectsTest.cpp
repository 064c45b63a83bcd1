/*
 * Runs the file handle, the text line reader and the windowed mapped reader against real files in
 * the temporary folder of the fixture. A test usually writes a file through the fixture helpers,
 * opens it through the object under test, often with other letter case in the name, and compares
 * the result with bytes known beforehand. Objects are reused after refused calls on purpose, so
 * that state left over from an earlier file would show. The mapped reader has its own fixture,
 * which prepares one large file in SetUp.
 */
#include "BaseTempDir.h"

#include "Core/Base/FileHandle.h"
#include "Core/Base/MappedFileReader.h"
#include "Core/Base/TextLineReader.h"

#include <vector>

namespace {

using FileObjects = BaseTempDir;

constexpr uint32_t kReadWrite = GENERIC_READ | GENERIC_WRITE;

TEST_F(FileObjects, FileHandleOpensReadsWritesAndMoves) {
  FileHandle missing(P("none.bin"));
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ("", missing.GetName());

  FileHandle f;
  char buf[16] = {};
  // Closed: nothing touches the system.
  EXPECT_FALSE(f.Read(buf, 1));
  EXPECT_FALSE(f.Write("x", 1));
  EXPECT_EQ(-1, f.Seek(FILE_BEGIN, 0));
  EXPECT_EQ(-1, f.Tell());
  EXPECT_EQ(-1, f.GetSize());
  EXPECT_FALSE(f.SetLength(0));
  EXPECT_FALSE(f.IsEnd());
  EXPECT_FALSE(f.Sync());

  // The second argument decides whether a missing file is created: the same call fails with false
  // and succeeds with true.
  EXPECT_FALSE(f.Open(P("New.bin"), false, false, kReadWrite, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL));
  ASSERT_TRUE(f.Open(P("New.bin"), true, false, kReadWrite, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(P("New.bin"), f.GetName());
  uint32_t written = 0;
  EXPECT_TRUE(f.Write("hello world", 11, &written));
  EXPECT_EQ(11u, written);
  // The write moved the position to 11, which equals the size, so the handle is at the end without
  // any read.
  EXPECT_TRUE(f.IsEnd());
  EXPECT_EQ(11, f.GetSize());
  EXPECT_EQ(6, f.Seek(FILE_BEGIN, 6));
  EXPECT_TRUE(f.Read(buf, 5));
  EXPECT_EQ("world", std::string(buf, 5));
  EXPECT_FALSE(f.Read(buf, 1)); // at the end: no byte
  // 11 - 3 gives 8, and one step on gives 9. The refused seek to -1 must not move the position, so
  // Tell still reports 9.
  EXPECT_EQ(8, f.Seek(FILE_END, -3));
  EXPECT_EQ(9, f.Seek(FILE_CURRENT, 1));
  EXPECT_EQ(-1, f.Seek(FILE_BEGIN, -1));
  EXPECT_EQ(9, f.Tell());
  EXPECT_FALSE(f.Write("x", 0)); // no byte written
  EXPECT_TRUE(f.Sync());
  f.Close();
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ("", f.GetName());
  EXPECT_EQ("hello world", ReadAll(D(u8"New.bin")));

  // The one-argument form opens an existing file, found in any case.
  FileHandle again(P("NEW.BIN"));
  ASSERT_TRUE(again.IsOpen());
  // Opening this way keeps the contents and starts at position 0, so one byte replaces just the
  // 'h'.
  EXPECT_TRUE(again.Write("J", 1));
  again.Close();
  EXPECT_EQ("Jello world", ReadAll(D(u8"New.bin")));

  // truncate empties; a failed open leaves the object closed.
  ASSERT_TRUE(f.Open(P("new.bin"), false, true, kReadWrite, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(0, f.GetSize());
  // f still holds New.bin here. The refused open must drop that file too, not fall back to it.
  EXPECT_FALSE(f.Open(P(), true, false, kReadWrite, 0, FILE_ATTRIBUTE_NORMAL)); // a folder
  EXPECT_FALSE(f.IsOpen());
  // Asking for an empty file without write access cannot succeed.
  Write(D(u8"full.bin"), "data");
  EXPECT_FALSE(f.Open(P("full.bin"), false, true, GENERIC_READ, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ("data", ReadAll(D(u8"full.bin")));
}

TEST_F(FileObjects, ShareModeWithoutReadOrWriteKeepsTheFileToOneHandle) {
  Write(D(u8"DownLoadFile.mark"), "mark");
  FileHandle first, second;
  // The create flag is set although the file exists; its contents must survive, as the "mark" read
  // below shows.
  ASSERT_TRUE(first.Open(P("DownLoadFile.mark"), true, false, kReadWrite, 0, FILE_ATTRIBUTE_NORMAL));
  EXPECT_FALSE(second.Open(P("DownLoadFile.mark"), true, false, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           FILE_ATTRIBUTE_NORMAL));
  EXPECT_FALSE(second.Open(P("DownLoadFile.mark"), true, false, kReadWrite, 0, FILE_ATTRIBUTE_NORMAL));
  EXPECT_FALSE(TruncateFile(P("DownLoadFile.mark")));
  EXPECT_EQ("mark", ReadAll(D(u8"DownLoadFile.mark"))); // a refused open changes nothing
  // Closing ends the exclusive hold, which is what lets the second handle open the same file next.
  first.Close();
  ASSERT_TRUE(second.Open(P("DownLoadFile.mark"), false, false, GENERIC_READ, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL));
  // Now open elsewhere: an exclusive open is refused, a sharing one is not.
  EXPECT_FALSE(first.Open(P("DownLoadFile.mark"), false, false, kReadWrite, 0, FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(first.Open(P("DownLoadFile.mark"), false, false, kReadWrite, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL));
}

// After SetLength the position is the smaller of the old position and the new length: 10 cut to 4
// gives 4, while 3 grown to 20 stays 3.
TEST_F(FileObjects, SetLengthKeepsOrMovesThePosition) {
  struct Case {
    int64_t position, length, wantPosition;
  } cases[] = {
      {10, 4, 4},             // past the new end: stays at the new end
      {2, 8, 2},              // before it: returns
      {4, 4, 4},  {3, 20, 3}, // growing
      {16, 0, 0},             // Truncate's case
  };
  for (const auto& c : cases) {
    // Each case starts again from the full 16 bytes, because the case before it changed the file's
    // length.
    Write(D(u8"len.bin"), "0123456789abcdef");
    FileHandle f(P("len.bin"));
    ASSERT_TRUE(f.IsOpen());
    ASSERT_EQ(c.position, f.Seek(FILE_BEGIN, c.position));
    EXPECT_TRUE(f.SetLength(c.length)) << c.position << "->" << c.length;
    EXPECT_EQ(c.wantPosition, f.Tell()) << c.position << "->" << c.length;
    EXPECT_EQ(c.length, f.GetSize());
    f.Close();
    // substr stops at the 16 bytes there are and resize pads with zero bytes, so length 20 expects
    // the old text plus four zeros.
    std::string want = std::string("0123456789abcdef").substr(0, static_cast<size_t>(c.length));
    want.resize(static_cast<size_t>(c.length), '\0');
    EXPECT_EQ(want, ReadAll(D(u8"len.bin")));
  }
  FileHandle f(P("len.bin"));
  EXPECT_TRUE(f.Truncate());
  EXPECT_EQ(0, f.Tell());
  EXPECT_TRUE(f.IsEnd());
}

// CR LF counts as one break, while a lone CR or LF is a break of its own: "a\r\r\n" ends "a" at
// the first CR and an empty line at the CR LF. A break at the very end adds no further line. Zero
// bytes and bytes above 0x7F come through unchanged.
TEST_F(FileObjects, TextLineReaderSplitsLinesFromFileAndMemory) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"x", {"x"}},
      {"a\r\nb", {"a", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\r\n", {"a", ""}},
      {"a\n", {"a"}},
      {"\n", {""}},
      {"\r", {""}},
      {std::string("a\0b\n\xB1\xED", 6), {std::string("a\0b", 3), "\xB1\xED"}},
  };
  for (const auto& c : cases) {
    Write(D(u8"文本.txt"), c.text);
    TextLineReader fromFile;
    ASSERT_TRUE(fromFile.Load(P("文本.TXT")));
    TextLineReader fromMemory;
    // For the empty text this is a valid pointer with size 0, which must be accepted; the null
    // pointer with size 5 further down must not.
    ASSERT_TRUE(fromMemory.Attach(c.text.data(), static_cast<uint32_t>(c.text.size())));
    for (TextLineReader* r : {&fromFile, &fromMemory}) {
      std::vector<std::string> got;
      std::string line;
      while (r->ReadLine(line))
        got.push_back(line);
      EXPECT_EQ(c.lines, got) << "text of " << c.text.size() << " bytes";
      EXPECT_FALSE(r->ReadLine(line));
    }
  }
  // The file still holds the two lines of the last case. Only one is read, so a later ReadLine
  // would find the second if the failed Load kept the old text.
  TextLineReader r(P("文本.txt"));
  std::string line;
  EXPECT_TRUE(r.ReadLine(line));
  EXPECT_FALSE(r.Load(P("missing.txt")));
  EXPECT_FALSE(r.ReadLine(line));
  EXPECT_FALSE(r.Attach(nullptr, 5));
  EXPECT_FALSE(r.ReadLine(line));
  // Reloading over a loaded file and attaching over it free what it owned.
  ASSERT_TRUE(r.Load(P("文本.txt")));
  ASSERT_TRUE(r.Load(P("文本.txt")));
  ASSERT_TRUE(r.Attach("q", 1));
  EXPECT_TRUE(r.ReadLine(line));
  EXPECT_EQ("q", line);
}

class MappedFile : public BaseTempDir {
protected:
  void SetUp() override {
    BaseTempDir::SetUp();
    // Two full 4 MiB windows and a part: window edges are crossed.
    bytes_.resize(2 * MappedFileReader::kDefaultWindow + 1000);
    // A fixed seed gives the same bytes on each run, and the unsigned arithmetic wraps at 32 bits.
    // The top byte is taken because the low byte of such a generator repeats every 256 steps,
    // which would hide a window mapped at the wrong place.
    uint32_t x = 12345;
    for (auto& b : bytes_) {
      x = x * 1103515245u + 12345u;
      b = static_cast<char>(x >> 24);
    }
    Write(D(u8"Big.pak"), bytes_);
  }
  // Concatenates every window from the mapped offset, skipping `skip`
  // bytes of the first one, as a hash over the file does.
  static std::string Drain(MappedFileReader& r, uint32_t window, uint32_t skip) {
    std::string out;
    const uint8_t* view = nullptr;
    while (uint32_t n = r.Next(window, &view)) {
      EXPECT_NE(nullptr, view);
      // A window no longer than what is left to skip is dropped whole. Otherwise skip 60 in a
      // window of 1000 bytes appends 940, and later windows are taken in full.
      if (skip >= n) {
        skip -= n;
        continue;
      }
      out.append(reinterpret_cast<const char*>(view) + skip, n - skip);
      skip = 0;
    }
    EXPECT_EQ(nullptr, view);
    return out;
  }
  std::string bytes_;
};

TEST_F(MappedFile, WindowsCoverTheFileFromAnyOffset) {
  MappedFileReader r;
  const uint32_t g = r.GetGranularity();
  ASSERT_GT(g, 0u);

  ASSERT_TRUE(r.Map(P("BIG.PAK"), 0, nullptr));
  EXPECT_EQ(bytes_.size(), r.GetFileSize());
  // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of over 8 MB.
  EXPECT_TRUE(Drain(r, MappedFileReader::kDefaultWindow, 0) == bytes_);

  // An offset off the granularity: refused without an adjust pointer,
  // rounded down with one.
  EXPECT_FALSE(r.Map(P("big.pak"), 60, nullptr));
  EXPECT_FALSE(r.IsMapped());
  struct Case {
    uint64_t offset;
    uint32_t window;
  } cases[] = {
      {60, MappedFileReader::kDefaultWindow},
      {g + 7, MappedFileReader::kDefaultWindow},
      {MappedFileReader::kDefaultWindow + 60, MappedFileReader::kDefaultWindow},
      {60, 3 * g},
      {60, 1000}, // not a multiple of the granularity: later windows still line up
      {bytes_.size() - 1, MappedFileReader::kDefaultWindow},
  };
  for (const auto& c : cases) {
    // Starts at 99 so that a Map which never stores the remainder is noticed. For offset g + 7 the
    // view begins at g and adjust becomes 7, the count Drain then skips.
    uint32_t adjust = 99;
    ASSERT_TRUE(r.Map(P("big.pak"), c.offset, &adjust)) << c.offset;
    EXPECT_EQ(c.offset % g, adjust);
    EXPECT_TRUE(Drain(r, c.window, adjust) == bytes_.substr(c.offset)) << c.offset << " window " << c.window;
  }

  uint32_t adjust = 0;
  // The last multiple of the granularity not above the size is still a valid start. The next call
  // passes an adjust pointer as well, so its refusal comes from the range and not from alignment.
  EXPECT_TRUE(r.Map(P("big.pak"), bytes_.size() - bytes_.size() % g, &adjust));
  EXPECT_TRUE(r.Map(P("big.pak"), bytes_.size() + g, &adjust) == false); // beyond the end
  EXPECT_EQ(0u, r.Next(MappedFileReader::kDefaultWindow, nullptr));      // not mapped
  EXPECT_FALSE(r.Map(P("missing.pak"), 0, nullptr));
}

TEST_F(MappedFile, EmptyFileMapsWithoutWindowsAndUnmapResets) {
  Write(D(u8"empty.pak"), "");
  MappedFileReader r;
  ASSERT_TRUE(r.Map(P("EMPTY.PAK"), 0, nullptr));
  // A non-null marker, never dereferenced: it shows that Next itself stores null when there is no
  // window.
  const uint8_t* view = reinterpret_cast<const uint8_t*>(1);
  EXPECT_EQ(0u, r.Next(MappedFileReader::kDefaultWindow, &view));
  EXPECT_EQ(nullptr, view);
  ASSERT_TRUE(r.Map(P("big.pak"), 0, nullptr));
  EXPECT_EQ(MappedFileReader::kDefaultWindow, r.Next(MappedFileReader::kDefaultWindow, &view));
  // Unmapping after the first of several windows must also forget the size and the read position,
  // so Next yields nothing more.
  r.Unmap();
  EXPECT_FALSE(r.IsMapped());
  EXPECT_EQ(0u, r.GetFileSize());
  EXPECT_EQ(0u, r.Next(MappedFileReader::kDefaultWindow, &view));
}

} // namespace
