// The main bar: its gauges and strip, the request buttons, the toggles.
#include "Game/Forwarders/StateForwarder.h"
#include "Game/GUI/Hud/Bar/HudBarFixture.h"
#include "Game/GUI/Hud/MainBarRules.h"
#include "Game/GUI/Items/ObserverMgr.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/SocialWindowSeam.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/AvatarCL.h"

namespace hudbar {

// Drives the main bar of an opened HUD from outside and checks what a player would see or cause.
// Each test changes the shared state first (the local player's properties, the request list, the
// screen width), then updates, draws or clicks, and reads back image parts, hints, recorded canvas
// calls and event lines. The request list, `g_events`, `g_released`, the canvas record and the
// installed seams outlive a single step, so tests clear or restore them between cases. Effects
// that hang on the bar's timer show only after `NextTick`, while a click's own effects are checked
// at once.
class GameMainBar : public BarTest {};

// The state stores as the game forwards to them; trade requests are noted.
class TradeRecorder : public StateForwarder {
public:
  // Does not call the base, so a request ends in `asked` and goes no further; the other state
  // calls are still forwarded.
  void CTradeP2PDataMgr_RequestTrade(uint64_t roleId) override { asked.push_back(roleId); }
  std::vector<uint64_t> asked;
};

// Level 10 needs 1000 experience and level 11 needs 0, so the cases cover ordinary shares, values
// past the maximum and divisors of zero. The gauges stay within 0 to 1, while the hints print the
// raw figures.
TEST_F(GameMainBar, GaugesAndHintsFollowTheLocalPlayer) {
  struct Case {
    const char* what;
    int32_t level, hp, maxHp, weight, maxWeight;
    int64_t experience;
    // The gauge empties from the top: 50 of 200 HP leaves 1 - 0.25 = 0.75 empty. A maximum of 0
    // counts as wholly empty.
    float hpTop;     // the empty part of the HP gauge
    // 25 of 50 gives 0.5. An overload of 51 of 50 stops at 0, and so does a limit of 0, which
    // reads as a full gauge, the opposite of HP without a maximum.
    float weightTop; // the empty part of the weight gauge
    // 500 of 1000 gives 0.5, and 1500 is held at 1.0 though its hint says 150.00%. Where the level
    // needs nothing the bar is full but the hint says 0.00%.
    float expRight;  // the shown part of the experience bar
    // The load must exceed the limit: 50 of 50 gives no warning, 51 of 50 does, and so does 7 with
    // a limit of 0.
    bool overweight; // the warning drawn over the weight gauge
    const char* weightHint;
    const char* expHint;
  } cases[] = {
      {"a quarter spent", 10, 50, 200, 25, 50, 500, 0.75f, 0.5f, 0.5f, false, "负重：25/50", "经验：50.00%"},
      {"no maximum HP", 10, 0, 0, 50, 50, 0, 1.0f, 0.0f, 0.0f, false, "负重：50/50", "经验：0.00%"},
      {"one unit over", 10, 200, 200, 51, 50, 1500, 0.0f, 0.0f, 1.0f, true, "负重：51/50", "经验：150.00%"},
      {"no weight limit", 10, 1, 2, 7, 0, 0, 0.5f, 0.0f, 0.0f, true, "负重：7/0", "经验：0.00%"},
      {"a level without need", 11, 1, 1, 0, 10, 1234, 0.0f, 1.0f, 1.0f, false, "负重：0/10", "经验：0.00%"},
  };
  auto* hp = Of<RDWnd2DImageCL>(bar, "PlayerHP");
  auto* weight = Of<RDWnd2DImageCL>(bar, "PlayerWeight");
  auto* exp = Of<RDWnd2DImageCL>(bar, "PlayerEXP");
  ASSERT_TRUE(hp && weight && exp);
  // The bar draws in its own coordinates.
  const RDPoint weightAt = weight->GetPosM();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Writes the properties without notifying anyone, so the bar has to be updated by hand on the
    // next line. Job 1 matches the rows of the loaded Role table.
    SetProp(c.level, 1, c.hp, c.maxHp, 3, 4, c.weight, c.maxWeight, c.experience);
    bar->UpdataRoleProperty();
    // The warning is counted below, so calls left from the previous case must not be in the
    // record.
    canvas->calls.clear();
    bar->DrawM(canvas);
    bar->DrawPostM(canvas);
    EXPECT_EQ(hp->GetPart().top, int32_t(c.hpTop * float(hp->GetSizeM().height)));
    EXPECT_EQ(HintOf(hp), std::to_string(c.hp) + "/" + std::to_string(c.maxHp));
    EXPECT_EQ(weight->GetImageID(), ::GameMainBar::kWeightGauge);
    EXPECT_EQ(weight->GetPart().top, int32_t(c.weightTop * float(weight->GetSizeM().height)));
    EXPECT_EQ(HintOf(weight), c.weightHint);
    EXPECT_EQ(exp->GetSizeM().width, 1024 - 531);
    // The product is cut to a whole pixel: half of the width 493 is 246.5, so the part ends at
    // 246.
    EXPECT_EQ(exp->GetPart().right, int32_t(c.expRight * float(exp->GetSizeM().width)));
    EXPECT_EQ(HintOf(exp), c.expHint);
    EXPECT_EQ(Of(bar, "PlayerLevelEdit")->GetTextM(), std::to_string(c.level));
    const std::string warning =
        "Image 1079000000 " + std::to_string(weightAt.x - 23) + " " + std::to_string(weightAt.y - 21);
    EXPECT_EQ(canvas->Count(warning), c.overweight ? 1u : 0u);
    if (c.overweight) {
      const auto at = std::find(canvas->calls.begin(), canvas->calls.end(), warning);
      // Keeps `at - 2` from stepping before the start of the record.
      ASSERT_GE(at - canvas->calls.begin(), 2);
      EXPECT_EQ(*(at - 2), "Push 19 2");
      EXPECT_EQ(*(at - 1), "Push 20 2");
    }
  }
}

