// One particle from prepared values: life, motion in 16 ms steps, curves
// read in percent of life, and the sprite it draws.
#include <gtest/gtest.h>

#include "GameBaseLib/particle/ParticleUnit.h"
#include "ParticleTestSupport.h"

namespace {

class ParticleUnitTest : public ParticleWorld {
protected:
  // A particle kind of 64 x 32 pictures whose every curve is flat at 100
  // (offsets 0), living `life` ms.
  ParticleParams Kind(int32_t life) {
    ParticleParams p;
    p.ResourceID = 77;
    p.textureWidth = 64;
    p.textureHeight = 32;
    p.sizeX = 64;
    p.sizeY = 32;
    p.ParticleAliveTime = life;
    for (int i = 0; i < kCurveSlotCount; ++i)
      p.curves[size_t(i)] = (i == kCurveXOffsetChange || i == kCurveYOffsetChange) ? zero_ : hundred_;
    return p;
  }
  ParticleCurve hundred_{{0, 100}};
  ParticleCurve zero_{{0, 0}};
};

} // namespace

TEST_F(ParticleUnitTest, LifeStepsAndCurvesReadInPercentOfLife) {
  ParticleUnit zero;
  zero.Init(Kind(0), 1, 500);
  EXPECT_EQ(zero.Update(500), 1);

  const ParticleCurve ramp{{0, 0}, {100, 100}};
  ParticleParams p = Kind(1000);
  p.curves[kCurveColorR] = ramp; // reads p itself
  p.curves[kCurveXOffsetChange] = ramp;
  ParticleUnit unit;
  unit.Init(p, 1, 1000);
  EXPECT_EQ(unit.Life(), 1000u);
  EXPECT_EQ(unit.Update(1250), 0);
  EXPECT_EQ(unit.LastSteps(), 15u);
  EXPECT_EQ(unit.Colour() >> 16 & 0xFF, 25u);
  EXPECT_EQ(unit.OffsetX(), 25);
  EXPECT_EQ(unit.Update(1999), 0);
  EXPECT_EQ(unit.Colour() >> 16 & 0xFF, 99u);
  EXPECT_EQ(unit.Update(2000), 1);
  // The effect's time is compared unsigned: a particle born just before the
  // clock wraps lives on across it.
  ParticleUnit across;
  across.Init(Kind(1000), 1, 0xFFFFFF00u);
  EXPECT_EQ(across.Update(0x100u), 0);
  EXPECT_EQ(across.LastSteps(), 32u);
}

TEST_F(ParticleUnitTest, MotionFollowsDirectionSpeedAndItsChangeInWholeSteps) {
  const ParticleCurve half{{0, 50}};
  struct Case {
    int32_t dirX, dirY, speed;
    const ParticleCurve* speedChange; // null: 100 %
    uint32_t at;                      // ms after birth
    int32_t wantX, wantY;             // hundredths of a pixel, from the start
  } cases[] = {
      {3, 4, 500, nullptr, 160, 3000, 4000}, // 10 steps of (300, 400)
      {3, 4, 500, nullptr, 175, 3000, 4000}, // a part step moves nothing
      {3, 4, 500, &half, 160, 1500, 2000},
      {-1, 0, 250, nullptr, 32, -500, 0},
      {0, 0, 100000, nullptr, 800, 0, 0},            // no direction: never moves
      {50000, 50000, 2147483647, nullptr, 16, 0, 0}, // squares past 32 bits
  };
  for (const Case& c : cases) {
    ParticleParams p = Kind(5000);
    p.dirX = c.dirX;
    p.dirY = c.dirY;
    p.speed = c.speed;
    p.startX = 1000;
    p.startY = -2000;
    if (c.speedChange)
      p.curves[kCurveSpeedChange] = *c.speedChange;
    ParticleUnit unit;
    unit.Init(p, 1, 0);
    EXPECT_EQ(unit.Update(c.at), 0);
    if (c.dirX == 50000) { // huge but finite: along the diagonal
      EXPECT_EQ(unit.VelocityX(), unit.VelocityY());
      EXPECT_GT(unit.VelocityX(), 1500000000);
      continue;
    }
    EXPECT_EQ(unit.x - 1000, c.wantX) << c.dirX << "," << c.dirY << " at " << c.at;
    EXPECT_EQ(unit.y + 2000, c.wantY) << c.dirX << "," << c.dirY << " at " << c.at;
  }
}

