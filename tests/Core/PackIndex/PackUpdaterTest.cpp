/*
 * Drives PackUpdater over temporary folders and checks what a merge leaves on disk. Apart from the
 * name checks, a test lays down containers and waiting pack files, calls Run, and then reads the
 * result back. The raw entry table shows order, offsets and digests, while a fresh ReadPackInfo
 * shows whether images can still be looked up. Tests share no files, because the fixture makes a
 * new folder for each one, and everything must be in place before Run, which performs a single
 * merge pass.
 */
#include "Core/PackIndex/PackUpdater.h"

#include <gtest/gtest.h>

#include "PackUpdateFixture.h"

using namespace packupdate;
using PackLayout::ContainerFileName;

namespace {

// Takes the first n entries in table order without skipping free ones, so a gap would show up in
// the result. A shorter table gives a shorter list, which fails the comparison instead of reading
// out of bounds.
std::vector<uint32_t> Numbers(const std::vector<PackLayout::ContainerEntry>& entries, size_t n) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < n && i < entries.size(); ++i)
    out.push_back(entries[i].pack);
  return out;
}

TEST(PackUpdaterNames, PackFilesTemporaryContainersAndListing) {
  EXPECT_EQ(PackUpdater::PackFileName("F", 12345), "F\\012345.mpk");
  EXPECT_EQ(PackUpdater::PackFileName("F", 512345), "F\\512345.mpk");
  // Container numbers below 10 get two digits and others at least three, the same padding as the
  // final container names.
  EXPECT_EQ(PackUpdater::TempFileName("F", 55), "F\\055_TEMP.res");
  EXPECT_EQ(PackUpdater::TempFileName("F", 5), "F\\05_TEMP.res");
  EXPECT_EQ(PackUpdater::TempFileName("F", 155), "F\\155_TEMP.res");
  // The expected values fit pack / 10000 * 10 + pack % 10: for 12345 that is 1 * 10 + 5 = 15, for
  // 512345 it is 51 * 10 + 5 = 515.
  EXPECT_EQ(PackLayout::ContainerOfPack(12345), 15u);
  EXPECT_EQ(PackLayout::ContainerOfPack(512345), 515u);

  // The result is signed and 64 bits wide, so -1 can mean "not a pack name" without colliding with
  // a 32-bit pack number. The extension is matched regardless of case.
  struct {
    const char* name;
    int64_t pack;
  } names[] = {{"012345.mpk", 12345}, {"512345.mpk", 512345},
               {"055005.MPK", 55005}, {"12345.mpk", -1}, // not the file name of pack 12,345
               {"1234567.mpk", -1},   {"abc.mpk", -1},
               {"-12345.mpk", -1},    {"055005.res", -1}};
  for (auto c : names)
    EXPECT_EQ(PackUpdater::PackNumberOfName(c.name), c.pack) << c.name;

  // The files are created out of order, yet the listing must be ascending. Since 12345.mpk is not
  // a valid name, 12345 appears once, from 012345.mpk.
  TempFolder tmp("pu_names");
  for (const char* n : {"512345.mpk", "012345.mpk", "12345.mpk", "abc.mpk", "TABLEFILE.cache"})
    WriteAll(tmp.System() / n, {1});
  std::filesystem::create_directory(tmp.System() / "065005.mpk"); // a folder is never a pack
  EXPECT_EQ(PackUpdater::ListPacks(tmp.Path()), (std::vector<uint32_t>{12345, 512345}));
}

// Members initialise in declaration order: dir is built from tmp, and the updater's callback
// writes to invalid, so both must stay below what they use. Progress starts at -1 so that a pass
// which never reports can be told from one that reports 0.
struct Merge : ::testing::Test {
  TempFolder tmp{"pu_merge"};
  std::string dir = tmp.Path("resource2");
  std::vector<uint32_t> invalid;
  PackUpdater updater{[this](uint32_t p) { invalid.push_back(p); }};
  std::atomic<int32_t> progress{-1};

