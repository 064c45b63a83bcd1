// Patch packages: applying the diff list to a folder tree, memory mode, the
// diff-list format and the refusal of paths that leave the target folder.
#include "Core/Pack/PatchPackage.h"

#include "Core/Pack/MD5.h"
#include "Core/Pack/TempFolder.h"
#include "tools/PackageCommands.h"
#include "tools/PatchPackageWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "tests/TestFiles.h"

using namespace GameTools;
using namespace PackageFormat;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends as given, which the diff lists need. The temporary stream closes at
// the end of the statement, so the file is complete on return.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path) { return TestFiles::ReadText(path); }

// Uses the stated size and not the terminator, so zero bytes inside the content would be kept.
std::string Data(const PatchEntry& entry) { return std::string(entry.data, entry.size); }

// A package's bytes with hand-made records: the writer's diff list after the
// given file records.
std::vector<uint8_t> HandMadePackage(const std::vector<PackageBlock>& records, const std::string& diff,
                                     uint16_t diffNumber = 0, uint32_t diffStart = 1) {
  // The records are laid out first because the header needs their total length: the diff list
  // starts right behind them. With 60 bytes of records its offset is kHeaderSize + 60. A patch
  // package gets no file MD5, hence the null pointer.
  std::vector<uint8_t> body;
  AppendBlocks(body, records);
  std::vector<uint8_t> package = MakePackageHeader(kHeaderSize + body.size(), nullptr);
  package.insert(package.end(), body.begin(), body.end());
  // A sound diff record has number 0 and start flag 1, the defaults; tests pass other values to
  // break it.
  std::vector<PackageBlock> diffBlocks = MakeRecordBlocks(AsBytes(diff), diffNumber);
  // Index 0 is used even for an empty diff, so this relies on MakeRecordBlocks giving at least one
  // block for empty content.
  diffBlocks[0].header.startFlag = diffStart;
  AppendBlocks(package, diffBlocks);
  SealPackage(package);
  return package;
}

} // namespace

TEST(PatchPackageTest, DiskModeBuildsTheExpectedTree) {
  TempFolder dir;
  const fs::path game = dir.SystemPath() / "game";
  WriteText(game / "a.txt", "old a");
  WriteText(game / "b.txt", "old b");
  WriteText(game / "c.txt", "old c");
  WriteText(game / "old" / "x" / "y.txt", "tree");
  WriteText(game / "old" / "z.txt", "tree");
  WriteText(game / "gone.txt", "gone");
  WriteText(game / "kept.txt", "kept");

  // File lines count even when they have no record, so the two records here carry numbers 2 and 4,
  // not 1 and 2. A reader that simply took the next record for each file line would write the text
  // of \b.txt into a.txt.
  PatchPackageWriter writer;
  writer.AddFolder("\\new");
  writer.AddFolder("\\new\\empty");
  writer.AddFileWithoutContent("\\a.txt");        // file line 1: no record
  writer.AddFile("\\b.txt", "new b", 7);          // file line 2
  writer.AddFileWithoutContent("\\c.txt");        // file line 3: no record
  writer.AddFile("\\new\\数据\\表.txt", "new d"); // file line 4, GB2312 name
  // The flag tells a folder, removed with everything below it, from a single file.
  writer.AddDelete("\\old", true);
  writer.AddDelete("\\gone.txt", false);
  const std::string package = dir.WriteFile("patch.pkg", writer.Build());

  PatchPackage applier;
  // The last argument selects memory mode, so false writes to disk.
  ASSERT_TRUE(applier.Apply(package, dir.ProgramPath("game"), false)) << PatchPackage::GetError();
  // a.txt and c.txt are listed without a record, so their old text has to stay.
  EXPECT_EQ(ReadText(game / "a.txt"), "old a");
  EXPECT_EQ(ReadText(game / "b.txt"), "new b");
  EXPECT_EQ(ReadText(game / "c.txt"), "old c");
  // The list holds the name in GB2312, while the file on disk must be found under its Unicode
  // name.
  EXPECT_EQ(ReadText(game / "new" / fs::path(u8"数据") / fs::path(u8"表.txt")), "new d");
  EXPECT_TRUE(fs::is_directory(game / "new" / "empty"));
  EXPECT_FALSE(fs::exists(game / "old"));
  EXPECT_FALSE(fs::exists(game / "gone.txt"));
  EXPECT_EQ(ReadText(game / "kept.txt"), "kept");
  EXPECT_TRUE(applier.MemoryFiles().empty());

  // UnpackPackage hands a patch package to the same application, creating
  // the target folder first.
  PatchPackage unpacker;
  // In this new folder the delete lines name things that are not there, and \a.txt and \c.txt have
  // no old file. None of that may make the call fail.
  ASSERT_TRUE(unpacker.UnpackPackage(package, dir.ProgramPath("fresh\\target"))) << PatchPackage::GetError();
  EXPECT_EQ(ReadText(dir.SystemPath() / "fresh" / "target" / "b.txt"), "new b");
  EXPECT_EQ(ReadText(dir.SystemPath() / "fresh" / "target" / "new" / fs::path(u8"数据") / fs::path(u8"表.txt")),
            "new d");
}

