// The board over a player's stall: where it stands, what a click hits and
// which picture shows whether the stall is open.
#include "RoleTestSupport.h"

#include "GameBaseLib/Scene/PlayerStallTitle.h"

namespace {

using StallTitleTest = RoleLooksTest;

TEST_F(StallTitleTest, TheBoardStandsOverTheFeetAndTakesClicksInsideItsEdges) {
  constexpr int32_t w = FixtureIds::kBoardWidth, h = FixtureIds::kBoardHeight;
  PlayerStallTitle board(&canvas);
  // Not placed yet: around (-1, -1).
  EXPECT_TRUE(board.IsPosIn(-1, -1 - 130));
  EXPECT_FALSE(board.IsPosIn(-1, -1 - 130 + h));

  board.SetPos(500, 400);
  struct Case {
    int32_t x, y;
    bool in;
  } cases[] = {{500, 270, true},      {500 - w / 2, 270, true},     {500 + w / 2 - 1, 270 + h - 1, true},
               {500, 270 + h, false}, {500 + w / 2, 300, false},    {500 - w / 2 - 1, 300, false},
               {500, 269, false},     {INT32_MIN, INT32_MIN, false}};
  for (const Case& c : cases)
    EXPECT_EQ(board.IsPosIn(c.x, c.y), c.in) << c.x << " " << c.y;

  // Near the ends of the range no edge wraps round.
  board.SetPos(INT32_MAX, INT32_MIN);
  EXPECT_FALSE(board.IsPosIn(INT32_MIN, INT32_MAX));

  // Without the board's picture nothing hits it.
  canvas.available.erase(FixtureIds::kOpenBoard);
  canvas.pictures.erase(FixtureIds::kOpenBoard);
  board.SetPos(500, 400);
  EXPECT_FALSE(board.IsPosIn(500, 300));
}

TEST_F(StallTitleTest, AnOpenStallShowsItsBoardAndTheTitleCentredOnIt) {
  canvas.UseFont();
  PlayerStallTitle board(&canvas);
  board.SetTitle("Swords");
  board.SetOwnerID(7);
  board.SetPos(500, 400);
  std::map<uint64_t, int32_t>& stalls = scene->GetStallFlagMap();
  struct Case {
    bool listed;
    int32_t state;
    uint32_t picture;
  } cases[] = {
      {true, 1, FixtureIds::kOpenBoard}, {true, 0, FixtureIds::kClosedBoard}, {false, 0, FixtureIds::kClosedBoard}};
  for (const Case& c : cases) {
    stalls.erase(7);
    if (c.listed)
      stalls[7] = c.state;
    canvas.ops.clear();
    board.Draw();
    const std::string boardLine =
        "draw " + std::to_string(c.picture) + " " + std::to_string(500 - FixtureIds::kBoardWidth / 2) + " 270 ffffffff";
    const size_t at = canvas.IndexOf(boardLine, 0);
    ASSERT_NE(at, std::string::npos) << c.picture;
    EXPECT_EQ(canvas.ops[at + 1], "flush");
    // "Swords": six bytes of 6 pixels.
    const size_t text = canvas.IndexOf("text " + std::to_string(500 - 18) + " 270 Swords", at);
    ASSERT_NE(text, std::string::npos);
    EXPECT_EQ(canvas.ops[text + 1], "flush");
  }
  stalls.erase(7);
}

} // namespace
