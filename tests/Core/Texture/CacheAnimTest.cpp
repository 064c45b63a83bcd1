#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Canvas/DrawRecords.h"
#include "Core/PackIndex/FileHashRecord.h"
#include "Core/Texture/DXAnimTextureCL.h"
#include "Core/Texture/DXTextureCL.h"
#include "Core/Texture/ImageCaches.h"
#include "Core/Texture/TextureSupport.h"
#include "Core/Util/LogicClock.h"
#include "Platform/Os/SystemPath.h"
#include "TextureFixture.h"

namespace {

ImageHashData Bucket(uint32_t bucket, uint32_t first, uint32_t count) {
  ImageHashData d;
  d.bucket = bucket;
  d.count = count;
  d.ids.reset(new uint32_t[count]);
  for (uint32_t i = 0; i < count; ++i)
    d.ids[i] = first + i;
  return d;
}

// Fills the list with `n` textures of bucket 10, each last used at `when`.
void Fill(ImageIdTable& table, uint32_t n, uint32_t when) {
  SetLogicClock(when);
  for (uint32_t i = 0; i < n; ++i) {
    RDSmartPtr<ITexture> t(new DXTextureCL(nullptr));
    t->Touch();
    ImageIdTable::Node** slot = table.FindSlot(100000000u + i);
    ASSERT_TRUE(slot);
    table.Insert(slot, 100000000u + i, t);
  }
}

} // namespace

TEST(ImageCaches, GameSideUpkeepAndBucketInstall) {
  GameImageCache game(nullptr, 0);
  EXPECT_FALSE(game.Contains(100000005));
  game.InstallBucket(Bucket(10, 100000000, 5000));
  game.InstallBucket(Bucket(20, 200000000, 10));
  EXPECT_TRUE(game.Contains(100000005));
  EXPECT_FALSE(game.Contains(100005000)); // above the last id of its bucket
  Fill(game.Table(), 4500, 1);
  ImageIdTable::Node* oldest = game.Table().Tail();
  EXPECT_EQ(oldest->id, 100000000u);
  game.Upkeep();
  EXPECT_EQ(game.Table().ListCount(), 4450u);
  EXPECT_EQ(game.Table().Tail()->id, 100000050u);
  EXPECT_EQ(*game.Table().FindSlot(100000000), nullptr);
  // Installing one bucket empties the whole list, also of other buckets.
  game.InstallBucket(Bucket(20, 200000000, 20));
  EXPECT_EQ(game.Table().ListCount(), 0u);
  EXPECT_EQ(*game.Table().FindSlot(100000100), nullptr);
  // Installing every bucket at once keeps the list.
  Fill(game.Table(), 10, 1);
  ImageTableData all;
  all.counts[10] = 5000;
  all.ids[10] = Bucket(10, 100000000, 5000).ids;
  game.InstallTable(all);
  EXPECT_EQ(game.Table().ListCount(), 10u);
  // An empty bucket: its ids are gone.
  game.InstallBucket(Bucket(10, 100000000, 0));
  EXPECT_FALSE(game.Contains(100000005));
}

TEST(ImageCaches, DrawSideReleasesOnlyIdleTextures) {
  TextureCanvasDraw draw(nullptr, 0);
  draw.InstallBucket(Bucket(10, 100000000, 5000));
  Fill(draw.Table(), 2500, 10000);
  EXPECT_EQ(TextureCanvasDraw::Budget(2500), 50u);
  SetLogicClock(12000); // drawn 2 s ago: kept
  draw.Upkeep();
  EXPECT_EQ(draw.Table().ListCount(), 2500u);
  SetLogicClock(13500); // idle 3.5 s: the budget of 50 goes
  draw.Upkeep();
  EXPECT_EQ(draw.Table().ListCount(), 2450u);
  SetLogicClock(13600); // less than a second later, under 4000 nodes: nothing
  draw.Upkeep();
  EXPECT_EQ(draw.Table().ListCount(), 2450u);
  // Buckets reach the draw side without emptying its list.
  draw.InstallBucket(Bucket(20, 200000000, 3));
  EXPECT_EQ(draw.Table().ListCount(), 2450u);
}

class CanvasTextureTest : public PackTextureTest {
protected:
  void SetUp() override { InstallTextureSupport(); }
  void TearDown() override {
    SetCanvasImageSupportFactory(nullptr);
    PackTextureTest::TearDown();
  }
  // The index's buckets installed as the game does at start-up.
  void InstallBuckets(DXCanvas& canvas) {
    std::shared_ptr<PackBucketView> view = index.GetIndexView();
    ASSERT_TRUE(view);
    for (uint32_t b = 0; b < 200; ++b)
      if (view->counts[b] > 0)
        canvas.UpdataImageHashTable(b, view->buckets[b].get(), uint32_t(view->counts[b]));
  }
};

