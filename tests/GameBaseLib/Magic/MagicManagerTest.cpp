// The magic effect manager: start delays and groups, ids, the drawing
// passes and the once-per-cell rule, attachment to roles, deletion by
// group, point and role, the crowd level, failures and the statistics.
#include <cstdlib>
#include <regex>

#include "Core/Base/FileHelpers.h"
#include "MagicWorldSupport.h"

namespace {

using namespace magictest;
using Kind = RecordingCanvas::Kind;

constexpr uint32_t kAni = 3000000; // counting base and image base agree

class MagicManagerTest : public MagicWorld {
protected:
  void SetUp() override {
    MagicWorld::SetUp();
    Pictures(kAni, 1, 10);
  }
  // A stationary template of the sort type (and more members).
  static void Still(int32_t id, int32_t sort, const MagicMembers& more = {}) {
    MagicMembers members = {{"m_MagicID", std::to_string(id)},
                            {"m_MagicName", "m" + std::to_string(id)},
                            {"m_AniID", std::to_string(kAni)},
                            {"m_FramePerDir", "10"},
                            {"m_AniSortType", std::to_string(sort)}};
    // The members in more come after these, so a name may occur twice. The later value then
    // counts, as the statistics test shows where a second m_MagicName replaces m80.
    members.insert(members.end(), more.begin(), more.end());
    Template(members);
  }
  // Gives a positive id when an effect was made or queued, and 0 or -1 when nothing came of it.
  // For a queued request this is the group id, and the later effect gets an id of its own.
  int32_t AtPoint(int32_t id, int32_t x, int32_t y, bool isSelf = true) {
    return Magics().AddMagicToPoint(&screen, id, x, y, 0, 0, isSelf);
  }
  // Reading also empties the record, so two calls in a row tell the draws of one pass from those
  // of the next.
  std::vector<uint32_t> Drawn() {
    std::vector<uint32_t> ids = screen.DrawnIds();
    screen.calls.clear();
    return ids;
  }
};

} // namespace

TEST_F(MagicManagerTest, SelfDelayQueuesTheRequestUnderAGroupId) {
  Still(10, 7, {{"m_SelfTimeDelay", "500"}, {"m_NotSelfTimeDelay", "0"}});
  const int32_t group = AtPoint(10, 640, 320, true);
  // Groups and effects take their numbers from one counter: the queued request takes 1, the effect
  // made from it 2, and the undelayed one at the end 3.
  EXPECT_EQ(group, 1);
  EXPECT_TRUE(Magics().GetLiveMagics().empty());
  ASSERT_EQ(Magics().GetDelayedMagics().size(), 1u);
  EXPECT_EQ(Magics().GetDelayedMagics().front().m_Delay, 500);

  Frame(500); // due only once more than 500 ms have passed
  EXPECT_TRUE(Magics().GetLiveMagics().empty());
  Frame(1);
  ASSERT_EQ(Magics().GetLiveMagics().size(), 1u);
  EXPECT_TRUE(Magics().GetDelayedMagics().empty());
  const RDSmartPtr<CMagicCL> made = Magics().GetLiveMagics().begin()->second;
  EXPECT_EQ(made->GetInstanceID(), 2);
  EXPECT_EQ(made->GetGroupID(), group);
  Magics().RenderGround();
  EXPECT_EQ(Drawn(), std::vector<uint32_t>{kAni});

  // For anyone else the template has no delay: an effect at once.
  const int32_t other = AtPoint(10, 704, 320, false);
  EXPECT_EQ(other, 3);
  EXPECT_TRUE(Live(other));
}

