// The local player's input: clicks, held buttons, keys and the aim.
#include "PlayerSelfTestSupport.h"

namespace {

using PlayerSelfInputTest = PlayerSelfTest;

// A click within 300 ms of the last accepted one is dropped whole: no
// target change, no held flag.
TEST_F(PlayerSelfInputTest, ClicksWithin300MsAreDroppedWhole) {
  RecordingSelf& p = Self(10, 10);
  RDSmartPtr<CMonster> monster = AddMonster(kMonsterIdBase + 1, 13, 10);
  scene->SetMouseOverRole(RDSmartPtr<RoleCL>(monster.get()));
  p.OnLBtnDown(0, 13, 10);
  EXPECT_EQ(p.GetTarget().get(), monster.get());
  p.OnLBtnUp(0, 0, 0);
  Advance(299);
  p.SetTarget({});
  scene->SetMouseOverRole({});
  p.OnLBtnDown(0, 13, 10);
  EXPECT_EQ(p.GetLeftHeld(), 0);
  Advance(1);
  scene->SetMouseOverRole(RDSmartPtr<RoleCL>(monster.get()));
  p.OnLBtnDown(0, 13, 10);
  EXPECT_EQ(p.GetLeftHeld(), 1);
  EXPECT_EQ(p.GetTarget().get(), monster.get());
}

// A clicked NPC turns toward the player, never away from the screen, and
// is selected.
TEST_F(PlayerSelfInputTest, AClickedNpcTurnsTowardThePlayerWithinThreeToFive) {
  struct Case {
    int32_t npcX, npcY; // the player stands on (10, 10)
    int32_t dir;
  };
  for (const Case& c : {Case{9, 9, 3}, Case{10, 9, 4}, Case{11, 9, 5}, Case{9, 10, 3}, Case{11, 10, 5}, Case{9, 11, 3},
                        Case{10, 11, 3}, Case{11, 11, 5}}) {
    SCOPED_TRACE(std::to_string(c.npcX) + "," + std::to_string(c.npcY));
    RecordingSelf& p = Self(10, 10);
    RDSmartPtr<CNpc> npc = AddNpc(kNpcIdBase + 1, c.npcX, c.npcY);
    scene->SetMouseOverRole(RDSmartPtr<RoleCL>(npc.get()));
    Advance(1000);
    p.OnLBtnDown(0, c.npcX, c.npcY);
    EXPECT_EQ(npc->Avatar()->GetDir(), c.dir);
    EXPECT_EQ(p.hooks, std::vector<std::string>{"hook SelectNPC " + std::to_string(kNpcIdBase + 1)});
    EXPECT_FALSE(p.GetTarget());
    scene->SetMouseOverRole({});
    scene->ClearLists();
  }
}

// Another player clicked without Shift (setting 4 off): no target, yet the
// left button counts as held and the next frame walks toward the cursor.
TEST_F(PlayerSelfInputTest, APlayerClickedWithoutShiftIsNoTargetButTheWalkStarts) {
  RecordingSelf& p = Self(10, 10);
  RDSmartPtr<CPlayer> other = AddPlayer(5, 13, 10);
  scene->SetMouseOverRole(RDSmartPtr<RoleCL>(other.get()));
  PointAt(13, 10);
  p.OnLBtnDown(0, 13, 10);
  EXPECT_FALSE(p.GetTarget());
  EXPECT_EQ(p.GetLeftHeld(), 1);
  Step();
  EXPECT_FALSE(p.Calls("SendMoveReqToServer").empty());

  // With Shift the player becomes the target.
  RecordingSelf& q = Self(20, 20, 2);
  RDSmartPtr<CPlayer> third = AddPlayer(6, 23, 20);
  scene->SetMouseOverRole(RDSmartPtr<RoleCL>(third.get()));
  Press(Wnd::kVkShift);
  Step(1000);
  q.OnLBtnDown(0, 23, 20);
  EXPECT_EQ(q.GetTarget().get(), third.get());
}

// With the tool on, a click on a work cell makes a target point there and
// stands the player; Ctrl or Alt makes no target.
TEST_F(PlayerSelfInputTest, AClickOnAWorkCellWithTheToolMakesATargetPoint) {
  RecordingSelf& p = Self(SelfIds::kWorkX - 3, SelfIds::kWorkY);
  p.equipped = 1204;
  p.SetState(kStateWalk);
  p.OnLBtnDown(0, SelfIds::kWorkX, SelfIds::kWorkY);
  ASSERT_TRUE(p.GetTarget());
  EXPECT_EQ(p.GetTarget()->GetRoleType(), kRoleTypeTargetPoint);
  int32_t x = 0, y = 0;
  p.GetTarget()->GetGrid(x, y);
  EXPECT_EQ(x, SelfIds::kWorkX);
  EXPECT_EQ(p.GetState(), kStateIdle);
  Press(Wnd::kVkControl);
  Advance(1000);
  p.OnLBtnDown(0, SelfIds::kWorkX, SelfIds::kWorkY);
  EXPECT_FALSE(p.GetTarget());
}

// Ctrl with the left button up selects the role under the mouse (monster
// or player); Ctrl with the right button asks for another player's
// equipment and holds nothing.
TEST_F(PlayerSelfInputTest, CtrlSelectsAndCtrlRightAsksForTheEquipment) {
  RecordingSelf& p = Self(10, 10);
  RDSmartPtr<CPlayer> other = AddPlayer(5, 12, 10);
  scene->SetMouseOverRole(RDSmartPtr<RoleCL>(other.get()));
  Press(Wnd::kVkControl);
  p.OnLBtnUp(0, 0, 0);
  EXPECT_EQ(p.GetSelectedRole().get(), other.get());
  EXPECT_EQ(other->GetSelectedFlag(), 1);
  p.OnRBtnDown();
  EXPECT_EQ(p.hooks, (std::vector<std::string>{"hook DOSelectRole 5", "hook ShowOtherRoleEquimentReq 5"}));
  EXPECT_EQ(p.GetRightHeld(), 0);
  Lift(Wnd::kVkControl);
  p.OnRBtnDown();
  EXPECT_EQ(p.GetRightHeld(), 1);
}

// Backquote picks up once per second; Ctrl+Z (the control character 26 as
// Win32 gives it, or 'z') toggles the hiding of other players.
TEST_F(PlayerSelfInputTest, KeysPickUpOncePerSecondAndCtrlZTogglesHiding) {
  RecordingSelf& p = Self(10, 10);
  p.OnChar('`');
  Advance(999);
  p.OnChar('`');
  EXPECT_EQ(p.Calls("DoPickUpItem"), std::vector<std::string>{"hook DoPickUpItem 0"});
  Advance(1);
  p.OnChar('`');
  EXPECT_EQ(p.Calls("DoPickUpItem").size(), 2u);

  p.OnChar(26);
  EXPECT_EQ(scene->GetHideOtherPlayers(), 0); // no Ctrl: not the toggle
  Press(Wnd::kVkControl);
  Advance(1000);
  p.OnChar(26);
  EXPECT_EQ(scene->GetHideOtherPlayers(), 1);
  Advance(1000);
  p.OnChar('z');
  EXPECT_EQ(scene->GetHideOtherPlayers(), 0);
}

// Alt with the left button held: the aim state with its mark; the corpse
// skill only at a dead-handled role within 2 cells, once per CD + 50 ms.
TEST_F(PlayerSelfInputTest, AltAimsAndStrikesOnlyADeadHandledRoleInReach) {
  canvas.available.insert(CPlayerSelf::kAimMarkImage);
  canvas.pictures[CPlayerSelf::kAimMarkImage] = FakePicture{64, 32, {0, 0, 64, 32}};
  RecordingSelf& p = Self(10, 10);
  RDSmartPtr<CMonster> near = AddMonster(kMonsterIdBase + 1, 12, 10, true);
  RDSmartPtr<CMonster> far = AddMonster(kMonsterIdBase + 2, 13, 10, true);
  near->SetDeadHandling(0);
  scene->SetMouseOverRole(RDSmartPtr<RoleCL>(far.get()));
  PointAt(13, 10);
  Press(Wnd::kVkMenu);
  p.OnLBtnDown(0, 13, 10);
  Step();
  Step();
  EXPECT_EQ(p.GetState(), kStateAim);
  EXPECT_FALSE(canvas.DrawsOf(CPlayerSelf::kAimMarkImage).empty());
  EXPECT_TRUE(p.Calls("SpellOnRole").empty()); // three cells away
  scene->SetMouseOverRole(RDSmartPtr<RoleCL>(near.get()));
  PointAt(12, 10);
  Step();
  EXPECT_TRUE(p.Calls("SpellOnRole").empty()); // its death has not been handled
  near->SetDeadHandling(1);
  Step();
  EXPECT_EQ(p.Calls("SpellOnRole"), std::vector<std::string>{"hook SpellOnRole 62 " + std::to_string(near->GetID())});
  // Again only after the row's CD + 50 ms.
  for (uint32_t t = 17; t <= SelfIds::kCorpseCd + 50; t += 17)
    Step();
  EXPECT_EQ(p.Calls("SpellOnRole").size(), 1u);
  Step();
  Step();
  EXPECT_EQ(p.Calls("SpellOnRole").size(), 2u);
  // Alt up: standing again.
  Lift(Wnd::kVkMenu);
  Step();
  EXPECT_EQ(p.GetState(), kStateIdle);
}

// The right button held on the own cell faces down (the server told
// first); on a neighbour cell while walking the player stops and faces it,
// while running the goal moves one cell on.
TEST_F(PlayerSelfInputTest, TheHeldRightButtonNearThePlayer) {
  RecordingSelf& p = Self(10, 10);
  p.TurnTo(0);
  PointAt(10, 10);
  p.DoRbtnHoldStep(10, 10);
  EXPECT_EQ(p.hooks, std::vector<std::string>{"hook SendTrunDir2Sever 4"});
  EXPECT_EQ(p.Avatar()->GetDir(), 4);
  EXPECT_TRUE(p.Calls("SendMoveReqToServer").empty());

  p.hooks.clear();
  PointAt(11, 10);
  p.SetState(kStateWalk);
  p.DoRbtnHoldStep(11, 10);
  EXPECT_EQ(p.GetState(), kStateIdle);
  EXPECT_EQ(p.hooks, std::vector<std::string>{"hook SendTrunDir2Sever 2"});

  p.hooks.clear();
  p.SetState(kStateRun);
  p.DoRbtnHoldStep(11, 10);
  EXPECT_EQ(p.Calls("SendMoveReqToServer"), std::vector<std::string>{"hook SendMoveReqToServer 12 10 0"});
}

// While the player may not act, held buttons only hold the avatar's frame.
TEST_F(PlayerSelfInputTest, WithoutTheActFlagHeldButtonsOnlyHoldTheFrame) {
  RecordingSelf& p = Self(10, 10);
  p.SetActAllowed(0);
  PointAt(14, 10);
  p.DoRbtnHoldStep(14, 10);
  p.DoLbtnHoldStep(scene->GetTerrain(), 14, 10);
  EXPECT_TRUE(p.hooks.empty());
  EXPECT_EQ(p.Avatar()->GetHold(), 1);
  EXPECT_EQ(p.GetState(), kStateIdle);
}

} // namespace