  void SetUp() override { std::filesystem::create_directories(tmp.System() / "resource2"); }
  void Run() { updater.MergeUpdates(dir, &progress); }
};

TEST_F(Merge, NothingWaitingChangesNothing) {
  PutContainer(dir, 55, {{50005, {Id(55, 1)}}}, 1);
  // The cache file serves as a witness: it has to survive a pass that merges nothing and disappear
  // once a pack has been merged.
  WriteAll(tmp.System() / "resource2" / "TABLEFILE.cache", {7});
  const auto before = ReadDiskTable(ContainerFileName(dir, 55)).bytes;
  Run();
  EXPECT_EQ(progress, -1);
  EXPECT_TRUE(Exists(dir + "\\TABLEFILE.cache"));
  EXPECT_EQ(ReadDiskTable(ContainerFileName(dir, 55)).bytes, before);
}

TEST_F(Merge, InvalidPacksAreDeletedAndCountAsPresent) {
  // Each of the three packs breaks a different rule. This one keeps its full length, but its
  // directory offset equals the file size, so no directory bytes follow.
  auto beyond = TestPack{55015, {Id(55, 1)}}.Bytes();
  PackLayout::StoreU32(beyond.data(), static_cast<uint32_t>(beyond.size())); // directory at the very end
  auto runsPast = TestPack{55025, {Id(55, 2), Id(55, 3)}}.Bytes();
  runsPast.resize(runsPast.size() - 12); // directory cut short
  // The value at offset 20 is set to the shortened length, so that the cut directory remains the
  // thing to be detected.
  PackLayout::StoreU32(runsPast.data() + 20, static_cast<uint32_t>(runsPast.size()));
  WriteAll(tmp.System() / "resource2" / "055015.mpk", beyond);
  WriteAll(tmp.System() / "resource2" / "055025.mpk", runsPast);
  WriteAll(tmp.System() / "resource2" / "055035.mpk", std::vector<uint8_t>(23, 0)); // shorter than a header
  WriteAll(tmp.System() / "resource2" / "TABLEFILE.cache", {7});

  Run();
  EXPECT_EQ(invalid, (std::vector<uint32_t>{55015, 55025, 55035}));
  EXPECT_TRUE(FilesEndingWith(tmp, "resource2", ".mpk").empty());
  EXPECT_FALSE(Exists(ContainerFileName(dir, 55)));
  EXPECT_TRUE(Exists(dir + "\\TABLEFILE.cache")); // no valid pack: nothing else happens

  // Through the index: the numbers count as present, so they are not
  // fetched again during this run.
  TempFolder tmp2("pu_invalid_index");
  // A second folder is needed because the pass above has already deleted the invalid files from
  // the first.
  const std::string dir2 = tmp2.Path("resource2");
  std::filesystem::create_directories(tmp2.System() / "resource2");
  WriteAll(tmp2.System() / "resource2" / "055015.mpk", beyond);
  ReadPackInfo index;
  index.Init(dir2.c_str(), nullptr);
  EXPECT_TRUE(index.HasPack(55015));
  EXPECT_FALSE(Exists(PackUpdater::PackFileName(dir2, 55015)));
}

