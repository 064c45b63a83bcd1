// The headless driver's cast: the cursor onto a cell of the map, then the
// local player's skill.
#include "InputFixture.h"

#include "GameBaseLib/RoleMoveTrack.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"

namespace {

TEST_F(InputTest, CastPutsTheCursorOnTheCellBeforeTheSkill) {
  StartInGame();
  GameSence* scene = GameSence::Instance();
  scene->GetPlayerSelf()->GetMoveTrack()->SetPixelPos(3200, 1600);
  Advance(50); // the camera follows the player
  for (const auto& [x, y] : {std::pair{52, 51}, std::pair{47, 46}}) {
    SCOPED_TRACE(x);
    Play("cast 25 " + std::to_string(x) + " " + std::to_string(y) + "\n");
    int32_t cx = 0, cy = 0;
    scene->ScreenToGrid(cx, cy, scene->GetCursorX(), scene->GetCursorY());
    EXPECT_EQ(std::pair(cx, cy), std::pair(x, y));
  }
}

} // namespace