// The group id must work in both stages: early is deleted while its request still waits, late only
// after its effect has been made. DelMagic therefore has to look in the queue as well as among the
// live effects.
TEST_F(MagicManagerTest, DelMagicRemovesAGroupBeforeAndAfterItIsDue) {
  Still(10, 7, {{"m_SelfTimeDelay", "500"}});
  const int32_t early = AtPoint(10, 640, 320);
  const int32_t late = AtPoint(10, 704, 320);
  EXPECT_EQ(Magics().GetDelayedMagics().size(), 2u);
  Magics().DelMagic(early);
  EXPECT_EQ(Magics().GetDelayedMagics().size(), 1u);
  Frame(501);
  EXPECT_EQ(Magics().GetLiveMagics().size(), 1u);
  Magics().DelMagic(late);
  EXPECT_TRUE(Magics().GetLiveMagics().empty());
  Frame(1000);
  EXPECT_TRUE(Magics().GetLiveMagics().empty());
}

TEST_F(MagicManagerTest, ClearStartsTheIdsAgain) {
  Still(10, 7);
  EXPECT_EQ(AtPoint(10, 640, 320), 1);
  EXPECT_EQ(AtPoint(10, 640, 320), 2);
  Magics().Clear();
  EXPECT_TRUE(Magics().GetLiveMagics().empty());
  // The counter starts at 1 again, so an id kept from before Clear can now name a different
  // effect. Whoever clears the manager must drop the old ids.
  EXPECT_EQ(AtPoint(10, 640, 320), 1);
}

TEST_F(MagicManagerTest, OncePerCellDrawsTheLowestIdOfACellEachFrame) {
  Still(10, 7, {{"m_DrawOncePerGrid", "true"}});
  Still(11, 6, {{"m_DrawOncePerGrid", "true"}});
  Still(12, 7);
  // Cells are 64 by 32 pixels, so 640 / 64 and 320 / 32 give (10, 10), and 660 and 330 fall in the
  // same cell. The ground pass draws one effect there, one in cell (11, 10) and both of template
  // 12: four in all.
  const int32_t first = AtPoint(10, 640, 320);
  AtPoint(10, 660, 330); // the same cell (10, 10)
  AtPoint(10, 720, 320); // cell (11, 10)
  AtPoint(12, 640, 320);
  AtPoint(12, 640, 320); // not once per cell: both
  Magics().RenderGround();
  const auto calls = screen.Of(Kind::Draw);
  EXPECT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].x, 640 - 32); // the first effect, centred on its point
  screen.calls.clear();
  (void)first;

  // The record of drawn cells lasts until the next ground pass.
  AtPoint(11, 640, 320);
  // Both points lie in cell (10, 10), where template 10 was drawn in the ground pass. One of the
  // two is still drawn, so a cell used by one template is not closed to another.
  AtPoint(11, 650, 320);
  Magics().RenderTop();
  EXPECT_EQ(Drawn().size(), 1u);
  Magics().RenderTop();
  EXPECT_TRUE(Drawn().empty());
  Magics().RenderGround();
  Drawn();
  Magics().RenderTop();
  EXPECT_EQ(Drawn().size(), 1u);
}

TEST_F(MagicManagerTest, PassesDrawTheirSortTypes) {
  for (int32_t sort : {0, 5, 6, 7, 8})
    Still(20 + sort, sort);
  // Ids follow the order of creation, so the effects of sort types 0, 5, 6, 7 and 8 get 1 to 5.
  // The last check relies on this to find the type 8 effect under 5.
  const int32_t among = AtPoint(20, 640, 330);
  const int32_t among5 = AtPoint(25, 704, 330);
  AtPoint(26, 640, 320);
  AtPoint(27, 640, 320);
  AtPoint(28, 640, 320);
  Frame(17);

  Magics().RenderGround();
  EXPECT_EQ(screen.Of(Kind::Draw).size(), 1u);
  screen.calls.clear();
  // This pass draws nothing itself: it enters types 0 and 5 into the scene's rows, and their draw
  // calls come only from DrawRow. Both stand at y 330, and 330 / 32 gives row 10.
  Magics().RenderSorted();
  EXPECT_TRUE(screen.Of(Kind::Draw).empty());
  const auto row = scene.rows.GetRow(10);
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(row[0].get(), Live(among).get());
  EXPECT_EQ(row[1].get(), Live(among5).get());
  scene.rows.DrawRow(10);
  EXPECT_EQ(screen.Of(Kind::Draw).size(), 2u);
  screen.calls.clear();
  Magics().RenderTop();
  EXPECT_EQ(screen.Of(Kind::Draw).size(), 1u);
  // Sort type 8 is alive and updated, never drawn.
  EXPECT_EQ(Magics().GetLiveMagics().size(), 5u);
  EXPECT_EQ(Live(5)->GetState(), 1);
}

