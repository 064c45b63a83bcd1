// Sub-magics and successors through the real manager and live effects on
// fake clocks: each create occasion, where a sub-magic starts, groups, the
// successor of the ending frame and of a projectile that ends short, and
// what bad content cannot do.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Core/Log/RDLogCL.h"
#include "MagicWorldSupport.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"

namespace {

using namespace magictest;

constexpr uint32_t kSubAni = 3000000;

struct SubEntry {
  int32_t id;
  int32_t occasion;
  int32_t time;
  bool inPlace;
};

class SubMagicTest : public MagicWorld {
protected:
  void SetUp() override {
    MagicWorld::SetUp();
    Pictures(kSubAni, 1, 10);
  }
  // A looping effect on the ground that lives until removed, with more
  // members and its sub-magics.
  static void Magic(int32_t id, const MagicMembers& more = {}, const std::vector<SubEntry>& subs = {}) {
    MagicMembers members = {{"m_MagicID", std::to_string(id)},
                            {"m_MagicName", "m" + std::to_string(id)},
                            {"m_AniID", std::to_string(kSubAni)},
                            {"m_FramePerDir", "10"},
                            {"m_AniSortType", "7"}};
    members.insert(members.end(), more.begin(), more.end());
    CMagicTemplateCL tpl = MakeMagicTemplate(members);
    // Set directly: the enumeration file names only the occasions that do
    // something.
    for (const SubEntry& e : subs) {
      tpl.m_SubMagicIDs.push_back(e.id);
      tpl.m_CreateOccasions.push_back(e.occasion);
      tpl.m_TimeOfCreateOccasions.push_back(e.time);
      tpl.m_CreateInPlaces.push_back(e.inPlace);
    }
    tpl.BuildSubMagicList();
    CMagicTemplateManagerCL::Instance().AddTemplate(tpl);
  }
  // A projectile toward its target point, `speed` ms per cell.
  static MagicMembers Projectile(int32_t collide, int32_t result, int32_t speed) {
    return {{"m_MoveType", "2"},
            {"m_CollideType", std::to_string(collide)},
            {"m_CollideResult", std::to_string(result)},
            {"m_Speed", std::to_string(speed)}};
  }
  // Plays its 10 frames of 40 ms once, then ends.
  static MagicMembers Once() { return {{"m_AniType", "2"}}; }

  RDSmartPtr<CMagicCL> Cast(int32_t id, Point from, Point to, RDSmartPtr<AttacAbleObject> source = nullptr,
                            RDSmartPtr<AttacAbleObject> target = nullptr, int32_t next = 0, int32_t lifeCycle = 0) {
    MagicRequest request;
    request.m_Magic = Magics().NewMagic(0);
    request.m_Magic->SetNextMagicID(next);
    request.m_Canvas = &screen;
    request.m_MagicID = id;
    request.m_Points = {from, to};
    request.m_Roles = {source, target};
    request.m_LifeCycle = lifeCycle;
    return Live(Magics().CreateMagic(request));
  }
  // The live effects of a template, in instance-id order.
  static std::vector<RDSmartPtr<CMagicCL>> Of(int32_t magicId) {
    std::vector<RDSmartPtr<CMagicCL>> found;
    for (const auto& [id, magic] : Magics().GetLiveMagics())
      if (magic && magic->GetMagicID() == magicId)
        found.push_back(magic);
    return found;
  }
  static size_t Count(int32_t magicId) { return Of(magicId).size(); }
  // Frames of `ms` while the effect lives and `more` holds (at most 500).
  template <typename More>
  static void FramesWhile(const RDSmartPtr<CMagicCL>& magic, uint32_t ms, More more) {
    for (int i = 0; i < 500 && Live(magic->GetInstanceID()) && more(); ++i)
      Frame(ms);
  }
};

} // namespace

