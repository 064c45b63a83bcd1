#include "GameBaseLib/ViewCamera.h"

#include <gtest/gtest.h>

TEST(ViewCameraTest, OnlyAFollowingMoveOrAnUnsetCentreMovesIt) {
  struct Step {
    int32_t x, y, follow;
    int32_t cx, cy; // the centre after the move
  };
  const Step steps[] = {
      {100, 50, 0, 100, 50},                    // the first move lands even without follow
      {200, 60, 0, 100, 50},                    // later ones without follow are ignored
      {200, 60, 1, 200, 60}, {-7, 9, 2, -7, 9}, // any non-zero follow moves it
      {0, 0, 1, 0, 0},       {5, 6, 0, 5, 6},   // a centre back at (0, 0) takes any position
      {0, 3, 0, 5, 6},                          // a centre at (5, 6) does not
  };
  ViewCamera camera;
  EXPECT_EQ(camera.GetX(), 0);
  EXPECT_EQ(camera.GetY(), 0);
  for (const Step& s : steps) {
    camera.MoveTo(s.x, s.y, s.follow);
    EXPECT_EQ(camera.GetX(), s.cx) << s.x << "," << s.y << " follow " << s.follow;
    EXPECT_EQ(camera.GetY(), s.cy) << s.x << "," << s.y << " follow " << s.follow;
  }
  // A centre on one axis only counts as set.
  ViewCamera onAxis;
  onAxis.MoveTo(0, 40, 1);
  onAxis.MoveTo(10, 10, 0);
  EXPECT_EQ(onAxis.GetX(), 0);
  EXPECT_EQ(onAxis.GetY(), 40);
}

TEST(ViewCameraTest, TheProcessHasOneCamera) { EXPECT_EQ(&ViewCamera::Instance(), &ViewCamera::Instance()); }
