/*
 * Checks how one avatar part turns action, direction and frame into picture ids, and how it counts
 * frames, falls back, scales, answers hit tests and holds glow effects, plus the rectangle table
 * ModelSelectRange. Most tests take a fresh part id, promise frame counts for its actions, put
 * pictures on the recording canvas, call Load, then draw or query and compare the result or the
 * recorded calls. Pictures go in before Load because the part works from frame lists, not from the
 * canvas alone; later additions need PartFrameIndex::RebuildPart. A picture id is part * 100000 +
 * action * 1000 + direction * 100 + frame.
 */
#include "GameBaseLib/AvatarPartCL.h"

#include <gtest/gtest.h>

#include <vector>

#include "AvatarTestSupport.h"
#include "GameBaseLib/ModelSelectRange.h"

namespace {

using Kind = RecordingCanvas::Kind;

class AvatarPartTest : public AvatarWorld {
protected:
  // A loaded part of a fresh id promising `actionFrames`.
  RDSmartPtr<AvatarPartCL> MakePart(std::initializer_list<std::pair<int, int>> actionFrames, int32_t fallback = 0) {
    // The part is returned before its Load call, so a test can still add pictures under its id.
    // The frame index is reached through one shared Instance(), and a new id keeps a test clear of
    // lists made for another.
    const uint32_t p = FreshPartId();
    Promise(p, actionFrames);
    RDSmartPtr<AvatarPartCL> part(new AvatarPartCL(int32_t(p), &canvas));
    part->SetFallbackId(fallback);
    return part;
  }
  // Position and colour are fixed, distinctive values, so a test can see them arrive at the canvas
  // unchanged.
  static AvatarPartDrawParam At(int action, int direction, int frame, int step = 1, bool fallback = false) {
    AvatarPartDrawParam p;
    p.x = 10;
    p.y = 20;
    p.action = action;
    p.direction = direction;
    p.frame = frame;
    p.step = step;
    p.colour = 0xFF112233u;
    p.fallback = fallback;
    return p;
  }
};

} // namespace

TEST_F(AvatarPartTest, PictureIdsComeFromTheFrameTableAndTheFrameStep) {
  RDSmartPtr<AvatarPartCL> part = MakePart({{3, 8}});
  const uint32_t p = uint32_t(part->GetId());
  canvas.AddFrames(p, 3, 2, {0, 1, 2, 3, 4, 5});
  canvas.AddFrames(p, 3, 6, {0, 2, 5}); // entries 3600, 3602, 3605
  EXPECT_EQ(part->Load(), 512);
  const uint32_t base = p * 100000u;
  struct Case {
    int direction, frame, step;
    uint32_t id;
  };
  // The frame is a position in the direction's list: direction 6 lists 0, 2, 5, so frame 1 gives
  // entry 3602. A step then rounds the whole id down to a multiple of itself, part number
  // included. With step 2, 3205 becomes 3204; with step 3 the result depends on the part id, hence
  // the division in the expected value.
  for (const Case& c : std::vector<Case>{{2, 5, 1, base + 3205},
                                         {2, 5, 2, base + 3204}, // every other picture
                                         {2, 4, 2, base + 3204},
                                         {2, 5, 3, 3 * ((base + 3205) / 3)},
                                         {2, 5, 0, base + 3205}, // a step below 1 is 1
                                         {6, 1, 1, base + 3602},
                                         {6, 2, 1, base + 3605}}) {
    canvas.calls.clear();
    canvas.available.insert(c.id);
    part->Draw(At(3, c.direction, c.frame, c.step));
    // An assertion that stops the test, because the lines below index into the recorded calls.
    ASSERT_EQ(canvas.Of(Kind::Draw).size(), 1u) << c.frame << "/" << c.step;
    EXPECT_EQ(canvas.calls[0].id, c.id) << c.frame << "/" << c.step;
    EXPECT_EQ(canvas.calls[0].x, 10);
    EXPECT_EQ(canvas.calls[0].y, 20);
    EXPECT_EQ(canvas.calls[0].value, 0xFF112233u);
    EXPECT_EQ(canvas.calls[1].kind, Kind::Flush);
  }
}