// Attributes 0 and 2 are level and HP. The maximum HP keeps the 200 from the set-up, hence the
// hint "9/200".
TEST_F(GameMainBar, ARoleAttributeNoticeRedrawsThroughTheObserverHub) {
  // The bar and the own portrait.
  EXPECT_EQ(ObserverMgr::GetInstance()->GetRolePropertyObseverCount(), 2u);
  Prop().attributes[0] = 42;
  Prop().attributes[2] = 9;
  Seams::ItemWindows().ObserverMgr_NotifyRoleProperty();
  EXPECT_EQ(Of(bar, "PlayerLevelEdit")->GetTextM(), "42");
  EXPECT_EQ(HintOf(Of(bar, "PlayerHP")), "9/200");
  CloseHud();
  RDGuiUpDatedataM();
  // The bar went with the HUD and left the hub.
  EXPECT_EQ(ObserverMgr::GetInstance()->GetRolePropertyObseverCount(), 0u);
  // With no observer left this notice has nothing to check but that it runs through after the bar
  // is gone.
  Seams::ItemWindows().ObserverMgr_NotifyRoleProperty();
}

// Tiles start at x 269 and follow every 16 pixels. Width 565 takes one tile, and each started 16
// pixels beyond it adds another: 1024 is 459 more, which makes 29 further tiles, the last at 269 +
// 29 * 16 = 733. Five spare pixels already cost a whole tile.
TEST_F(GameMainBar, TheStripAndTheRightHandControlsFollowTheScreenWidth) {
  const RDPoint mailAt = Of(bar, "Mail")->GetPosM();
  struct Case {
    int32_t width;
    size_t tiles;
    int32_t lastX;
  } cases[] = {{1024, 30, 733}, {565, 1, 269}, {565 + 16 * 3, 4, 317}, {565 + 16 * 3 + 5, 5, 333}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    SetSize(c.width, 768);
    bar->UpdataScreenSize();
    canvas->calls.clear();
    bar->DrawM(canvas);
    std::vector<int32_t> xs;
    for (const std::string& call : canvas->calls)
      if (call.rfind("Image 1900300059 ", 0) == 0)
        xs.push_back(std::stoi(call.substr(17)));
    // Must stop the test on a mismatch, since `front` and `back` need a tile to read.
    ASSERT_EQ(xs.size(), c.tiles);
    EXPECT_EQ(xs.front(), 269);
    EXPECT_EQ(xs.back(), c.lastX);
    // Measured from the first position at width 1024, so shifts do not add up over the cases. At
    // 565 the button stands 459 further left.
    EXPECT_EQ(Of(bar, "Mail")->GetPosM().x, mailAt.x + c.width - 1024);
    EXPECT_EQ(Of(bar, "Mail")->GetPosM().y, mailAt.y);
  }
}

