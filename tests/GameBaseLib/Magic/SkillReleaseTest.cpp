// Skill releases through the real managers and live effects: which effects
// a cast makes, at what they aim, how closing and hit effects follow, the
// flags that change it, failures, the release counter, a whole two-target
// cast over two seconds, and the physical attack table.
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "GameBaseLib/Magic/CSkillCL.h"
#include "GameBaseLib/Magic/PhysicalAttackSkillTable.h"
#include "MagicWorldSupport.h"

namespace {

using namespace magictest;
using Role = RDSmartPtr<AttacAbleObject>;

constexpr uint32_t kReleaseAni = 3000000;

class SkillReleaseTest : public MagicWorld {
protected:
  void SetUp() override {
    MagicWorld::SetUp();
    Pictures(kReleaseAni, 1, 10);
    CSkillTemplateManagerCL::GetManager().Clear();
    CSkillTemplateManagerCL::EnsureLoaded(false); // the empty folder: loaded, no templates
    ViewCamera::Instance().MoveTo(800, 320, 1);
    caster = Role(scene.Add(kRoleTypePlayer, 1, 640, 320));
    near = Role(scene.Add(kRoleTypeMonster, 2ull << 60 | 1, 832, 320));
    far = Role(scene.Add(kRoleTypeMonster, 2ull << 60 | 2, 1024, 448)); // off the near one's row
    // Start, closing and hit effects play 400 ms once; the send effect
    // flies to its target role at a cell per 200 ms and ends there.
    Effect(101, "start", {{"m_AniType", "2"}});
    Effect(102, "send", {{"m_MoveType", "2"}, {"m_CollideType", "1"}, {"m_CollideResult", "1"}, {"m_Speed", "200"}});
    Effect(103, "closing", {{"m_AniType", "2"}});
    Effect(104, "hit", {{"m_AniType", "2"}, {"m_SourcePosition", "4"}});
  }
  void TearDown() override {
    CSkillTemplateManagerCL::GetManager().Clear();
    MagicWorld::TearDown();
  }
  static void Effect(int32_t id, const std::string& name, const MagicMembers& more) {
    MagicMembers members = {{"m_MagicID", std::to_string(id)},
                            {"m_MagicName", name},
                            {"m_AniID", std::to_string(kReleaseAni)},
                            {"m_FramePerDir", "10"},
                            {"m_AniSortType", "0"}};
    members.insert(members.end(), more.begin(), more.end());
    Template(members);
  }
  static void Skill(int32_t id, const MagicMembers& more) {
    MagicMembers members = {{"m_nID", std::to_string(id)}};
    members.insert(members.end(), more.begin(), more.end());
    CSkillTemplateManagerCL::GetManager().AddTemplate(MakeSkillTemplate(members));
  }
  // The usual skill: start 101, send 102, closing 103, hit 104.
  static MagicMembers Chain() {
    return {{"m_nStartMagic", "101"}, {"m_nSendMagic", "102"}, {"m_nRecvMagic", "103"}, {"m_nBeAtkMagic", "104"}};
  }
  bool Release(int32_t skill, std::vector<Role> targets, bool noStart = false, CSkillCL* cast = nullptr) {
    CSkillCL local;
    CSkillCL& skillCast = cast ? *cast : local;
    return skillCast.Release(&screen, skill, caster, targets, noStart, true);
  }
  static std::vector<RDSmartPtr<CMagicCL>> Of(int32_t magicId) {
    std::vector<RDSmartPtr<CMagicCL>> found;
    for (const auto& [id, magic] : Magics().GetLiveMagics())
      if (magic && magic->GetMagicID() == magicId)
        found.push_back(magic);
    return found;
  }
  // The template ids of the live effects, in instance-id order.
  static std::vector<int32_t> LiveIds() {
    std::vector<int32_t> ids;
    for (const auto& [id, magic] : Magics().GetLiveMagics())
      ids.push_back(magic->GetMagicID());
    return ids;
  }
  static Point At(const Role& role) {
    float x = 0, y = 0;
    role->GetPos(x, y);
    return {int32_t(x), int32_t(y)};
  }
  static Role GroundPoint(int32_t x, int32_t y) {
    Role point(new AttacAbleObject());
    point->SetPos(x, y);
    return point;
  }