TEST_F(SubMagicTest, CreationTimedAndEndOccasions) {
  for (int32_t id = 20; id <= 25; ++id)
    Magic(id);
  Magic(10, Once(),
        {{20, 3, 0, true}, {21, 9, 0, true}, {22, 2, 200, true}, {23, 4, 0, true}, {24, 5, 0, true}, {25, 0, 0, true}});
  const int32_t parent = Magics().AddMagicToPoint(&screen, 10, 640, 320, 0, 0, true);
  ASSERT_EQ(parent, 1);
  // At the set-up: occasions 3 and 9.
  EXPECT_EQ(Count(20), 1u);
  EXPECT_EQ(Count(21), 1u);
  EXPECT_EQ(Count(22) + Count(23), 0u);

  Frame(100);
  EXPECT_EQ(Count(22), 0u);
  Frame(100); // 200 ms in
  EXPECT_EQ(Count(22), 1u);
  while (Live(parent)) {
    EXPECT_EQ(Count(23), Live(parent)->GetState() >= 3 ? 1u : 0u);
    Frame(100);
  }
  // The ending frame: occasion 4, and 9 once more.
  const std::vector<size_t> counts = {Count(20), Count(21), Count(22), Count(23), Count(24), Count(25)};
  EXPECT_EQ(counts, (std::vector<size_t>{1, 2, 1, 1, 0, 0}));

  // Sub-magics join their parent's group.
  for (int32_t id = 20; id <= 23; ++id)
    for (const auto& child : Of(id))
      EXPECT_EQ(child->GetGroupID(), parent) << id;
  Magics().DelMagic(parent);
  EXPECT_TRUE(Magics().GetLiveMagics().empty());
}

TEST_F(SubMagicTest, PeriodicFiresWithinEachPeriodAndStopsForGoodWhenAPeriodIsMissed) {
  Magic(26);
  Magic(11, {}, {{26, 10, 100, true}});
  ASSERT_TRUE(Live(Magics().AddMagicToPoint(&screen, 11, 640, 320, 0, 0, true)));
  const struct {
    uint32_t ms;
    size_t made; // periodic effects made so far
  } steps[] = {{50, 0}, {60, 1}, {100, 1}, {10, 2}, {200, 2}, {10, 2}, {100, 2}, {100, 2}, {55, 2}};
  uint32_t elapsed = 0;
  for (const auto& s : steps) {
    Frame(s.ms);
    elapsed += s.ms;
    EXPECT_EQ(Count(26), s.made) << "at " << elapsed << " ms";
  }
}

TEST_F(SubMagicTest, RoleCollisionOccasions) {
  ViewCamera::Instance().MoveTo(800, 336, 1);
  const auto first = scene.Add(kRoleTypeMonster, 2ull << 60 | 1, 416, 336);  // cell 6
  const auto second = scene.Add(kRoleTypeMonster, 2ull << 60 | 2, 928, 336); // cell 14
  Magic(61);
  CMagicTemplateCL broken = MakeMagicTemplate({{"m_MagicID", "62"}}); // no pictures: its set-up fails
  CMagicTemplateManagerCL::Instance().AddTemplate(broken);
  // 60 is missing for now.
  Magic(50, Projectile(1, 0, 320), {{60, 7, 0, true}, {61, 13, 0, true}, {62, 7, 0, true}});
  const auto shot = Cast(50, {100, 336}, {2400, 336});
  ASSERT_TRUE(shot);

  FramesWhile(shot, 40, [&] { return shot->GetPosPoint().x < 600; });
  ASSERT_TRUE(Live(shot->GetInstanceID()));
  const uint32_t firstHits = shot->GetCollideCount();
  EXPECT_GE(firstHits, 2u);
  EXPECT_EQ(Count(61), firstHits); // every collision
  EXPECT_EQ(Count(60), 0u);        // no template: still armed
  EXPECT_EQ(Count(62), 0u);        // tried once and failed: disarmed

  Magic(60);
  Magic(62); // now it would work
  FramesWhile(shot, 40, [&] { return shot->GetPosPoint().x < 1100; });
  ASSERT_TRUE(Live(shot->GetInstanceID()));
  EXPECT_GT(shot->GetCollideCount(), firstHits);
  EXPECT_EQ(Count(61), shot->GetCollideCount());
  ASSERT_EQ(Count(60), 1u);                             // at the first collision after the template came
  EXPECT_EQ(Of(60)[0]->GetAnchor(), (Point{928, 336})); // in place: on the role hit
  EXPECT_EQ(Of(60)[0]->GetRoles()[1], RDSmartPtr<AttacAbleObject>(second));
  EXPECT_EQ(Count(62), 0u);
  (void)first;
}