TEST_F(ParticleUnitTest, ScaleFollowsTheSizeCurvesOrLocksToTheHorizontal) {
  const ParticleCurve x200{{0, 200}}, y50{{0, 50}};
  for (int32_t lock : {0, 1}) {
    ParticleParams p = Kind(1000);
    p.sizeX = 32; // half the picture's width
    p.sizeY = 64; // twice its height
    p.LockRation = lock;
    p.curves[kCurveXSizeChange] = x200;
    p.curves[kCurveYSizeChange] = y50;
    ParticleUnit unit;
    unit.Init(p, 1, 0);
    unit.Update(100);
    EXPECT_FLOAT_EQ(unit.ScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(unit.ScaleY(), 1.0f);
    p.sizeY = 16;
    unit.Init(p, 1, 0);
    unit.Update(100);
    EXPECT_FLOAT_EQ(unit.ScaleY(), lock ? unit.ScaleX() : 0.25f);
  }
}

TEST_F(ParticleUnitTest, DrawsOneSpriteWhereItIsWithTheLowByteOfEachChannel) {
  const ParticleCurve red300{{0, 300}}, alpha128{{0, 128}}, offset{{0, 7}}, turn{{0, 100}};
  ParticleParams p = Kind(1000);
  p.curves[kCurveColorR] = red300;
  p.curves[kCurveAlpha] = alpha128;
  p.curves[kCurveXOffsetChange] = offset;
  p.startDegree = 90;
  p.rotSpeed = 180;
  p.curves[kCurveCirSpeedChange] = turn;
  struct Case {
    int32_t startX, startY, wantX, wantY; // hundredths; drawn pixels from the origin
  } cases[] = {
      {1250, 999, 12, 9},
      {-150, -250, -1, -2}, // left of and above the effect: drawn there
      {-2147483647, 0, -21474836, 0},
  };
  for (const Case& c : cases) {
    p.startX = c.startX;
    p.startY = c.startY;
    ParticleUnit unit;
    unit.Init(p, 1, 0);
    unit.SetFrameOffset(-3);
    unit.Update(32); // two steps: turned by 2 x 180 degrees
    canvas.SetOrigin(300, 200);
    canvas.calls.clear();
    unit.Render(&canvas);
    const auto draws = canvas.Of(ParticleCanvas::Kind::Draw);
    ASSERT_EQ(draws.size(), 1u);
    // Position + origin + offset (the offset becomes the origin meanwhile).
    EXPECT_EQ(draws[0].x, 300 + c.wantX + 7) << c.startX;
    EXPECT_EQ(draws[0].y, 200 + c.wantY) << c.startY;
    EXPECT_EQ(draws[0].id, 77u);
    EXPECT_EQ(draws[0].value, 0x802C6464u); // 300 draws as 44 (0x2C); green and blue 100
    EXPECT_EQ(draws[0].frame, -3);
    const auto centre = canvas.Of(ParticleCanvas::Kind::Centre);
    ASSERT_EQ(centre.size(), 1u);
    EXPECT_EQ(centre[0].a, 32.0f);
    EXPECT_EQ(centre[0].b, 16.0f);
    const auto scale = canvas.Of(ParticleCanvas::Kind::ScaleRotation);
    ASSERT_EQ(scale.size(), 1u);
    EXPECT_NEAR(scale[0].c, (90 + 360) * 3.1415f / 180, 1e-4);
    int32_t ox = 0, oy = 0;
    canvas.GetOrigin(&ox, &oy);
    EXPECT_EQ(ox, 300);
    EXPECT_EQ(oy, 200);
    canvas.SetSpriteCenter(0, 0, 0);
  }
}
