// The local player's frame update: target upkeep, the held-button flags,
// the answer watch, when held buttons step, the server's placing and hits,
// and the switch flags.
#include "PlayerSelfTestSupport.h"

namespace {

using PlayerSelfUpdateTest = PlayerSelfTest;

// Each pointer is let go when its rule fails, on the next frame.
TEST_F(PlayerSelfUpdateTest, TargetsAreKeptOnlyWhileTheyHold) {
  struct Case {
    const char* what;
    int which;  // 0 swing, 1 attack, 2 marked, 3 skill, 4 selected
    int target; // 0 monster, 1 gone monster, 2 dead monster, 3 point, 4 the player itself, 5 other player
    bool kept;
  };
  for (const Case& c : {
           Case{"swing: monster", 0, 0, true},
           Case{"swing: gone", 0, 1, false},
           Case{"swing: dead", 0, 2, false},
           Case{"attack: monster", 1, 0, true},
           Case{"attack: gone", 1, 1, false},
           Case{"attack: dead", 1, 2, false},
           Case{"attack: point", 1, 3, true},
           Case{"marked: player", 2, 5, true},
           Case{"marked: monster", 2, 0, false},
           Case{"marked: itself", 2, 4, false},
           Case{"skill: monster", 3, 0, true},
           Case{"skill: point", 3, 3, false},
           Case{"skill: gone", 3, 1, false},
           Case{"selected: monster", 4, 0, true},
           Case{"selected: itself", 4, 4, false},
           Case{"selected: dead", 4, 2, false},
       }) {
    SCOPED_TRACE(c.what);
    RecordingSelf& p = Self(10, 10);
    p.SetActAllowed(0); // nothing but the upkeep
    RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase + 1, 15, 10);
    RDSmartPtr<CMonster> gone = AddMonster(kMonsterIdBase + 2, 15, 11);
    RDSmartPtr<CMonster> dead = AddMonster(kMonsterIdBase + 3, 15, 12, true);
    RDSmartPtr<CPlayer> other = AddPlayer(5, 15, 13);
    scene->RemoveMonster(kMonsterIdBase + 2);
    RDSmartPtr<AttacAbleObject> point(new AttacAbleObject);
    point->SetPos(CellCenterX(12), CellCenterY(12));
    RoleCL* roles[] = {monster.get(), gone.get(), dead.get(), nullptr, &p, other.get()};
    RDSmartPtr<AttacAbleObject> object = c.target == 3 ? point : RDSmartPtr<AttacAbleObject>(roles[c.target]);
    RDSmartPtr<RoleCL> role(c.target == 3 ? nullptr : roles[c.target]);
    switch (c.which) {
    case 0: p.SetSwingTarget(object); break;
    case 1: p.SetTarget(object); break;
    case 2: p.SetMarkedRole(role); break;
    case 3: p.SetSkillTarget(object); break;
    default: p.SetSelectedRole(role); break;
    }
    if (c.target == 3 && c.which == 4)
      continue;
    p.PlayerSelfUpdata();
    const bool kept = c.which == 0   ? bool(p.GetSwingTarget())
                      : c.which == 1 ? bool(p.GetTarget())
                      : c.which == 2 ? bool(p.GetMarkedRole())
                      : c.which == 3 ? bool(p.GetSkillTarget())
                                     : bool(p.GetSelectedRole());
    EXPECT_EQ(kept, c.kept);
    scene->ClearLists();
  }
}

// Another player as attack target goes on the frame after Shift is let go
// (its key-up updates at once, which reads the key up), unless setting 4
// lets players be attacked freely.
TEST_F(PlayerSelfUpdateTest, AnotherPlayerTargetGoesWithShiftUnlessSetting4) {
  for (const bool setting4 : {false, true}) {
    SCOPED_TRACE(setting4);
    RecordingSelf& p = Self(10, 10);
    p.SetNeedShiftForPlayers(setting4 ? 0 : 1);
    RDSmartPtr<CPlayer> other = AddPlayer(5, 11, 10);
    Press(Wnd::kVkShift);
    Step();
    p.SetTarget(RDSmartPtr<AttacAbleObject>(other.get()));
    Step();
    ASSERT_TRUE(p.GetTarget());
    Lift(Wnd::kVkShift);
    p.OnKeyUp(Wnd::kVkShift);
    EXPECT_EQ(p.GetShift(), 0);
    Step();
    EXPECT_EQ(bool(p.GetTarget()), setting4);
    scene->ClearLists();
  }
}