TEST_F(AvatarPartTest, FrameCountAsksDirectionFourFirstThenTheFallback) {
  const uint32_t fb = FreshPartId();
  Promise(fb, {{2, 9}});
  canvas.AddFrames(fb, 2, 7, {0, 1, 2, 3, 4, 5});
  canvas.AddFrames(fb, 2, 0, {0, 1, 2});
  // Action 2 is promised but gets no pictures of its own, so its own count is empty and the
  // fallback has to answer.
  RDSmartPtr<AvatarPartCL> part = MakePart({{2, 9}, {5, 9}, {6, 9}}, int32_t(fb));
  const uint32_t p = uint32_t(part->GetId());
  canvas.AddFrames(p, 5, 4, {0, 1, 2, 3, 4});
  canvas.AddFrames(p, 5, 0, {0, 1, 2});
  canvas.AddFrames(p, 6, 6, {0, 1});
  part->Load();
  struct Case {
    int action;
    int32_t count;
    bool viaFallback;
  };
  // Action 5 has 5 frames in direction 4 and 3 in direction 0, and direction 4 wins. Action 6 has
  // pictures in direction 6 only, so the search goes on past an empty direction 4. Action 3 has
  // none in either part and still reports the fallback, while 25 and -1 are turned away before the
  // fallback is asked.
  for (const Case& c : std::vector<Case>{{5, 5, false},
                                         {6, 2, false},
                                         {2, 6, true}, // own none; the fallback's direction 7 before 0
                                         {3, 0, true},
                                         {25, 0, false},
                                         {-1, 0, false}}) {
    // Starts as the opposite of the expected answer, so the check fails if FrameCountEx leaves the
    // flag unwritten.
    bool via = !c.viaFallback;
    EXPECT_EQ(part->FrameCountEx(c.action, via), c.count) << c.action;
    EXPECT_EQ(via, c.viaFallback) << c.action;
    EXPECT_EQ(part->FrameCount(c.action), c.count) << c.action;
  }
  // Without a fallback table the own table's failure still says so.
  RDSmartPtr<AvatarPartCL> alone = MakePart({{2, 9}});
  alone->Load();
  bool via = false;
  EXPECT_EQ(alone->FrameCountEx(2, via), 0);
  EXPECT_TRUE(via);
}