TEST(PatchPackageTest, MemoryModeYieldsRecordsInOrder) {
  TempFolder dir;
  // With Build(1024) below, 3000 bytes become blocks of 1024, 1024 and 952, which the loader has
  // to join into one entry.
  const std::string big(3000, 'q');
  PatchPackageWriter writer;
  writer.AddFolder("\\skill");
  writer.AddFile("\\skill\\one.xml", "<one/>", 11);
  writer.AddFileWithoutContent("\\skill\\skipped.xml");
  writer.AddFile("\\skill\\two.xml", big, 22); // spans three blocks
  writer.AddDelete("\\skill\\old.xml", false);
  writer.AddFile("\\magic\\three.xml", "<three/>", 33);
  const std::string package = dir.WriteFile("magic.pkg", writer.Build(1024));

  PatchPackage loader;
  ASSERT_TRUE(loader.LoadPatchToMemory(package)) << PatchPackage::GetError();
  // Collects pointers so that the entries can be compared by index. They point into the loader's
  // own list and are valid only until FreeMemoryFiles.
  const std::vector<const PatchEntry*> files = [&] {
    std::vector<const PatchEntry*> v;
    for (const PatchEntry& e : loader.MemoryFiles())
      v.push_back(&e);
    return v;
  }();
  // The folder line, the delete line and the file line without content yield no entry, which
  // leaves three of the six lines.
  ASSERT_EQ(files.size(), 3u);
  struct Expected {
    const char* path;
    int64_t number;
    const char* numberText;
    std::string data;
  };
  // Paths are expected exactly as the list spells them, with backslashes and without a target
  // folder in front.
  const Expected expected[] = {{"\\skill\\one.xml", 11, "11", "<one/>"},
                               {"\\skill\\two.xml", 22, "22", big},
                               {"\\magic\\three.xml", 33, "33", "<three/>"}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(files[i]->path, expected[i].path);
    EXPECT_EQ(files[i]->number, expected[i].number);
    EXPECT_EQ(files[i]->numberText, expected[i].numberText);
    uint8_t digest[16];
    MD5::DigestBuffer(reinterpret_cast<const uint8_t*>(expected[i].data.data()),
                      static_cast<uint32_t>(expected[i].data.size()), digest);
    // An MD5 digest has 16 bytes, so the text takes 32 digits and a terminator.
    char hex[33];
    MD5::ToHexString(hex, digest, false);
    EXPECT_EQ(files[i]->checkText, hex); // the writer puts the content's MD5
    EXPECT_EQ(Data(*files[i]), expected[i].data);
    EXPECT_EQ(files[i]->data[files[i]->size], '\0');
  }
  // Nothing was written anywhere.
  EXPECT_FALSE(fs::exists(dir.SystemPath() / "skill"));
  loader.FreeMemoryFiles();

  // With an empty output path UnpackPackage also unpacks into memory.
  PatchPackage unpacker;
  ASSERT_TRUE(unpacker.UnpackPackage(package, ""));
  EXPECT_EQ(unpacker.MemoryFiles().size(), 3u);
  unpacker.FreeMemoryFiles();
}

