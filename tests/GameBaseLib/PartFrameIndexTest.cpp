#include "GameBaseLib/PartFrameIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "AvatarTestSupport.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/PackIndex/IImageTableReceiver.h"
#include "Core/Texture/TextureSupport.h"

namespace {

class PartFrameIndexTest : public AvatarWorld {
protected:
  RDSmartPtr<PartFrameInfo> Build(uint32_t part) {
    EXPECT_TRUE(index_.GetFrameTable(&canvas, part));
    return index_.GetFrameInfo(part);
  }
  std::vector<int32_t> Codes(uint32_t part, int action, int direction) {
    RDSmartPtr<PartFrameTable> table = index_.GetFrameTable(&canvas, part);
    RDSmartPtr<PartFrameInfo> info = index_.GetFrameInfo(part);
    const int32_t* list = table->codes[action][direction];
    return std::vector<int32_t>(list, list + info->count[action][direction]);
  }
  size_t QueriesOf(uint32_t id) const { return size_t(std::count(canvas.queried.begin(), canvas.queried.end(), id)); }

  PartFrameIndex& index_ = *PartFrameIndex::Instance();
};

using CodeList = std::vector<int32_t>;

} // namespace

TEST_F(PartFrameIndexTest, ListsTheFramesWhosePicturesExist) {
  const uint32_t p = FreshPartId();
  Promise(p, {{3, 4}});
  canvas.AddFrames(p, 3, 2, {0, 1, 3});
  canvas.AddFrames(p, 3, 5, {2});
  canvas.AddFrames(p, 1, 0, {0}); // no frames promised for action 1: never asked
  RDSmartPtr<PartFrameInfo> info = Build(p);
  EXPECT_EQ(info->count[3][2], 3);
  EXPECT_EQ(Codes(p, 3, 2), (CodeList{3200, 3201, 3203}));
  EXPECT_EQ(Codes(p, 3, 5), (CodeList{3502}));
  for (int a = 0; a < 25; ++a)
    for (int d = 0; d < 8; ++d)
      if (a != 3 || (d != 2 && d != 5)) {
        EXPECT_EQ(info->count[a][d], 0) << a << "," << d;
      }
  // Four frames in each of eight directions, nothing else.
  EXPECT_EQ(canvas.queried.size(), 32u);
  for (uint32_t id : canvas.queried)
    EXPECT_EQ(id / 1000 % 100, 3u) << id;
  // Later requests hand the same table out without asking again.
  RDSmartPtr<PartFrameTable> first = index_.GetFrameTable(&canvas, p);
  canvas.AddFrames(p, 3, 2, {2});
  EXPECT_EQ(index_.GetFrameTable(&canvas, p), first);
  EXPECT_EQ(canvas.queried.size(), 32u);
  EXPECT_EQ(index_.GetFrameInfo(p)->count[3][2], 3);
  EXPECT_EQ(info->size, 512); // no packs
  EXPECT_EQ(info->top + info->left + info->bottom + info->right, 0);
}

TEST_F(PartFrameIndexTest, ActionsSixAndSevenGetFramesThatRepeatEarlierPictures) {
  const uint32_t p = FreshPartId();
  Promise(p, {{7, 5}, {6, 3}});
  canvas.AddFrames(p, 7, 0, {0, 1, 2, 3, 4});
  canvas.AddFrames(p, 7, 3, {0, 1, 2, 3}); // frame 4 missing: so are its repeats
  canvas.AddFrames(p, 6, 1, {0, 1, 2});
  canvas.AddFrames(p, 5, 1, {2}); // action 6's extra frame shows action 5's frame 2
  canvas.AddFrames(p, 6, 2, {0, 1, 2});
  canvas.AddFrames(p, 6, 2, {3}); // action 6's own frame 3 is not what its extra shows
  RDSmartPtr<PartFrameInfo> info = Build(p);
  EXPECT_EQ(Codes(p, 7, 0), (CodeList{7000, 7001, 7002, 7003, 7004, 7005, 7006}));
  EXPECT_EQ(Codes(p, 7, 3), (CodeList{7300, 7301, 7302, 7303}));
  EXPECT_EQ(Codes(p, 6, 1), (CodeList{6100, 6101, 6102, 6103}));
  EXPECT_EQ(Codes(p, 6, 2), (CodeList{6200, 6201, 6202}));
  EXPECT_EQ(info->count[5][1], 0); // action 5 promises nothing
  // 7 probes per direction for action 7, 4 for action 6, nothing else.
  EXPECT_EQ(canvas.queried.size(), 8u * 7 + 8u * 4);
  for (uint32_t d = 0; d < 8; ++d) {
    const uint32_t base = p * 100000u + d * 100u;
    EXPECT_EQ(QueriesOf(base + 7004), 3u) << d; // frame 4 and the two repeats
    EXPECT_EQ(QueriesOf(base + 7005), 0u) << d;
    EXPECT_EQ(QueriesOf(base + 5002), 1u) << d;
    EXPECT_EQ(QueriesOf(base + 6003), 0u) << d;
  }
}

