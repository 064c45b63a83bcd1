/*
 * Exercises a tile splitter, a growable byte buffer, a pool of small textures and the statistics
 * overlay, with no loader involved. The splitter tests give a rectangle, then read back the column
 * cuts, row cuts and pieces of the latest Split. The pool tests share a fixture with an offline
 * device, and Fill has to come before the borrowing because it sets the counts they rely on. The
 * overlay test links the last two subjects: counters are rolled over, then drawn as text lines
 * together with the fill state of the pool.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Texture/ByteBuffer.h"
#include "Core/Texture/RenderStatistics.h"
#include "Core/Texture/TextureTilePool.h"
#include "Core/Texture/TileSplitter.h"
#include "Platform/Render/Device.h"

namespace {

// The right edge is exclusive, so a piece from 128 to 256 is 128 wide.
std::vector<int32_t> Widths(const std::vector<RecordRect>& pieces) {
  std::vector<int32_t> out;
  for (const auto& p : pieces)
    out.push_back(p.right - p.left);
  return out;
}

} // namespace

// Cuts start at 0 and the remainder is rounded up to a tile size, so the last cut may lie past the
// rectangle. For 300 x 20 the columns take 128 + 128, and the remaining 44 needs a 64 tile, giving
// 320. N cuts bound N - 1 tiles, hence the product of the two reduced sizes.
TEST(TileSplitter, CutTables) {
  struct Case {
    int32_t w, h;
    std::vector<int32_t> columns, rows;
  };
  const Case cases[] = {
      {300, 20, {0, 128, 256, 320}, {0, 32}}, {50, 300, {0, 64}, {0, 256, 320}},
      {20, 300, {0, 32}, {0, 128, 256, 320}}, {16, 16, {0, 16}, {0, 16}},
      {129, 17, {0, 128, 144}, {0, 32}},
  };
  TileSplitter s;
  for (const Case& c : cases) {
    s.Split(RecordRect{0, 0, c.w, c.h});
    EXPECT_EQ(s.ColumnCuts(), c.columns) << c.w << "x" << c.h;
    EXPECT_EQ(s.RowCuts(), c.rows) << c.w << "x" << c.h;
    EXPECT_EQ(s.Pieces().size(), (c.columns.size() - 1) * (c.rows.size() - 1));
  }
  s.Split(RecordRect{0, 0, 300, 20});
  EXPECT_EQ(Widths(s.Pieces()), (std::vector<int32_t>{128, 128, 64}));
  s.Split(RecordRect{0, 0, 50, 300});
  ASSERT_EQ(s.Pieces().size(), 2u);
  EXPECT_EQ(s.Pieces()[0].bottom, 256);
  EXPECT_EQ(s.Pieces()[1].top, 256);
  EXPECT_EQ(s.Pieces()[1].bottom, 320);
  EXPECT_EQ(s.FindPiece(10, 300), 1);
  // 64 is the exclusive right edge of the single column, so the point lies outside.
  EXPECT_EQ(s.FindPiece(64, 0), -1);
  EXPECT_TRUE(s.Split(RecordRect{0, 0, 0, 50}).empty());
}

// Both edges are inclusive here, unlike in the splitter's pieces: a shared corner at 10 overlaps,
// while a gap from 10 to 11 does not.
TEST(TileSplitter, RectsOverlapCountsTouchingEdges) {
  EXPECT_TRUE(RectsOverlap({0, 0, 10, 10}, {10, 10, 20, 20}));
  EXPECT_FALSE(RectsOverlap({0, 0, 10, 10}, {11, 0, 20, 10}));
  EXPECT_FALSE(RectsOverlap({0, 0, 10, 10}, {0, 11, 10, 20}));
  EXPECT_TRUE(RectsOverlap({0, 0, 10, 10}, {2, 2, 3, 3}));
}

TEST(ByteBuffer, ReserveDropsAndAppendKeeps) {
  ByteBuffer b;
  EXPECT_EQ(b.Capacity(), 4096u);
  b.Reserve(10)[9] = 7;
  EXPECT_EQ(b.Size(), 10u);
  b.Reserve(5000);
  // Growth goes to exactly the requested size, not to a multiple of the old 4096.
  EXPECT_EQ(b.Capacity(), 5000u);
  b.Reserve(4)[0] = 1;
  // 4 + 6000 bytes exceed the capacity of 5000, so the buffer has to grow while carrying over the
  // 4 bytes already in use.
  uint8_t* tail = b.Append(6000);
  tail[0] = 2;
  EXPECT_EQ(b.Size(), 6004u);
  EXPECT_EQ(b.Data()[0], 1);
  EXPECT_EQ(b.Data()[4], 2);
  // In append mode Reserve adds to the contents instead of replacing them: 6004 + 10 = 6014.
  b.SetAppendMode(true);
  b.Reserve(10);
  EXPECT_EQ(b.Size(), 6014u);
}

class PoolTest : public ::testing::Test {
protected:
  std::unique_ptr<Gfx::Device> device = Gfx::Device::CreateOffline(Gfx::PresentParams{});
  // Declared after the device, so it is destroyed first, while the device still exists.
  TextureTilePool pool;
};

TEST_F(PoolTest, FillBorrowAndGiveBack) {
  pool.Fill(device.get());
  const int32_t cls = TextureTilePool::ClassOf(64, 32);
  EXPECT_EQ(cls, 6);
  EXPECT_EQ(pool.AllocCount(cls), 100);
  std::vector<Gfx::TexturePtr> out;
  for (int i = 0; i < 52; ++i)
    out.push_back(pool.Borrow(64, 32));
  ASSERT_TRUE(out[0] && out[1]);
  EXPECT_NE(out[0], out[1]);
  EXPECT_EQ(out[0]->GetFormat(), Gfx::Format::A4R4G4B4);
  EXPECT_EQ(out[0]->Width(), 64u);
  EXPECT_EQ(pool.FreeCount(cls), 48);
  // Kept while at most half of the class is free (50 of 100 still keeps).
  for (int i = 0; i < 3; ++i) {
    pool.GiveBack(out.back(), 64, 32);
    out.pop_back();
  }
  EXPECT_EQ(pool.FreeCount(cls), 51);
  EXPECT_EQ(pool.AllocCount(cls), 100);
  // The test for keeping a texture looks at the free count before the return. The three returns
  // above saw 48, 49 and 50 free and were kept; this one sees 51 of 100, so the texture leaves the
  // pool and the allocation count drops to 99.
  pool.GiveBack(out.back(), 64, 32);
  EXPECT_EQ(pool.FreeCount(cls), 51);
  EXPECT_EQ(pool.AllocCount(cls), 99);

  // The empty 64 x 256 class grows on demand.
  EXPECT_EQ(pool.AllocCount(16), 0);
  Gfx::TexturePtr tall = pool.Borrow(64, 256);
  ASSERT_TRUE(tall);
  EXPECT_EQ(tall->Height(), 256u);
  EXPECT_EQ(pool.AllocCount(16), 1);
  // No class has a width of 48, so the handle comes back empty instead of holding a larger
  // texture.
  EXPECT_FALSE(pool.Borrow(48, 32));
}

TEST_F(PoolTest, OverlayLinesAtTheirPositions) {
  pool.Fill(device.get());
  RenderStatistics s;
  s.overlayShown = true;
  s.CountDraw(2);
  s.CountDraw(7);
  s.CountDraw(7);
  s.CountLogicStep();
  s.frames = 3;
  // RollOver takes the running counts over for display, which is why clearing the draw counts next
  // does not empty the lines below.
  s.RollOver();
  s.ClearDrawCounts();
  struct Line {
    int32_t x, y;
    std::string text;
  };
  std::vector<Line> lines;
  s.lookups = 9;
  s.DrawOverlayLines(
      [&](int32_t x, int32_t y, const char* t, uint32_t colour) {
        EXPECT_EQ(colour, 0xFFFFFF00u);
        lines.push_back({x, y, t});
      },
      &pool);
  // Seven statistics lines come first, then one line for each of 17 texture classes.
  ASSERT_GE(lines.size(), 7u + 17u);
  EXPECT_EQ(lines[0].y, 120);
  EXPECT_EQ(lines[0].text, "2 Render Count: 1");
  EXPECT_EQ(lines[1].y, 131);
  EXPECT_EQ(lines[1].text, "7 Render Count: 2");
  // The total follows the per-number lines at a spacing of 11: 120 + 2 * 11 = 142. The later
  // positions are offsets from this line, so they move with the number of distinct draw numbers.
  EXPECT_EQ(lines[2].y, 142);
  EXPECT_EQ(lines[2].text, "Total Render Count: 3");
  EXPECT_EQ(lines[3].y, 173);
  EXPECT_EQ(lines[3].text, "Logic FPS: 1");
  EXPECT_EQ(lines[4].text, "Render FPS: 3");
  EXPECT_EQ(lines[6].y, 142 + 64);
  EXPECT_EQ(lines[7].y, 142 + 105);
  EXPECT_EQ(lines[7].text, "64256 Count: 0, Left: 0, Alloc: 0");
  EXPECT_EQ(lines[8].text, "128128 Count: 0, Left: 100, Alloc: 100");
  EXPECT_EQ(lines.back().y, 142 + 105 + 16 * 11);
  EXPECT_EQ(lines[0].x, 10);
  // Drawing also resets the lookup counter, which was set to 9 just before.
  EXPECT_EQ(s.lookups.load(), 0);
  lines.clear();
  s.ToggleOverlay();
  s.DrawOverlayLines([&](int32_t x, int32_t y, const char* t, uint32_t) { lines.push_back({x, y, t}); }, &pool);
  EXPECT_TRUE(lines.empty());
}
