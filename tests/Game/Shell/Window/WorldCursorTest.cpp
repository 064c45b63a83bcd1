// The world's cursors: the game started in process on the shell folder's
// world takes every file of its cursor table from the folder's Cursor
// files, and shows the animated arrow as written.
#include <string>

#include "Game/Input/MouseManagerCL.h"
#include "Game/Shell/Start/DrivenShellTest.h"
#include "Platform/Window/Cursor.h"
#include "tools/ShellWorldCursors.h"

namespace {

class WorldCursorTest : public DrivenShellTest {};

TEST_F(WorldCursorTest, EveryRowTakesItsFileAndTheArrowAnimatesAsWritten) {
  options.world = true;
  Write();
  ASSERT_TRUE(StartClient());
  AttachDriver();
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  ASSERT_NE(mouse, nullptr);
  for (int32_t n = 0; n < MouseManagerCL::kCursorCount; ++n) {
    SCOPED_TRACE(n);
    Wnd::Cursor* cursor = mouse->GetCursorOfRow(n);
    if (!MouseManagerCL::kCursorFiles[n]) {
      EXPECT_EQ(cursor, nullptr);
      continue;
    }
    ASSERT_NE(cursor, nullptr) << MouseManagerCL::kCursorFiles[n];
    EXPECT_FALSE(cursor->IsSystemArrow());
  }

  // The arrow shown is normal.ani: two frames of 32 pixels in their own
  // colours, pointing with the top-left pixel, 10/60 s each.
  ASSERT_EQ(Play("wait 20\n"), HeadlessDriver::Status::Finished);
  Wnd::Cursor* shown = Wnd::GetCursor();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown, mouse->GetCursorOfRow(0));
  const Wnd::AnimatedCursorData& data = shown->Data();
  ASSERT_EQ(data.frames.size(), 2u);
  for (uint32_t f = 0; f < 2; ++f) {
    SCOPED_TRACE(f);
    const Wnd::CursorFrame& frame = data.frames[f];
    EXPECT_EQ(frame.width, 32);
    EXPECT_EQ(frame.height, 32);
    EXPECT_EQ(frame.hotX, 0);
    EXPECT_EQ(frame.hotY, 0);
    EXPECT_EQ(frame.argb[1], GameTools::AniFrameColour(f)); // off the diagonal
  }
  ASSERT_EQ(data.steps.size(), 2u);
  EXPECT_EQ(data.steps[0].jiffies, 10u);
  // A click target keeps its own file: the dialog cursor points with its
  // centre.
  ASSERT_NE(mouse->GetCursorOfRow(15), nullptr);
  EXPECT_EQ(mouse->GetCursorOfRow(15)->Data().frames[0].hotX, 15);
}

} // namespace