TEST_F(AvatarPartTest, FramesOutsideTheListDrawNothing) {
  const uint32_t fb = FreshPartId();
  Promise(fb, {{0, 2}});
  canvas.AddRange(fb, 0, 2);
  RDSmartPtr<AvatarPartCL> part = MakePart({{0, 8}, {1, 8}}, int32_t(fb));
  const uint32_t p = uint32_t(part->GetId());
  canvas.AddRange(p, 1, 8);
  part->Draw(At(1, 0, 0)); // before Load: no tables
  EXPECT_TRUE(canvas.calls.empty());
  part->Load();
  // Action 1 has frames 0 to 7 in direction 3, so the first six entries each step just outside one
  // range. The action 0 entry shows that Draw does not turn to the fallback by itself: the caller
  // has to set the flag.
  for (const AvatarPartDrawParam& param :
       {At(1, 3, 8), At(1, 3, -1), At(25, 3, 0), At(-1, 3, 0), At(1, 8, 0), At(1, -1, 0),
        At(0, 3, 0) /* own pictures missing */, At(1, 3, 2, 1, true) /* the fallback has no action 1 */})
    part->Draw(param);
  EXPECT_TRUE(canvas.Of(Kind::Draw).empty());
  // Removes action 1, direction 3, frame 7 from the canvas without rebuilding the list, so the
  // list still names it.
  canvas.available.erase(p * 100000u + 1307u);
  part->Draw(At(1, 3, 7)); // listed, but the picture went away
  EXPECT_TRUE(canvas.Of(Kind::Draw).empty());
  part->Draw(At(1, 3, 6));
  part->Draw(At(0, 4, 1, 1, true));
  // Covers the calls since the start of the test, so it also proves that none of the refused draws
  // left a picture behind.
  EXPECT_EQ(canvas.DrawnIds(), (std::vector<uint32_t>{p * 100000u + 1306u, fb * 100000u + 401u}));
  // A part without a fallback id has no fallback pictures.
  RDSmartPtr<AvatarPartCL> plain = MakePart({{0, 2}});
  plain->Load();
  canvas.calls.clear();
  plain->Draw(At(0, 4, 0, 1, true));
  EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(AvatarPartTest, FrameChangesCountNewFramesAndRestartWithAnAction) {
  RDSmartPtr<AvatarPartCL> part = MakePart({{0, 4}, {1, 4}});
  canvas.AddRange(uint32_t(part->GetId()), 0, 4);
  canvas.AddRange(uint32_t(part->GetId()), 1, 4);
  part->Load();
  struct Step {
    int action, frame;
    int32_t changes;
  };
  // A new action sets the count to -1, and a frame that differs from the last one drawn adds one.
  // Going from (0, 2) to (1, 2) repeats frame 2 and stays at -1, then (1, 3) gives 0. Going from
  // (1, 3) to (0, 0) changes both, so that single draw already ends at 0.
  for (const Step& s :
       std::vector<Step>{{0, 0, 0}, {0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {1, 2, -1}, {1, 3, 0}, {0, 0, 0}}) {
    part->Draw(At(s.action, 4, s.frame));
    EXPECT_EQ(part->GetFrameChanges(), s.changes) << s.action << "," << s.frame;
  }
}

TEST_F(AvatarPartTest, AScaledPartKeepsItsCentre) {
  RDSmartPtr<AvatarPartCL> part = MakePart({{0, 1}});
  const uint32_t id = uint32_t(part->GetId()) * 100000u + 400u;
  canvas.available.insert(id);
  canvas.pictures[id] = FakePicture{64, 48, {0, 0, 48, 64}};
  part->Load();
  part->SetScale(0.5f, 0.25f);
  part->Draw(At(0, 4, 0));
  // The order matters: scale set, picture drawn, flush, and only then the scale put back to 1, so
  // the next drawer finds the canvas unscaled.
  ASSERT_EQ(canvas.calls.size(), 4u);
  EXPECT_EQ(canvas.calls[0].kind, Kind::Scale);
  EXPECT_EQ(canvas.calls[0].sx, 0.5f);
  EXPECT_EQ(canvas.calls[0].sy, 0.25f);
  // 64 x 48 at a half and a quarter: the picture's centre stays at (42, 44).
  EXPECT_EQ(canvas.calls[1].kind, Kind::Draw);
  // Half of what the scale removes is added to the position: 64 * (1 - 0.5) / 2 = 16 across and 48
  // * (1 - 0.25) / 2 = 18 down.
  EXPECT_EQ(canvas.calls[1].x, 10 + 16);
  EXPECT_EQ(canvas.calls[1].y, 20 + 18);
  EXPECT_EQ(canvas.calls[1].sx, 0.5f);
  EXPECT_EQ(canvas.calls[1].sy, 0.25f);
  EXPECT_EQ(canvas.calls[2].kind, Kind::Flush);
  EXPECT_EQ(canvas.calls[3].kind, Kind::Scale);
  EXPECT_EQ(canvas.calls[3].sx, 1.0f);
  EXPECT_EQ(canvas.calls[3].sy, 1.0f);

  // Unscaled on an unscaled canvas: no transform at all.
  part->SetScale(1.0f, 1.0f);
  canvas.calls.clear();
  part->Draw(At(0, 4, 0));
  EXPECT_TRUE(canvas.Of(Kind::Scale).empty());
  // A scale someone else left on the canvas is not drawn with.
  canvas.SetScale(2.0f, 2.0f);
  canvas.calls.clear();
  part->Draw(At(0, 4, 0));
  ASSERT_EQ(canvas.Of(Kind::Draw).size(), 1u);
  // The recorded scale is the one in force at the draw, so 1.0 shows that the part replaced the
  // leftover 2.0 first.
  EXPECT_EQ(canvas.Of(Kind::Draw)[0].sx, 1.0f);
  EXPECT_EQ(canvas.Of(Kind::Draw)[0].x, 10);
}

TEST_F(AvatarPartTest, RectShrinksWithTheScale) {
  RDSmartPtr<AvatarPartCL> part = MakePart({{0, 1}});
  EXPECT_EQ(part->GetRect().bottom, 0); // no tables
  part->Load();
  // Writes straight into the part's loaded table, which exists only after Load.
  PartFrameInfo& info = *part->GetInfo();
  info.top = 10;
  info.left = 20;
  info.bottom = 110;
  info.right = 220;
  struct Case {
    float sx, sy;
    int32_t top, left, bottom, right;
  };
  // The box shrinks or grows about its centre (120, 60). At 0.5 by 0.25 its 200 x 100 becomes 100
  // x 25: left 70, right 170, and 47.5 and 72.5 lose their fraction to give 47 and 72. Above scale
  // 1 the edges may go negative.
  for (const Case& c : std::vector<Case>{
           {1.0f, 1.0f, 10, 20, 110, 220}, {0.5f, 0.25f, 47, 70, 72, 170}, {2.0f, 1.5f, -15, -80, 135, 320}}) {
    part->SetScale(c.sx, c.sy);
    const CanvasRect r = part->GetRect();
    EXPECT_EQ(r.top, c.top) << c.sx;
    EXPECT_EQ(r.left, c.left) << c.sx;
    EXPECT_EQ(r.bottom, c.bottom) << c.sx;
    EXPECT_EQ(r.right, c.right) << c.sx;
  }
}

TEST_F(AvatarPartTest, HitTestsUseThePictureRectangleAndItsVisiblePixels) {
  const uint32_t fb = FreshPartId();
  Promise(fb, {{0, 2}});
  RDSmartPtr<AvatarPartCL> part = MakePart({{0, 2}}, int32_t(fb));
  const uint32_t p = uint32_t(part->GetId());
  const uint32_t own = p * 100000u + 400u;
  canvas.available.insert(own);
  // The picture is 64 x 64 but visible only from 16 to 47 each way, so (5, 5) is inside the
  // rectangle yet on no visible pixel.
  canvas.pictures[own] = FakePicture{64, 64, {16, 16, 48, 48}};
  part->Load();
  struct Case {
    int x, y;
    bool rect, pixel;
  };
  for (const Case& c : std::vector<Case>{{5, 5, true, false}, {20, 20, true, true}, {70, 5, false, false}}) {
    EXPECT_EQ(part->HitTest(c.x, c.y, 0, 4, 0), c.rect) << c.x << "," << c.y;
    EXPECT_EQ(part->IsPointIn(c.x, c.y, 0, 4, 0), c.pixel) << c.x << "," << c.y;
  }
  // Frame 1 is promised but has no picture; the other entries leave the valid frame, action or
  // direction range.
  for (auto [a, d, f] : std::vector<std::tuple<int, int, int>>{{0, 4, 1}, {0, 4, -1}, {25, 4, 0}, {0, 8, 0}}) {
    EXPECT_FALSE(part->HitTest(20, 20, a, d, f)) << a << d << f;
    EXPECT_FALSE(part->IsPointIn(20, 20, a, d, f)) << a << d << f;
  }
  // At half size the point is carried back into the picture: (24, 24) is
  // (16, 16) of the picture, (20, 20) is (8, 8).
  part->SetScale(0.5f, 0.5f);
  // The half-size picture starts at 16, so 24 maps to (24 - 16) / 0.5 = 16, the first visible
  // pixel, and 20 maps to 8, which is transparent.
  EXPECT_TRUE(part->IsPointIn(24, 24, 0, 4, 0));
  EXPECT_FALSE(part->IsPointIn(20, 20, 0, 4, 0));
  // A zero scale hits nothing.
  part->SetScale(0.0f, 1.0f);
  EXPECT_FALSE(part->IsPointIn(0, 0, 0, 4, 0));
  EXPECT_FALSE(part->IsPointIn(32, 32, 0, 4, 0));
  part->SetScale(1.0f, 1.0f);

  // Own picture missing: the fallback's stands in. The rectangle test keeps
  // the own list's entry; the pixel test takes the fallback list's.
  canvas.AddFrames(p, 0, 3, {1});               // own list of direction 3: entry 301
  canvas.AddFrames(fb, 0, 3, {0});              // fallback list: entry 300
  canvas.available.insert(fb * 100000u + 301u); // shown to the rectangle test
  canvas.pictures[fb * 100000u + 301u] = FakePicture{8, 8, {0, 0, 8, 8}};
  canvas.pictures[fb * 100000u + 300u] = FakePicture{64, 64, {0, 0, 64, 64}};
  // Both lists were built before these pictures were added, so they are rebuilt and the part
  // loaded again.
  PartFrameIndex::Instance()->RebuildPart(&canvas, p * 10);
  PartFrameIndex::Instance()->RebuildPart(&canvas, fb * 10);
  part->Load();
  // Taken away after Load, so the own list still holds entry 301 while its picture is missing.
  canvas.available.erase(p * 100000u + 301u);
  EXPECT_TRUE(part->HitTest(4, 4, 0, 3, 0));
  EXPECT_FALSE(part->HitTest(20, 20, 0, 3, 0)); // outside the 8 x 8 picture
  // The same point misses the 8 x 8 picture 301 but hits the 64 x 64 picture 300, which tells the
  // two lookups apart.
  EXPECT_TRUE(part->IsPointIn(20, 20, 0, 3, 0));
}

TEST_F(AvatarPartTest, ModelSelectRangeKeepsTheFirstRectangleOfAnId) {
  const std::string path = WriteGameFile(folder, "setting/ModelSelectRange.xml",
                                         "<Ranges>\n"
                                         "  <R id=\"500100402\" left=\"10\" top=\"20\" width=\"30\" height=\"40\"/>\n"
                                         "  <Other id=\"500100402\" left=\"1\" top=\"1\" width=\"1\" height=\"1\"/>\n"
                                         "  <R id=\"4000000000\" left=\"-5\" width=\"7\"/>\n"
                                         "</Ranges>\n");
  ModelSelectRange table;
  ASSERT_TRUE(table.Load(path));
  // Three rows give two entries: the second row with id 500100402 neither adds one nor replaces
  // the first.
  EXPECT_EQ(table.Size(), 2u);
  CanvasRect r;
  ASSERT_TRUE(table.Find(500100402, r));
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.left, 10);
  // Rows give width and height, the table edges: bottom is 20 + 40 and right is 10 + 30.
  EXPECT_EQ(r.bottom, 60);
  EXPECT_EQ(r.right, 40);
  // This id is above the signed 32-bit maximum, so ids must stay unsigned. Its row has no top or
  // height, and both count as 0.
  ASSERT_TRUE(table.Find(4000000000u, r));
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, -5);
  EXPECT_EQ(r.bottom, 0);
  EXPECT_EQ(r.right, 2);
  EXPECT_FALSE(table.Find(500100403, r));
  // A missing or broken file leaves the table empty.
  EXPECT_FALSE(table.Load(folder.Path() + "\\setting\\none.xml"));
  EXPECT_EQ(table.Size(), 0u);
  // Filled again first, so the zero size below proves that a failed load drops the earlier
  // entries.
  ASSERT_TRUE(table.Load(path));
  EXPECT_FALSE(table.Load(WriteGameFile(folder, "setting/bad.xml", "<Ranges><R id=")));
  EXPECT_EQ(table.Size(), 0u);
}

