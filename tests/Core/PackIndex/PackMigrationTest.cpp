/*
 * Checks how PackUpdater brings packs from an older "resource" folder into "resource2". The
 * fixture builds a program folder on disk with two containers and an XML list of digests. One test
 * loads the list and calls ExtractPacks directly, so the list has to be read first; the others run
 * StartupPass, which unpacks and merges in one go. Results are judged by the files left on disk.
 */
#include "Core/PackIndex/PackUpdater.h"

#include <gtest/gtest.h>

#include "Core/PackIndex/MPKFileData.h"
#include "PackUpdateFixture.h"

using namespace packupdate;
using PackLayout::ContainerFileName;

namespace {

std::string HexMd5(const std::vector<uint8_t>& bytes, bool upper) {
  uint8_t d[16];
  MD5::DigestBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), d);
  // 32 digits and the terminator.
  char hex[33];
  MD5::ToHexString(hex, d, upper);
  return hex;
}

// A program folder with the older "resource" folder: 055.res of the older
// layout holding 55005 (listed, MD5 in lower case), 50005 (listed with
// another MD5) and 50015 (not listed); 155.res of the current layout.
struct Migration : ::testing::Test {
  // The order of these members matters: prog is built from tmp and main from prog, and members are
  // initialized in the order of declaration.
  TempFolder tmp{"pu_migration"};
  std::string prog = tmp.Path("game");
  std::string main = prog + "\\resource2";
  TestPack listed{55005, {Id(55, 1)}, 40};
  TestPack mismatched{50005, {Id(55, 2)}};
  TestPack unlisted{50015, {Id(55, 3)}};
  TestPack current{150005, {Id(155, 1)}};
  PackUpdater updater;
  std::atomic<int32_t> progress{0};

  void SetUp() override {
    std::filesystem::create_directories(tmp.System() / "game" / "resource2");
    auto old = GameTools::BuildContainer(
        {{listed.pack, listed.Bytes()}, {mismatched.pack, mismatched.Bytes()}, {unlisted.pack, unlisted.Bytes()}}, 2);
    // The container is built in the current layout and turned into an older one by clearing its
    // flag. 155.res keeps its flag, which is what sets the two apart.
    old[PackLayout::kLayoutFlagOffset] = 0;
    GameTools::MpkWriter::WriteFile(ContainerFileName(prog + "\\resource", 55), old);
    PutContainer(prog + "\\resource", 155, {current});
    // 50005 is listed with the digest of 55005, so its own bytes cannot match. 150005 has its
    // right digest, so only its layout can keep it from being unpacked. The sizes are all 1 and
    // 55005 is still accepted: the digest decides.
    const std::string xml =
        "<MPKFiles>"
        "<File ID=\"055005\" Size=\"1\" MD5=\"" +
        HexMd5(listed.Bytes(), false) +
        "\"/>"
        "<File ID=\"050005\" Size=\"1\" MD5=\"" +
        HexMd5(listed.Bytes(), true) +
        "\"/>"
        "<File ID=\"150005\" Size=\"1\" MD5=\"" +
        HexMd5(current.Bytes(), true) +
        "\"/>"
        "</MPKFiles>";
    WriteAll(tmp.System() / "game" / "resource2" / "MPKFileData.xml", std::vector<uint8_t>(xml.begin(), xml.end()));
    updater.SetProgramFolder(prog);
  }
};

TEST_F(Migration, UnpacksListedPacksWhoseDigestMatches) {
  ASSERT_TRUE(ReadMPKFileData(main.c_str()));
  updater.ExtractPacks(ContainerFileName(prog + "\\resource", 55), main);
  updater.ExtractPacks(ContainerFileName(prog + "\\resource", 155), main); // current layout: left alone
  // Of the three packs in 055.res one passes: 50005 fails on its digest and 50015 has no entry in
  // the list.
  EXPECT_EQ(FilesEndingWith(tmp, "game/resource2", ".mpk"), (std::vector<std::string>{"055005.mpk"}));
  EXPECT_EQ(ReadAll(tmp.System() / "game" / "resource2" / "055005.mpk"), listed.Bytes());
  EXPECT_TRUE(FilesEndingWith(tmp, "game/resource2", ".part").empty());
}

TEST_F(Migration, StartUpFillsAnEmptyResource2OnceAndOnlyThere) {
  updater.StartupPass(main, progress);
  // The pass has unpacked 55005 to a file, merged it into a new 055.res and deleted the file, so
  // the container is all that remains.
  EXPECT_EQ(ReadDiskTable(ContainerFileName(main, 55)).UsedPacks(), (std::vector<uint32_t>{55005}));
  EXPECT_FALSE(Exists(ContainerFileName(main, 155)));
  EXPECT_TRUE(FilesEndingWith(tmp, "game/resource2", ".mpk").empty());
  EXPECT_TRUE(Unreadable(main, {{Id(55, 1), 40}}).empty());

  // An empty area folder does not unpack the old packs into the program's
  // "resource2" again, nor does the main folder now that it has containers.
  std::filesystem::create_directories(tmp.System() / "area" / "resource2");
  // The whole container is compared, so a rewrite that changed any byte would show, not just a
  // change in its packs.
  const auto before = ReadDiskTable(ContainerFileName(main, 55)).bytes;
  updater.StartupPass(tmp.Path("area\\resource2"), progress);
  updater.StartupPass(main, progress);
  EXPECT_TRUE(FilesEndingWith(tmp, "game/resource2", ".mpk").empty());
  EXPECT_EQ(ReadDiskTable(ContainerFileName(main, 55)).bytes, before);
}

TEST_F(Migration, OnlyAFolderNamedExactlyResource2IsFilled) {
  // The list moves along with the folder, so the letter case of the name is the one thing that
  // differs from the test above.
  std::filesystem::rename(tmp.System() / "game" / "resource2", tmp.System() / "game" / "Resource2");
  updater.StartupPass(prog + "\\Resource2", progress);
  EXPECT_TRUE(FilesEndingWith(tmp, "game/Resource2", ".mpk").empty());
  EXPECT_TRUE(FilesEndingWith(tmp, "game/Resource2", ".res").empty());
}

} // namespace