TEST_F(SubMagicTest, PointHitAndArrivalOccasions) {
  // Row 10 blocks flying magic at cells 30 and 31 (x 1920 to 2047).
  ViewCamera::Instance().MoveTo(1900, 336, 1);
  Magic(63);
  Magic(64);
  Magic(51, Projectile(2, 0, 320), {{63, 14, 0, true}, {64, 8, 0, true}});
  const auto shot = Cast(51, {1700, 336}, {2200, 336});
  ASSERT_TRUE(shot);
  FramesWhile(shot, 40, [&] { return shot->GetPosPoint().x < 2100; });
  const uint32_t blockHits = shot->GetCollideCount();
  EXPECT_GE(blockHits, 2u);
  EXPECT_EQ(Count(63), blockHits);
  EXPECT_EQ(Count(64), 1u);
  EXPECT_FALSE(shot->HasArrived());

  // Arrival at the point is a point hit too, in every frame it stays there.
  FramesWhile(shot, 40, [&] { return !shot->HasArrived(); });
  Frame(40);
  EXPECT_TRUE(shot->HasArrived());
  EXPECT_GE(shot->GetCollideCount(), blockHits + 2);
  EXPECT_EQ(Count(63), shot->GetCollideCount());
  EXPECT_EQ(Count(64), 1u);
  // In place after arriving: at the anchor, the end of the track.
  EXPECT_EQ(Of(63).back()->GetAnchor(), shot->GetAnchor());
  EXPECT_GT(shot->GetAnchor().x, 2100);
}

TEST_F(SubMagicTest, SubMagicFromASourceRoleThatWalkedOffIsDisarmed) {
  const auto walker = scene.Add(kRoleTypePlayer, 5, 640, 320);
  const auto stayer = scene.Add(kRoleTypePlayer, 6, 960, 320);
  Magic(71, {{"m_SourcePosition", "3"}});
  Magic(70, {}, {{71, 2, 100, false}});
  ASSERT_GT(Magics().AddMagicToRole(&screen, 70, RDSmartPtr<AttacAbleObject>(walker), 0, 0, true), 0);
  ASSERT_GT(Magics().AddMagicToRole(&screen, 70, RDSmartPtr<AttacAbleObject>(stayer), 0, 0, true), 0);
  walker->MoveTo(640, 400); // another cell
  Frame(100);
  ASSERT_EQ(Count(71), 1u);
  EXPECT_EQ(Of(71)[0]->GetAnchor(), (Point{960, 320}));
  walker->MoveTo(640, 320); // back: too late, the entry is gone
  Frame(100);
  EXPECT_EQ(Count(71), 1u);
}

TEST_F(SubMagicTest, SuccessorStartsOnceFromTheEndingFrameInAGroupOfItsOwn) {
  Magic(81);
  Magic(82);
  Magic(80, Once(), {{82, 3, 0, true}});
  const auto parent = Cast(80, {640, 320}, {700, 320}, nullptr, nullptr, 81);
  ASSERT_TRUE(parent);
  EXPECT_EQ(parent->GetNextMagicID(), 81);
  while (Live(parent->GetInstanceID())) {
    const int32_t before = parent->GetState(); // from 2 the next update is the ending frame
    Frame(40);
    EXPECT_EQ(Count(81), before >= 2 ? 1u : 0u) << "after state " << before;
  }
  ASSERT_EQ(Count(81), 1u);
  const auto successor = Of(81)[0];
  EXPECT_EQ(successor->GetPoints(), (std::vector<Point>{{640, 320}, {700, 320}}));
  EXPECT_NE(successor->GetGroupID(), parent->GetGroupID());
  EXPECT_EQ(successor->GetGroupID(), successor->GetInstanceID());
  ASSERT_EQ(Count(82), 1u);
  Magics().DelMagic(parent->GetGroupID());
  EXPECT_EQ(Count(82), 0u);
  EXPECT_EQ(Count(81), 1u);

  // An effect that dies without an ending frame (a one-shot animation whose
  // lifetime ends) starts nothing.
  Magic(83, {{"m_AniType", "0"}});
  const auto cut = Cast(83, {640, 320}, {640, 320}, nullptr, nullptr, 81, 200);
  ASSERT_TRUE(cut);
  FramesWhile(cut, 40, [] { return true; });
  EXPECT_EQ(Count(81), 1u);
}