TEST(PatchPackageTest, DiffListFormat) {
  TempFolder dir;
  {
    // Without blanks after the commas the first character of each later
    // field is lost.
    PatchPackageWriter writer;
    // Lists normally have a blank after each comma, and that one character is skipped unseen. Here
    // "512" becomes "12", "9abc" becomes "abc" and "21" becomes "1", the kind that adds a file, so
    // the record is still loaded.
    writer.AddRawLine("\\x.txt,512,9abc,21", true, std::vector<uint8_t>{'x'});
    const std::string package = dir.WriteFile("a.pkg", writer.Build());
    PatchPackage loader;
    ASSERT_TRUE(loader.LoadPatchToMemory(package)) << PatchPackage::GetError();
    ASSERT_EQ(loader.MemoryFiles().size(), 1u);
    const PatchEntry& e = loader.MemoryFiles().front();
    EXPECT_EQ(e.path, "\\x.txt");
    EXPECT_EQ(e.numberText, "12");
    EXPECT_EQ(e.number, 12);
    EXPECT_EQ(e.checkText, "abc");
    loader.FreeMemoryFiles();
  }
  {
    // Processing stops at the first empty line; a list that starts with one
    // applies nothing and succeeds.
    PatchPackageWriter writer;
    writer.AddRawLine("");
    writer.AddFolder("\\made");
    writer.AddFile("\\f.txt", "f");
    const std::string package = dir.WriteFile("b.pkg", writer.Build());
    PatchPackage applier;
    // The folder and the file after the empty line are sound, so their absence below shows that
    // reading stopped and not that they failed.
    EXPECT_TRUE(applier.Apply(package, dir.ProgramPath("t"), false));
    EXPECT_FALSE(fs::exists(dir.SystemPath() / "t" / "made"));
    EXPECT_FALSE(fs::exists(dir.SystemPath() / "t" / "f.txt"));
  }
  {
    // Lines of other kinds are ignored, and do not count as file lines.
    PatchPackageWriter writer;
    writer.AddRawLine("\\odd.txt, 0, 1, 3");
    writer.AddFile("\\f.txt", "f");
    const std::string package = dir.WriteFile("c.pkg", writer.Build());
    PatchPackage applier;
    ASSERT_TRUE(applier.Apply(package, dir.ProgramPath("u"), false)) << PatchPackage::GetError();
    EXPECT_EQ(ReadText(dir.SystemPath() / "u" / "f.txt"), "f");
    EXPECT_FALSE(fs::exists(dir.SystemPath() / "u" / "odd.txt"));
  }
}

// A list that leaves the target folder anywhere is refused as a whole,
// before any change: the harmless lines before the hostile one are not
// applied either, and nothing outside is touched.
TEST(PatchPackageTest, PathsOutsideTheTargetAreRefused) {
  // The last field is 1 to add and 2 to delete. With 0 in the two fields before it the line means
  // a folder; a 1 in the third field of a delete line means a file. The third path goes down one
  // folder and up two, so it ends beside the target although it starts inside. The long one climbs
  // to the root, where further ".." steps have no effect.
  const char* const hostile[] = {
      "\\..\\victim.txt, 0, abc, 1",      // write beside the target
      "\\..\\victim, 0, 0, 2",            // delete a whole tree beside it
      "\\a\\..\\..\\victim.txt, 0, 1, 2", // delete a file through a folder
      "\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\tmp\\patchpkg_escape_probe, 0, 0, 1",
      "..\\victim.txt, 0, 1, 2", // plain concatenation: "game..\victim.txt"
      ", 0, 0, 2",               // the target folder itself
      "\\., 0, 0, 2",
  };
  for (const char* line : hostile) {
    SCOPED_TRACE(line);
    // Each line gets a fresh tree, so damage done by one cannot hide or cause a failure in the
    // next.
    TempFolder dir;
    const fs::path game = dir.SystemPath() / "game";
    WriteText(game / "old.txt", "old");
    WriteText(dir.SystemPath() / "victim.txt", "victim");
    WriteText(dir.SystemPath() / "victim" / "inner.txt", "inner");
    // A path without a leading backslash is joined straight to the target's name and gives the
    // sibling folder "game..". It really exists here, so a write or delete that got through would
    // show.
    WriteText(dir.SystemPath() / "game.." / "victim.txt", "odd");

    PatchPackageWriter writer;
    // Each of these three lines would leave a trace if applied: a new folder, a changed old.txt,
    // or none at all. The checks after the refusal look for all of them.
    writer.AddFolder("\\newdir");
    writer.AddFile("\\old.txt", "new");
    writer.AddDelete("\\old.txt", false);
    // The record holds "!", so a write to a victim file would replace its text.
    writer.AddRawLine(line, true, std::vector<uint8_t>{'!'});
    const std::string package = dir.WriteFile("evil.pkg", writer.Build());

    PatchPackage::SetError("");
    PatchPackage applier;
    EXPECT_FALSE(applier.Apply(package, dir.ProgramPath("game"), false));
    EXPECT_EQ(PatchPackage::GetError(), "补丁包差异文件路径超出目标目录!");
    // The old text proves that the paths are checked in a pass over the whole list before the
    // first line is carried out.
    EXPECT_EQ(ReadText(game / "old.txt"), "old");
    EXPECT_FALSE(fs::exists(game / "newdir"));
    EXPECT_EQ(ReadText(dir.SystemPath() / "victim.txt"), "victim");
    EXPECT_EQ(ReadText(dir.SystemPath() / "victim" / "inner.txt"), "inner");
    EXPECT_EQ(ReadText(dir.SystemPath() / "game.." / "victim.txt"), "odd");
    EXPECT_FALSE(fs::exists("/tmp/patchpkg_escape_probe"));

    // Memory mode touches no disk, so the same list loads.
    PatchPackage loader;
    EXPECT_TRUE(loader.LoadPatchToMemory(package)) << PatchPackage::GetError();
    loader.FreeMemoryFiles();
  }
}