// Request 1 declines, so the click goes on to 2, which accepts and ends the run; 3 waits for the
// next click.
TEST_F(GameMainBar, TeamInvitationsRunOldestFirstUntilOneIsShown) {
  MakeWindowsFor(GUIFormWindow::TeamWnd);
  auto* team = Of<RDWnd2DButtonCL>(bar, "MakeTeam");
  auto* magic = Of(bar, "TeamMagic");
  Push(MainBarRules::kTeamKey, 1, false);
  Push(MainBarRules::kTeamKey, 2, true);
  Push(MainBarRules::kTeamKey, 3, false);
  NextTick();
  RDGuiUpDatedataM();
  EXPECT_TRUE(Shining(team));
  // The animation shows, centred on its button.
  ASSERT_TRUE(Shown(magic));
  const RDSize m = magic->GetSizeM(), b = team->GetSizeM();
  // Centred, then moved 3 left and 2 down: an animation 40 wider than its button starts 20 + 3 =
  // 23 to the left of it.
  EXPECT_EQ(magic->GetPosM().x, team->GetPosM().x - (m.width - b.width) / 2 - 3);
  EXPECT_EQ(magic->GetPosM().y, team->GetPosM().y - (m.height - b.height) / 2 + 2);

  Click(team);
  EXPECT_EQ(g_events, (std::vector<std::string>{"shown 1", "shown 2"}));
  EXPECT_EQ(Count(MainBarRules::kTeamKey), 1u);
  // A request is released once it has run, whether it declined or accepted.
  EXPECT_EQ(g_released, 2);
  EXPECT_TRUE(Shining(team));
  EXPECT_EQ(made[GUIFormWindow::TeamWnd], 0);

  // The last one runs out the list: the shine goes, no window opens.
  Click(team);
  EXPECT_EQ(Count(MainBarRules::kTeamKey), 0u);
  EXPECT_FALSE(Shining(team));
  EXPECT_EQ(made[GUIFormWindow::TeamWnd], 0);
  // The shine ended with the click itself; the animation is checked only after the timer has run
  // again.
  NextTick();
  EXPECT_FALSE(Shown(magic));

  // Without invitations the button opens the team window, then closes it.
  Click(team);
  EXPECT_EQ(made[GUIFormWindow::TeamWnd], 1);
  EXPECT_NE(Forms()->Get(GUIFormWindow::TeamWnd), nullptr);
  Click(team);
  EXPECT_EQ(Forms()->Get(GUIFormWindow::TeamWnd), nullptr);
}

TEST_F(GameMainBar, ARequestWithoutHandlerIsReleasedUnrun) {
  // Built by hand because `Push` always supplies a handler. Its payload would accept if asked, yet
  // the click passes over it to request 8, and both payloads are released.
  RequestMsgList::GetInstance()->Push(MainBarRules::kTeamKey,
                                      RequestMsg("x", nullptr, &ReleasePending, new Pending{7, true}));
  Push(MainBarRules::kTeamKey, 8, true);
  Click(Of(bar, "MakeTeam"));
  EXPECT_EQ(g_events, (std::vector<std::string>{"shown 8"}));
  EXPECT_EQ(g_released, 2);
}