TEST_F(PartFrameIndexTest, ListsStopAtThirtyFramesExtrasIncluded) {
  const uint32_t p = FreshPartId();
  Promise(p, {{2, 40}, {7, 29}, {6, 30}, {4, -5}});
  canvas.AddRange(p, 2, 40);
  canvas.AddRange(p, 7, 29);
  canvas.AddRange(p, 6, 30);
  canvas.AddRange(p, 5, 30);
  canvas.AddRange(p, 4, 5);
  RDSmartPtr<PartFrameInfo> info = Build(p);
  for (int d = 0; d < 8; ++d) {
    EXPECT_EQ(info->count[2][d], 30) << d;
    EXPECT_EQ(info->count[7][d], 30) << d; // 29 and the first repeat
    EXPECT_EQ(info->count[6][d], 30) << d; // no room for the repeat
    EXPECT_EQ(info->count[4][d], 0) << d;  // a negative promise is none
  }
  EXPECT_EQ(Codes(p, 7, 1).back(), 7129);
  EXPECT_EQ(canvas.queried.size(), 8u * 90);
}

TEST_F(PartFrameIndexTest, PartIdsAbove99998AreNeverIndexed) {
  Promise(99998, {{0, 1}});
  canvas.AddFrames(99998, 0, 4, {0}); // the picture id wraps in 32 bits, as the index's does
  RDSmartPtr<PartFrameTable> table = index_.GetFrameTable(&canvas, 99998);
  ASSERT_TRUE(table);
  EXPECT_EQ(index_.GetFrameInfo(99998)->count[0][4], 1);
  canvas.queried.clear();
  for (uint32_t id : {99999u, 100000u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(index_.GetFrameTable(&canvas, id)) << id;
    EXPECT_FALSE(index_.GetFrameInfo(id)) << id;
  }
  index_.RebuildPart(&canvas, 999990);
  index_.RebuildPart(&canvas, 0xFFFFFFFFu);
  EXPECT_TRUE(canvas.queried.empty());
}

TEST_F(PartFrameIndexTest, RebuildCountsArrivedFramesInPlace) {
  const uint32_t p = FreshPartId();
  Promise(p, {{0, 3}});
  canvas.AddFrames(p, 0, 4, {0});
  RDSmartPtr<PartFrameTable> table = index_.GetFrameTable(&canvas, p);
  RDSmartPtr<PartFrameInfo> info = index_.GetFrameInfo(p);
  EXPECT_EQ(info->count[0][4], 1);
  canvas.AddFrames(p, 0, 4, {1, 2});
  EXPECT_EQ(info->count[0][4], 1);
  index_.RebuildPart(&canvas, p * 10 + 7); // any pack of the part
  EXPECT_EQ(info->count[0][4], 3);
  EXPECT_EQ(Codes(p, 0, 4), (CodeList{400, 401, 402}));
  EXPECT_EQ(index_.GetFrameTable(&canvas, p), table);
  // A part nobody asked for is not built by a pack arriving.
  const uint32_t q = FreshPartId();
  canvas.queried.clear();
  index_.RebuildPart(&canvas, q * 10);
  EXPECT_TRUE(canvas.queried.empty());
}

TEST_F(PartFrameIndexTest, InPackModeTheLastRecordedStandFrameGivesSizeAndBox) {
  const uint32_t p = FreshPartId(), bare = FreshPartId(), loose = FreshPartId();
  Promise(p, {{0, 4}});
  Promise(bare, {{0, 2}});
  Promise(loose, {{0, 2}});
  const uint32_t stand = p * 100000u + 400u;
  const std::string dir = WritePackFolder(
      folder, "resource2",
      {{p * 10,
        {HeaderOnlyImage(stand + 0, 100, 40, 30, 5, 6), HeaderOnlyImage(stand + 1, 200, 50, 60, -7, 8),
         HeaderOnlyImage(stand + 2, 300, 70, 80, 9, -10), HeaderOnlyImage(p * 100000u + 300u, 999, 1, 1, 1, 1)}}});
  ASSERT_FALSE(dir.empty());
  // The loose-mode part is built before the index knows the packs.
  canvas.AddFrames(loose, 0, 4, {0, 1});
  RDSmartPtr<PartFrameInfo> looseInfo = Build(loose);
  bridge.InitFolders(dir, nullptr);
  loader.SetPackMode(1);
  canvas.AddFrames(p, 0, 4, {0, 1}); // frame 2 has a record but no picture yet
  RDSmartPtr<PartFrameInfo> info = Build(p);
  struct Box {
    int32_t size, top, left, bottom, right;
    bool operator==(const Box&) const = default;
  };
  auto box = [](const PartFrameInfo& i) { return Box{i.size, i.top, i.left, i.bottom, i.right}; };
  // Built: every frame counts, available or not; the last with a record wins.
  EXPECT_EQ(box(*info), (Box{300, -10, 9, 70, 79}));
  // Rebuilt: only frames whose pictures are there.
  index_.RebuildPart(&canvas, p * 10);
  EXPECT_EQ(box(*info), (Box{200, 8, -7, 68, 43}));
  // No record for any stand frame, and no packs: 512 and a zero box.
  canvas.AddFrames(bare, 0, 4, {0, 1});
  EXPECT_EQ(box(*Build(bare)), (Box{512, 0, 0, 0, 0}));
  EXPECT_EQ(box(*looseInfo), (Box{512, 0, 0, 0, 0}));
}

TEST_F(PartFrameIndexTest, BucketInstallThroughTheGameCanvasMakesArrivedFramesCount) {
  InstallTextureSupport();
  const uint32_t p = FreshPartId();
  Promise(p, {{0, 3}});
  const uint32_t stand = p * 100000u + 400u;
  const std::string before = WritePackFolder(
      folder, "before",
      {{p * 10, {HeaderOnlyImage(stand, 64, 64, 64, 0, 0), HeaderOnlyImage(stand + 1, 64, 64, 64, 0, 0)}}});
  const std::string after = WritePackFolder(
      folder, "after",
      {{p * 10, {HeaderOnlyImage(stand, 64, 64, 64, 0, 0), HeaderOnlyImage(stand + 1, 64, 64, 64, 0, 0)}},
       {p * 10 + 1, {HeaderOnlyImage(stand + 2, 64, 64, 64, 0, 0)}}});
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty());
  bridge.InitFolders(before, nullptr);
  ReadPackInfo arrived;
  arrived.Init(after.c_str(), nullptr);

  DXCanvasCL game(nullptr, 0, 800, 600, 0, 0);
  game.Init(0);
  game.InstallImageTable(MakeImageTable(*index.GetIndexView()));
  PartFrameIndex::FollowPackUpdates(game);
  ASSERT_TRUE(index_.GetFrameTable(&game, p));
  RDSmartPtr<PartFrameInfo> info = index_.GetFrameInfo(p);
  EXPECT_EQ(info->count[0][4], 2);

  // The pack of frame 2 arrives: its bucket is installed with the numbers
  // of the packs merged into it.
  const uint32_t bucket = stand / 10000000u;
  std::shared_ptr<PackBucketView> view = arrived.GetIndexView();
  ASSERT_TRUE(view);
  IImageTableReceiver& receiver = game;
  receiver.UpdataImageHashTable(bucket, view->buckets[bucket], view->counts[bucket], {p * 10 + 1});
  EXPECT_EQ(info->count[0][4], 3);
  game.SetAvatarPackHandler(nullptr);
  SetCanvasImageSupportFactory(nullptr);
}