TEST(PatchPackageTest, BrokenPackagesFailWithTheirText) {
  TempFolder dir;
  // Both lines are file lines, so records 1 and 2 belong to them in this order. Each content is
  // three bytes and fits one block, which makes records[0] the first file and records[1] the
  // second.
  const std::string diff = "\\a.txt, 1, abc, 1\r\n\\b.txt, 2, abc, 1\r\n";
  std::vector<PackageBlock> records = MakeRecordBlocks(AsBytes("aaa"), 1);
  const std::vector<PackageBlock> second = MakeRecordBlocks(AsBytes("bbb"), 2);
  records.insert(records.end(), second.begin(), second.end());

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string error;
  };
  std::vector<Case> cases;
  // The first three cases break the diff record itself, which is read before the file records and
  // has its own error text.
  cases.push_back({"diff record numbered", HandMadePackage(records, diff, 3), "补丁包差异文件读取错误!"});
  cases.push_back({"diff record not first block", HandMadePackage(records, diff, 0, 0), "补丁包差异文件读取错误!"});
  cases.push_back({"empty diff record", HandMadePackage(records, "", 0), "补丁包差异文件读取错误!"});
  {
    std::vector<PackageBlock> bad = records;
    bad[0].header.startFlag = 0;
    cases.push_back(
        {"file record without start flag", HandMadePackage(bad, diff), "补丁包文件读取错误,文件开始标志不匹配!"});
    // Starts again from the sound records, so that each case has a single fault.
    bad = records;
    // This is the second file's block, so the first file is already loaded when the error comes
    // up; the list must be empty afterwards all the same.
    bad[1].header.marker = 0x4444;
    cases.push_back({"file record marker", HandMadePackage(bad, diff), "补丁包文件读取错误,记录标记不匹配!"});
  }
  {
    std::vector<uint8_t> bytes = HandMadePackage(records, diff);
    // The offset now points three bytes before the end, too few for a block header.
    StoreU64(bytes.data() + kDiffListOffsetOffset, bytes.size() - 3);
    cases.push_back({"diff offset near the end", bytes, "补丁包文件读取错误,数据不完整!"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string package = dir.WriteFile("broken.pkg", c.bytes);
    PatchPackage::SetError("");
    PatchPackage loader;
    EXPECT_FALSE(loader.LoadPatchToMemory(package));
    EXPECT_EQ(PatchPackage::GetError(), c.error);
    EXPECT_TRUE(loader.MemoryFiles().empty());
  }

  // A diff offset past the end, and a single-file package, apply nothing.
  std::vector<uint8_t> beyond = HandMadePackage(records, diff);
  // An offset of 1073741824 lies far behind the end of this small package.
  StoreU64(beyond.data() + kDiffListOffsetOffset, 1u << 30);
  PatchPackage loader;
  EXPECT_FALSE(loader.LoadPatchToMemory(dir.WriteFile("beyond.pkg", beyond)));
  EXPECT_FALSE(loader.Apply(dir.WriteFile("single.dbe", BuildSingleFilePackage(AsBytes("x"))), "", true));

  PatchPackage::SetError("");
  // A default-constructed handle has no open file, which is how ApplyDiffList meets a missing diff
  // list.
  FileHandle none;
  EXPECT_FALSE(loader.ApplyDiffList(none, "", "", true));
  EXPECT_EQ(PatchPackage::GetError(), "差异文件不存在!");
}

TEST(PatchPackageTest, FailureStopsButKeepsEarlierFiles) {
  TempFolder dir;
  const fs::path game = dir.SystemPath() / "game";
  WriteText(game / "a.txt", "old a");
  WriteText(game / "b.txt", "old b");
  const std::string diff = "\\a.txt, 1, abc, 1\r\n\\b.txt, 2, abc, 1\r\n";
  std::vector<PackageBlock> records = MakeRecordBlocks(AsBytes("new a"), 1);
  std::vector<PackageBlock> second = MakeRecordBlocks(AsBytes("new b"), 2);
  // Overwriting the data but not its length makes inflating the second file fail, after the first
  // has been dealt with.
  std::fill(second[0].compressed.begin(), second[0].compressed.end(), 0xFF);
  records.insert(records.end(), second.begin(), second.end());
  const std::string package = dir.WriteFile("p.pkg", HandMadePackage(records, diff));

  PatchPackage::SetError("");
  PatchPackage applier;
  EXPECT_FALSE(applier.Apply(package, dir.ProgramPath("game"), false));
  EXPECT_EQ(PatchPackage::GetError(), "补丁包文件读取错误,数据块解压失败!");
  // Files are written as their records are read and are not rolled back. Bad paths are refused
  // before any change, but damaged data is found only on the way, so a failed patch can leave the
  // target partly updated.
  EXPECT_EQ(ReadText(game / "a.txt"), "new a");
}

// The tool's commands build packages from files on disk.
TEST(PatchPackageTest, ToolCommandsWritePackagesFromFiles) {
  TempFolder dir;
  const fs::path source = dir.SystemPath() / "source";
  WriteText(source / "data" / "one.txt", "one");
  WriteText(source / "data" / "three.txt", "three");
  // The list names \data\two.txt, but the source folder has no such file. The command must accept
  // that and write no record for it, while \data\three.txt keeps number 3.
  WriteText(dir.SystemPath() / "list.txt",
            "\\data, 0, 0, 1\r\n\\data\\one.txt, 1, a, 1\r\n\\data\\two.txt, 2, b, 1\r\n"
            "\\data\\three.txt, 3, c, 1\r\n\\old.txt, 0, 1, 2\r\n");
  std::ostringstream err;
  // The arguments are the package to write, the diff list and the folder that holds the contents.
  // They are system paths, unlike the program paths the applier takes.
  ASSERT_EQ(RunPackageCommand({"patch", (dir.SystemPath() / "p.pkg").string(), (dir.SystemPath() / "list.txt").string(),
                               source.string()},
                              err),
            0)
      << err.str();
  ASSERT_EQ(RunPackageCommand(
                {"package", (source / "data" / "one.txt").string(), (dir.SystemPath() / "one.dbe").string()}, err),
            0)
      << err.str();
  // The result is 1 when the work fails, 2 when arguments are missing and -1 for a word that is
  // not one of these commands, so a caller can tell the three apart.
  EXPECT_EQ(RunPackageCommand({"package", "/no/such/file", (dir.SystemPath() / "x.dbe").string()}, err), 1);
  EXPECT_EQ(RunPackageCommand({"package"}, err), 2);
  EXPECT_EQ(RunPackageCommand({"mpk"}, err), -1);

  WriteText(dir.SystemPath() / "game" / "old.txt", "old");
  // This file is listed without a record, so patching has to leave its text alone.
  WriteText(dir.SystemPath() / "game" / "data" / "two.txt", "two stays");
  PatchPackage applier;
  ASSERT_TRUE(applier.Apply(dir.ProgramPath("p.pkg"), dir.ProgramPath("game"), false)) << PatchPackage::GetError();
  EXPECT_EQ(ReadText(dir.SystemPath() / "game" / "data" / "one.txt"), "one");
  EXPECT_EQ(ReadText(dir.SystemPath() / "game" / "data" / "two.txt"), "two stays");
  EXPECT_EQ(ReadText(dir.SystemPath() / "game" / "data" / "three.txt"), "three");
  EXPECT_FALSE(fs::exists(dir.SystemPath() / "game" / "old.txt"));

  PatchPackage reader;
  ASSERT_TRUE(reader.UnpackPackage(dir.ProgramPath("one.dbe"), ""));
  ASSERT_EQ(reader.MemoryFiles().size(), 1u);
  EXPECT_STREQ(reader.MemoryFiles().front().data, "one");
  reader.FreeMemoryFiles();
}
