// The cursor over the scene: entering and leaving it, the cell under a
// screen point, the local player's place on the screen, Shift.
#include "SceneTestSupport.h"

namespace {

using CursorTest = SceneTest;

// Counts updates after running the real one, so a test can tell whether a key press triggered an
// update.
class CountingSelf : public CPlayerSelf {
public:
  using CPlayerSelf::CPlayerSelf;
  void OnUpdate() override {
    CPlayerSelf::OnUpdate();
    ++updates;
  }
  int updates = 0;
};

TEST_F(CursorTest, TheCellUnderAScreenPointTruncatesTowardZero) {
  ViewCamera::Instance().MoveTo(100, 50, 1);
  struct Case {
    int32_t sx, sy, cx, cy;
  };
  // The world point is the screen point plus the camera minus half of the 1024 x 768 view, then
  // divided by 64 and 32. For (600, 400) that is (188, 66), cell (2, 2); for (0, 0) it is (-412,
  // -334), cell (-6, -10). (411, 333) gives (-1, -1), which still lands in cell 0 because division
  // drops the fraction.
  for (const Case& c : {Case{600, 400, 2, 2}, Case{0, 0, -6, -10}, Case{412, 334, 0, 0}, Case{411, 333, 0, 0},
                        Case{475, 365, 0, 0}, Case{476, 366, 1, 1}}) {
    int32_t cx = 99, cy = 99;
    scene->ScreenToGrid(cx, cy, c.sx, c.sy);
    EXPECT_EQ(cx, c.cx) << c.sx << "," << c.sy;
    EXPECT_EQ(cy, c.cy) << c.sx << "," << c.sy;
  }
}

TEST_F(CursorTest, EnteringAndLeavingTheSceneSetTheButtonsHeld) {
  RDSmartPtr<CPlayerSelf> self = MakeSelf(5, 5);
  // Pressed before the cursor enters, so entering has to read the held state from the mouse.
  mouse.OnRButtonDown(10, 10);
  scene->OnMouseEnterScene();
  EXPECT_EQ(scene->IsMouseInScene(), 1);
  EXPECT_EQ(self->GetRightHeld(), 1);
  // Set by hand, so that leaving has both buttons to clear.
  self->SetLeftHeld(1);
  scene->OnMouseLeaveScene();
  EXPECT_EQ(scene->IsMouseInScene(), 0);
  EXPECT_EQ(self->GetLeftHeld(), 0);
  EXPECT_EQ(self->GetRightHeld(), 0);
  mouse.OnRButtonUp(10, 10);
  scene->OnMouseEnterScene();
  EXPECT_EQ(self->GetRightHeld(), 0);
  // Without a local player only the flag moves.
  scene->SetPlayerSelf(nullptr);
  scene->OnMouseLeaveScene();
  EXPECT_EQ(scene->IsMouseInScene(), 0);
}

TEST_F(CursorTest, TheLocalPlayersPlaceAndShift) {
  EXPECT_EQ(scene->GetPlayerSelfGridX(), 0);
  scene->LoadMap("town");
  RDSmartPtr<CountingSelf> self(NewPooledRole<CountingSelf>(static_cast<ICanvas*>(&canvas)));
  scene->SetPlayerSelf(self.get());
  scene->OnPlayerAppear(RDSmartPtr<CPlayer>(self), PlayerRecord(7, 12, 9));
  scene->SetPlayerSelfID(7);
  EXPECT_EQ(self->GetID(), 7u);
  EXPECT_EQ(scene->GetPlayerSelfGridX(), 12);
  EXPECT_EQ(scene->GetPlayerSelfGridY(), 9);
  // One cell right and one up moves the player 64 and -32 pixels from the view's centre (512,
  // 384).
  scene->SetViewOffset(1, -1);
  EXPECT_EQ(scene->GetPlayerSelfScreenX(), 64 + 512);
  EXPECT_EQ(scene->GetPlayerSelfScreenY(), -32 + 384);
  // Only key code 16, Shift, may cause an update; 17 must leave the count at 0.
  scene->OnKeyDown(17);
  EXPECT_EQ(self->updates, 0);
  scene->OnKeyDown(16);
  EXPECT_EQ(self->updates, 1);
}

} // namespace
