// Row-vector matrices as the canvas builds them: rotation then scaling, the
// inverse that undoes it, and points carried through both.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Render/RenderTypes.h"

namespace {

TEST(Matrix4, RotationThenScalingAndItsInverse) {
  struct Case {
    float sx, sy, angle;
  };
  const Case cases[] = {{1, 1, 0}, {2, 2, 0}, {0.5f, 3, 0}, {1, 1, 0.7f}, {2, 0.25f, -1.3f}};
  for (const Case& c : cases) {
    const Gfx::Matrix4 m = Gfx::Multiply(Gfx::Matrix4::RotationZ(c.angle), Gfx::Matrix4::Scaling(c.sx, c.sy, 1));
    Gfx::Matrix4 inv;
    ASSERT_TRUE(Gfx::Invert(m, inv));
    const Gfx::Vec3 p{100, 60, 0};
    const Gfx::Vec3 there = Gfx::TransformCoord(p, m);
    // A point is rotated first, then scaled.
    const float rx = p.x * std::cos(c.angle) - p.y * std::sin(c.angle);
    const float ry = p.x * std::sin(c.angle) + p.y * std::cos(c.angle);
    EXPECT_NEAR(there.x, rx * c.sx, 1e-3);
    EXPECT_NEAR(there.y, ry * c.sy, 1e-3);
    const Gfx::Vec3 back = Gfx::TransformCoord(there, inv);
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
  }
  // Scale (2, 2): a point drawn at (100, 60) is recorded at (50, 30).
  Gfx::Matrix4 inv;
  ASSERT_TRUE(Gfx::Invert(Gfx::Matrix4::Scaling(2, 2, 1), inv));
  const Gfx::Vec3 recorded = Gfx::TransformCoord({100, 60, 0}, inv);
  EXPECT_FLOAT_EQ(recorded.x, 50);
  EXPECT_FLOAT_EQ(recorded.y, 30);
  EXPECT_FALSE(Gfx::Invert(Gfx::Matrix4::Scaling(0, 1, 1), inv));
  EXPECT_TRUE(Gfx::Matrix4::Identity().IsIdentity());
  EXPECT_FALSE(Gfx::Matrix4::Translation(1, 0, 0).IsIdentity());
}

TEST(Matrix4, TranslationSitsInTheLastRow) {
  const Gfx::Matrix4 t = Gfx::Matrix4::Translation(5, -3, 2);
  EXPECT_EQ(t(3, 0), 5);
  const Gfx::Vec3 p = Gfx::TransformCoord({1, 1, 1}, Gfx::Multiply(Gfx::Matrix4::Scaling(2, 2, 2), t));
  EXPECT_FLOAT_EQ(p.x, 7); // scaled first, then moved
  EXPECT_FLOAT_EQ(p.y, -1);
  EXPECT_FLOAT_EQ(p.z, 4);
}

} // namespace