TEST_F(SubMagicTest, EffectWithoutATemplateStartsItsSubMagicsAndSuccessorAtOnce) {
  Magic(81);
  Magic(82);
  Magic(84);
  Magic(80, Once(), {{82, 3, 0, true}, {84, 9, 0, true}});
  MagicRequest request;
  request.m_Magic = Magics().NewMagic(80); // arms 80's sub-magics
  request.m_Magic->SetNextMagicID(81);
  request.m_Canvas = &screen;
  request.m_MagicID = 0;
  request.m_Points = {{640, 320}, {700, 320}};
  request.m_Roles.resize(2);
  EXPECT_EQ(Magics().CreateMagic(request), 0);
  EXPECT_EQ(Count(81), 1u);
  EXPECT_EQ(Count(82), 1u);
  EXPECT_EQ(Count(84), 2u); // at the set-up and in the ending frame
  EXPECT_EQ(Count(80) + Count(0), 0u);
  EXPECT_EQ(Of(81)[0]->GetPoints(), (std::vector<Point>{{640, 320}, {700, 320}}));
}

TEST_F(SubMagicTest, ProjectileThatEndsShortHandsItsSuccessorOnWhereItIs) {
  ViewCamera::Instance().MoveTo(800, 336, 1);
  const auto caster = scene.Add(kRoleTypePlayer, 7, 300, 336);
  Magic(91);
  Magic(90, Projectile(1, 1, 200)); // a role hit finishes it
  const RDSmartPtr<AttacAbleObject> source(caster);

  // Finished by a monster on the way: from the caster to the monster.
  const auto monster = scene.Add(kRoleTypeMonster, 2ull << 60 | 3, 608, 336);
  const auto hit = Cast(90, {300, 336}, {1500, 336}, source, nullptr, 91);
  ASSERT_TRUE(hit);
  FramesWhile(hit, 40, [] { return true; });
  EXPECT_EQ(hit->GetCollideCount(), 1u);
  EXPECT_FALSE(hit->HasArrived());
  ASSERT_EQ(Count(91), 1u);
  EXPECT_EQ(Of(91)[0]->GetPoints(), (std::vector<Point>{{300, 336}, {608, 336}}));
  EXPECT_EQ(Of(91)[0]->GetRoles()[0], source);
  EXPECT_EQ(Of(91)[0]->GetRoles()[1], RDSmartPtr<AttacAbleObject>(monster));

  // Its life over on the way, nobody under it: at its anchor.
  scene.Remove(monster);
  const auto spent = Cast(90, {300, 336}, {1500, 336}, source, nullptr, 91, 400);
  ASSERT_TRUE(spent);
  FramesWhile(spent, 40, [] { return true; });
  const Point end = spent->GetAnchor();
  EXPECT_GT(end.x, 300);
  EXPECT_LT(end.x, 1400);
  ASSERT_EQ(Count(91), 2u);
  EXPECT_EQ(Of(91)[1]->GetPoints(), (std::vector<Point>{{300, 336}, end}));
  EXPECT_FALSE(Of(91)[1]->GetRoles()[1]);

  // A projectile that does not collide hands on the points it was given.
  Magic(92, Projectile(0, 0, 200));
  const auto plain = Cast(92, {300, 336}, {1500, 336}, source, nullptr, 91, 400);
  ASSERT_TRUE(plain);
  FramesWhile(plain, 40, [] { return true; });
  ASSERT_EQ(Count(91), 3u);
  EXPECT_EQ(Of(91)[2]->GetPoints(), (std::vector<Point>{{300, 336}, {1500, 336}}));
}

TEST_F(SubMagicTest, SuccessorFollowingItsTargetNeedsTheTargetOnItsPoint) {
  const auto target = scene.Add(kRoleTypeMonster, 2ull << 60 | 4, 704, 320);
  const RDSmartPtr<AttacAbleObject> held(target);
  Magic(86, {{"m_FollowType", "2"}});
  Magic(85, Once());
  const auto stays = Cast(85, {640, 320}, {704, 320}, nullptr, held, 86);
  ASSERT_TRUE(stays);
  FramesWhile(stays, 40, [] { return true; });
  ASSERT_EQ(Count(86), 1u);
  EXPECT_EQ(Of(86)[0]->GetAnchor(), (Point{704, 320}));

  const auto left = Cast(85, {640, 320}, {704, 320}, nullptr, held, 86);
  ASSERT_TRUE(left);
  target->MoveTo(704, 400); // off the target point's cell
  FramesWhile(left, 40, [] { return true; });
  EXPECT_EQ(Count(86), 1u);
}

