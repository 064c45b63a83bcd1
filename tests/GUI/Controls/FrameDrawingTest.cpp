// Frames, tiles, bars, grids and stretched images: the pieces they record
// on the canvas, read back from the command buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ControlFixture.h"
#include "GUI/src/FrameDrawing.h"

namespace {

// Frame pieces: 10 x 12 corners, 7 x 12 top and bottom edges, 10 x 8 side
// edges and an 8 x 8 centre, in the order of FrameImages.
constexpr uint32_t kTL = 300000001, kT = 300000002, kTR = 300000003, kL = 300000004, kC = 300000005, kR = 300000006,
                   kBL = 300000007, kB = 300000008, kBR = 300000009;
constexpr uint32_t kTile = 300000020;                                                   // 7 x 5
constexpr uint32_t kBarMiddle = 300000030, kBarLeft = 300000031, kBarRight = 300000032; // 5, 4, 6 wide, 10 high
constexpr uint32_t kBarTop = 300000033, kBarBottom = 300000034;                         // 10 wide, 4 and 6 high
constexpr uint32_t kGrid = 300000041;                                                   // 41-49, 10 x 10
constexpr uint32_t kFrameMissing = 300000099;
constexpr uint32_t kFlat = 300000060, kThin = 300000061; // 16 x 0 and 0 x 16

std::vector<GameTools::GuiImage> TestImages() {
  std::vector<GameTools::GuiImage> images = {
      {kTL, Plain(10, 12)},      {kT, Plain(7, 12)},      {kTR, Plain(10, 12)},       {kL, Plain(10, 8)},
      {kC, Plain(8, 8)},         {kR, Plain(10, 8)},      {kBL, Plain(10, 12)},       {kB, Plain(7, 12)},
      {kBR, Plain(10, 12)},      {kTile, Plain(7, 5)},    {kBarMiddle, Plain(5, 10)}, {kBarLeft, Plain(4, 10)},
      {kBarRight, Plain(6, 10)}, {kBarTop, Plain(10, 4)}, {kBarBottom, Plain(10, 6)},
  };
  for (uint32_t i = 0; i < 9; ++i)
    images.push_back({kGrid + i, Plain(10, 10)});
  images.push_back({kFlat, GameTools::GuiPicture(16, 0, ~0u)});
  images.push_back({kThin, GameTools::GuiPicture(0, 16, ~0u)});
  return images;
}

FrameImages TestFrame(uint32_t topLeft = kTL) {
  FrameImages f;
  const uint32_t pieces[9] = {topLeft, kT, kTR, kL, kC, kR, kBL, kB, kBR};
  std::copy(std::begin(pieces), std::end(pieces), f.ids);
  f.colour = 0xC0FFFFFFu;
  return f;
}

// The recorded pieces of one image id, in order.
std::vector<std::string> Of(const std::vector<Piece>& pieces, uint32_t id) {
  std::vector<std::string> out;
  for (const Piece& p : pieces)
    if (p.id == id)
      out.push_back(p.Text());
  return out;
}

class FrameDrawing : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    Open(TestImages());
  }
  template <class Draw>
  std::vector<Piece> Recorded(Draw draw) {
    canvas_->Clear();
    draw(canvas_.get());
    return PiecesOf(canvas_->Records());
  }
  std::vector<Piece> Frame(int32_t x, int32_t y, int32_t w, int32_t h, const FrameImages& f = TestFrame()) {
    return Recorded([&](ICanvas* c) { DrawAroundImage(c, x, y, w, h, f); });
  }
};

} // namespace

TEST_F(FrameDrawing, AWideFrameHasCornersTiledEdgesAndATiledCentre) {
  const std::vector<Piece> pieces = Frame(0, 0, 100, 60);
  EXPECT_EQ(Of(pieces, kTL), (std::vector<std::string>{At(kTL, 0, 0)}));
  EXPECT_EQ(Of(pieces, kTR), (std::vector<std::string>{At(kTR, 90, 0)}));
  EXPECT_EQ(Of(pieces, kBL), (std::vector<std::string>{At(kBL, 0, 48)}));
  EXPECT_EQ(Of(pieces, kBR), (std::vector<std::string>{At(kBR, 90, 48)}));
  // The top edge: a 3-pixel remainder first, then eleven 7-pixel pieces
  // ending at x = 90; the bottom edge the same, keeping its bottom rows.
  std::vector<std::string> top{Cut(kT, 10, 0, 0, 0, 3, 12)}, bottom{Cut(kB, 10, 48, 0, 0, 3, 12)};
  for (int32_t i = 0; i < 11; ++i) {
    top.push_back(Cut(kT, 13 + 7 * i, 0, 0, 0, 7, 12));
    bottom.push_back(Cut(kB, 13 + 7 * i, 48, 0, 0, 7, 12));
  }
  EXPECT_EQ(Of(pieces, kT), top);
  EXPECT_EQ(Of(pieces, kB), bottom);
  // The sides: 36 pixels of 8-pixel pieces, a 4-pixel remainder first.
  std::vector<std::string> left{Cut(kL, 0, 12, 0, 0, 10, 4)}, right{Cut(kR, 90, 12, 0, 0, 10, 4)};
  for (int32_t j = 0; j < 4; ++j) {
    left.push_back(Cut(kL, 0, 16 + 8 * j, 0, 0, 10, 8));
    right.push_back(Cut(kR, 90, 16 + 8 * j, 0, 0, 10, 8));
  }
  EXPECT_EQ(Of(pieces, kL), left);
  EXPECT_EQ(Of(pieces, kR), right);
  // The centre: ten columns x = 10 ... 82 of a 4-pixel top row at y = 12
  // and four whole rows at y = 16, 24, 32, 40, column by column.
  std::vector<std::string> centre;
  for (int32_t i = 0; i < 10; ++i)
    centre.push_back(Cut(kC, 10 + 8 * i, 12, 0, 0, 8, 4));
  for (int32_t i = 0; i < 10; ++i)
    for (int32_t j = 0; j < 4; ++j)
      centre.push_back(At(kC, 10 + 8 * i, 16 + 8 * j));
  EXPECT_EQ(Of(pieces, kC), centre);
  EXPECT_EQ(pieces.size(), 4 + top.size() + bottom.size() + left.size() + right.size() + centre.size());
  for (const Piece& p : pieces)
    EXPECT_EQ(p.colour, 0xC0FFFFFFu) << p.Text();
}

