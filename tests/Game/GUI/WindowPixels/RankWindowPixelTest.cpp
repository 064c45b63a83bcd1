// The rankings on a real GL canvas with the game's window pictures: the
// frame, the level group open with its tabs, the level heading and the
// rows of a list. The picture is saved beside the test program
// (RankWindow.png).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Log/BoundedFormat.h"
#include "Game/Data/Stores/CRankDataMgr.h"
#include "Game/GUI/Social/RankWnd.h"
#include "Game/GameToServer/CClientCS.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"

namespace {

class RankPixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout", {"RankWnd"}, nullptr));
    CRankDataMgr::GetInstance()->ClearData();
  }
  void TearDown() override {
    CRankDataMgr::GetInstance()->ClearData();
    WindowPixelTest::TearDown();
  }
};

TEST_F(RankPixels, TheLevelRankingWithItsRows) {
  auto answer = std::make_unique<CClientCS::RankAck>();
  answer->rankType = 0;
  answer->lifetime = 600;
  const char* names[3] = {"Ann", "Bob", "Cat"};
  answer->entryCount = 3;
  for (int i = 0; i < 3; ++i) {
    CopyTextField(answer->entries[i].name, sizeof answer->entries[i].name, names[i]);
    CopyTextField(answer->entries[i].text, sizeof answer->entries[i].text, "Owls");
    answer->entries[i].rankedValue = uint32_t(60 - i);
    answer->entries[i].job = uint8_t(1 + i);
    answer->entries[i].sex = uint8_t(1 + i % 2);
  }
  CRankDataMgr::GetInstance()->OnRankList(*answer);
  auto* window = new RankWnd("RankWnd");
  window->SetShowEffect(false); // drawn at once, not faded in
  window->ShowRankList();
  window->SetPosM(50, 40);
  Present(); // joins the desktop
  DrawStraight(window);
  const RDPoint at = window->GetPosInScreenM(0, 0);
  const Points points = {
      {{at.x + 6, at.y + 300}, windowpixels::PictureAt(1902300000, 6, 300)},
      {{at.x + 28 + 4, at.y + 89 + 9}, windowpixels::PictureAt(1902300004, 4, 9)},
      {{at.x + 31 + 4, at.y + 108 + 9}, windowpixels::PictureAt(1902300008, 4, 9)},
      {{at.x + 28 + 4, at.y + 184 + 9}, windowpixels::PictureAt(1902300024, 4, 9)},
      {{at.x + 136 + 445, at.y + 40 + 10}, windowpixels::PictureAt(1902300040, 445, 10)},
  };
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  // Three rows written into the list, the own place line under it.
  const RDPoint list = ScreenOf(window->TryFindChildM("RANK_LIST"));
  EXPECT_GT(Count(px, {list.x, list.y + 2 * 13}, 330, 13, 0xFFFFFFFFu), 6);
  EXPECT_EQ(Count(px, {list.x, list.y + 3 * 13 + 4}, 330, 13, 0xFFFFFFFFu), 0);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\RankWindow.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

} // namespace