TEST_F(SubMagicTest, StyleThatLaysOutNothingCountsAsCreated) {
  ViewCamera::Instance().MoveTo(500, 336, 1);
  // A 4 x 4 region around where the parent stands: nothing while it stands
  // less than 64 pixels from the map's left edge.
  Magic(95, {{"m_CreateStyle", "4"}, {"m_CreateParam", "4|4|2"}});
  Magic(96, Projectile(0, 0, 100), {{95, 2, 0, true}});
  const auto edge = Cast(96, {40, 336}, {1000, 336});
  ASSERT_TRUE(edge);
  EXPECT_EQ(Count(95), 0u);
  FramesWhile(edge, 40, [&] { return edge->GetAnchor().x < 400; });
  EXPECT_GT(edge->GetAnchor().x, 64);
  EXPECT_EQ(Count(95), 0u); // tried once at the set-up, and done

  const auto inside = Cast(96, {200, 336}, {1000, 336});
  ASSERT_TRUE(inside);
  EXPECT_EQ(Count(95), 4u);
  Frame(40);
  EXPECT_EQ(Count(95), 4u);
}

// A template that starts itself makes at most 16 generations of itself:
// nested in its set-up, or in one update walk when each copy collides as
// soon as it is made.
TEST_F(SubMagicTest, TemplateThatStartsItselfStopsAfterSixteenGenerations) {
  const size_t lineage = 1 + CMagicCL::kMaxSubMagicGenerations;
  Magic(97, {}, {{97, 3, 0, true}});
  Magics().AddMagicToPoint(&screen, 97, 640, 320, 0, 0, true);
  EXPECT_EQ(Count(97), lineage);
  EXPECT_EQ(Of(97).back()->GetGeneration(), CMagicCL::kMaxSubMagicGenerations);
  Frame(40);
  Frame(40);
  EXPECT_EQ(Count(97), lineage);
  Magics().AddMagicToPoint(&screen, 97, 640, 320, 0, 0, true);
  EXPECT_EQ(Count(97), 2 * lineage);

  // A collider that starts itself at every role hit, over a monster: every
  // copy hits at once, in the walk that made it.
  ViewCamera::Instance().MoveTo(800, 336, 1);
  scene.Add(kRoleTypeMonster, 2ull << 60 | 9, 416, 336);
  Magic(98, Projectile(1, 0, 320), {{98, 13, 0, true}});
  ASSERT_TRUE(Cast(98, {416, 336}, {900, 336}));
  Frame(20);
  EXPECT_EQ(Count(98), lineage);

  const std::string log = MagicLogText();
  for (const char* line : {"magic 97: sub-magics and successors 16 generations deep; no more are made",
                           "magic 98: sub-magics and successors 16 generations deep; no more are made"}) {
    const size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << line;
  }
}

namespace {

// How often the log holds the line.
size_t MagicLogCount(const std::string& line) {
  const std::string log = MagicLogText();
  size_t n = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
    ++n;
  return n;
}

constexpr size_t kBudget = size_t(CMagicManagerCL::kRequestBudget);

} // namespace

// A template that names itself twice at its creation would make a tree of
// 2^17 - 1 effects from one call: what one outside request leads to draws
// on one budget, and a second request has a budget of its own. The
// refusal is logged once per template.
TEST_F(SubMagicTest, OneRequestLeadsToAtMostItsBudgetOfEffects) {
  Magic(91, {}, {{91, 3, 0, true}, {91, 3, 0, true}});
  EXPECT_EQ(Magics().AddMagicToPoint(&screen, 91, 640, 320, 0, 0, true), 1);
  ASSERT_EQ(Count(91), kBudget);
  Frame(40);
  Frame(40);
  EXPECT_EQ(Count(91), kBudget);
  Magics().AddMagicToPoint(&screen, 91, 640, 320, 0, 0, true);
  EXPECT_EQ(Count(91), 2 * kBudget);
  EXPECT_EQ(MagicLogCount("magic 91: one request has 1024 effects at once; none more until some end"), 1u);
}