TEST_F(FrameDrawing, ANarrowFrameCutsItsCornersAndHasNoCentre) {
  // 16 wide with 10-pixel corners: 8 pixels of each, the right ones from
  // their columns 2 to 10; 8-pixel side edges; no top, bottom or centre.
  const std::vector<Piece> pieces = Frame(0, 0, 16, 60);
  std::vector<std::string> expected = {Cut(kTL, 0, 0, 0, 0, 8, 12), Cut(kTR, 8, 0, 2, 0, 10, 12),
                                       Cut(kBL, 0, 48, 0, 0, 8, 12), Cut(kBR, 8, 48, 2, 0, 10, 12),
                                       Cut(kL, 0, 12, 0, 0, 8, 4)};
  for (int32_t j = 0; j < 4; ++j)
    expected.push_back(Cut(kL, 0, 16 + 8 * j, 0, 0, 8, 8));
  expected.push_back(Cut(kR, 8, 12, 2, 0, 10, 4));
  for (int32_t j = 0; j < 4; ++j)
    expected.push_back(Cut(kR, 8, 16 + 8 * j, 2, 0, 10, 8));
  EXPECT_EQ(Texts(pieces), expected);

  // Too low: corners cut to half the height, top and bottom edges only.
  const std::vector<Piece> low = Frame(0, 0, 40, 10);
  EXPECT_EQ(Of(low, kTL), (std::vector<std::string>{Cut(kTL, 0, 0, 0, 0, 10, 5)}));
  EXPECT_EQ(Of(low, kBR), (std::vector<std::string>{Cut(kBR, 30, 5, 0, 7, 10, 12)}));
  EXPECT_EQ(Of(low, kT), (std::vector<std::string>{Cut(kT, 10, 0, 0, 0, 6, 5), Cut(kT, 16, 0, 0, 0, 7, 5),
                                                   Cut(kT, 23, 0, 0, 0, 7, 5)}));
  EXPECT_EQ(Of(low, kB), (std::vector<std::string>{Cut(kB, 10, 5, 0, 7, 6, 12), Cut(kB, 16, 5, 0, 7, 7, 12),
                                                   Cut(kB, 23, 5, 0, 7, 7, 12)}));
  EXPECT_TRUE(Of(low, kL).empty());
  EXPECT_TRUE(Of(low, kC).empty());

  // Both: four quarter corners, cut from their outer sides.
  EXPECT_EQ(Texts(Frame(0, 0, 16, 20)),
            (std::vector<std::string>{Cut(kTL, 0, 0, 0, 0, 8, 10), Cut(kTR, 8, 0, 2, 0, 10, 10),
                                      Cut(kBL, 0, 10, 0, 2, 8, 12), Cut(kBR, 8, 10, 2, 2, 10, 12)}));
}

TEST_F(FrameDrawing, OddSizesDrawAsTheNextEvenOnesAndTinyOrHeadlessFramesDrawNothing) {
  struct Case {
    int32_t w, h;
  };
  for (const Case c : {Case{15, 19}, Case{99, 59}, Case{17, 60}, Case{40, 11}}) {
    const std::vector<Piece> odd = Frame(5, 7, c.w, c.h);
    EXPECT_FALSE(odd.empty()) << c.w << "x" << c.h;
    EXPECT_EQ(Texts(odd), Texts(Frame(5, 7, c.w + (c.w & 1), c.h + (c.h & 1)))) << c.w << "x" << c.h;
  }
  // Without the top-left image nothing is drawn, though the other eight
  // exist; a frame of 1 pixel or less is nothing either.
  EXPECT_TRUE(Frame(0, 0, 100, 60, TestFrame(kFrameMissing)).empty());
  EXPECT_TRUE(Frame(0, 0, 100, 60, TestFrame(0)).empty());
  EXPECT_TRUE(Frame(0, 0, 1, 60).empty());
  EXPECT_TRUE(Frame(0, 0, 60, 0).empty());
}