namespace {

using PlayerSelfItemTest = PlayerSelfTest;

// A click on an item lying on the player's own cell asks to pick it up, and
// chooses nothing else; not while the player moves.
TEST_F(PlayerSelfItemTest, AClickOnAnItemOnTheOwnCellPicksItUp) {
  RecordingSelf& p = Self(10, 10);
  GroundItemRecord item;
  item.id = (uint64_t(kRoleKindGroundItem) << 60) | 1;
  item.itemId = FixtureIds::kPlainItem;
  item.cellX = 10;
  item.cellY = 10;
  scene->ItemAppear(item);
  scene->OnMouseEnterScene();
  PointAt(10, 10);
  Frame(ViewCamera::Instance().GetX(), ViewCamera::Instance().GetY());
  ASSERT_TRUE(scene->GetHoveredItem());
  p.SetMoving(1);
  p.OnLBtnDown(0, 10, 10);
  EXPECT_TRUE(p.Calls("DoPickUpItem").empty());
  p.SetMoving(0);
  Advance(300);
  p.OnLBtnDown(0, 10, 10);
  EXPECT_EQ(p.Calls("DoPickUpItem"), std::vector<std::string>{"hook DoPickUpItem 0"});
  EXPECT_FALSE(p.GetTarget());
}

} // namespace

