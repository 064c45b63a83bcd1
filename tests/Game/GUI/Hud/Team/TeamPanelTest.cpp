// The team members' portraits and the team panel: what a member in and out
// of sight shows, the pages, the slide and the panel's flag.
#include <gtest/gtest.h>

#include "Core/Env/ClientEnvCL.h"
#include "GUI/src/GUITipBase.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/GUI/Hud/BuffInfo.h"
#include "Game/GUI/Hud/Team/TeamFixture.h"
#include "Game/GUI/Hud/TeamMemberWindow.h"
#include "Game/GUI/Hud/TeamRoleHeadInfo.h"
#include "Game/Lua/LuaScriptManager.h"
#include "Platform/Window/InputMessage.h"

namespace hudteam {
namespace {

class TeamPanelTest : public TeamTest {
protected:
  void SetUp() override {
    TeamTest::SetUp();
    ClientEnvCL::Instance().teamPanelShown = 1;
  }
  void TearDown() override {
    ClientEnvCL::Instance().teamPanelShown = 1;
    LuaScriptManager::GetInstance()->DoString("LuaGlobal.TeamMemberWindowRows = 5 LuaGlobal.TeamMemberWindowCols = 2");
    TeamTest::TearDown();
  }
  TeamMemberWindow* Panel() { return Hud()->GetTeamMemberWindow(); }
  // The portraits shown, as their member ids.
  std::vector<uint64_t> ShownMembers() {
    std::vector<uint64_t> out;
    for (int32_t i = 0; TeamRoleHeadInfo* p = Panel()->GetPortrait(i); ++i)
      if (p->IsVisibleM())
        out.push_back(p->memberId);
    return out;
  }
  static std::vector<Member> Others(int n) {
    std::vector<Member> out;
    for (int i = 0; i < n; ++i)
      out.push_back({uint64_t(100 + i), "m", uint32_t(20 + i), 1, 1});
    return out;
  }
};

TEST_F(TeamPanelTest, MemberInSightShowsItsRoleAndWritesTheLevelBack) {
  CPlayer* mate = PlacePlayer(100, "mate", 31, 40, 80);
  ASSERT_NE(mate, nullptr);
  for (uint32_t id : {1u, 2u, 20u, 3u, 4u, 5u, 6u, 42u})
    GiveBuff(mate, id);
  GiveBuff(mate, 40); // a named appearance
  GiveTeam({{100, "mate", 7, 1, 4}});
  Frame();
  TeamRoleHeadInfo* p = Panel()->GetPortrait(0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->memberId, 100u);
  EXPECT_TRUE(Shown(Panel()));
  EXPECT_TRUE(p->IsVisibleM());

  // Five icons, the first five shown buffs in list order, at the places.
  auto* place0 = Of<RDWnd2DBaseCL>(p, "Buff0");
  ASSERT_NE(place0, nullptr);
  for (int32_t i = 0; i < TeamRoleHeadInfo::kMaxBuffIcons; ++i) {
    BuffInfo* icon = p->GetBuffIcon(i);
    ASSERT_NE(icon, nullptr) << i;
    EXPECT_EQ(icon->GetBuffId(), i + 1);
    auto* place = Of<RDWnd2DBaseCL>(p, "Buff" + std::to_string(i));
    EXPECT_EQ(icon->GetPosM().x, place->GetPosM().x);
    EXPECT_EQ(icon->GetPosM().y, place->GetPosM().y);
    auto* picture = Of<RDWnd2DBaseCL>(icon, "BuffImage");
    EXPECT_EQ(picture->GetSizeM().width, place0->GetSizeM().width);
    EXPECT_EQ(picture->GetSizeM().height, place0->GetSizeM().height);
    EXPECT_EQ(icon->GetMouseEnable(), 0) << "team members' buffs take no clicks";
    EXPECT_EQ(icon->GetCanCancel(), 0);
  }

  // The appearance's name and face; the real level, also in the record.
  EXPECT_EQ(TextOf(p, "RoleName"), "wolf");
  EXPECT_EQ(Of<RDWnd2DImageCL>(p, "HeaderImage")->GetImageID(), 1991000782u);
  EXPECT_EQ(TextOf(p, "Level"), "31");
  EXPECT_EQ(CTeamDataMgr::GetInstance()->FindMemberByGUID(100)->info.level, 31u);

  // Half a bar with its hint; a maximum of 0 keeps both.
  auto* hp = Of<RDWnd2DImageCL>(p, "RoleHP");
  EXPECT_EQ(HintOf(hp), "血量：40/80");
  const int32_t half = hp->GetPart().right;
  EXPECT_EQ(half, hp->GetSizeM().width / 2);
  mate->GetProperty()->GetProp().maxHealth = 0;
  mate->GetProperty()->GetProp().health = 5;
  Frame();
  EXPECT_EQ(HintOf(hp), "血量：40/80");
  EXPECT_EQ(hp->GetPart().right, half);

  // The portrait and its face and bar let the mouse through; clicks on the
  // face do nothing.
  EXPECT_FALSE(p->PtInWindowM(5, 5));
  EXPECT_FALSE(Of<RDWnd2DBaseCL>(p, "HeaderImage")->PtInWindowM(5, 5));
  EXPECT_TRUE(Of<RDWnd2DImageCL>(p, "HeaderImage")->MouseMessageM(nullptr, Wnd::kMsgLButtonUp, 0, 0));
}

TEST_F(TeamPanelTest, MemberOutOfSightShowsTheRecordAndKeepsBarAndIcons) {
  CPlayer* mate = PlacePlayer(100, "mate", 31, 40, 80);
  GiveBuff(mate, 1);
  GiveBuff(mate, 2);
  GiveTeam({{100, "mate", 7, 2, 4}});
  Frame();
  TeamRoleHeadInfo* p = Panel()->GetPortrait(0);
  GameSence::Instance()->RemovePlayer(100);
  Frame();
  EXPECT_EQ(TextOf(p, "RoleName"), "mate");
  EXPECT_EQ(TextOf(p, "Level"), "31") << "the last level seen";
  EXPECT_EQ(Of<RDWnd2DImageCL>(p, "HeaderImage")->GetImageID(), 1989905004u) << "sex byte 2";
  EXPECT_EQ(HintOf(Of<RDWnd2DImageCL>(p, "RoleHP")), "血量：40/80");
  EXPECT_NE(p->GetBuffIcon(1), nullptr);

  // An id neither in sight nor in the record changes nothing.
  p->memberId = 999;
  Frame();
  p->UpDatedataM();
  EXPECT_EQ(TextOf(p, "RoleName"), "mate");
  EXPECT_EQ(TextOf(p, "Level"), "31");
}

TEST_F(TeamPanelTest, ASettledPortraitFollowsEachChangeAtTheNextFrame) {
  CPlayer* mate = PlacePlayer(100, "mate", 31, 40, 80);
  for (uint32_t id : {1u, 2u, 3u})
    GiveBuff(mate, id);
  GiveTeam({{100, "mate", 7, 1, 4}});
  for (int i = 0; i < 10; ++i)
    Frame(); // long enough for every window below the portrait to be still
  TeamRoleHeadInfo* p = Panel()->GetPortrait(0);
  ASSERT_NE(p->GetBuffIcon(2), nullptr);
  auto iconIds = [p] {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < TeamRoleHeadInfo::kMaxBuffIcons; ++i)
      if (BuffInfo* icon = p->GetBuffIcon(i))
        ids.push_back(icon->GetBuffId());
    return ids;
  };
  EXPECT_EQ(TextOf(p->GetBuffIcon(0), "BuffTime"), "10M");

