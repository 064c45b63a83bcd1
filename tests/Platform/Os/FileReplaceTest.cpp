// Copies and replacements through a temporary beside the target.
#include "OsScratchFolder.h"

#include "Platform/Os/FileReplace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(FileReplace, TheTemporaryLiesBesideTheFileAndNamesTheProcess) {
  // For a process with id 4711 this is \a\b.xml.4711.tmp. Being in the same folder, the temporary
  // can be renamed over the target without crossing file systems.
  EXPECT_EQ(Os::TemporarySiblingPath("\\a\\b.xml"), "\\a\\b.xml." + std::to_string(::getpid()) + ".tmp");
}

TEST(FileReplace, CopyFileReplacesOrKeepsTheTargetAndLeavesNothingBehind) {
  OsScratchFolder dir;
  dir.Write("from.xml", "new content");
  // The folder serves as a source that cannot be copied, and it counts as an entry in the check
  // for leftovers.
  fs::create_directory(dir.Sys("folder"));
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    const char* existing; // null: no target before
    bool overwrite;
    bool copied;
    const char* after; // null: no target after
  };
  const Case cases[] = {
      {"new target", "from.xml", "to.xml", nullptr, false, true, "new content"},
      {"replaced", "from.xml", "to.xml", "old", true, true, "new content"},
      {"kept", "from.xml", "to.xml", "old", false, false, "old"},
      {"other case of the source", "FROM.XML", "to.xml", nullptr, true, true, "new content"},
      {"missing source", "none.xml", "to.xml", "old", true, false, "old"},
      {"folder as source", "folder", "to.xml", nullptr, true, false, nullptr},
      {"missing target folder", "from.xml", "nowhere\\to.xml", nullptr, true, false, nullptr},
  };
  for (const Case& c : cases) {
    // Every row starts without a target; removing a file that is not there is no error. A null
    // `existing` then leaves it missing.
    fs::remove(dir.Sys("to.xml"));
    if (c.existing)
      dir.Write("to.xml", c.existing);
    // The result tells whether a copy was made, so a target kept because overwrite is false gives
    // false, just like a missing source.
    EXPECT_EQ(Os::CopyFile(dir.Prog(c.from), dir.Prog(c.to), c.overwrite), c.copied) << c.what;
    if (c.after)
      EXPECT_EQ(dir.Read("to.xml"), c.after) << c.what;
    else
      EXPECT_FALSE(fs::exists(dir.Sys("to.xml"))) << c.what;
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Sys()))
      ++entries;
    // A temporary left behind would add an entry. The missing target folder must not be created
    // either, so that row stays at two.
    EXPECT_EQ(entries, c.after ? 3u : 2u) << c.what; // from.xml, folder and the target
  }
  // A target in another case is the same file.
  dir.Write("Target.xml", "old");
  EXPECT_TRUE(Os::CopyFile(dir.Prog("from.xml"), dir.Prog("TARGET.xml"), true));
  EXPECT_EQ(dir.Read("Target.xml"), "new content");
}

TEST(FileReplace, CopyFileTakesEveryByte) {
  OsScratchFolder dir;
  std::string bytes(200000, '\0');
  // The second term keeps blocks from being alike: byte 0 is 0 and byte 512 is 1. A block copied
  // twice or out of place would show.
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = char(i * 7 + i / 300);
  dir.Write("big.bin", bytes);
  ASSERT_TRUE(Os::CopyFile(dir.Prog("big.bin"), dir.Prog("copy.bin"), false));
  EXPECT_EQ(dir.Read("copy.bin"), bytes);
  // An empty source must still produce a target; a copy loop that creates the file only on the
  // first bytes would fail here.
  dir.Write("empty.bin", "");
  ASSERT_TRUE(Os::CopyFile(dir.Prog("empty.bin"), dir.Prog("copy0.bin"), false));
  EXPECT_TRUE(fs::is_regular_file(dir.Sys("copy0.bin")));
  EXPECT_EQ(fs::file_size(dir.Sys("copy0.bin")), 0u);
}