TEST_F(AvatarPartTest, GlowEffectsFollowTheRowsFourCounts) {
  const uint32_t p = FreshPartId();
  WeaponGlowRecord row;
  row.headPointNum = 1;
  row.headParticle = "spark";
  row.tailPointNum = 0;
  row.tailParticle = "trail";
  row.convexPointNum = -1; // not 0: wanted, but the library does not know it
  row.convexParticle = "nosuch";
  row.centerPointNum = 2;
  row.centerParticle = "halo";
  glows.rows[int32_t(p)] = row;
  WeaponGlowRecord level3;
  level3.tailPointNum = 4;
  level3.tailParticle = "trail";
  // The glow level is added to the part id to find the row, so level 3 of part p reads row p + 3.
  glows.rows[int32_t(p + 3)] = level3;
  glows.effects = {"spark", "trail", "halo"};

  auto names = [](const AvatarPartCL& part) {
    std::vector<std::string> out;
    for (int i = 0; i < AvatarPartCL::kAttachments; ++i)
      out.push_back(EffectName(part.GetAttachment(i)));
    return out;
  };
  using Names = std::vector<std::string>;
  {
    // The constructor alone attaches the effects; no Load is needed. The enclosing block ends the
    // part's life before the live count is checked for 0.
    RDSmartPtr<AvatarPartCL> part(new AvatarPartCL(int32_t(p), &canvas));
    EXPECT_EQ(names(*part), (Names{"spark", "", "", "halo"}));
    EXPECT_EQ(glows.live, 2);
    part->SetGlowLevel(3);
    EXPECT_EQ(names(*part), (Names{"", "trail", "", ""}));
    // One live effect, not three: the two of the former level were released when the new row took
    // over.
    EXPECT_EQ(glows.live, 1);
    part->SetGlowLevel(5); // no row: the effects stay
    EXPECT_EQ(names(*part), (Names{"", "trail", "", ""}));
    part->Clear();
    EXPECT_EQ(glows.live, 0);
    part->SetId(int32_t(p));
    // Two effects again means row p was read, so the level set earlier does not survive Clear and
    // SetId.
    EXPECT_EQ(glows.live, 2);
  }
  EXPECT_EQ(glows.live, 0); // gone with the part
  InstallAvatarServices({&settings, nullptr});
  RDSmartPtr<AvatarPartCL> bare(new AvatarPartCL(int32_t(p), &canvas));
  // With no glow source installed, construction still succeeds and the attachments stay empty,
  // although row p exists.
  EXPECT_EQ(names(*bare), (Names{"", "", "", ""}));
}