TEST_F(Merge, NewPacksAreAppendedIntoFreeEntries) {
  // Two free entries for two new packs: both fit in place, so the table keeps its 3 entries and no
  // rebuild is needed.
  PutContainer(dir, 55, {{50005, {Id(55, 1)}}}, 2);
  const TestPack a{55015, {Id(55, 2)}, 100};
  const TestPack b{55025, {Id(55, 3), Id(55, 4)}, 30};
  PutWaiting(dir, a);
  PutWaiting(dir, b);
  WriteAll(tmp.System() / "resource2" / "TABLEFILE.cache", {7});
  // Measured before the merge, because appended packs start at the old end of the file: the first
  // at oldLength, the second right after the first one's bytes.
  const size_t oldLength = ReadDiskTable(ContainerFileName(dir, 55)).bytes.size();

  Run();
  const DiskTable t = ReadDiskTable(ContainerFileName(dir, 55));
  ASSERT_EQ(t.count, 3);
  EXPECT_EQ(Numbers(t.entries, 3), (std::vector<uint32_t>{50005, 55015, 55025}));
  EXPECT_EQ(t.entries[1].offset, oldLength);
  EXPECT_EQ(t.entries[2].offset, oldLength + a.Bytes().size());
  EXPECT_EQ(t.PackBytes(t.entries[1]), a.Bytes());
  EXPECT_EQ(t.PackBytes(t.entries[2]), b.Bytes());
  for (const auto& e : t.entries)
    EXPECT_TRUE(t.DigestMatches(e)) << e.pack;
  EXPECT_TRUE(FilesEndingWith(tmp, "resource2", ".mpk").empty());
  EXPECT_FALSE(Exists(dir + "\\TABLEFILE.cache"));
  EXPECT_EQ(progress, 80); // no container rebuilt
  EXPECT_TRUE(Unreadable(dir, {{Id(55, 1), 64}, {Id(55, 2), 100}, {Id(55, 3), 30}, {Id(55, 4), 30}}).empty());
}

// Invalid packs listed before valid ones (hashing starts with the listing,
// while the pass still checks and deletes them): every merged pack's entry
// carries the digest of its own bytes, in place and in a new container.
TEST_F(Merge, InvalidPacksListedFirstLeaveEveryDigestWithItsPack) {
  PutContainer(dir, 55, {{50005, {Id(55, 1)}}}, 2);
  // Both invalid numbers sort below 55015 and 150005, so they come first in the listing. A digest
  // paired by list position after they are dropped would land on the wrong pack.
  WriteAll(tmp.System() / "resource2" / "015005.mpk", std::vector<uint8_t>(23, 1));
  WriteAll(tmp.System() / "resource2" / "025005.mpk", std::vector<uint8_t>(40, 2));
  const TestPack a{55015, {Id(55, 2)}, 100};
  // Container 155 does not exist yet, so this pack covers the new-container path while 55015
  // covers the in-place one. Their different sizes make a swapped digest visible.
  const TestPack b{150005, {Id(155, 1)}, 3000};
  PutWaiting(dir, a);
  PutWaiting(dir, b);

  Run();
  EXPECT_EQ(invalid, (std::vector<uint32_t>{15005, 25005}));
  for (uint32_t c : {55u, 155u}) {
    const DiskTable t = ReadDiskTable(ContainerFileName(dir, c));
    ASSERT_EQ(t.UsedPacks().size(), c == 55 ? 2u : 1u) << c;
    for (const auto& e : t.entries) {
      // Free entries describe no pack, so there is no digest to compare.
      if (e.IsUsed()) {
        EXPECT_TRUE(t.DigestMatches(e)) << e.pack;
      }
    }
  }
  EXPECT_TRUE(FilesEndingWith(tmp, "resource2", ".mpk").empty());
  EXPECT_TRUE(Unreadable(dir, {{Id(55, 1), 64}, {Id(55, 2), 100}, {Id(155, 1), 3000}}).empty());
}