TEST(FileReplace, ReplacedContentTakesTheNameWholeOrLeavesTheTargetAsItWas) {
  OsScratchFolder dir;
  // The folder is not empty, so its content shows whether a refused replacement has touched it.
  fs::create_directories(dir.Sys("folder/inside"));
  std::string bytes(70000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = char(i * 13 + i / 256);
  struct Case {
    const char* what;
    const char* target;   // program form, below the folder
    // Null and "" differ here: null stands for the 70000 bytes above, while "" really writes an
    // empty file.
    const char* written;  // null: `bytes`
    const char* existing; // "Target.xml" before; null: none
    bool replaced;
  };
  const Case cases[] = {
      {"new file", "Target.xml", "new", nullptr, true},
      {"replaced", "Target.xml", "new", "old", true},
      {"every byte", "Target.xml", nullptr, "old", true},
      {"empty", "Target.xml", "", "old", true},
      {"other case of the file", "TARGET.XML", "new", "old", true},
      {"missing folder", "nowhere\\Target.xml", "new", "old", false},
      {"folder in the target's place", "folder", "new", "old", false},
      {"path ending in a separator", "Target.xml\\", "new", "old", false},
  };
  for (const Case& c : cases) {
    // Reset and `existing` concern Target.xml in every row, even where `target` names something
    // else, so the refused rows also prove that this file is left alone.
    fs::remove(dir.Sys("Target.xml"));
    if (c.existing)
      dir.Write("Target.xml", c.existing);
    const std::string content = c.written ? c.written : bytes;
    EXPECT_EQ(Os::ReplaceFileContent(dir.Prog(c.target), content), c.replaced) << c.what;
    if (c.replaced || c.existing) {
      // Only the chosen side is evaluated, so the null `existing` of the new file row is never
      // turned into a string.
      EXPECT_EQ(dir.Read("Target.xml"), c.replaced ? content : c.existing) << c.what;
    }
    EXPECT_TRUE(fs::is_directory(dir.Sys("folder/inside"))) << c.what;
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Sys()))
      ++entries;
    // Two holds for refused rows too, since each of them has an old target in place. A second file
    // under the capital spelling would make it three.
    EXPECT_EQ(entries, 2u) << c.what; // the folder and the target: no temporary, no second file
  }
}

TEST(FileReplace, ACommittedTemporaryTakesTheNameOrIsRemoved) {
  OsScratchFolder dir;
  const std::string temporary = Os::TemporarySiblingPath(dir.Prog("a.txt"));
  // The same file as `temporary`, but relative to the scratch folder as Write and Sys take it. The
  // two must agree, because the test writes the temporary itself and CommitReplacement only puts
  // it in place.
  const std::string tempRel = "a.txt." + std::to_string(::getpid()) + ".tmp";

  dir.Write(tempRel, "one");
  EXPECT_TRUE(Os::CommitReplacement(temporary, dir.Prog("a.txt"), false));
  EXPECT_EQ(dir.Read("a.txt"), "one");
  EXPECT_FALSE(fs::exists(dir.Sys(tempRel)));

  dir.Write(tempRel, "two");
  // Without permission to replace, the existing target wins. The temporary is removed even though
  // the commit failed, so the caller has nothing to clean up, and the content "two" is gone.
  EXPECT_FALSE(Os::CommitReplacement(temporary, dir.Prog("a.txt"), false));
  EXPECT_EQ(dir.Read("a.txt"), "one");
  EXPECT_FALSE(fs::exists(dir.Sys(tempRel)));

  dir.Write(tempRel, "three");
  EXPECT_TRUE(Os::CommitReplacement(temporary, dir.Prog("a.txt"), true));
  EXPECT_EQ(dir.Read("a.txt"), "three");

  // A folder in the target's place stays.
  fs::create_directories(dir.Sys("b.txt/inside"));
  const std::string tempB = Os::TemporarySiblingPath(dir.Prog("b.txt"));
  dir.Write("b.txt." + std::to_string(::getpid()) + ".tmp", "x");
  // Permission to replace covers files only: the folder and its content stay, and the temporary is
  // removed here as well.
  EXPECT_FALSE(Os::CommitReplacement(tempB, dir.Prog("b.txt"), true));
  EXPECT_TRUE(fs::is_directory(dir.Sys("b.txt/inside")));
  EXPECT_FALSE(fs::exists(dir.Sys("b.txt." + std::to_string(::getpid()) + ".tmp")));

  EXPECT_FALSE(Os::CommitReplacement(dir.Prog("missing.tmp"), dir.Prog("c.txt"), true));
  EXPECT_TRUE(Os::SyncPath(dir.Prog("a.txt")));
  // Folders can be synced as well as files. On POSIX systems a rename is recorded in the folder,
  // so syncing the file alone does not make its new name durable.
  EXPECT_TRUE(Os::SyncPath(dir.Prog()));
  EXPECT_FALSE(Os::SyncPath(dir.Prog("missing")));
}

} // namespace