// With a start delay each copy waited out its delay and began afresh: the
// count doubled every frame. The waiting requests draw on the budget too.
TEST_F(SubMagicTest, DelayedCopiesDrawOnTheBudgetOfTheRequestThatLedToThem) {
  Magic(92, {{"m_SelfTimeDelay", "30"}}, {{92, 3, 0, true}, {92, 3, 0, true}});
  EXPECT_GT(Magics().AddMagicToPoint(&screen, 92, 640, 320, 0, 0, true), 0);
  EXPECT_EQ(Count(92), 0u);
  EXPECT_EQ(Magics().GetDelayedMagics().size(), 1u);
  for (int frame = 0; frame < 16; ++frame) {
    Frame(40);
    ASSERT_LE(Count(92) + Magics().GetDelayedMagics().size(), kBudget) << "frame " << frame;
  }
  // Spent: nothing waits and nothing more comes.
  EXPECT_TRUE(Magics().GetDelayedMagics().empty());
  const size_t made = Count(92);
  EXPECT_GT(made, kBudget / 4);
  Frame(40);
  Frame(40);
  EXPECT_EQ(Count(92), made);
}

// A periodic sub-magic is made again and again by one effect: each one
// counts against the budget of the request that made the effect while it
// lives. Children that end give their count back, so the effect goes on
// for good; children that stay stop it at the budget.
TEST_F(SubMagicTest, PeriodicSubMagicsDrawOnTheBudgetWhileTheyLive) {
  Magic(94, Once()); // lives 400 ms
  Magic(93, {}, {{94, 10, 40, true}});
  Magic(95); // lives until removed
  Magic(96, {}, {{95, 10, 40, true}});
  struct Case {
    int32_t parent, child;
    bool ending;
  } cases[] = {{93, 94, true}, {96, 95, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parent);
    ASSERT_TRUE(Live(Magics().AddMagicToPoint(&screen, c.parent, 640, 320, 0, 0, true)));
    std::set<int32_t> made; // the periodic effects' instance ids
    size_t most = 0;        // of them live at once
    for (int frame = 0; frame < int(kBudget) + 200; ++frame) {
      Frame(50); // one period and a bit: it fires every frame
      const auto children = Of(c.child);
      for (const auto& child : children)
        made.insert(child->GetInstanceID());
      most = std::max(most, children.size());
    }
    EXPECT_LE(most, kBudget - 1); // the parent takes one
    if (c.ending) {
      EXPECT_GT(made.size(), kBudget) << "it went on past the budget's worth of effects";
      EXPECT_FALSE(Of(c.child).empty()) << "and still goes on";
      EXPECT_LE(most, 16u); // 400 ms of 50 ms frames
    } else {
      EXPECT_EQ(made.size(), kBudget - 1);
    }
    EXPECT_EQ(Count(c.parent), 1u);
  }
}

// At most kMaxMagics effects are live or waiting, whatever made them; the
// refusal is logged once until the scene is cleared.
TEST_F(SubMagicTest, NoMoreThanTheCapOfEffectsLiveOrWaiting) {
  const size_t cap = CMagicManagerCL::kMaxMagics;
  Magic(91, {}, {{91, 3, 0, true}, {91, 3, 0, true}});
  Magic(90);
  Magic(89, {{"m_SelfTimeDelay", "30"}});
  while (Count(91) + kBudget <= cap) {
    Magics().AddMagicToPoint(&screen, 91, 640, 320, 0, 0, true);
    ASSERT_EQ(Count(91) % kBudget, 0u);
  }
  ASSERT_EQ(Magics().GetLiveMagics().size(), cap);
  Magics().AddMagicToPoint(&screen, 91, 640, 320, 0, 0, true);
  EXPECT_EQ(Count(91), cap);
  EXPECT_EQ(Magics().AddMagicToPoint(&screen, 90, 640, 320, 0, 0, true), 0);
  EXPECT_EQ(Magics().AddMagicToPoint(&screen, 89, 640, 320, 0, 0, true), 0); // nor a waiting one
  EXPECT_EQ(Count(90), 0u);
  EXPECT_TRUE(Magics().GetDelayedMagics().empty());
  const std::string line = "effects live or waiting; no more are made";
  EXPECT_EQ(MagicLogCount(line), 1u);
  // A new scene has room again.
  Magics().Clear();
  EXPECT_EQ(Magics().AddMagicToPoint(&screen, 90, 640, 320, 0, 0, true), 1);
}
