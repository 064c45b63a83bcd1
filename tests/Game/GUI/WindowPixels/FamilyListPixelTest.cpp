// The family's applicants and the list of all families on a real GL canvas
// with the game's window pictures: the applicant rows' names beside their
// accept and refuse buttons, and the family list's background under its
// rows and apply buttons, the button of a family closed to applications in
// its disabled picture. The pictures are saved beside the test program
// (FamilyApplicants.png, FamilyList.png).
#include <gtest/gtest.h>

#include <cstring>

#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/GUI/Family/FamilyApplierWnd.h"
#include "Game/GUI/Family/FamilyListWnd.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace {

using windowpixels::PictureAt;

class FamilyListPixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(Os::ExecutableDirectory() + "\\GUILayout",
                                                  {"FamilyApplierWnd", "FamilyListWnd"}, nullptr));
    CFamilyDataMgr::GetInstance()->ResetData(true);
  }
  void TearDown() override {
    CFamilyDataMgr::GetInstance()->ResetData(true);
    WindowPixelTest::TearDown();
  }
};

TEST_F(FamilyListPixels, TheApplicantsBesideTheirButtons) {
  CClientCS::FamilyApplicantListNtf page{};
  page.total = 2;
  page.applicantCount = 2;
  const char* names[2] = {"Guest", "Rowan"};
  for (int i = 0; i < 2; ++i) {
    page.applicants[i].playerId = uint64_t(100 + i);
    std::strcpy(page.applicants[i].name, names[i]);
    page.applicants[i].value = uint32_t(30 + i);
    page.applicants[i].job = uint8_t(1 + i);
  }
  CFamilyDataMgr::GetInstance()->OnApplicants(page);
  auto* window = new FamilyApplierWnd("FamilyApplierWnd");
  window->SetPosM(10, 10);
  window->RefreshApplierList();
  RDGuiUpDatedataM();
  DrawStraight(window);
  const RDPoint at = ScreenOf(window);
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{at.x + 6, at.y + 300}, PictureAt(1901400100)},
      {{at.x + 235 + 15, at.y + 85 + 10}, PictureAt(1901400130)},
      {{at.x + 268 + 15, at.y + 85 + 22 + 10}, PictureAt(1901400126)},
  };
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  // The third row has no buttons: the frame shows through.
  EXPECT_EQ(At(px, at.x + 235 + 15, at.y + 85 + 44 + 10), PictureAt(1901400100));
  const RDPoint list = ScreenOf(window->TryFindChildM("ApplierLB"));
  EXPECT_GT(Count(px, list, 200, 20, 0xFFFFFFFF), 3);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\FamilyApplicants.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

TEST_F(FamilyListPixels, TheFamiliesOverTheListsBackground) {
  CClientCS::FamilyListNtf page{};
  page.a = 2;
  page.familyCount = 2;
  const char* names[2] = {"Meadow Guard", "Wolves"};
  for (int i = 0; i < 2; ++i) {
    page.families[i].familyId = uint64_t(500 + i);
    std::strcpy(page.families[i].familyName, names[i]);
    std::strcpy(page.families[i].f3, "Demo");
    page.families[i].f6 = uint8_t(i); // the second is closed
  }
  // The store keeps the page (the list window is made here: the suite's
  // windows have no form manager makers).
  CFamilyDataMgr::GetInstance()->OnFamilyList(page);
  auto* window = new FamilyListWnd("FamilyListWnd");
  window->RefreshFamilyList();
  window->SetPosM(10, 10);
  RDGuiUpDatedataM();
  DrawStraight(window);
  const RDPoint at = ScreenOf(window);
  const FamilySearchEntry* first = window->GetFamilyByButton(window->TryFindChildM("ApplyBtn_0"));
  ASSERT_NE(first, nullptr);
  const bool firstOpen = first->f6 == 0;
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{at.x + 6, at.y + 300}, PictureAt(1901400200)},
      {{at.x + 255 + 28, at.y + 85 + 11}, PictureAt(firstOpen ? 1901400122 : 1901400122 + 3)},
      {{at.x + 255 + 28, at.y + 85 + 25 + 11}, PictureAt(firstOpen ? 1901400122 + 3 : 1901400122)},
  };
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  const RDPoint list = ScreenOf(window->TryFindChildM("FamilyLB"));
  EXPECT_GT(Count(px, list, 220, 20, 0xFFFFFFFF), 3);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\FamilyList.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

} // namespace