  Role caster, near, far;
};

} // namespace

TEST_F(SkillReleaseTest, SingleTargetChainsStartSendClosingAndHit) {
  Skill(1, Chain());
  ASSERT_TRUE(Release(1, {near}));
  EXPECT_EQ(LiveIds(), (std::vector<int32_t>{101, 102}));
  const auto start = Of(101)[0], send = Of(102)[0];
  EXPECT_EQ(start->GetPoints(), (std::vector<Point>{At(caster), At(near)}));
  EXPECT_EQ(start->GetRoles(), (std::vector<Role>{caster, near}));
  EXPECT_EQ(start->GetNextMagicID(), 103);
  EXPECT_EQ(send->GetPoints(), (std::vector<Point>{At(caster), At(near)}));
  EXPECT_EQ(send->GetRoles(), (std::vector<Role>{caster, near}));
  EXPECT_EQ(send->GetNextMagicID(), 104);

  // The closing effect when the start effect ends, the hit when the send
  // effect reaches its target.
  bool closingSeen = false, hitSeen = false;
  for (int i = 0; i < 150 && !(closingSeen && hitSeen); ++i) {
    const bool startLived = !Of(101).empty(), sendLived = !Of(102).empty();
    Frame(20);
    if (!Of(103).empty() && !closingSeen) {
      closingSeen = true;
      EXPECT_TRUE(startLived);
      EXPECT_EQ(Of(103)[0]->GetPoints(), (std::vector<Point>{At(caster), At(near)}));
    }
    if (!Of(104).empty() && !hitSeen) {
      hitSeen = true;
      EXPECT_TRUE(sendLived);
      EXPECT_EQ(Of(104)[0]->GetRoles()[1], near);
      EXPECT_EQ(Of(104)[0]->GetAnchor(), At(near)); // on the target
    }
  }
  EXPECT_TRUE(closingSeen);
  EXPECT_TRUE(hitSeen);
}

TEST_F(SkillReleaseTest, GroupAttackAimsItsStartAtTheCasterAndSendsOnce) {
  MagicMembers group = Chain();
  group.push_back({"m_bMultiTarAttack", "true"});
  Skill(2, group);
  std::vector<Role> targets = {far, near, GroundPoint(700, 500)};
  CSkillCL cast;
  ASSERT_TRUE(cast.Release(&screen, 2, caster, targets, false, true));
  EXPECT_EQ(targets.size(), 3u);
  ASSERT_EQ(Of(101).size(), 1u);
  EXPECT_EQ(Of(101)[0]->GetRoles()[1], caster);
  EXPECT_EQ(Of(101)[0]->GetPoints()[1], At(caster));
  ASSERT_EQ(Of(102).size(), 1u);
  EXPECT_EQ(Of(102)[0]->GetRoles()[1], far);
}

