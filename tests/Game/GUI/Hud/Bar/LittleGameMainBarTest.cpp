// The button bar: the main bar's rules on its own buttons, its shine and
// its picture; and bars whose layouts lack buttons.
#include <regex>
#include <sstream>

#include "Game/GUI/Hud/Bar/HudBarFixture.h"
#include "Game/GUI/Hud/MainBarRules.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/WindowManagerSeam.h"

namespace hudbar {

// Inside this namespace the fixture hides the widget class of the same name, so a test that makes
// a bar of its own has to write ::LittleGameMainBar.
class LittleGameMainBar : public BarTest {
protected:
  void SetUp() override {
    // The base comes first because little is used right after it. A fresh display keeps the small
    // bar hidden, so it is shown here before any test clicks it.
    BarTest::SetUp();
    little->SetVisibleM(true);
  }
};

TEST_F(LittleGameMainBar, ShowPlayerFlipsTheMainBarsToggleNotItsOwn) {
  auto* own = Of<RDWnd2DButtonCL>(little, "ShowPlayer");
  auto* main = Of<RDWnd2DButtonCL>(bar, "ShowPlayer");
  // Kept to compare with after the click: the small bar's own picture must stay the same while the
  // main bar's changes.
  const uint32_t ownImage = own->GetStateImage(0);
  Click(own);
  EXPECT_EQ(main->GetStateImage(0), 1903600009u);
  EXPECT_EQ(GameSence::Instance()->GetHideOtherPlayers(), 1);
  EXPECT_EQ(own->GetStateImage(0), ownImage);
  Click(own);
  EXPECT_EQ(main->GetStateImage(0), 1903600013u);
  EXPECT_EQ(GameSence::Instance()->GetHideOtherPlayers(), 0);

  // Without the HUD's main bar it does nothing.
  CloseHud();
  // This bar's parent is the desktop, with no display open. The handler is called directly, and a
  // working toggle would have turned the flag from 0 to 1.
  auto* alone = new ::LittleGameMainBar("LittleGameMainBar", RDGetDeskTop());
  alone->ShowPlayer_OnLButtonUp(EventDataD());
  EXPECT_EQ(GameSence::Instance()->GetHideOtherPlayers(), 0);
  alone->CloseM();
  RDGuiUpDatedataM();
}

TEST_F(LittleGameMainBar, ItsRequestRunTurnsItsOwnShineOffAtOnceTheMainBarsAtItsTick) {
  auto* own = Of<RDWnd2DButtonCL>(little, "Trade");
  auto* main = Of<RDWnd2DButtonCL>(bar, "Trade");
  // The number given to Push comes back in the event text: request 1 is reported as "shown 1" once
  // it is run.
  Push(MainBarRules::kTradeKey, 1, true);
  NextTick();
  RDGuiUpDatedataM();
  EXPECT_TRUE(Shining(own));
  EXPECT_TRUE(Shining(main));
  EXPECT_TRUE(Shown(Of(bar, "TradeMagic")));
  Click(own);
  EXPECT_EQ(g_events, (std::vector<std::string>{"shown 1"}));
  EXPECT_FALSE(Shining(own));
  EXPECT_TRUE(Shining(main));
  NextTick();
  EXPECT_FALSE(Shining(main));
  EXPECT_FALSE(Shown(Of(bar, "TradeMagic")));

  // Team and mail shine on the small bar too; its mail button clears.
  Push(MainBarRules::kTeamKey, 2, true);
  Push(MainBarRules::kMailKey, 3, true);
  NextTick();
  EXPECT_TRUE(Shining(Of<RDWnd2DButtonCL>(little, "MakeTeam")));
  EXPECT_TRUE(Shining(Of<RDWnd2DButtonCL>(little, "Mail")));
  Click(Of(little, "MakeTeam"));
  Click(Of(little, "Mail"));
  EXPECT_EQ(Count(MainBarRules::kTeamKey) + Count(MainBarRules::kMailKey), 0u);
  // The list still holds the trade click's entry. There is no "shown 3": the mail button removes
  // its request without running it.
  EXPECT_EQ(g_events, (std::vector<std::string>{"shown 1", "shown 2"}));
}

TEST_F(LittleGameMainBar, TakesAPictureItHasAndDrawsItUnderItsButtons) {
  little->SetImageID(1991000040);
  EXPECT_EQ(little->GetImageID(), 1991000040u);
  EXPECT_EQ(little->GetSizeM().width, 32);
  EXPECT_EQ(little->GetSizeM().height, 280);
  // Emptied so that the front entry is the first call of this drawing, which proves that the
  // picture lies beneath whatever is drawn later.
  canvas->calls.clear();
  little->DrawM(canvas);
  ASSERT_FALSE(canvas->calls.empty());
  EXPECT_EQ(canvas->calls.front(), "Image 1991000040 0 0"); // at the bar's corner
  // For an id without a picture the bar falls back to image 0 but keeps the width it had.
  little->SetImageID(1234);
  EXPECT_EQ(little->GetImageID(), 0u);
  EXPECT_EQ(little->GetSizeM().width, 32);
}

// Bars whose layouts lack buttons are still made, and their other buttons
// work.
class ShortLayouts : public BarTest {
protected:
  void SetUp() override {
    BarTest::SetUp();
    // The layouts must be changed while no display is open, and the display is then opened again
    // from the stripped files. The base's bar pointers belong to the closed display, so both are
    // fetched anew below.
    CloseHud();
    Strip("GameMainBar", {"Contact", "Quite", "QuiteToLogin", "Shop", "TeamMagic", "PlayerWeight"});
    Strip("LittleGameMainBar", {"Trade", "ShowPlayer", "Contact"});
    ASSERT_NE(Open(), nullptr);
    bar = Hud()->GetGameMainBar();
    little = Hud()->GetLittleGameMainBar();
  }
  // The layout file without the named controls.
  void Strip(const std::string& layout, const std::vector<std::string>& names) {
    const auto file = Folder().System("GUILayout/" + layout + ".lay");
    std::stringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    std::string xml = text.str();
    for (const std::string& name : names) {
      // The quotes make the name match whole, so "Quite" does not also remove "QuiteToLogin".
      // [^>]* keeps the match inside one tag, and only self-closing controls are found.
      const std::regex control("<Control[^>]*\"" + name + "\"[^>]*/>");
      const std::string stripped = std::regex_replace(xml, control, "");
      // A name that matches nothing fails here, before the file is written; otherwise the test
      // would run with the button still in place.
      ASSERT_NE(stripped, xml) << name << " in " << xml.substr(0, 400);
      xml = stripped;
    }
    std::ofstream(file, std::ios::binary) << xml;
  }
};

TEST_F(ShortLayouts, BarsWithoutSomeButtonsStillWork) {
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(little, nullptr);
  EXPECT_EQ(Of(bar, "Contact"), nullptr);
  EXPECT_EQ(Of(little, "Trade"), nullptr);
  Push(MainBarRules::kTeamKey, 1, true);
  Push(MainBarRules::kTradeKey, 2, true);
  NextTick();
  RDGuiUpDatedataM();
  // No result is compared for the property notice and the three drawings; they have to get through
  // with PlayerWeight, TeamMagic and other controls absent.
  Prop().attributes[20] = 900;
  Seams::ItemWindows().ObserverMgr_NotifyRoleProperty();
  bar->DrawM(canvas);
  bar->DrawPostM(canvas);
  little->DrawM(canvas);
  // MakeTeam was not stripped, so its click must still run request 1; the trade request, 2, stays
  // unshown.
  Click(Of(bar, "MakeTeam"));
  EXPECT_EQ(g_events, (std::vector<std::string>{"shown 1"}));
  EXPECT_FALSE(Seams::WindowManager().GameMainBar_BeginQuitGame(nullptr));
}

} // namespace hudbar
