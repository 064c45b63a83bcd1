/*
 * Merges a new pack file into a container that is already open and follows the new image to its
 * bytes. The container is written and read first, then the pack file is placed beside it and the
 * update runs; after that the bridge must find the image's record, and the record must lead to the
 * right data.
 */
#include "Core/Loader/PackDataGetBridge.h"

#include <gtest/gtest.h>

#include "Core/Pack/PackRecord.h"
#include "Core/PackIndex/IImageTableReceiver.h"
#include "Core/PackIndex/PackFixture.h"
#include "Core/PackIndex/PackUpdater.h"
#include "Core/PackIndex/ReadPackInfo.h"

using namespace packfixture;

namespace {

struct Buckets : IImageTableReceiver {
  std::vector<uint32_t> changed;
  void UpdataImageHashTable(uint32_t bucket, const boost::shared_array<FileHashRecord>&, int32_t,
                            const std::vector<uint32_t>&) override {
    changed.push_back(bucket);
  }
};

TEST(PackBridgeUpdate, MergedPackIsFoundThroughTheBridge) {
  TempFolder tmp("bridge_update");
  const std::string dir = tmp.Path("resource2");
  GameTools::WriteContainer(dir, 55, {{50005, SimplePack({500005001})}}, 1);
  ReadPackInfo index;
  PackDataGetBridge bridge(&index);
  bridge.InitFolders(dir, nullptr);
  index.SetUpdatesAllowed(1);

  GameTools::MpkWriter::WriteFile(PackUpdater::PackFileName(dir, 55005), SimplePack({500005002}, 0, 80));
  Buckets canvas;
  bridge.UpdataMPKFiles(dir.c_str(), &canvas);
  // One merged pack reports its bucket once; a repeated or additional bucket would fail the
  // comparison.
  EXPECT_EQ(canvas.changed, (std::vector<uint32_t>{55}));

  PackRecord r;
  ASSERT_TRUE(bridge.GetRecord(500005002, r));
  std::vector<uint8_t> data(r.packedSize);
  ASSERT_TRUE(bridge.GetData(r.dataOffset, r.packedSize, data.data(), r.rawSize, r.containerNumber, 0, r.secondFolder));
  EXPECT_EQ(data, StoredBytes(500005002, 80));
  EXPECT_TRUE(index.HasPack(55005));
}

} // namespace