TEST_F(GameMainBar, TradeRequestsThatAllDeclineLeadToTheFaceToFaceRule) {
  TradeRecorder trades;
  StateSeam* previous = &Seams::State();
  Seams::InstallState(&trades);
  GameSence* scene = GameSence::Instance();
  self->GetMoveTrack()->SetGridPos(10, 10);
  self->GetMoveTrack()->SetServerCell(10, 10);
  SRoleProp record;
  record.roleId = 77;
  record.SetName("B", 2);
  // No player object is passed, only the record; the role is then fetched from the scene by its ID
  // 77.
  scene->OnPlayerAppear(RDSmartPtr<CPlayer>(), record);
  RDSmartPtr<RoleCL> other = scene->GetRoleByID(77);
  ASSERT_TRUE(other);
  self->SetAlive(1);
  other->SetAlive(1);
  struct Case {
    const char* what;
    // Facing directions differ by 4, as 1 and 5 or 2 and 6. Direction 1 looks at the cell (+1, -1)
    // and 2 at (+1, 0), so a trade needs the other in that very cell, looking back.
    int32_t selfDir, otherDir;
    int32_t dx, dy; // where the other stands
    bool trades;
  } cases[] = {
      {"diagonal, facing", 1, 5, 1, -1, true},   {"right, facing", 2, 6, 1, 0, true},
      {"same direction", 1, 1, 1, -1, false},    {"an empty cell", 1, 5, 2, -2, false},
      {"behind the player", 5, 1, 1, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seamCalls.clear();
    boxes.clear();
    self->GetAvatar()->SetDir(c.selfDir);
    other->GetAvatar()->SetDir(c.otherDir);
    other->GetMoveTrack()->SetGridPos(10 + c.dx, 10 + c.dy);
    other->GetMoveTrack()->SetServerCell(10 + c.dx, 10 + c.dy);
    // Both decline, so the click runs out the list and only then turns to the player in front.
    Push(MainBarRules::kTradeKey, 1, false);
    Push(MainBarRules::kTradeKey, 2, false);
    g_events.clear();
    Click(Of(bar, "Trade"));
    EXPECT_EQ(g_events, (std::vector<std::string>{"shown 1", "shown 2"}));
    EXPECT_EQ(Count(MainBarRules::kTradeKey), 0u);
    EXPECT_EQ(trades.asked, c.trades ? std::vector<uint64_t>{77} : std::vector<uint64_t>{});
    trades.asked.clear();
    auto* box = dynamic_cast<::MessageBoxCL*>(RDGetDeskTop()->TryFindChildM("MessageBox"));
    // Holds both ways: a refused case must show this very text, and a granted one must not. A
    // missing box counts as no message.
    EXPECT_EQ(box != nullptr && box->GetMessageText() == MainBarRules::kFaceToFace, !c.trades);
    // A box left open would be found by name again in the next case.
    Forms()->CloseAllPopUpDialog();
    RDGuiUpDatedataM();
  }
  // The seam still points at the local `trades`, which ends with this scope, so the former state
  // goes back here.
  Seams::InstallState(previous);
}

TEST_F(GameMainBar, MailClearsItsNoticesAndTogglesTheMailList) {
  // The recording social form shows what the bar asks: the stand-in made
  // here is no mail list, so the form manager never answers it as one and
  // the bar asks it nothing.
  SocialWindowSeam& gameSocial = Seams::SocialWindows();
  Seams::InstallSocialWindows(nullptr);
  MakeWindowsFor(GUIFormWindow::MailListWnd);
  auto* mail = Of<RDWnd2DButtonCL>(bar, "Mail");
  Push(MainBarRules::kMailKey, 1, true);
  Push(MainBarRules::kMailKey, 2, true);
  NextTick();
  EXPECT_TRUE(Shining(mail));
  Click(mail);
  EXPECT_FALSE(Shining(mail));
  // One click drops every notice, though the first would have accepted; the team button would have
  // stopped there.
  EXPECT_EQ(Count(MainBarRules::kMailKey), 0u);
  EXPECT_EQ(g_released, 2);
  EXPECT_TRUE(g_events.empty()); // cleared, not shown
  EXPECT_NE(Forms()->Get(GUIFormWindow::MailListWnd), nullptr);
  EXPECT_EQ(Forms()->GetMailListWnd(), nullptr);
  EXPECT_TRUE(CallsOf("call MailListWnd::RefreshMailList").empty());
  Click(mail);
  EXPECT_EQ(Forms()->Get(GUIFormWindow::MailListWnd), nullptr);
  EXPECT_TRUE(CallsOf("call MailListWnd::RefreshMailList").empty());
  Seams::InstallSocialWindows(&gameSocial);
}

TEST_F(GameMainBar, WindowButtonsShowTheirWindowThenCloseIt) {
  struct Case {
    const char* button;
    GUIFormWindow window;
  } cases[] = {{"Role", GUIFormWindow::RoleEquiment}, {"Pakage", GUIFormWindow::Package},
               {"Setting", GUIFormWindow::SystemSet}, {"Skill", GUIFormWindow::RoleSkill},
               {"Task", GUIFormWindow::QuestDlg},     {"Shop", GUIFormWindow::GameMall}};
  little->SetVisibleM(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    MakeWindowsFor(c.window);
    // Both bars carry buttons of the same names for the same windows. The second click closes the
    // window again, so the next bar starts from a closed one.
    for (RDWndBaseCL* owner : {static_cast<RDWndBaseCL*>(bar), static_cast<RDWndBaseCL*>(little)}) {
      SCOPED_TRACE(owner->GetNameM());
      Click(Of(owner, c.button));
      EXPECT_NE(Forms()->Get(c.window), nullptr);
      Click(Of(owner, c.button));
      EXPECT_EQ(Forms()->Get(c.window), nullptr);
    }
  }
  // The family window only for a member of a family: the store asks first.
  MakeWindowsFor(GUIFormWindow::FamilyWnd);
  Click(Of(bar, "Family"));
  EXPECT_EQ(Forms()->Get(GUIFormWindow::FamilyWnd), nullptr);
  // The ride button rides the local player.
  Click(Of(bar, "RideHorse"));
  Click(Of(little, "RideHorse"));
  EXPECT_EQ(g_events, (std::vector<std::string>{"RideHorse", "RideHorse"}));
}

TEST_F(GameMainBar, ShowPlayerTogglesTheOtherPlayersAndRideImagesFollowTheNotice) {
  auto* show = Of<RDWnd2DButtonCL>(bar, "ShowPlayer");
  auto* ride = Of<RDWnd2DButtonCL>(bar, "RideHorse");
  // Reads all four state images at once, so a set that changed only in part does not pass.
  auto images = [](RDWnd2DButtonCL* b) {
    return std::vector<uint32_t>{b->GetStateImage(0), b->GetStateImage(1), b->GetStateImage(2), b->GetStateImage(3)};
  };
  const std::vector<uint32_t> shown{1903600013, 1903600014, 1903600015, 1903600016};
  EXPECT_EQ(images(show), shown);
  Click(show);
  EXPECT_EQ(images(show), (std::vector<uint32_t>{1903600009, 1903600010, 1903600011, 1903600012}));
  EXPECT_EQ(GameSence::Instance()->GetHideOtherPlayers(), 1);
  // The hot key's road through the seam.
  Seams::WindowManager().GameMainBar_ToggleShowPlayer(bar);
  EXPECT_EQ(images(show), shown);
  EXPECT_EQ(GameSence::Instance()->GetHideOtherPlayers(), 0);

  EXPECT_EQ(images(ride), (std::vector<uint32_t>{1903600017, 1903600018, 1903600019, 1903600020}));
  bar->SetRideHorseState(true);
  EXPECT_EQ(images(ride), (std::vector<uint32_t>{1903600021, 1903600022, 1903600023, 1903600024}));
  // The seam takes the four images themselves instead of a riding state, and here they bring back
  // the set shown before the ride.
  Seams::WindowManager().GameMainBar_SetRideHorseImages(bar, 1903600017, 1903600018, 1903600019, 1903600020);
  EXPECT_EQ(images(ride), (std::vector<uint32_t>{1903600017, 1903600018, 1903600019, 1903600020}));
}

} // namespace hudbar