// The basic settings' switch 4 at construction sets whether Shift is needed.
TEST_F(PlayerSelfUpdateTest, TheNeedShiftFlagStartsFromBasicSetting4) {
  EXPECT_EQ(Self(10, 10).GetNeedShiftForPlayers(), 1);
  SetBasic({4});
  EXPECT_EQ(Self(10, 10, 2).GetNeedShiftForPlayers(), 0);
}

// The right-held flag lasts only while the button reads down: released
// outside the window, it is gone the next frame.
TEST_F(PlayerSelfUpdateTest, TheRightHeldFlagFollowsTheButton) {
  RecordingSelf& p = Self(10, 10);
  Press(Wnd::kVkRButton);
  p.OnRBtnDown();
  Step();
  EXPECT_EQ(p.GetRightHeld(), 1);
  Lift(Wnd::kVkRButton);
  Step();
  EXPECT_EQ(p.GetRightHeld(), 0);
}

// Move answers watched for more than 5000 ms: the request queue is emptied
// once and the frame let go.
TEST_F(PlayerSelfUpdateTest, TheAnswerWatchGivesUpOnceAfter5000Ms) {
  RecordingSelf& p = Self(10, 10);
  p.SetAnswerWatch(0, g_sceneTestTick);
  p.Avatar()->SetHold(1);
  Step(5000);
  EXPECT_TRUE(p.Calls("ClearMoveReqList").empty());
  Step(1);
  EXPECT_EQ(p.Calls("ClearMoveReqList").size(), 1u);
  EXPECT_EQ(p.GetAnswerWatch(), 1);
  Step(6000);
  EXPECT_EQ(p.Calls("ClearMoveReqList").size(), 1u);
}

// No held-button step while dead, keeping a stall, waiting for a cast's
// answer, or for 1000 ms after the server placed the player.
TEST_F(PlayerSelfUpdateTest, HeldButtonsRestInTheseCases) {
  struct Case {
    const char* what;
    int32_t state;
    int32_t castWait;
    bool placed;
  };
  for (const Case& c : {Case{"dead", kStateDie, 0, false}, Case{"stall", kStateStall, 0, false},
                        Case{"cast wait", kStateIdle, 1, false}, Case{"just placed", kStateIdle, 0, true}}) {
    SCOPED_TRACE(c.what);
    RecordingSelf& p = Self(10, 10);
    if (c.placed)
      p.SetCellPos(10, 10);
    p.SetState(c.state);
    p.SetCastWait(c.castWait);
    PointAt(14, 10);
    Press(Wnd::kVkRButton);
    p.OnRBtnDown();
    for (int i = 0; i < 20; ++i) // 340 ms
      Step();
    EXPECT_TRUE(p.Calls("SendMoveReqToServer").empty());
    if (c.placed) {
      for (int i = 0; i < 45; ++i)
        Step();
      EXPECT_FALSE(p.Calls("SendMoveReqToServer").empty());
    }
    Lift(Wnd::kVkRButton);
    scene->ClearLists();
  }
}