  // Each change alone, then one frame.
  SetLogicClock(GetLogicClock() + 60 * 1000);
  Frame();
  EXPECT_EQ(TextOf(p->GetBuffIcon(0), "BuffTime"), "9M") << "the time left follows the clock";
  mate->DoDestoryBuff(2, 0);
  Frame();
  EXPECT_EQ(iconIds(), (std::vector<int32_t>{1, 3}));
  GiveBuff(mate, 4);
  Frame();
  EXPECT_EQ(iconIds(), (std::vector<int32_t>{1, 3, 4}));
  mate->GetProperty()->GetProp().attributes[0] = 32;
  Frame();
  EXPECT_EQ(TextOf(p, "Level"), "32");
  EXPECT_EQ(CTeamDataMgr::GetInstance()->FindMemberByGUID(100)->info.level, 32u);
  mate->SetRoleName("mate2");
  Frame();
  EXPECT_EQ(TextOf(p, "RoleName"), "mate2");
  mate->GetProperty()->GetProp().headPortrait = 5;
  Frame();
  EXPECT_EQ(Of<RDWnd2DImageCL>(p, "HeaderImage")->GetImageID(), 1989900005u);

  // An icon closed by someone else is made again.
  p->GetBuffIcon(1)->CloseM();
  Frame();
  EXPECT_EQ(iconIds(), (std::vector<int32_t>{1, 3, 4}));

