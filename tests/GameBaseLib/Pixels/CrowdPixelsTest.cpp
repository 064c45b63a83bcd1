// The crowded town of the benchmark on the game's canvas on llvmpipe: 80
// players and 20 monsters walking, casting, hit and talking. Over the
// players in the middle of the view stand their HP bars, their names in
// glyphs, their rising numbers and, for the talkers, their bubbles. The
// last frame is kept as CrowdFrame.png beside the test program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "GameBaseLib/Scene/CPlayer.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/SystemPath.h"
#include "tools/CrowdScene.h"
#include "tools/SceneFixture.h"
#include "tools/SceneRunner.h"

namespace {

using Ids = GameTools::SceneFixtureIds;
using Crowd = GameTools::CrowdScene;

bool CrowdNear(uint32_t got, uint32_t want, int tolerance = 8) {
  for (int shift : {16, 8, 0})
    if (std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) > tolerance)
      return false;
  return true;
}

TEST(CrowdPixelsTest, PlatesNumbersAndBubblesStandOverTheirPlayers) {
  const std::filesystem::path folder =
      std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "game-crowd-pixels";
  std::filesystem::remove_all(folder);
  GameTools::WriteSceneFixture(folder.string());
  std::string error;
  {
    GameTools::SceneRunner runner;
    ASSERT_TRUE(runner.Open(folder.string(), &error)) << error;
    std::ostringstream out;
    ASSERT_TRUE(runner.Run("map town", out, &error)) << error;
    GameSence& scene = runner.Scene();
    scene.SetViewOffset(0, -1);
    ASSERT_TRUE(Crowd::Populate(scene, runner.Canvas()));
    // Long enough for casts, a second number over each role and the
    // pictures to come in.
    for (uint32_t frame = 0; frame < 90; ++frame) {
      Crowd::Feed(scene, frame);
      ASSERT_TRUE(runner.Run("frames 1", out, &error)) << error;
    }
    EXPECT_TRUE(runner.SaveLastFrame(Os::ExecutableDirectory() + "\\CrowdFrame.png"));

    float selfX = 0, selfY = 0;
    scene.GetPlayerSelf()->GetMoveTrack()->GetCurPos(selfX, selfY);
    const int32_t camX = int32_t(selfX) - scene.GetViewOffsetX() * 64;
    const int32_t camY = int32_t(selfY) - scene.GetViewOffsetY() * 32;
    // Pixels of the colour in the box around (dx, dy) from the player's
    // feet on screen, half-width hw and half-height hh.
    auto count = [&](float fx, float fy, int32_t dx, int32_t dy, int32_t hw, int32_t hh, auto match) {
      const int32_t sx = int32_t(fx) - camX + GameTools::SceneRunner::kWidth / 2 + dx;
      const int32_t sy = int32_t(fy) - camY + GameTools::SceneRunner::kHeight / 2 + dy;
      int n = 0;
      for (int32_t y = sy - hh; y <= sy + hh; ++y)
        for (int32_t x = sx - hw; x <= sx + hw; ++x)
          if (x >= 0 && y >= 0 && x < GameTools::SceneRunner::kWidth && y < GameTools::SceneRunner::kHeight)
            n += match(runner.PixelAt(x, y)) ? 1 : 0;
      return n;
    };
    auto colour = [](uint32_t want) { return [want](uint32_t got) { return CrowdNear(got, want); }; };
    // A digit fading over the ground: on the way from the ground's colour
    // to the digits'.
    auto digit = [](uint32_t got) {
      const int r = int(got >> 16 & 0xFF), g = int(got >> 8 & 0xFF), b = int(got & 0xFF);
      const int gr = int(Ids::kGroundColour >> 16 & 0xFF), gg = int(Ids::kGroundColour >> 8 & 0xFF),
                gb = int(Ids::kGroundColour & 0xFF);
      const int dr = int(Ids::kDigitColour >> 16 & 0xFF), dg = int(Ids::kDigitColour >> 8 & 0xFF),
                db = int(Ids::kDigitColour & 0xFF);
      if (dr == gr)
        return false;
      const float a = float(r - gr) / float(dr - gr);
      return a > 0.3f && a <= 1.02f && std::abs(g - (gg + int(a * float(dg - gg)))) <= 4 &&
             std::abs(b - (gb + int(a * float(db - gb)))) <= 4;
    };
    auto light = [](uint32_t got) {
      return (got >> 16 & 0xFF) > 0xC0 && (got >> 8 & 0xFF) > 0xC0 && (got & 0xFF) > 0xC0;
    };

    int checked = 0, talkers = 0;
    for (int i = 0; i < Crowd::kPlayers; ++i) {
      RDSmartPtr<CPlayer> player = scene.GetPlayer(Crowd::kFirstPlayer + uint64_t(i));
      ASSERT_TRUE(player);
      float x = 0, y = 0;
      player->GetMoveTrack()->GetCurPos(x, y);
      const int32_t sx = int32_t(x) - camX + 512, sy = int32_t(y) - camY + 384;
      if (sx < 150 || sx > 874 || sy < 300 || sy > 700)
        continue;
      ++checked;
      // The bar 91 over the feet, filled at least in part.
      EXPECT_GT(count(x, y, 0, -91, 24, 3, colour(Ids::kHpBarColour)), 20) << "bar of " << i;
      // The name's glyphs in white on the line at the top of the body's
      // reference picture.
      EXPECT_GT(count(x, y, 0, -Ids::kPlayerPicture / 2 + 6, 30, 6, light), 10) << "name of " << i;
      // Numbers rising over it.
      EXPECT_GT(count(x, y, 0, -120, 80, 120, digit), 20) << "numbers of " << i;
      if (i % 10 == 0) {
        ++talkers;
        EXPECT_GT(count(x, y, 0, -140, 40, 40, colour(Ids::kBubbleColour)), 40) << "bubble of " << i;
      }
    }
    EXPECT_GE(checked, 10);
    EXPECT_GE(talkers, 1);
  }
  std::filesystem::remove_all(folder);
}

} // namespace
