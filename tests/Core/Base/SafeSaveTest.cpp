// Whole-file saves through a temporary beside the file.
#include "BaseTempDir.h"

#include "Core/Base/SafeSave.h"
#include "Platform/Os/FileReplace.h"

namespace {

using SafeSave = BaseTempDir;

// The callback writes to the temporary path it is given, and its result decides what follows: true
// puts that file in place of the target, false removes it and leaves the target alone.
TEST_F(SafeSave, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  Write(D(u8"a.xml"), "old");
  std::string written;
  EXPECT_FALSE(SaveFileReplacing(P("a.xml"), [&](const std::string& temporary) {
    written = temporary;
    Write(Sys(temporary), "half");
    return false;
  }));
  EXPECT_EQ(written, Os::TemporarySiblingPath(P("a.xml")));
  EXPECT_EQ(ReadAll(D(u8"a.xml")), "old");
  EXPECT_FALSE(fs::exists(Sys(written)));

  // An exception from the callback reaches the caller with its type intact, and the temporary is
  // still removed on the way out.
  EXPECT_THROW(SaveFileReplacing(P("a.xml"),
                                 [&](const std::string& temporary) -> bool {
                                   Write(Sys(temporary), "half");
                                   throw 0;
                                 }),
               int);
  EXPECT_EQ(ReadAll(D(u8"a.xml")), "old");
  EXPECT_FALSE(fs::exists(Sys(written)));

  EXPECT_TRUE(SaveFileReplacing(P("A.XML"), [&](const std::string& temporary) {
    Write(Sys(temporary), "new");
    return true;
  }));
  EXPECT_EQ(ReadAll(D(u8"a.xml")), "new");
  EXPECT_FALSE(fs::exists(Sys(written)));
}

// The explicit length 3 keeps the zero byte inside the string. Empty content is a valid save: it
// leaves an empty file, not the old bytes.
TEST_F(SafeSave, WritingBytesReplacesTheFileOrKeepsIt) {
  EXPECT_TRUE(WriteFileReplacing(P("b.bin"), std::string("x\0y", 3)));
  EXPECT_EQ(ReadAll(D(u8"b.bin")), std::string("x\0y", 3));
  EXPECT_TRUE(WriteFileReplacing(P("b.bin"), ""));
  EXPECT_EQ(ReadAll(D(u8"b.bin")), "");
  // Without its folder nothing is written.
  EXPECT_FALSE(WriteFileReplacing(P("none\\b.bin"), "x"));
  EXPECT_FALSE(fs::exists(D(u8"none")));
  // A folder in the file's place stays.
  fs::create_directories(D(u8"c.bin/in"));
  // The folder is not empty, so replacing it would lose its contents. The save fails and its
  // temporary must not remain beside it.
  EXPECT_FALSE(WriteFileReplacing(P("c.bin"), "x"));
  EXPECT_TRUE(fs::is_directory(D(u8"c.bin/in")));
  EXPECT_FALSE(fs::exists(Sys(Os::TemporarySiblingPath(P("c.bin")))));
}

} // namespace