  // The team record replaced by a new one (level 1): written again.
  GiveTeam({{100, "mate", 1, 1, 4}});
  Frame();
  EXPECT_EQ(CTeamDataMgr::GetInstance()->FindMemberByGUID(100)->info.level, 32u);

  // Another role of the same id, without buffs.
  GameSence::Instance()->RemovePlayer(100);
  PlacePlayer(100, "other", 5);
  Frame();
  EXPECT_EQ(TextOf(p, "RoleName"), "other");
  EXPECT_EQ(TextOf(p, "Level"), "5");
  EXPECT_TRUE(iconIds().empty());
}

TEST_F(TeamPanelTest, ASettledPortraitFollowsEachWordOfABuffAndASameLengthRename) {
  CPlayer* mate = PlacePlayer(100, "mate", 31);
  RoleBuffEntry stacked;
  stacked.words[0] = 7; // a row that shows its stack count
  stacked.words[1] = 2;
  stacked.words[2] = 600;
  mate->AddBuffState(stacked);
  GiveTeam({{100, "mate", 7, 1, 4}});
  for (int i = 0; i < 10; ++i)
    Frame();
  TeamRoleHeadInfo* p = Panel()->GetPortrait(0);
  ASSERT_NE(p->GetBuffIcon(0), nullptr);
  EXPECT_EQ(TextOf(p->GetBuffIcon(0), "BuffCount"), "2");
  EXPECT_EQ(TextOf(p->GetBuffIcon(0), "BuffTime"), "10M");

  // The entry changed in place, one word at a time.
  RoleBuffEntry& entry = mate->Buffs()[0];
  entry.words[1] = 3;
  Frame();
  EXPECT_EQ(TextOf(p->GetBuffIcon(0), "BuffCount"), "3") << "the stack count";
  entry.words[2] = 1200;
  Frame();
  EXPECT_EQ(TextOf(p->GetBuffIcon(0), "BuffTime"), "20M") << "the duration";
  entry.words[3] -= 90 * 1000;
  Frame();
  EXPECT_EQ(TextOf(p->GetBuffIcon(0), "BuffTime"), "18M") << "the start";

  // Names of one length that differ in one byte, at each length the
  // compare takes apart (bytes, four-byte and eight-byte words), in a
  // place only one of the words read covers.
  const std::pair<const char*, const char*> renames[] = {
      {"a", "b"},
      {"abc", "abd"},
      {"abcdef", "abcdex"},
      {"abcdefg", "xbcdefg"},
      {"abcdefgh", "abcdefgx"},
      {"abcdefghi", "xbcdefghi"},
      {"abcdefghijkl", "abcdefghijkx"},
      {"abcdefghijklmnopq", "abcdefghXjklmnopq"},
  };
  for (const auto& [before, after] : renames) {
    mate->SetRoleName(before);
    Frame();
    EXPECT_EQ(TextOf(p, "RoleName"), before);
    mate->SetRoleName(after);
    Frame();
    EXPECT_EQ(TextOf(p, "RoleName"), after) << "renamed from " << before;
  }
}

TEST_F(TeamPanelTest, TheFaceTooltipCarriesTheMemberId) {
  GiveTeam({{0x0000000100000002ull, "far", 9, 1, 1}});
  TeamRoleHeadInfo* p = Panel()->GetPortrait(0);
  auto* tip = new GUITipBase(p);
  p->TeamHeadTipInit(EventDataD(nullptr, int32_t(tip->GetHandle()), 0, 0));
  EXPECT_EQ(tip->GetParam("ROLEGUID"), "4294967298");
  delete tip;
}

TEST_F(TeamPanelTest, PagesFollowTheMemberCount) {
  GiveTeam({}, false);
  CTeamDataMgr::GetInstance()->ClearTeam();
  Frame();
  EXPECT_FALSE(Shown(Panel())) << "no team";

  GiveTeam({});
  Frame();
  EXPECT_TRUE(Shown(Panel())) << "the player alone";
  EXPECT_TRUE(ShownMembers().empty());

  GiveTeam(Others(6));
  Frame();
  const int32_t pitch = Panel()->GetPitch();
  EXPECT_EQ(ShownMembers(), (std::vector<uint64_t>{100, 101, 102, 103, 104}));
  auto* right = Of<RDWnd2DButtonCL>(Panel()->GetContainer(), "RightBtn");
  auto* left = Of<RDWnd2DButtonCL>(Panel()->GetContainer(), "LeftBtn");
  EXPECT_TRUE(right->IsVisibleM());
  EXPECT_FALSE(left->IsVisibleM());
  EXPECT_EQ(right->GetPosM().y, 5 * pitch);
  EXPECT_EQ(right->GetPosM().x, 0);

  // The buttons sit below the column, under the main bar at this screen
  // size: pressed as their release inside them does.
  Panel()->OnRight(EventDataD());
  Frame();
  EXPECT_EQ(ShownMembers(), (std::vector<uint64_t>{105}));
  EXPECT_TRUE(left->IsVisibleM());
  EXPECT_FALSE(right->IsVisibleM());
  EXPECT_EQ(left->GetPosM().y, pitch);
  Panel()->OnLeft(EventDataD());
  Frame();
  EXPECT_EQ(ShownMembers().size(), 5u);
}

TEST_F(TeamPanelTest, ScriptRowsSizeTheColumnAndMembersStayBounded) {
  ASSERT_TRUE(LuaScriptManager::GetInstance()->DoString(
      "LuaGlobal.TeamMemberWindowRows = 2 LuaGlobal.TeamMemberWindowCols = 3"));
  Reopen();
  EXPECT_EQ(Panel()->GetRows(), 2);
  EXPECT_NE(Panel()->GetPortrait(3), nullptr);
  EXPECT_EQ(Panel()->GetPortrait(4), nullptr) << "two pages of rows, whatever the columns";
  GiveTeam(Others(9));
  Frame();
  EXPECT_EQ(Panel()->GetPortrait(3)->memberId, 103u);
  EXPECT_EQ(ShownMembers(), (std::vector<uint64_t>{100, 101}));

  ASSERT_TRUE(LuaScriptManager::GetInstance()->DoString("LuaGlobal.TeamMemberWindowRows = 0"));
  Reopen();
  EXPECT_EQ(Panel()->GetRows(), 1) << "at least one row";

  // A huge count (doubled, it would pass 2^31) makes no more rows than a
  // team has other members.
  for (const char* rows : {"2147483647", "1000000000"}) {
    ASSERT_TRUE(LuaScriptManager::GetInstance()->DoString(std::string("LuaGlobal.TeamMemberWindowRows = ") + rows));
    Reopen();
    EXPECT_EQ(Panel()->GetRows(), 99) << rows;
    EXPECT_NE(Panel()->GetPortrait(197), nullptr);
    EXPECT_EQ(Panel()->GetPortrait(198), nullptr);
  }
}

TEST_F(TeamPanelTest, HideAndShowSlideTheColumnAndTheFlagSurvivesARebuild) {
  GiveTeam(Others(2));
  Frame();
  RDWnd2DBaseCL* column = Panel()->GetContainer();
  auto* hide = Of<RDWnd2DButtonCL>(Panel(), "HideBtn");
  auto* show = Of<RDWnd2DButtonCL>(Panel(), "ShowBtn");
  const int32_t width = Panel()->GetSlideWidth();
  EXPECT_EQ(width, Panel()->GetPortrait(0)->GetSizeM().width + 5);

  Click(hide);
  EXPECT_EQ(ClientEnvCL::Instance().teamPanelShown, 0);
  EXPECT_TRUE(Panel()->IsSliding());
  EXPECT_FALSE(Shown(hide));
  EXPECT_TRUE(Shown(show));
  Frame();
  EXPECT_EQ(column->GetPosM().x, -10);
  // A press of the other button during the slide does nothing.
  Click(show);
  EXPECT_EQ(ClientEnvCL::Instance().teamPanelShown, 0);
  int frames = 0;
  while (Panel()->IsSliding() && frames < 1000) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(column->GetPosM().x, -width);
  EXPECT_FALSE(column->IsVisibleM());

  Reopen();
  EXPECT_TRUE(Shown(Of<RDWnd2DButtonCL>(Panel(), "ShowBtn")));
  EXPECT_FALSE(Panel()->GetContainer()->IsVisibleM());

  Click(Of<RDWnd2DButtonCL>(Panel(), "ShowBtn"));
  EXPECT_EQ(ClientEnvCL::Instance().teamPanelShown, 1);
  EXPECT_EQ(Panel()->GetContainer()->GetPosM().x, -Panel()->GetSlideWidth());
  while (Panel()->IsSliding() && frames < 2000) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(Panel()->GetContainer()->GetPosM().x, 0);
  EXPECT_TRUE(Panel()->GetContainer()->IsVisibleM());
}

} // namespace
} // namespace hudteam
