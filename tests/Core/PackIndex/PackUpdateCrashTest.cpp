/*
 * Stops a start-up pass at chosen steps and checks that a second pass completes the work. The
 * passes to be stopped run in a child process, which is told a step and how many times to reach it
 * before it ends with code 77; "0" and "0" let it run through and return 0. The first test finds
 * its stops by counting steps in a pass of its own, the second uses a fixed set for the migration.
 * Every stop gets a fresh folder and scene, since each run changes the files.
 */
#include "Core/PackIndex/PackUpdater.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "PackUpdateFixture.h"

using namespace packupdate;
using Step = PackUpdater::Step;

namespace {

// 055.res holds 50005 and an old 55005 and is full; 065.res holds 60005 and
// has one free entry. Waiting: a new 55005 (rebuild of 055.res), 65005
// (appended to 065.res) and 150005, two copy pieces long (makes 155.res).
const std::vector<TestPack> kFinal = {{50005, {Id(55, 1)}},
                                      {55005, {Id(55, 7)}, 90},
                                      {60005, {Id(65, 1)}},
                                      {65005, {Id(65, 2)}},
                                      {150005, {Id(155, 1)}, PackUpdater::kCopyBufferSize + 4096}};

// The order of kFinal counts here: entries 0 and 2 start inside containers, entries 1, 3 and 4 as
// waiting files. The old 55005 holds another image than the new one, so the two can be told apart.
void MakeScene(const std::string& dir) {
  PutContainer(dir, 55, {kFinal[0], {55005, {Id(55, 2)}}});
  PutContainer(dir, 65, {kFinal[2]}, 1);
  for (size_t i : {1, 3, 4})
    PutWaiting(dir, kFinal[i]);
}

// The image of the old 55005 is left out, because that pack is replaced.
std::map<uint32_t, size_t> FinalImages() {
  std::map<uint32_t, size_t> images;
  for (const TestPack& p : kFinal)
    for (uint32_t id : p.ids)
      images[id] = p.dataSize;
  return images;
}

// Packs of kFinal that are neither waiting as a file nor held by a
// container entry with their exact bytes.
std::vector<uint32_t> LostPacks(const std::string& dir) {
  // A pack may be in both places at once, and one exact copy is enough. A partly written file does
  // not count, nor does the old 55005 in 055.res, so deleting the waiting file too early would be
  // noticed.
  std::vector<uint32_t> lost;
  for (const TestPack& p : kFinal) {
    const auto bytes = p.Bytes();
    const auto file = Os::ToSystemPath(PackUpdater::PackFileName(dir, p.pack));
    if (std::filesystem::exists(file) && ReadAll(file) == bytes)
      continue;
    const DiskTable t = ReadDiskTable(PackLayout::ContainerFileName(dir, PackLayout::ContainerOfPack(p.pack)));
    bool held = false;
    // An entry must be marked as used as well as hold the right bytes; data copied without a used
    // entry would not be found again.
    for (const auto& e : t.entries)
      held = held || (e.IsUsed() && e.pack == p.pack && t.PackBytes(e) == bytes);
    if (!held)
      lost.push_back(p.pack);
  }
  return lost;
}

TEST(PackUpdateCrash, StoppedAtAnyStepNothingIsLostAndTheNextStartFinishes) {
  // How often the pass reaches each step.
  std::map<Step, int> hits;
  {
    TempFolder tmp("crash_count");
    MakeScene(tmp.Path());
    PackUpdater counting;
    counting.SetStepHook([&](Step s) { ++hits[s]; });
    std::atomic<int32_t> progress{0};
    counting.StartupPass(tmp.Path(), progress);
    EXPECT_TRUE(Unreadable(tmp.Path(), FinalImages()).empty());
  }
  ASSERT_EQ(hits[Step::CopyChunk], 5); // 65005; 55005, 150005 (two pieces); the old 50005
  ASSERT_EQ(hits[Step::InPlaceEntry], 1);
  // The rebuilt 055.res takes 55005 and 50005, the new 155.res takes 150005: three packs in two
  // temporary containers, each completed and put in place once.
  ASSERT_EQ(hits[Step::TempPackCopied], 3);
  ASSERT_EQ(hits[Step::TempComplete], 2);
  ASSERT_EQ(hits[Step::Replaced], 2);
  // One deletion for each of the three waiting files.
  ASSERT_EQ(hits[Step::PackDeleted], 3);

  for (const auto& [step, count] : hits) {
    for (int n = 1; n <= count; ++n) {
      SCOPED_TRACE("step " + std::to_string(static_cast<int>(step)) + ", time " + std::to_string(n));
      // The folder is removed at the end of each round, so the same name can be used again.
      TempFolder tmp("crash_case");
      MakeScene(tmp.Path());
      const std::string sys = tmp.System().string();
      // Code 77 proves that the stop was really reached; a pass that ran to its end would return 0
      // and fail here.
      ASSERT_EQ(childprocess::Run({"merge", sys, std::to_string(static_cast<int>(step)), std::to_string(n)}), 77);
      EXPECT_TRUE(LostPacks(tmp.Path()).empty());

      // The next start: a pass that runs to its end.
      ASSERT_EQ(childprocess::Run({"merge", sys, "0", "0"}), 0);
      EXPECT_TRUE(Unreadable(tmp.Path(), FinalImages()).empty());
      EXPECT_TRUE(FilesEndingWith(tmp, "", ".mpk").empty());
      EXPECT_TRUE(FilesEndingWith(tmp, "", "_TEMP.res").empty());
      // The waiting pack comes first and the one carried over from the old container second,
      // wherever the first pass was stopped.
      EXPECT_EQ(ReadDiskTable(PackLayout::ContainerFileName(tmp.Path(), 55)).UsedPacks(),
                (std::vector<uint32_t>{55005, 50005}));
    }
  }
}

// The migration stopped while it unpacks the older "resource" folder: the
// next start unpacks again (resource2 has no container yet) and merges.
TEST(PackUpdateCrash, StoppedMigrationIsDoneAgainAtTheNextStart) {
  const std::vector<TestPack> old = {{55005, {Id(55, 1)}}, {50005, {Id(55, 2)}, 3000}, {60005, {Id(65, 1)}}};
  auto makeScene = [&](const TempFolder& tmp) {
    std::vector<GameTools::ContainerPack> list55;
    std::string xml = "<MPKFiles>";
    for (const TestPack& p : old) {
      const auto bytes = p.Bytes();
      uint8_t d[16];
      MD5::DigestBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), d);
      char hex[33];
      MD5::ToHexString(hex, d, true);
      // The digest is that of the real pack bytes, so all three packs qualify for unpacking.
      xml += "<File ID=\"" + std::to_string(p.pack) + "\" MD5=\"" + hex + "\"/>";
    }
    xml += "</MPKFiles>";
    for (uint32_t c : {55u, 65u}) {
      std::vector<GameTools::ContainerPack> list;
      // 55005 and 50005 go into the older 055.res, 60005 into 065.res.
      for (const TestPack& p : old)
        if (PackLayout::ContainerOfPack(p.pack) == c)
          list.push_back({p.pack, p.Bytes()});
      auto bytes = GameTools::BuildContainer(list);
      bytes[PackLayout::kLayoutFlagOffset] = 0; // the older layout
      GameTools::MpkWriter::WriteFile(PackLayout::ContainerFileName(tmp.Path("resource"), c), bytes);
    }
    std::filesystem::create_directories(tmp.System() / "resource2");
    WriteAll(tmp.System() / "resource2" / "MPKFileData.xml", std::vector<uint8_t>(xml.begin(), xml.end()));
  };
  std::map<uint32_t, size_t> images;
  // Each of these packs has a single image, so the first id stands for the whole pack.
  for (const TestPack& p : old)
    images[p.ids[0]] = p.dataSize;

  for (Step step : {Step::CopyChunk, Step::Extracted, Step::TempComplete}) {
    // Two containers are unpacked and two are built, so each of these steps comes up at least
    // twice.
    for (int n = 1; n <= 2; ++n) {
      SCOPED_TRACE("step " + std::to_string(static_cast<int>(step)) + ", time " + std::to_string(n));
      TempFolder tmp("crash_migration");
      makeScene(tmp);
      const std::string sys = tmp.System().string();
      const std::string main = (tmp.System() / "resource2").string();
      // Unlike the first test, the child is also given the folder that holds "resource", since the
      // packs come from there and not from the folder being merged.
      ASSERT_EQ(childprocess::Run({"merge", main, std::to_string(static_cast<int>(step)), std::to_string(n), sys}), 77);
      ASSERT_EQ(childprocess::Run({"merge", main, "0", "0", sys}), 0);
      // All three images must be readable, also those of packs whose unpacking was cut off, and
      // neither waiting nor partial files may remain.
      EXPECT_TRUE(Unreadable(tmp.Path("resource2"), images).empty());
      EXPECT_TRUE(FilesEndingWith(tmp, "resource2", ".mpk").empty());
      EXPECT_TRUE(FilesEndingWith(tmp, "resource2", ".part").empty());
    }
  }
}

} // namespace
