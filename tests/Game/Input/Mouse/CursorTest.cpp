// Cursors: the table read from the Cursor folder (a missing or broken file
// gives the arrow), the idle cursor on the fake tick, the pressed variants,
// the split cursor's end, a web box under the cursor, an animated file
// stepped by the loop; and the cursor file reader against damaged files.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "Core/Base/LittleEndian.h"
#include "MouseFixture.h"

namespace {

Wnd::Cursor* Shown() { return Wnd::GetCursor(); }

TEST_F(MouseTest, TheIdleCursorComesAfterFiveSecondsAndOneMoveEndsIt) {
  StartInGame();
  // Over an interface window, where the frame's cursor choice keeps the
  // idle cursor (over the world it picks the normal one again).
  auto* panel = new RDWnd2DBaseCL("Panel", RDGetDeskTop(), 0);
  panel->SetPosM(0, 0);
  panel->SetSizeM(400, 400);
  RDGuiUpDatedataM();
  Send(Wnd::kMsgMouseMove, 0, 300, 300);
  ASSERT_TRUE(mouse->SetCursorType(3));
  ASSERT_TRUE(mouse->SetCursorType(0)); // anew: the five seconds start
  const uint32_t start = g_shellTick;
  g_shellTick = start + 4999;
  EXPECT_TRUE(mouse->CursorIdleCheck());
  EXPECT_EQ(mouse->GetCursorType(), 0);
  g_shellTick = start + 5000;
  mouse->CursorIdleCheck();
  EXPECT_EQ(mouse->GetCursorType(), 2);
  EXPECT_EQ(Shown(), mouse->GetCursorOfRow(2));
  // One move: the normal cursor, and five seconds from now.
  Send(Wnd::kMsgMouseMove, 0, 301, 300);
  EXPECT_EQ(mouse->GetCursorType(), 0);
  EXPECT_EQ(Shown(), mouse->GetCursorOfRow(0));
  g_shellTick += 4999;
  mouse->CursorIdleCheck();
  EXPECT_EQ(mouse->GetCursorType(), 0);
  // The frame's own check runs it.
  RunUntil([&] { return mouse->GetCursorType() == 2; }, 2000);
  EXPECT_EQ(mouse->GetCursorType(), 2);
}

TEST_F(MouseTest, ALeftPressShowsThePressedVariantWhereItHasAFile) {
  StartInGame();
  struct Case {
    int32_t cursor, pressed, released;
  } cases[] = {
      {0, 1, 0},    {2, 1, 0}, {3, 4, 3}, // attack shows attack_down
      {5, 5, 5},                          // automove: row 6 has no file
      {19, 19, 19},                       // enter: row 20 has no file
      {39, 40, 39},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(mouse->SetCursorType(c.cursor));
    // In the world (the frame's cursor choice does not run here).
    Send(Wnd::kMsgLButtonDown, Wnd::kMkLButton, 600, 600);
    EXPECT_EQ(mouse->GetCursorType(), c.pressed) << c.cursor;
    EXPECT_EQ(Shown(), mouse->GetCursorOfRow(c.pressed)) << c.cursor;
    Send(Wnd::kMsgLButtonUp, 0, 600, 600);
    EXPECT_EQ(mouse->GetCursorType(), c.released) << c.cursor;
  }
  EXPECT_FALSE(mouse->SetCursorType(43));
  EXPECT_FALSE(mouse->SetCursorType(-1));
  EXPECT_EQ(MouseManagerCL::BaseType(36), 35);
  EXPECT_EQ(MouseManagerCL::PressedType(35), 36);
}

TEST_F(MouseTest, AnyRightReleaseEndsTheSplitCursor) {
  StartInGame();
  // A window that takes the release.
  auto* panel = new RDWnd2DBaseCL("Panel", RDGetDeskTop(), 0);
  panel->SetPosM(0, 0);
  panel->SetSizeM(200, 200);
  RDGuiUpDatedataM();
  for (const auto& [x, y] : {std::pair{100, 100}, std::pair{500, 500}}) {
    ASSERT_TRUE(mouse->SetCursorType(35));
    Send(Wnd::kMsgRButtonDown, 0, x, y);
    EXPECT_EQ(mouse->GetCursorType(), 35);
    Send(Wnd::kMsgRButtonUp, 0, x, y);
    EXPECT_EQ(mouse->GetCursorType(), 0) << x;
  }
  // Another typed cursor stays.
  ASSERT_TRUE(mouse->SetCursorType(39));
  Send(Wnd::kMsgRButtonDown, 0, 500, 500);
  Send(Wnd::kMsgRButtonUp, 0, 500, 500);
  EXPECT_EQ(mouse->GetCursorType(), 39);
}

TEST_F(MouseTest, AWebBoxUnderTheCursorKeepsTheSystemsCursor) {
  StartInGame();
  Send(Wnd::kMsgMouseMove, 0, 300, 300);
  ASSERT_TRUE(mouse->SetCursorType(3));
  EXPECT_EQ(Shown(), mouse->GetCursorOfRow(3));
  mouse->SetMousePos(10, 10); // the test's web box
  ASSERT_TRUE(mouse->SetCursorType(15));
  EXPECT_FALSE(mouse->ApplyCursor());
  EXPECT_EQ(Shown(), mouse->GetCursorOfRow(3));
  mouse->SetMousePos(300, 300);
  EXPECT_TRUE(mouse->ApplyCursor());
  EXPECT_EQ(Shown(), mouse->GetCursorOfRow(15));
}

TEST_F(MouseTest, AMissingOrBrokenFileGivesTheArrowAndAnAnimatedOneSteps) {
  WriteCursors({"bow.ani"}, {"attack.ani"});
  cursorsWritten = true;
  StartInGame();
  Wnd::Cursor* arrow = Wnd::Cursor::SystemArrow();
  EXPECT_EQ(mouse->GetCursorOfRow(7), arrow);
  EXPECT_EQ(mouse->GetCursorOfRow(3), arrow);
  EXPECT_EQ(mouse->GetCursorOfRow(6), nullptr);
  EXPECT_NE(mouse->GetCursorOfRow(4), arrow);
  // Rows of one file share its cursor.
  EXPECT_EQ(mouse->GetCursorOfRow(8), mouse->GetCursorOfRow(10));
  EXPECT_EQ(mouse->GetCursorOfRow(0), mouse->GetCursorOfRow(41));
  int refused = 0;
  for (const std::string& line : NewLogLines())
    refused +=
        line.rfind("Cursor file bow.ani refused", 0) == 0 || line.rfind("Cursor file attack.ani refused", 0) == 0;
  EXPECT_EQ(refused, 2);

  // normal.ani: two frames of 6/60 s, stepped by the loop's passes.
  Send(Wnd::kMsgMouseMove, 0, 300, 300);
  ASSERT_TRUE(mouse->SetCursorType(3));
  ASSERT_TRUE(mouse->SetCursorType(0)); // shown anew: from its first step
  ASSERT_EQ(Shown()->Data().frames.size(), 2u);
  EXPECT_EQ(Wnd::GetCursorFrame(), 0u);
  const uint32_t start = g_shellTick;
  g_shellTick = start + 99;
  Wnd::StepCursor();
  EXPECT_EQ(Wnd::GetCursorFrame(), 0u);
  g_shellTick = start + 100;
  RunUntil([] { return false; }, 1); // one pass of the loop
  EXPECT_EQ(Wnd::GetCursorFrame(), 1u);
  g_shellTick = start + 200;
  Wnd::StepCursor();
  EXPECT_EQ(Wnd::GetCursorFrame(), 0u);
  // Showing it again goes on where it stands.
  g_shellTick = start + 300;
  mouse->ApplyCursor();
  EXPECT_EQ(Wnd::GetCursorFrame(), 0u);
  Wnd::StepCursor();
  EXPECT_EQ(Wnd::GetCursorFrame(), 1u);
}

// The reader against the writer's file and damaged copies of it: every
// damage is refused whole, every prefix too.
TEST(CursorFileTest, TheReaderTakesTheWritersFileAndRefusesEveryDamage) {
  GameTools::AniCursorOptions options;
  options.frames = 2;
  options.size = 5;
  options.hotX = 3;
  options.hotY = 1;
  options.rate = 7;
  const std::vector<uint8_t> good = GameTools::EncodeAniCursor(options);
  Wnd::AnimatedCursorData data;
  std::string error;
  ASSERT_TRUE(Wnd::ReadAnimatedCursor(good, data, &error)) << error;
  ASSERT_EQ(data.frames.size(), 2u);
  ASSERT_EQ(data.steps.size(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    const Wnd::CursorFrame& f = data.frames[i];
    EXPECT_EQ(std::tuple(f.width, f.height, f.hotX, f.hotY), std::tuple(5, 5, 3, 1));
    EXPECT_EQ(f.argb[1], GameTools::AniFrameColour(i)); // top row, off the diagonal
    EXPECT_EQ(f.argb[0], 0xFFFFFFFFu);
    EXPECT_EQ(f.argb[6], 0xFFFFFFFFu);
    EXPECT_EQ(data.steps[i].frame, i);
    EXPECT_EQ(data.steps[i].jiffies, 7u);
  }

  // Offsets in the writer's file: RIFF(12) anih(8+36) rate(8+8) seq(8+8)
  // LIST(8) "fram" icon(8) then the first CUR file.
  constexpr size_t kAnih = 12 + 8, kRate = kAnih + 36, kSeq = kRate + 8 + 8, kList = kSeq + 8 + 8;
  constexpr size_t kCur = kList + 8 + 4 + 8, kDib = kCur + 6 + 16;
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    int width; // bytes written: 4 or 2
    const char* reason;
  } cases[] = {
      {"RIFF size beyond the file", 4, uint32_t(good.size()), 4, "RIFF size beyond the file"},
      {"frame count above the icons", kAnih + 4, 3, 4, "fewer frames than the header counts"},
      {"no frames", kAnih + 4, 0, 4, "frame count out of range"},
      {"steps above the sequence", kAnih + 8, 3, 4, "seq chunk shorter than the steps"},
      {"frames not icons", kAnih + 32, 2, 4, "frames are not icons"},
      {"sequence names frame 2", kSeq + 8 + 4, 2, 4, "sequence names a missing frame"},
      {"chunk size beyond the form", kRate + 4, 100000, 4, "chunk beyond the RIFF form"},
      {"icon list size beyond the form", kList + 4, 100000, 4, "chunk beyond the RIFF form"},
      {"image offset beyond the icon", kCur + 6 + 12, 100000, 4, "frame 0: icon image outside the file"},
      {"image size beyond the icon", kCur + 6 + 8, 100000, 4, "frame 0: icon image outside the file"},
      {"no images", kCur + 4, 0, 2, "frame 0: icon without images"},
      {"hot spot outside", kCur + 6 + 4, 5, 2, "frame 0: hot spot outside the image"},
      {"width 0", kDib + 4, 0, 4, "frame 0: bitmap size out of range"},
      {"width 257", kDib + 4, 257, 4, "frame 0: bitmap size out of range"},
      {"odd height", kDib + 8, 9, 4, "frame 0: bitmap size out of range"},
      {"negative height", kDib + 8, uint32_t(-10), 4, "frame 0: bitmap size out of range"},
      {"header size beyond the image", kDib, 100000, 4, "frame 0: bitmap header size out of range"},
      {"depth 16", kDib + 14, 16, 2, "frame 0: bitmap depth not supported"},
      {"compressed", kDib + 16, 1, 4, "frame 0: bitmap compressed"},
      {"height 257", kDib + 8, 514, 4, "frame 0: bitmap size out of range"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    if (c.width == 4)
      StoreU32(bad.data() + c.at, c.value);
    else
      StoreU16(bad.data() + c.at, uint16_t(c.value));
    Wnd::AnimatedCursorData out;
    out.frames.resize(9);
    EXPECT_FALSE(Wnd::ReadAnimatedCursor(bad, out, &error)) << c.what;
    EXPECT_EQ(error, c.reason) << c.what;
    EXPECT_EQ(out.frames.size(), 9u) << c.what; // nothing of it is used
  }
  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(Wnd::ReadAnimatedCursor(std::span(good.data(), n), data)) << n;
}

// A 1-bit image of an icon file: the palette's colours, the mask's holes,
// the hot spot at the centre.
TEST(CursorFileTest, ABitmapOfOneBitTakesItsPaletteAndMask) {
  std::vector<uint8_t> ico;
  for (uint16_t v : {0, 1, 1})
    AppendU16(ico, v);
  const uint8_t entry[8] = {4, 2, 2, 0, 1, 0, 1, 0};
  ico.insert(ico.end(), entry, entry + 8);
  const uint32_t imageBytes = 40 + 8 + 2 * 4 + 2 * 4;
  AppendU32(ico, imageBytes);
  AppendU32(ico, 22);
  for (uint32_t v : {40u, 4u, 4u})
    AppendU32(ico, v);
  AppendU16(ico, 1);
  AppendU16(ico, 1);
  for (int i = 0; i < 6; ++i)
    AppendU32(ico, 0);
  AppendU32(ico, 0x00FF0000); // index 0: red (BGRx)
  AppendU32(ico, 0x0000FF00); // index 1: green
  // Colour rows bottom-up: bottom row 0101, top row 1000.
  for (uint8_t row : {0x50, 0x80}) {
    ico.push_back(row);
    ico.insert(ico.end(), 3, 0);
  }
  // Mask rows bottom-up: bottom row clear, top row's last pixel through.
  for (uint8_t row : {0x00, 0x10}) {
    ico.push_back(row);
    ico.insert(ico.end(), 3, 0);
  }
  Wnd::CursorFrame frame;
  std::string error;
  ASSERT_TRUE(Wnd::ReadCursorImage(ico, frame, &error)) << error;
  EXPECT_EQ(std::tuple(frame.width, frame.height, frame.hotX, frame.hotY), std::tuple(4, 2, 2, 1));
  const std::vector<uint32_t> expected = {0xFF00FF00, 0xFFFF0000, 0xFFFF0000, 0x00FF0000,
                                          0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00};
  EXPECT_EQ(frame.argb, expected);
}

} // namespace

namespace {

// gametool ani writes the writer's file; a hot spot outside is refused.
TEST(CursorFileTest, TheAniCommandWritesTheFile) {
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "ani-command.ani";
  std::ostringstream err;
  ASSERT_EQ(GameTools::RunAniCursorCommand(
                {"ani", out.string(), "--frames", "3", "--size", "16", "--hotspot", "4,5", "--rate", "9"}, err),
            0)
      << err.str();
  std::ifstream in(out, std::ios::binary);
  const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, GameTools::EncodeAniCursor({3, 16, 4, 5, 9}));
  EXPECT_EQ(GameTools::RunAniCursorCommand({"ani", out.string(), "--size", "4", "--hotspot", "4,0"}, err), 2);
}

} // namespace