TEST_F(Merge, ReplacedPackRebuildsTheContainerWithTheNewPackFirst) {
  // Five entries are free, yet they do not prevent the rebuild: pack 55005 is already in the
  // table, and its old bytes have to go.
  PutContainer(dir, 55, {{50005, {Id(55, 1)}}, {55005, {Id(55, 2)}}, {50015, {Id(55, 3)}}}, 5);
  const TestPack replacement{55005, {Id(55, 7)}, 90};
  PutWaiting(dir, replacement);
  Run();

  const DiskTable t = ReadDiskTable(ContainerFileName(dir, 55));
  ASSERT_EQ(t.count, PackUpdater::kTempEntryCount);
  EXPECT_EQ(t.layout, 1);
  // The replacement leads, then the untouched packs follow in their old table order, with the old
  // 55005 left out.
  EXPECT_EQ(t.UsedPacks(), (std::vector<uint32_t>{55005, 50005, 50015}));
  EXPECT_EQ(t.FreeCount(), PackUpdater::kTempEntryCount - 3u);
  EXPECT_EQ(t.entries[0].offset, PackUpdater::kTempDataOffset);
  EXPECT_EQ(t.PackBytes(t.entries[0]), replacement.Bytes());
  EXPECT_EQ(t.PackBytes(t.entries[1]), (TestPack{50005, {Id(55, 1)}}.Bytes()));
  for (size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(t.DigestMatches(t.entries[i]));
  EXPECT_FALSE(Exists(PackUpdater::TempFileName(dir, 55)));
  EXPECT_FALSE(Exists(PackUpdater::PackFileName(dir, 55005)));
  EXPECT_EQ(progress, 100);
  // Id(55, 2) is asked for on purpose. Unreadable returns the ids it cannot serve, so exactly this
  // one must come back.
  EXPECT_EQ(Unreadable(dir, {{Id(55, 1), 64}, {Id(55, 2), 64}, {Id(55, 3), 64}, {Id(55, 7), 90}}),
            (std::vector<uint32_t>{Id(55, 2)})); // the replaced pack's image is gone
}

// One pass appends a new pack in place and then rebuilds the same container
// for a replaced pack: the appended pack is carried into the rebuilt
// container (it is a waiting pack of this pass, yet no longer a file).
TEST_F(Merge, PackAppendedInPlaceSurvivesARebuildInTheSamePass) {
  // One of the two free entries takes 55015, giving the table 50005, 55005, 55015. The rebuild
  // then puts the new 55005 first and copies the other two from the container, since 055015.mpk is
  // no longer there to read.
  PutContainer(dir, 55, {{50005, {Id(55, 1)}}, {55005, {Id(55, 2)}}}, 2);
  PutWaiting(dir, {55005, {Id(55, 7)}, 90}); // replaces
  PutWaiting(dir, {55015, {Id(55, 3)}});     // new: appended in place first
  Run();
  const DiskTable t = ReadDiskTable(ContainerFileName(dir, 55));
  EXPECT_EQ(t.UsedPacks(), (std::vector<uint32_t>{55005, 50005, 55015}));
  for (const auto& e : t.entries) {
    if (e.IsUsed()) {
      EXPECT_TRUE(t.DigestMatches(e)) << e.pack;
    }
  }
  EXPECT_TRUE(FilesEndingWith(tmp, "resource2", ".mpk").empty());
  EXPECT_TRUE(Unreadable(dir, {{Id(55, 1), 64}, {Id(55, 3), 64}, {Id(55, 7), 90}}).empty());
}

// With no free entry, even a pack that replaces nothing forces a rebuild, and it is placed ahead
// of the pack already held.
TEST_F(Merge, FullContainerIsRebuiltInsteadOfDroppingThePack) {
  PutContainer(dir, 55, {{50005, {Id(55, 1)}}}); // no free entry
  PutWaiting(dir, {55015, {Id(55, 2)}});
  Run();
  const DiskTable t = ReadDiskTable(ContainerFileName(dir, 55));
  EXPECT_EQ(t.UsedPacks(), (std::vector<uint32_t>{55015, 50005}));
  EXPECT_TRUE(FilesEndingWith(tmp, "resource2", ".mpk").empty());
  EXPECT_TRUE(Unreadable(dir, {{Id(55, 1), 64}, {Id(55, 2), 64}}).empty());
}

TEST_F(Merge, PackOfAMissingContainerMakesItThroughItsTemporaryFile) {
  // Two packs share the missing container 155, so both must end up in one new file, in ascending
  // order. Pack 50005 makes a second new container in the same pass.
  PutWaiting(dir, {150005, {Id(155, 1)}});
  PutWaiting(dir, {150015, {Id(155, 2)}});
  PutWaiting(dir, {50005, {Id(55, 1)}});
  Run();
  const DiskTable t = ReadDiskTable(ContainerFileName(dir, 155));
  ASSERT_TRUE(t.exists);
  EXPECT_EQ(t.count, PackUpdater::kTempEntryCount);
  EXPECT_EQ(t.UsedPacks(), (std::vector<uint32_t>{150005, 150015}));
  EXPECT_EQ(ReadDiskTable(ContainerFileName(dir, 55)).UsedPacks(), (std::vector<uint32_t>{50005}));
  EXPECT_TRUE(FilesEndingWith(tmp, "resource2", ".mpk").empty());
  EXPECT_TRUE(FilesEndingWith(tmp, "resource2", "_TEMP.res").empty());
  EXPECT_TRUE(Unreadable(dir, {{Id(155, 1), 64}, {Id(155, 2), 64}, {Id(55, 1), 64}}).empty());
}

TEST_F(Merge, RebuiltContainerTakesMoreThan999Packs) {
  std::vector<TestPack> old;
  for (uint32_t i = 0; i < 999; ++i)
    old.push_back({50005 + 10 * i, {Id(55, i)}, 8}); // 50005 ... 59985
  PutContainer(dir, 55, old);
  // 50005 + 9990 = 59995 still belongs to container 55, as the next step of ten would reach 60005
  // and container 65.
  PutWaiting(dir, {50005 + 10 * 999, {Id(55, 999)}, 8}); // 59995: no free entry, the 1,000th pack
  Run();
  const DiskTable t = ReadDiskTable(ContainerFileName(dir, 55));
  ASSERT_EQ(t.count, 1000);
  ASSERT_EQ(t.UsedPacks().size(), 1000u);
  EXPECT_EQ(t.entries[0].pack, 59995u);
  for (const auto& e : t.entries)
    ASSERT_TRUE(t.DigestMatches(e)) << e.pack;
  // The new pack takes entry 0 and shifts the 999 old ones by one, so the last old pack, 59985,
  // sits at index 999.
  EXPECT_EQ(t.PackBytes(t.entries[999]), old.back().Bytes());
  EXPECT_TRUE(FilesEndingWith(tmp, "resource2", ".mpk").empty());
  // The index reads every pack of the rebuilt container, the 1,000th too.
  std::map<uint32_t, size_t> all;
  for (uint32_t i = 0; i <= 999; ++i)
    all[Id(55, i)] = 8;
  EXPECT_TRUE(Unreadable(dir, all).empty());
}

TEST_F(Merge, ProgressClimbsThroughTheRebuild) {
  PutWaiting(dir, {150005, {Id(155, 1)}});
  PutWaiting(dir, {50005, {Id(55, 1)}});
  // The single free entry lets 60005 go in place, so it triggers neither of the two steps recorded
  // below, although it counts among the three files.
  PutContainer(dir, 65, {}, 1);
  PutWaiting(dir, {60005, {Id(65, 1)}}); // appended in place
  std::vector<int32_t> seen;
  // The hook sees progress before the current step updates it: the first copy still reads -1, and
  // the second reads 80 * 1 / 3 = 26. The two replacements read 80 and 90, and the final 100 is
  // only visible after Run.
  updater.SetStepHook([&](PackUpdater::Step s) {
    if (s == PackUpdater::Step::TempPackCopied || s == PackUpdater::Step::Replaced)
      seen.push_back(progress);
  });
  Run();
  // Three files listed: the first two copy into temporary containers
  // (progress 80 x k / 3 after each), then two containers complete.
  EXPECT_EQ(seen, (std::vector<int32_t>{-1, 26, 80, 90}));
  EXPECT_EQ(progress, 100);
}

} // namespace