TEST_F(CanvasTextureTest, AnimationFramesAndSteps) {
  // The animation's own id is a record of the pack too.
  for (uint32_t id : {300000100u, 300000101u, 300000102u, 300000105u})
    Add(GameTools::MakeTiledImage(id, TestPicture(16, 16), 21, 4, GameTools::BlockCompression::Stored));
  Open(30000);
  const std::string xml = tmp.Path("AnimSetting.xml");
  {
    std::ofstream f(Os::ToSystemPath(xml));
    f << "<AnimSetting><Anim ID=\"3000\" Elipse=\"100\"/></AnimSetting>";
  }
  DXCanvas canvas(nullptr, 0, 800, 600, 0, 0);
  canvas.LoadAnimSetting(xml.c_str());
  canvas.Init(0);
  InstallBuckets(canvas);
  RDSmartPtr<ITexture> t = canvas.GetImageTexture(300000123);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetId(), 300000100u);
  IAnimTexture* anim = t->GetAnimTexture();
  ASSERT_TRUE(anim);
  ASSERT_EQ(anim->GetFrameCount(), 3);
  RDSmartPtr<ITexture> frame;
  EXPECT_EQ(anim->GetFrame(frame, 2)->GetId(), 300000105u);
  EXPECT_FALSE(anim->GetFrame(frame, 3));
  EXPECT_EQ(canvas.GetImageTexture(300000100), t); // cached under the base id

  CommandBuffer* buffer = canvas.GetCommandBufferManager()->CurrentBuffer();
  ASSERT_TRUE(buffer);
  auto lastDrawnId = [&] {
    CommandReader reader(*buffer);
    uint32_t op = 0, n = 0, id = 0;
    const uint8_t* p = nullptr;
    while (reader.Next(&op, &p, &n))
      if (op == kOpDrawImage)
        id = ReadU32(p);
    return id;
  };
  SetLogicClock(1000);
  EXPECT_TRUE(t->Draw(10, 10, 0xFFFFFFFF, 2));
  EXPECT_EQ(lastDrawnId(), 300000105u); // counter 0, offset 2
  for (uint32_t now = 1010; now <= 1100; now += 10)
    t->Draw(10, 10, 0xFFFFFFFF, 0);
  EXPECT_EQ(anim->GetFrameCounter(), 0);
  SetLogicClock(1110);
  t->Draw(10, 10, 0xFFFFFFFF, 0);
  EXPECT_EQ(anim->GetFrameCounter(), 1);
  EXPECT_EQ(lastDrawnId(), 300000102u);
  SetLogicClock(2110); // after a long pause: one step only
  t->Draw(10, 10, 0xFFFFFFFF, 0);
  EXPECT_EQ(anim->GetFrameCounter(), 2);
}

TEST_F(CanvasTextureTest, GameCanvasTakesPackUpdatesAndAsksForMissingPacks) {
  Add(GameTools::MakeTiledImage(100000001, TestPicture(16, 16), 21, 4, GameTools::BlockCompression::Stored));
  Add(GameTools::MakeTiledImage(500000001, TestPicture(16, 16), 21, 4, GameTools::BlockCompression::Stored));
  Add(GameTools::MakeTiledImage(1500000001, TestPicture(16, 16), 21, 4, GameTools::BlockCompression::Stored));
  Open(10000);
  DXCanvasCL canvas(nullptr, 0, 800, 600, 0, 0);
  canvas.Init(0);
  std::vector<uint32_t> avatarPacks, requested;
  canvas.SetAvatarPackHandler([&](uint32_t pack) { avatarPacks.push_back(pack); });
  canvas.SetImagePackRequester([&](uint32_t id) { requested.push_back(id); });
  std::shared_ptr<PackBucketView> view = index.GetIndexView();
  ASSERT_TRUE(view);
  IImageTableReceiver& receiver = canvas;
  for (uint32_t b : {10u, 50u, 150u})
    receiver.UpdataImageHashTable(b, view->buckets[b], view->counts[b], {b * 1000 + 1, b * 1000 + 2});
  // Only the avatar image classes reach the avatar pack handler, packs in order.
  EXPECT_EQ(avatarPacks, (std::vector<uint32_t>{50001, 50002, 150001, 150002}));
  for (uint32_t b : {40u, 59u, 99u, 100u, 119u, 125u, 130u, 155u, 160u})
    EXPECT_EQ(DXCanvasCL::IsAvatarBucket(b), b / 10 == 5 || b / 10 == 9 || b / 10 == 11 || b / 10 == 12 || b / 10 == 15)
        << b;
  // The buckets were installed on both sides.
  EXPECT_TRUE(canvas.GetImageTexture(100000001));
  EXPECT_TRUE(canvas.GetImageTexture(1500000001));
  TextureSupport* support = GetTextureSupport(canvas);
  ASSERT_TRUE(support && support->DrawSide());
  EXPECT_TRUE(support->DrawSide()->Table().Contains(500000001));
  // A missing image asks for its pack; id 0 and present images do not.
  EXPECT_FALSE(canvas.GetImageTexture(100000002));
  EXPECT_FALSE(canvas.GetImageTexture(0));
  EXPECT_EQ(requested, (std::vector<uint32_t>{100000002}));
}