// Odd sort types go into the role's front list and even ones into the list behind it; 1 and 2
// belong to the source, 3 and 4 to the target.
TEST_F(MagicManagerTest, SortTypesOneToFourGoToTheirRoleAndList) {
  struct Case {
    int32_t sort;
    bool onSource, inFront;
  } cases[] = {{1, true, true}, {2, true, false}, {3, false, true}, {4, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sort);
    Still(30 + c.sort, c.sort);
    const auto caster = scene.Add(kRoleTypePlayer, 1, 640, 336);
    const auto target = scene.Add(kRoleTypeMonster, 2ull << 60, 900, 336);
    MagicRequest request;
    request.m_Canvas = &screen;
    request.m_MagicID = 30 + c.sort;
    // Points and roles go by position: index 0 is the source, index 1 the target.
    request.m_Points = {{640, 336}, {900, 336}};
    request.m_Roles = {caster, target};
    const int32_t id = Magics().CreateMagic(request);
    ASSERT_GT(id, 0);
    const auto& role = c.onSource ? caster : target;
    const auto& other = c.onSource ? target : caster;
    EXPECT_EQ(c.inFront ? role->front : role->behind, std::vector<int32_t>{id});
    EXPECT_TRUE((c.inFront ? role->behind : role->front).empty());
    EXPECT_TRUE(other->front.empty() && other->behind.empty());
    // Drawn by the role, not by the passes.
    Magics().RenderGround();
    Magics().RenderSorted();
    Magics().RenderTop();
    EXPECT_TRUE(screen.Of(Kind::Draw).empty());
    role->Draw(0, 0, 0xFFFFFFFFu);
    EXPECT_EQ(screen.Of(Kind::Draw).size(), 1u);
    screen.calls.clear();
    scene.roles.clear();
  }
}

// Sort type 2 is drawn by the source role, but here the effect hangs on a bare AttacAbleObject. It
// must still update and hold its anchor, while neither a pass nor a row picks it up.
TEST_F(MagicManagerTest, BehindSortOnATargetPointLivesUndrawn) {
  Still(40, 2);
  const RDSmartPtr<AttacAbleObject> point(new AttacAbleObject());
  point->SetPos(672, 240);
  const int32_t id = Magics().AddMagicToRole(&screen, 40, point, 0, 0, true);
  ASSERT_GT(id, 0);
  Frame(17);
  Frame(17);
  EXPECT_EQ(Live(id)->GetState(), 1);
  EXPECT_EQ(Live(id)->GetAnchor(), (Point{672, 240}));
  Magics().RenderGround();
  Magics().RenderSorted();
  Magics().RenderTop();
  EXPECT_TRUE(screen.Of(Kind::Draw).empty());
  for (int r = 0; r < scene.rows.GetRowCount(); ++r)
    EXPECT_TRUE(scene.rows.GetRow(r).empty());
}