TEST_F(SkillReleaseTest, CasterStandsInAtAGroundPoint) {
  const struct Case {
    bool group;
    size_t sends; // to the point, then the caster
  } cases[] = {{false, 2}, {true, 1}};
  int32_t id = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group ? "group attack" : "single");
    Magics().Clear();
    MagicMembers members = Chain();
    members.push_back({"m_bDestRoleCanInv", "true"});
    members.push_back({"m_bMultiTarAttack", c.group ? "true" : "false"});
    Skill(id, members);
    const Role point = GroundPoint(1100, 50);
    std::vector<Role> targets = {point};
    CSkillCL cast;
    ASSERT_TRUE(cast.Release(&screen, id++, caster, targets, true, true));
    EXPECT_EQ(targets, (std::vector<Role>{point, caster})); // the caller's list grows either way
    const auto sends = Of(102);
    ASSERT_EQ(sends.size(), c.sends);
    EXPECT_EQ(sends[0]->GetRoles()[1], point);
    EXPECT_EQ(sends[0]->GetPoints()[1], (Point{1120, 48})); // the point's cell centre
    if (c.sends == 2) {
      EXPECT_EQ(sends[1]->GetRoles()[1], caster);
      EXPECT_EQ(sends[1]->GetPoints()[1], At(caster));
    }
  }
  // Only a single ground point calls the caster in.
  Skill(9, {{"m_nSendMagic", "102"}, {"m_bDestRoleCanInv", "true"}});
  std::vector<Role> two = {GroundPoint(700, 500), GroundPoint(800, 500)};
  std::vector<Role> role = {near};
  ASSERT_TRUE(CSkillCL().Release(&screen, 9, caster, two, true, true));
  ASSERT_TRUE(CSkillCL().Release(&screen, 9, caster, role, true, true));
  EXPECT_EQ(two.size(), 2u);
  EXPECT_EQ(role.size(), 1u);
}

