// The family window's member page on a real GL canvas with the game's
// window pictures: its tab active, the officers' buttons, the member grid
// with online names white and offline ones grey, and a member's details
// beside the window. The picture is saved beside the test program
// (FamilyMembers.png).
#include <gtest/gtest.h>

#include <cstring>

#include "GUI/src/RDWnd2DListBoxCL.h"
#include "Game/Data/Stores/CFamilyDataMgr.h"
#include "Game/GUI/Family/FamilyMemberInfoWnd.h"
#include "Game/GUI/Family/FamilyMemberWnd.h"
#include "Game/GUI/Family/FamilyWnd.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageFile.h"
#include "tests/Game/GUI/WindowPixels/WindowPixelTest.h"
#include "tools/GameWindowLayouts.h"

namespace {

using windowpixels::PictureAt;

// Builds a family of six in the store, opens the member page through its tab, and compares the
// drawn window and the details beside it with the expected pictures and text colours. The fixture
// supplies a local player named "Me", who is not among the six, and resets the family store around
// the test. Family info goes in before the window is made; the member list follows once the page
// is open, and the page is then refreshed explicitly before the update and the drawing.
class FamilyMembersPixels : public windowpixels::WindowPixelTest {
protected:
  void SetUp() override {
    WindowPixelTest::SetUp();
    ASSERT_TRUE(GameTools::WriteGameWindowLayouts(
        Os::ExecutableDirectory() + "\\GUILayout",
        {"FamilyWnd", "FamilyMain", "FamilyRelation", "FamilyMember", "FamilyChat", "FamilyMemberInfoWnd"}, nullptr));
    CFamilyDataMgr::GetInstance()->ResetData(true);
    self_ = RDSmartPtr<CPlayerSelf>(GameSence::Instance()->NewPlayerSelf());
    self_->SetRoleName("Me");
    GameSence::Instance()->SetPlayerSelf(self_.get());
  }
  void TearDown() override {
    CFamilyDataMgr::GetInstance()->ResetData(true);
    // The scene was given the raw pointer from self_, so it is cleared before self_ lets go of the
    // player; the other way round the scene could be left pointing at a released object.
    GameSence::Instance()->SetPlayerSelf(nullptr);
    self_ = nullptr;
    WindowPixelTest::TearDown();
  }

  RDSmartPtr<CPlayerSelf> self_;
};

TEST_F(FamilyMembersPixels, TheMemberGridInItsColoursAndAMembersDetails) {
  CFamilyDataMgr* store = CFamilyDataMgr::GetInstance();
  CClientCS::FamilyInfoNtf info{};
  info.familyId = 5;
  std::strcpy(info.familyName, "Meadow Guard");
  info.a = 6;
  info.rank = 1;
  store->OnFamilyInfo(info);
  auto* window = new FamilyWnd("FamilyWnd");
  window->SetPosM(10, 10);
  auto* tab = dynamic_cast<RDWnd2DBaseCL*>(window->TryFindChildM("FamilyMemberPage"));
  ASSERT_NE(tab, nullptr);
  // The page is changed by raising the event on the tab itself, not by calling the page, so the
  // window's own handling is tested; the tab's active picture, 1901600012 + 2, is checked below.
  tab->RaiseEventM(1002, EventDataD(nullptr, 0, 0, 0));
  CClientCS::FamilyMemberListNtf members{};
  members.total = 6;
  members.memberCount = 6;
  const char* names[6] = {"Ann", "Bob", "Cid", "Dee", "Eve", "Fay"};
  for (int i = 0; i < 6; ++i) {
    std::strcpy(members.members[i].name, names[i]);
    members.members[i].playerId = uint64_t(10 + i);
    members.members[i].level = 30;
    // Even indexes are online: Ann, Cid and Eve are, Bob, Dee and Fay are not, so neighbours in
    // the grid differ in colour.
    members.members[i].online = i % 2 == 0 ? 1 : 0;
  }
  store->OnMembers(members);
  FamilyMemberWnd* page = window->GetFamilyMemberWnd();
  ASSERT_NE(page, nullptr);
  page->RefreshMemberList();
  // Ann's record is handed straight to the details window, so this part does not depend on
  // selecting a cell in the grid.
  page->GetInfoWnd()->SetMember(members.members[0]);
  RDGuiUpDatedataM();
  DrawStraight(window);
  const RDPoint at = ScreenOf(window);
  const RDPoint details = ScreenOf(page->GetInfoWnd());
  const std::vector<std::pair<RDPoint, uint32_t>> points = {
      {{at.x + 6, at.y + 300}, PictureAt(1901600000)},
      // The member tab in its active page state.
      {{at.x + 210 + 48, at.y + 44 + 22}, PictureAt(1901600012 + 2)},
      {{at.x + 10 + 10 + 45, at.y + 77 + 234 + 22}, PictureAt(1901600080)},
      {{details.x + 170, details.y + 225}, PictureAt(1901600104, 170, 225)},
  };
  const std::vector<uint32_t> px = PresentUntil(points);
  Check(px, points);
  auto* list = dynamic_cast<RDWnd2DListBoxCL*>(page->TryFindChildM("MembersLB"));
  ASSERT_NE(list, nullptr);
  const RDPoint grid = ScreenOf(list);
  const int32_t row = list->GetRowHeightM();
  // Ann online in white, Bob offline in grey, in their columns.
  EXPECT_GT(Count(px, grid, list->GetColumnPos(1), row, FamilyMemberWnd::kOnlineColour, 12), 3);
  // With no grey found in Ann's cell, the grey counted next can only come from Bob's, and a grid
  // drawn all in one colour fails.
  EXPECT_EQ(Count(px, grid, list->GetColumnPos(1), row, FamilyMemberWnd::kOfflineColour, 12), 0);
  // Members fill the grid across, so Bob, the second, is in column 1 of the first row. His cell
  // starts at GetColumnPos(1) and is as wide as the distance to GetColumnPos(2).
  const RDPoint second{grid.x + list->GetColumnPos(1), grid.y};
  EXPECT_GT(Count(px, second, list->GetColumnPos(2) - list->GetColumnPos(1), row, FamilyMemberWnd::kOfflineColour, 12),
            3);
  // The details: the name in the first field.
  const RDPoint name = ScreenOf(page->GetInfoWnd()->TryFindChildM("Edit0"));
  EXPECT_GT(Count(px, name, 100, 20, 0xFFFFFFFF), 3);
  EXPECT_TRUE(Gfx::SaveImageFile(Os::ExecutableDirectory() + "\\FamilyMembers.png", windowpixels::kScreenW,
                                 windowpixels::kScreenH, px.data()));
}

} // namespace