TEST_F(MagicManagerTest, DeletionByPointAndRole) {
  Still(50, 7);
  Still(51, 7, {{"m_SelfTimeDelay", "300"}});
  const auto role = scene.Add(kRoleTypeMonster, 2ull << 60, 800, 400);
  const int32_t a = AtPoint(50, 640, 320);
  const int32_t b = Magics().AddMagicToRole(&screen, 50, role, 0, 0, true);
  AtPoint(51, 640, 320);
  AtPoint(51, 700, 320);

  // The point must match exactly; one pixel off finds nothing.
  EXPECT_FALSE(Magics().DelMagicFromPoint(50, 641, 320, true));
  EXPECT_TRUE(Magics().DelMagicFromPoint(50, 640, 320, true));
  EXPECT_FALSE(Live(a));
  // Only queued: the first request aimed at the point goes.
  EXPECT_TRUE(Magics().DelMagicFromPoint(51, 700, 320, true));
  // Index 1 is the target point, which decides here: the request for x 640 was queued first, yet
  // the one for 700 went.
  ASSERT_EQ(Magics().GetDelayedMagics().size(), 1u);
  EXPECT_EQ(Magics().GetDelayedMagics().front().m_Points[1], (Point{640, 320}));
  EXPECT_FALSE(Magics().DelMagicFromPoint(51, 700, 320, true));

  EXPECT_FALSE(Magics().DelMagicFromRole(51, role, true));
  EXPECT_TRUE(Magics().DelMagicFromRole(50, role, false));
  EXPECT_FALSE(Live(b));
  EXPECT_EQ(Magics().DelLiveMagicAtPoint(50, true, 1, 1), 0);
}

TEST_F(MagicManagerTest, WholeGroupTakesTheQueuedRequestsOfTheGroupToo) {
  Still(52, 7);
  Still(53, 7, {{"m_SelfTimeDelay", "300"}});
  MagicRequest now;
  now.m_Canvas = &screen;
  now.m_MagicID = 52;
  now.m_Points = {{640, 320}, {640, 320}};
  now.m_Roles.resize(2);
  now.m_GroupID = 77;
  // The copy carries the group id 77 along, which ties the queued request to the live effect.
  MagicRequest later = now;
  later.m_MagicID = 53;
  EXPECT_GT(Magics().CreateMagic(now), 0);
  EXPECT_EQ(Magics().CreateMagic(later), 77);
  // The live effect of template 52 leads to its group, and the group then empties the queue as
  // well, although the request there is of template 53.
  EXPECT_EQ(Magics().DelLiveMagicAtPoint(52, true, 640, 320), 77);
  EXPECT_TRUE(Magics().GetLiveMagics().empty());
  EXPECT_TRUE(Magics().GetDelayedMagics().empty());
}

TEST_F(MagicManagerTest, CrowdLevelReachesEveryEffect) {
  Still(60, 7);
  const int32_t before = AtPoint(60, 640, 320);
  Magics().SetCrowdLevel(2);
  EXPECT_EQ(Live(before)->GetCrowdLevel(), 2);
  const int32_t after = AtPoint(60, 640, 320);
  EXPECT_EQ(Live(after)->GetCrowdLevel(), 2);
  Magics().SetCrowdLevel(0);
  EXPECT_EQ(Magics().GetCrowdLevel(), 0);
  // The manager keeps the 0 it was given, while the effect reads 1 after it.
  EXPECT_EQ(Live(before)->GetCrowdLevel(), 1);
}

// The result tells two kinds of failure apart: -1 for a template whose create style is not carried
// out, 0 where the template, its m_AniID or the effect object is lacking. Neither may leave a live
// effect behind.
TEST_F(MagicManagerTest, RequestsThatMakeNothing) {
  Still(70, 7, {{"m_CreateStyle", "MAGIC_CREATETYPE_REGION"}}); // a style not in the table
  Template({{"m_MagicID", "71"}, {"m_AniID", "0"}});
  // Its m_AniID is a usable one, so the -1 comes from the style, which is set on the object as a
  // number.
  CMagicTemplateCL six = MakeMagicTemplate({{"m_MagicID", "72"}, {"m_AniID", std::to_string(kAni)}});
  six.m_CreateStyle = 6;
  CMagicTemplateManagerCL::Instance().AddTemplate(six);
  Still(73, 7);
  EXPECT_EQ(AtPoint(999, 640, 320), 0); // no template
  EXPECT_EQ(AtPoint(70, 640, 320), -1);
  EXPECT_EQ(AtPoint(71, 640, 320), 0);
  EXPECT_EQ(AtPoint(72, 640, 320), -1);
  EXPECT_EQ(AtPoint(-1, 640, 320), 0);
  // A template id 0 only passes on what follows it.
  EXPECT_EQ(AtPoint(0, 640, 320), 0);
  // No room in the pool for the effect object.
  Magics().SetMagicFactory([](int32_t) -> CMagicCL* { return nullptr; });
  EXPECT_EQ(AtPoint(73, 640, 320), 0);
  MagicRequest direct;
  direct.m_Canvas = &screen;
  direct.m_MagicID = 73;
  direct.m_Points = {{640, 320}, {640, 320}};
  direct.m_Roles.resize(2);
  direct.m_Direct = true;
  EXPECT_EQ(Magics().CreateMagic(direct), 0);
  EXPECT_TRUE(Magics().GetLiveMagics().empty());
  // A null factory brings the manager's own creation back, and the next request succeeds.
  Magics().SetMagicFactory(nullptr);
  EXPECT_GT(AtPoint(73, 640, 320), 0);
  EXPECT_EQ(Magics().GetLiveMagics().size(), 1u);
}