TEST_F(SkillReleaseTest, TargetPositions) {
  const struct Case {
    Role target;
    Point aim;
  } cases[] = {
      {GroundPoint(100, 50), {96, 48}}, // a point: its cell's centre
      {GroundPoint(64, 32), {96, 48}},  //
      {GroundPoint(0, 0), {32, 16}},    //
      {near, {832, 320}},               // a role: where it stands
      {Role(), {0, 0}},                 // nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(CMagicCL::GetTargetPosition(c.target), c.aim);
}

TEST_F(SkillReleaseTest, MissingStartOrPassThroughEffects) {
  const auto castFor = [&](int32_t skill, const MagicMembers& members, bool noStart) {
    Magics().Clear();
    Skill(skill, members);
    EXPECT_TRUE(Release(skill, {near, far}, noStart));
  };
  // No start magic asked for: no start and never a closing effect.
  castFor(10, Chain(), true);
  EXPECT_EQ(LiveIds(), (std::vector<int32_t>{102, 102}));
  for (int i = 0; i < 100; ++i)
    Frame(20);
  EXPECT_TRUE(Of(101).empty());
  EXPECT_TRUE(Of(103).empty());

  // Start 0: the closing effect at once.
  castFor(11, {{"m_nStartMagic", "0"}, {"m_nSendMagic", "102"}, {"m_nRecvMagic", "103"}, {"m_nBeAtkMagic", "104"}},
          false);
  EXPECT_EQ(LiveIds(), (std::vector<int32_t>{103, 102, 102}));
  EXPECT_EQ(Of(103)[0]->GetRoles(), (std::vector<Role>{caster, near}));

  // Send 0: every target's hit at once.
  castFor(12, {{"m_nStartMagic", "101"}, {"m_nSendMagic", "0"}, {"m_nRecvMagic", "103"}, {"m_nBeAtkMagic", "104"}},
          false);
  EXPECT_EQ(LiveIds(), (std::vector<int32_t>{101, 104, 104}));
  EXPECT_EQ(Of(104)[0]->GetRoles()[1], near);
  EXPECT_EQ(Of(104)[1]->GetRoles()[1], far);
  EXPECT_EQ(Of(104)[1]->GetAnchor(), At(far));
}

TEST_F(SkillReleaseTest, FailuresAndTheReleaseCounter) {
  Skill(20, Chain());
  Skill(21, {{"m_nStartMagic", "999"}, {"m_nSendMagic", "102"}}); // no magic 999
  CSkillCL first, second, empty, unknown, missing;
  ASSERT_TRUE(Release(20, {near}, false, &first));
  Magics().Clear();

  EXPECT_FALSE(Release(20, {}, false, &empty));
  EXPECT_FALSE(Release(77, {near}, false, &unknown));
  EXPECT_TRUE(Magics().GetLiveMagics().empty());
  EXPECT_EQ(empty.GetReleaseSeq(), 0);
  EXPECT_EQ(unknown.GetReleaseSeq(), 0);

  // A missing magic template fails its own effect only.
  ASSERT_TRUE(Release(21, {near}, false, &missing));
  EXPECT_EQ(LiveIds(), std::vector<int32_t>{102});
  ASSERT_TRUE(Release(20, {near}, false, &second));

  EXPECT_GT(first.GetReleaseSeq(), 0);
  EXPECT_EQ(missing.GetReleaseSeq(), first.GetReleaseSeq() + 1);
  EXPECT_EQ(second.GetReleaseSeq(), first.GetReleaseSeq() + 2);
  EXPECT_EQ(second.GetSkillID(), 20);
  EXPECT_EQ(second.GetCanvas(), &screen);
  EXPECT_EQ(second.GetTemplate(), CSkillTemplateManagerCL::GetManager().GetTemplateByID(20));

  // The effect objects of a cast come from the pool: none, no cast.
  Magics().Clear();
  Magics().SetMagicFactory([](int32_t) -> CMagicCL* { return nullptr; });
  CSkillCL starved;
  EXPECT_FALSE(Release(20, {near}, false, &starved));
  Magics().SetMagicFactory(nullptr);
  EXPECT_TRUE(Magics().GetLiveMagics().empty());
}

// Two targets, two seconds: the statistics at four moments show the start
// and both send effects, then the closing, the far send and the near hit,
// then the far hit, then nothing.
TEST_F(SkillReleaseTest, TwoTargetCastOverTwoSeconds) {
  const std::string user = folder.Path() + "\\user";
  setenv("GAME_USER_DIR", Os::ToSystemPath(user).c_str(), 1);
  const auto dump = [&] {
    Magics().DumpStatistics();
    const std::string path = Os::ToSystemPath(user + "\\magic_log.txt");
    const std::string text = TestFiles::ReadText(path);
    std::filesystem::remove(path);
    // The live section only, one "id name count" per line.
    std::string live;
    const std::string body = text.substr(0, text.find("延迟特效统计"));
    const std::regex line(R"(特效ID: (\d+), 名字: \[(\w+)\], 个数: (\d+))");
    for (std::sregex_iterator it(body.begin(), body.end(), line), end; it != end; ++it)
      live += (*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str() + "\n";
    return live;
  };
  Skill(30, Chain());
  ASSERT_TRUE(Release(30, {near, far}));
  uint32_t now = 0;
  const auto until = [&](uint32_t ms) {
    for (; now < ms; now += 20)
      Frame(20);
  };
  until(100);
  EXPECT_EQ(dump(), "101 start 1\n102 send 2\n");
  until(700);
  EXPECT_EQ(dump(), "102 send 1\n103 closing 1\n104 hit 1\n");
  until(1600);
  EXPECT_EQ(dump(), "104 hit 1\n");
  until(2000);
  EXPECT_EQ(dump(), "");
  unsetenv("GAME_USER_DIR");
}

TEST(PhysicalAttackSkills, SeventeenIdsInTheirOrder) {
  std::vector<int32_t> ids;
  for (const PhysicalAttackSkill& row : PhysicalAttackSkillTable())
    ids.push_back(row.m_SkillID);
  EXPECT_EQ(ids, (std::vector<int32_t>{25, 1010, 1011, 1012, 1013, 1020, 1021, 1022, 1023, 1030, 1031, 1032, 1033, 1050,
                                       1051, 1052, 1053}));
  EXPECT_STREQ(PhysicalAttackSkillTable()[0].m_Name, "普通物理攻击");
  EXPECT_STREQ(PhysicalAttackSkillTable()[16].m_Name, "烈焰斩");
  for (int32_t id : {25, 1010, 1033, 1053})
    EXPECT_TRUE(IsPhysicalAttackSkill(id)) << id;
  for (int32_t id : {0, 24, 1014, 1040, 1054})
    EXPECT_FALSE(IsPhysicalAttackSkill(id)) << id;
}