// The server places the player: position, server cell and taken cell move;
// attack with a target in reach, else stand; a path walked goes on.
TEST_F(PlayerSelfUpdateTest, SetCellPosPlacesAndGoesOn) {
  RecordingSelf& p = Self(10, 10);
  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase + 1, 16, 10);
  p.SetTarget(RDSmartPtr<AttacAbleObject>(monster.get()));
  p.GetPathRecord()->points.push_back(PathRecord::Point{18.5f, 12.9f, 0});
  p.GetPathRecord()->targetId = 7;
  p.SetCellPos(15, 10);
  int32_t x = 0, y = 0;
  OwnCell(x, y);
  EXPECT_EQ(x, 15);
  p.GetGrid(x, y);
  EXPECT_EQ(x, 15);
  EXPECT_TRUE(scene->GetTerrain()->IsOccupied(15, 10));
  EXPECT_FALSE(scene->GetTerrain()->IsOccupied(10, 10));
  EXPECT_EQ(p.GetState(), kStateAttack);
  EXPECT_EQ(p.hooks, std::vector<std::string>{"hook SetAutoMove 7 18 12"});
  p.SetTarget({});
  p.SetCellPos(5, 5);
  EXPECT_EQ(p.GetState(), kStateIdle);
  // A cell whose centre overflows a pixel position changes nothing.
  p.hooks.clear();
  for (const auto& [cx, cy] : {std::pair{INT32_MAX, 5}, std::pair{5, INT32_MAX}, std::pair{INT32_MIN, 5}}) {
    p.SetCellPos(cx, cy);
    OwnCell(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
  }
  EXPECT_TRUE(p.hooks.empty());
}

// Hits: damage of kind 0 or 1 shows entries 3 and 4 and tells the player
// it was hit; the lowest integer shows the highest; heals, misses and the
// two hints (the hurt numbers on, basic switch 3).
TEST_F(PlayerSelfUpdateTest, HitsShowTheirEntries) {
  SetBasic({3});
  RecordingSelf& p = Self(10, 10);
  struct Case {
    int32_t value, kind;
    int32_t shownValue, entry; // entry -1: nothing shown
  };
  for (const Case& c : {Case{-30, 0, 30, 3}, Case{INT32_MIN, 1, INT32_MAX, 4}, Case{-5, 2, 0, -1}, Case{12, 0, 12, 6},
                        Case{0, 0, 0, 8}}) {
    SCOPED_TRACE(c.value);
    const size_t before = p.GetHurtNums().size();
    p.BeAttack(0, 0, c.value, c.kind, 0);
    if (c.entry < 0) {
      EXPECT_EQ(p.GetHurtNums().size(), before);
      continue;
    }
    ASSERT_FALSE(p.GetHurtNums().empty());
    EXPECT_EQ(p.GetHurtNums().back().value, c.shownValue);
    EXPECT_EQ(p.GetHurtNums().back().kind, c.entry);
  }
  EXPECT_EQ(p.Calls("SelfOnAttack").size(), 3u);
  for (const auto& [kind, entry] : {std::pair{1, 9}, std::pair{2, 11}}) {
    p.AddHurtHint(kind);
    EXPECT_EQ(p.GetHurtNums().back().kind, entry);
    EXPECT_EQ(p.GetHurtNums().back().value, 0);
  }
  const size_t before = p.GetHurtNums().size();
  p.AddHurtHint(3);
  EXPECT_EQ(p.GetHurtNums().size(), before);
}

TEST_F(PlayerSelfUpdateTest, SwitchFlagsTakeOnlyIndexesZeroToFour) {
  RecordingSelf& p = Self(10, 10);
  for (const int32_t index : {-1, 5, INT32_MIN, INT32_MAX})
    p.SetSwitchFlag(index, 7);
  for (int32_t i = 0; i < 5; ++i)
    EXPECT_EQ(p.GetSwitchFlag(i), 0);
  p.SetSwitchFlag(4, 1);
  EXPECT_EQ(p.GetSwitchFlag(4), 1);
  // The learned switches of linkage 56, 57, 58 give flags 2, 3, 4.
  p.GetSkillList()->push_back(LearnedSkill{100, 57, 1, {}});
  p.GetSkillList()->push_back(LearnedSkill{101, 58, 0, {}});
  p.UpdateSwitchSkillFlags();
  EXPECT_EQ(p.GetSwitchFlag(2), 0);
  EXPECT_EQ(p.GetSwitchFlag(3), 1);
  EXPECT_EQ(p.GetSwitchFlag(4), 0);
  EXPECT_EQ(p.GetLearnedSkillID(58), 101);
  EXPECT_EQ(p.GetLearnedSkillID(59), 0);
}

} // namespace