TEST_F(MagicManagerTest, AccessorLoadsTheTemplatesWhenTheyAreNot) {
  CMagicTemplateManagerCL::Instance().Clear();
  WriteGameFile(folder, "Setting/Magic/one.xml", MagicTemplateText({{"m_MagicID", "5"}}));
  EXPECT_FALSE(CMagicTemplateManagerCL::Instance().IsLoaded());
  // The result is dropped, since the call itself does the loading. It does so because Clear above
  // has put the template manager back to not loaded.
  CMagicManagerCL::Instance();
  EXPECT_TRUE(CMagicTemplateManagerCL::Instance().IsLoaded());
  EXPECT_NE(CMagicTemplateManagerCL::Instance().GetTemplateByID(5), nullptr);
}

TEST_F(MagicManagerTest, StatisticsGoToTheUserFolder) {
  const std::string user = folder.Path() + "\\user";
  setenv("GAME_USER_DIR", Os::ToSystemPath(user).c_str(), 1);
  // Reads the log anew on each call and strips a prefix of the form [12:34:56][0]: before the
  // comparison.
  const auto text = [&] {
    std::string t = TestFiles::ReadText(Os::ToSystemPath(user + "\\magic_log.txt"));
    // The writer's time prefix varies.
    return std::regex_replace(t, std::regex(R"(\[\d\d:\d\d:\d\d\]\[0\]: )"), "");
  };
  Magics().DumpStatistics();
  EXPECT_EQ(text(),
            "活动特效个数: 0\r\n延迟特效个数: 0\r\n"
            "-------------------活动特效统计----------------------\r\n"
            "-------------------延迟特效统计----------------------\r\n"
            "-----------------------------------------------------\r\n\r\n");
  std::filesystem::remove(Os::ToSystemPath(user + "\\magic_log.txt"));

  Still(81, 7);
  Still(80, 7, {{"m_MagicName", "火"}});
  Still(82, 7, {{"m_SelfTimeDelay", "100"}});
  // Template 81 is cast before 80, and twice, which shows that the lines are ordered by template
  // id and counted per template.
  AtPoint(81, 640, 320);
  AtPoint(80, 640, 320);
  AtPoint(81, 640, 320);
  AtPoint(82, 640, 320);
  AtPoint(82, 640, 320);
  CMagicTemplateManagerCL::Instance().AddTemplate(MakeMagicTemplate({{"m_MagicID", "90"}}));
  Magics().DumpStatistics();
  EXPECT_EQ(text(),
            "活动特效个数: 3\r\n延迟特效个数: 2\r\n"
            "-------------------活动特效统计----------------------\r\n"
            "特效ID: 80, 名字: [火], 个数: 1\r\n"
            "特效ID: 81, 名字: [m81], 个数: 2\r\n"
            "-------------------延迟特效统计----------------------\r\n"
            "特效ID: 82, 名字: [m82], 个数: 2\r\n"
            "-----------------------------------------------------\r\n\r\n");
  EXPECT_FALSE(std::filesystem::exists(folder.System("magic_log.txt")));
  // The variable belongs to the whole process, so tests run after this one could otherwise still
  // see this folder.
  unsetenv("GAME_USER_DIR");
}