namespace {

// A shell whose NPC selection takes the NPC off the scene.
class RemovingSelf : public RecordingSelf {
public:
  using RecordingSelf::RecordingSelf;
  void SelectNPC(RDSmartPtr<RoleCL> npc) override {
    RecordingSelf::SelectNPC(npc);
    if (npc)
      GameSence::Instance()->RemoveNpc(npc->GetID());
  }
};

using PlayerSelfNpcTest = PlayerSelfTest;

// Every NPC of the table id is selected, even when the selection changes
// the scene's list under the walk.
TEST_F(PlayerSelfNpcTest, NpcsOfATableIdAreSelectedWhateverTheHookDoes) {
  RDSmartPtr<RemovingSelf> p(NewPooledRole<RemovingSelf>(static_cast<ICanvas*>(&canvas)));
  scene->SetPlayerSelf(p.get());
  AddNpc(kNpcIdBase + 1, 12, 12);
  AddNpc(kNpcIdBase + 2, 14, 12);
  p->SelectNpcByTableId(1);
  EXPECT_EQ(p->hooks, (std::vector<std::string>{"hook SelectNPC " + std::to_string(kNpcIdBase + 1),
                                                "hook SelectNPC " + std::to_string(kNpcIdBase + 2)}));
  EXPECT_TRUE(scene->GetNpcList().empty());
  scene->SetPlayerSelf(nullptr);
}

} // namespace
