// The server selection built from the server list: one button per area at
// the places of the 1024 x 768 design moved to the logical canvas, the
// records behind them, the free-combat notice over the first one of a run.
#include "Game/GUI/Login/ServerSelect/LoginRoadFixture.h"

#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Login/PKNotice.h"
#include "Game/GUI/Login/ServerSelect.h"

namespace loginroad {
namespace {

class ServerSelect : public LoginRoadTest {
protected:
  static ::ServerSelect* Open() {
    GUIFormManager::GetInstance()->ShowServerSelect();
    return GUIFormManager::GetInstance()->GetServerSelect();
  }
};

RDPoint PosOf(RDWndBaseCL* parent, const std::string& name) {
  auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(parent ? parent->TryFindChildM(name) : nullptr);
  return wnd ? wnd->GetPosM() : RDPoint{-9999, -9999};
}

TEST_F(ServerSelect, EachAreaGetsOneButtonInTheMiddleOfTheScreen) {
  struct Case {
    int32_t width, height;
    RDPoint button0, button1, edit0, image1;
  } cases[] = {
      {1024, 768, {438, 325}, {438, 365}, {448, 328}, {452, 395}},
      {1280, 720, {566, 301}, {566, 341}, {576, 304}, {580, 371}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    RDUIManagerCL::ResetForTest();
    GUIFormManager::GetInstance()->ResetForTest();
    GameWindows::RegisterWindows();
    ClientEnvCL::Instance().pkNoticeAccepted = 1;
    SetLogicalSize(c.width, c.height);
    ServerList({"A | 10.0.0.1|7000|5", "A|10.0.0.2|7001", "B|10.0.0.3|7000", "C|x"});
    ::ServerSelect* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetAreaNames(), (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(screen->GetServerRecords().size(), 3u);
    EXPECT_EQ(screen->GetServerRecords()[0].serverId, "5");
    EXPECT_EQ(screen->GetServerRecords()[1].serverId, "");
    EXPECT_EQ(PosOf(screen, "ServerBtn0"), c.button0);
    EXPECT_EQ(PosOf(screen, "ServerBtn1"), c.button1);
    EXPECT_EQ(PosOf(screen, "ServerEdit0"), c.edit0);
    EXPECT_EQ(PosOf(screen, "ServerImg1"), c.image1);
    EXPECT_EQ(Child(screen, "ServerBtn2"), nullptr);
    auto* edit = Child<RDWnd2DEditCL>(screen, "ServerEdit1");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetTextM(), "B");
    EXPECT_FALSE(edit->IsEnableM());
    EXPECT_EQ(Child(screen, "ServerBtn1")->GetParam(), 1u);
    // The design's quit button and title picture keep their distance from
    // the screen's middle; the backgrounds cover the screen.
    EXPECT_EQ(PosOf(screen, "QuiteGame"), (RDPoint{462 - 512 + c.width / 2, 620 - 384 + c.height / 2}));
    EXPECT_EQ(Child(screen, "BackImage0")->GetSizeM().width, c.width);
    EXPECT_EQ(Child(screen, "BackImage1")->GetSizeM().height, c.height);
  }
}

TEST_F(ServerSelect, WithoutAServerListThereAreNoButtons) {
  ClientEnvCL::Instance().pkNoticeAccepted = 1;
  ::ServerSelect* screen = Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->GetAreaNames().empty());
  EXPECT_EQ(Child(screen, "ServerBtn0"), nullptr);
  EXPECT_NE(Child(screen, "QuiteGame"), nullptr);
  // Without a session the quit button sends nothing and does not fail.
  screen->OnQuitGame(EventDataD());
}

TEST_F(ServerSelect, TheFreeCombatNoticeComesOverTheFirstScreenOfARunOnly) {
  ServerList({"A|10.0.0.1|7000"});
  Open();
  auto* notice = Top<PKNotice>("PKNotic");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(Manager()->GetPopUpDialogList().back(), notice);
  notice->OnConfirm(EventDataD());
  EXPECT_EQ(ClientEnvCL::Instance().pkNoticeAccepted, 1);
  Step();
  EXPECT_EQ(Top("PKNotic"), nullptr);
  // Back to the server selection later in the run: no notice.
  GUIFormManager::GetInstance()->CloseServerSelect();
  Step();
  Open();
  EXPECT_EQ(Top("PKNotic"), nullptr);
}

class PKNotice : public LoginRoadTest {};

TEST_F(PKNotice, TheBoxStartsTickedAndItsButtonFollowsIt) {
  auto* notice = new ::PKNotice("PKNotic");
  auto* check = Child<RDWnd2DCheckCL>(notice, "CheckBox");
  auto* button = Child<RDWnd2DButtonCL>(notice, "Btn");
  ASSERT_TRUE(check && button);
  EXPECT_TRUE(check->GetCheckM());
  EXPECT_TRUE(notice->IsAgreed());
  // Centred on the canvas with its own size.
  EXPECT_EQ(notice->GetPosM().x, 512 - notice->GetSizeM().width / 2);
  const struct {
    int32_t checked;
    bool agreed;
    uint32_t image;
  } steps[] = {{0, false, ::PKNotice::kQuitImage}, {1, true, ::PKNotice::kAgreeImage}};
  for (const auto& s : steps) {
    check->SetCheckM(s.checked);
    check->RaiseEventM(GuiEvent::kCheckToggle, EventDataD(check, 0, 0, 0));
    EXPECT_EQ(notice->IsAgreed(), s.agreed);
    EXPECT_EQ(button->GetImageID(), s.image);
  }
}

TEST_F(PKNotice, KeysAndClicksUnderItGoNowhereElse) {
  auto* below = new RDWnd2DEditCL("Below", Desktop(), 0, 0, 200, 20, 0);
  below->SetActiveM(true);
  below->SetKeyFocusM(true);
  auto* notice = new ::PKNotice("PKNotic");
  Char('a');
  Key(Wnd::kVkReturn);
  EXPECT_EQ(below->GetTextM(), "");
  EXPECT_TRUE(notice->IsAliveM());
  EXPECT_EQ(ClientEnvCL::Instance().pkNoticeAccepted, 0);
}

} // namespace
} // namespace loginroad