TEST_F(FrameDrawing, TilesBarsGridsAndStretchedImages) {
  struct Case {
    const char* what;
    std::function<void(ICanvas*)> draw;
    std::vector<std::string> pieces;
  };
  const uint32_t grid[9] = {kGrid,     kGrid + 1, kGrid + 2, kGrid + 3, kGrid + 4,
                            kGrid + 5, kGrid + 6, kGrid + 7, kGrid + 8};
  const Case cases[] = {
      // 7 x 5 over 20 x 6: a 6 x 1 corner, a 6 x 5 piece below it, two 7 x 1
      // pieces to its right and two whole images.
      {"tiled",
       [](ICanvas* c) { DrawTiled(c, kTile, 3, 4, 20, 6, 0xFFFFFFFFu); },
       {Cut(kTile, 3, 4, 0, 0, 6, 1), Cut(kTile, 3, 5, 0, 0, 6, 5), Cut(kTile, 9, 4, 0, 0, 7, 1),
        Cut(kTile, 16, 4, 0, 0, 7, 1), At(kTile, 9, 5), At(kTile, 16, 5)}},
      {"tiled exactly",
       [](ICanvas* c) { DrawTiled(c, kTile, 0, 0, 14, 5, 0xFFFFFFFFu); },
       {At(kTile, 0, 0), At(kTile, 7, 0)}},
      {"tiled nothing", [](ICanvas* c) { DrawTiled(c, kTile, 0, 0, 0, 5, 0xFFFFFFFFu); }, {}},
      // 8 wide with caps 4 and 6: a 3-pixel left cap, a 5-pixel right cap
      // (its columns 1 to 6) at x + 3, no middle.
      {"bar short",
       [](ICanvas* c) { DrawBarH(c, kBarMiddle, kBarLeft, kBarRight, 20, 30, 8, 10, 0xFFFFFFFFu); },
       {Cut(kBarLeft, 20, 30, 0, 0, 3, 10), Cut(kBarRight, 23, 30, 1, 0, 6, 10)}},
      {"bar long",
       [](ICanvas* c) { DrawBarH(c, kBarMiddle, kBarLeft, kBarRight, 20, 30, 20, 10, 0xFFFFFFFFu); },
       {Cut(kBarLeft, 20, 30, 0, 0, 4, 10), Cut(kBarRight, 34, 30, 0, 0, 6, 10), At(kBarMiddle, 24, 30),
        At(kBarMiddle, 29, 30)}},
      {"bar without its middle",
       [](ICanvas* c) { DrawBarH(c, kFrameMissing, kBarLeft, kBarRight, 20, 30, 20, 10, 0xFFFFFFFFu); },
       {}},
      {"vertical bar short",
       [](ICanvas* c) { DrawBarV(c, kBarMiddle, kBarTop, kBarBottom, 5, 6, 10, 8, 0xFFFFFFFFu); },
       {Cut(kBarTop, 5, 6, 0, 0, 10, 3), Cut(kBarBottom, 5, 9, 0, 1, 10, 6)}},
      // 11 x 21 with 10 x 10 cells: 2 x 3 whole cells that overhang.
      {"grid",
       [&grid](ICanvas* c) { DrawGrid(c, 11, 21, grid); },
       {At(kGrid, 0, 0), At(kGrid + 2, 10, 0), At(kGrid + 3, 0, 10), At(kGrid + 5, 10, 10), At(kGrid + 6, 0, 20),
        At(kGrid + 8, 10, 20)}},
      {"grid of one cell", [&grid](ICanvas* c) { DrawGrid(c, 10, 10, grid); }, {At(kGrid, 0, 0)}},
      // 7 x 5 stretched to 14 x 15 at (8, 9): drawn at (8 / 2, 9 / 3) under
      // the scale (2, 3).
      {"stretched", [](ICanvas* c) { DrawStretched(c, kTile, 8, 9, 14, 15); }, {At(kTile, 4, 3)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Texts(Recorded(c.draw)), c.pieces) << c.what;
    EXPECT_EQ(canvas_->GetScaleX(), 1.0f) << c.what;
    EXPECT_EQ(canvas_->GetScaleY(), 1.0f) << c.what;
  }
}

TEST_F(FrameDrawing, ImagesWithoutWidthOrHeightDrawNothingAndNeverLoop) {
  RDSmartPtr<ITexture> flat = canvas_->GetTexture(kFlat), thin = canvas_->GetTexture(kThin);
  ASSERT_TRUE(flat && thin);
  EXPECT_EQ(flat->GetHeight(), 0);
  EXPECT_EQ(thin->GetWidth(), 0);
  const uint32_t grid[9] = {kThin, kThin, kThin, kThin, kThin, kThin, kThin, kThin, kThin};
  EXPECT_TRUE(Recorded([&](ICanvas* c) { DrawGrid(c, 40, 40, grid); }).empty());
  EXPECT_TRUE(Recorded([&](ICanvas* c) { DrawTiled(c, kFlat, 0, 0, 40, 40, ~0u); }).empty());
}