TEST_F(CanvasTextureTest, EmptiedBucketReachesTheDrawSide) {
  Add(GameTools::MakeTiledImage(100000001, TestPicture(16, 16), 21, 4, GameTools::BlockCompression::Stored));
  Open(10000);
  DXCanvas canvas(nullptr, 0, 800, 600, 0, 0);
  canvas.Init(0);
  InstallBuckets(canvas);
  TextureSupport* support = GetTextureSupport(canvas);
  ASSERT_TRUE(support && support->DrawSide());
  EXPECT_TRUE(support->DrawSide()->Table().Contains(100000001));
  EXPECT_TRUE(canvas.GetImageTexture(100000001));
  EXPECT_FALSE(canvas.GetImageTexture(100000002));
  canvas.UpdataImageHashTable(10, nullptr, 0);
  EXPECT_FALSE(support->DrawSide()->Table().Contains(100000001));
  EXPECT_FALSE(canvas.GetImageTexture(100000001));
}

// One 64 x 16 proxy image of a canvas, whose draws go to `buffer`.
class CanvasProxyTest : public CanvasTextureTest {
protected:
  void SetUp() override {
    CanvasTextureTest::SetUp();
    Add(GameTools::MakeTiledImage(100000001, TestPicture(64, 16), 21, 4, GameTools::BlockCompression::Stored));
    Open(10000);
    canvas = std::make_unique<DXCanvas>(nullptr, 0, 800, 600, 0, 0);
    canvas->Init(0);
    InstallBuckets(*canvas);
    buffer = canvas->GetCommandBufferManager()->CurrentBuffer();
    ASSERT_TRUE(buffer);
    t = canvas->GetImageTexture(100000001);
    ASSERT_TRUE(t && t->IsProxy());
  }
  void TearDown() override {
    // The image and the canvas go before the loader they read through.
    t = RDSmartPtr<ITexture>();
    canvas.reset();
    CanvasTextureTest::TearDown();
  }

  std::unique_ptr<DXCanvas> canvas;
  CommandBuffer* buffer = nullptr;
  RDSmartPtr<ITexture> t;
};

TEST_F(CanvasProxyTest, ProxyDrawsAreCulledOnlyFarOffScreenAndUnscaled) {
  auto draws = [&] {
    CommandReader reader(*buffer);
    uint32_t op = 0, n = 0, count = 0;
    const uint8_t* p = nullptr;
    while (reader.Next(&op, &p, &n))
      count += op == kOpDrawImage;
    return count;
  };
  EXPECT_TRUE(t->Draw(-200, 0, 0xFFFFFFFF, 0)); // -200 + 64 + 128 < 0: culled, still "drawn"
  EXPECT_EQ(draws(), 0u);
  EXPECT_TRUE(t->Draw(-150, 0, 0xFFFFFFFF, 0));
  EXPECT_EQ(draws(), 1u);
  canvas->SetCullEnabled(0);
  t->Draw(-200, 0, 0xFFFFFFFF, 0);
  EXPECT_EQ(draws(), 2u);
  canvas->SetCullEnabled(1);
  canvas->SetScale(1.0f, 2.0f); // scaled (the game side's scale, both axes): every draw is written
  t->Draw(-200, 0, 0xFFFFFFFF, 0);
  EXPECT_EQ(draws(), 3u);
}

// A proxy's draw makes the canvas's next SpriteFlush due, so images drawn
// before it are drawn before anything recorded after it; a culled draw does
// not.
TEST_F(CanvasProxyTest, ProxyDrawsMakeTheNextSpriteFlushDue) {
  auto flushedAfter = [&](const std::function<void()>& draw) {
    buffer->Reset();
    draw();
    canvas->SpriteFlush();
    CommandReader reader(*buffer);
    uint32_t op = 0, n = 0, last = ~0u;
    const uint8_t* p = nullptr;
    while (reader.Next(&op, &p, &n))
      last = op;
    return last == kOpSpriteFlush;
  };
  const CanvasRect source{0, 0, 8, 8};
  EXPECT_TRUE(flushedAfter([&] { t->Draw(10, 10, 0xFFFFFFFF, 0); }));
  EXPECT_TRUE(flushedAfter([&] { t->DrawPart(10, 10, &source, 0xFFFFFFFF, 0); }));
  EXPECT_TRUE(flushedAfter([&] { canvas->DrawImageRect(10, 10, &source, 100000001); }));
  EXPECT_FALSE(flushedAfter([&] { t->Draw(-200, 0, 0xFFFFFFFF, 0); })); // culled
}
