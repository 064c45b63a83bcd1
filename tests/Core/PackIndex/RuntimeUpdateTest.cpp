/*
 * Checks that an index already in use takes in waiting pack files while the program runs. Each
 * test starts from two containers that SetUp writes to a temporary folder and Init reads, puts a
 * waiting pack into the same folder and calls UpdataMpkFile. It then compares the waiting file on
 * disk, the calls the receiver collected and the bytes a lookup returns. Merging needs
 * SetUpdatesAllowed(1), which SetUp leaves to the tests.
 */
#include "Core/PackIndex/ReadPackInfo.h"

#include <gtest/gtest.h>

#include "Core/PackIndex/IImageTableReceiver.h"
#include "PackUpdateFixture.h"

using namespace packupdate;

namespace {

struct Received {
  uint32_t bucket;
  std::vector<uint32_t> ids;
  std::vector<uint32_t> packs;
};

// Keeps a copy of each hand-over in call order, so calls[1] is the second changed bucket of the
// whole test. The record array carries no length of its own: only the first `count` entries may be
// read.
struct Receiver : IImageTableReceiver {
  std::vector<Received> calls;
  void UpdataImageHashTable(uint32_t bucket, const boost::shared_array<FileHashRecord>& records, int32_t count,
                            const std::vector<uint32_t>& packs) override {
    Received r{bucket, {}, packs};
    for (int32_t i = 0; i < count; ++i)
      r.ids.push_back(records[static_cast<size_t>(i)].id);
    calls.push_back(r);
  }
};

// Goes the way of a real lookup: record first, then packedSize bytes at its offset. A missing
// record and a failed read both give an empty vector, so tests for absence ask FindRecord instead.
std::vector<uint8_t> StoredOf(ReadPackInfo& index, uint32_t id) {
  const PackRecord* r = index.FindRecord(id);
  if (!r)
    return {};
  std::vector<uint8_t> out(r->packedSize);
  if (!index.GetData(r->dataOffset, r->packedSize, out.data(), r->containerNumber, r->secondFolder))
    return {};
  return out;
}

// 055.res (full) holds 50005 and 55005; 065.res holds 60005 and has room.
struct RuntimeUpdate : ::testing::Test {
  TempFolder tmp{"pu_runtime"};
  std::string dir = tmp.Path("resource2");
  ReadPackInfo index;
  Receiver receiver;

  void SetUp() override {
    // Only Id(55, 1) has a size of its own, 100; the entries without one are 64 bytes long.
    PutContainer(dir, 55, {{50005, {Id(55, 1)}, 100}, {55005, {Id(55, 2)}}});
    PutContainer(dir, 65, {{60005, {Id(65, 1)}}}, 1);
    index.Init(dir.c_str(), nullptr);
    ASSERT_EQ(StoredOf(index, Id(55, 1)), StoredBytes(Id(55, 1), 100));
    ASSERT_EQ(StoredOf(index, Id(55, 2)), StoredBytes(Id(55, 2), 64));
  }
};

TEST_F(RuntimeUpdate, NothingHappensWhileUpdatesAreNotAllowed) {
  PutWaiting(dir, {55005, {Id(55, 7)}});
  index.UpdataMpkFile(dir.c_str(), &receiver);
  EXPECT_TRUE(Exists(PackUpdater::PackFileName(dir, 55005)));
  EXPECT_TRUE(receiver.calls.empty());
  EXPECT_EQ(StoredOf(index, Id(55, 2)), StoredBytes(Id(55, 2), 64));
}

TEST_F(RuntimeUpdate, LookupsReadTheRebuiltContainerAfterAMerge) {
  index.SetUpdatesAllowed(1);
  index.UpdataMpkFile(dir.c_str(), &receiver); // nothing waiting
  EXPECT_TRUE(receiver.calls.empty());

  // The container already holds a pack 55005, so this one takes its place: Id(55, 2) disappears
  // and Id(55, 7) comes in with 70 bytes.
  PutWaiting(dir, {55005, {Id(55, 7)}, 70});
  index.UpdataMpkFile(dir.c_str(), &receiver);
  EXPECT_FALSE(Exists(PackUpdater::PackFileName(dir, 55005)));
  ASSERT_EQ(receiver.calls.size(), 1u);
  EXPECT_EQ(receiver.calls[0].bucket, 55u);
  EXPECT_EQ(receiver.calls[0].ids, (std::vector<uint32_t>{Id(55, 1), Id(55, 7)}));
  // Only the merged pack is named, although ids above lists the whole bucket, 50005's record
  // included.
  EXPECT_EQ(receiver.calls[0].packs, (std::vector<uint32_t>{55005}));

  // 50005 moved to another offset of the new 055.res: its bytes come from
  // the new file, not from the replaced one.
  EXPECT_EQ(StoredOf(index, Id(55, 1)), StoredBytes(Id(55, 1), 100));
  EXPECT_EQ(StoredOf(index, Id(55, 7)), StoredBytes(Id(55, 7), 70));
  EXPECT_EQ(index.FindRecord(Id(55, 2)), nullptr);

  // Appended in place into 065.res, and found at once.
  PutWaiting(dir, {65005, {Id(65, 2)}});
  index.UpdataMpkFile(dir.c_str(), &receiver);
  ASSERT_EQ(receiver.calls.size(), 2u);
  EXPECT_EQ(receiver.calls[1].bucket, 65u);
  EXPECT_EQ(receiver.calls[1].packs, (std::vector<uint32_t>{65005}));
  EXPECT_EQ(StoredOf(index, Id(65, 2)), StoredBytes(Id(65, 2), 64));
  EXPECT_EQ(StoredOf(index, Id(65, 1)), StoredBytes(Id(65, 1), 64));
  EXPECT_TRUE(index.HasPack(65005));
}

// Pack 512,345 belongs to container 515, which is no bucket: it is merged
// into 515.res, and no bucket changes or is handed to the canvas.
TEST_F(RuntimeUpdate, PackOfAContainerBeyondTheBucketsChangesNoBucket) {
  index.SetUpdatesAllowed(1);
  // The id is one of bucket 55 on purpose: a lookup would find it if the merge touched that
  // bucket.
  PutWaiting(dir, {512345, {Id(55, 9)}});
  index.UpdataMpkFile(dir.c_str(), &receiver);
  EXPECT_FALSE(Exists(PackUpdater::PackFileName(dir, 512345)));
  EXPECT_EQ(ReadDiskTable(PackLayout::ContainerFileName(dir, 515)).UsedPacks(), (std::vector<uint32_t>{512345}));
  EXPECT_TRUE(receiver.calls.empty());
  EXPECT_EQ(index.FindRecord(Id(55, 9)), nullptr);
  EXPECT_EQ(StoredOf(index, Id(55, 1)), StoredBytes(Id(55, 1), 100));
}

} // namespace
