// The guide bubbles (one shown, the rest queued, hung where "GetGuideInfo"
// says, bound to a cell, kept on top or moved to the bottom, the monster
// guide), the system menu's buttons and the guide image's drawing styles.
#include "GUI/src/RDWnd2DButtonCL.h"
#include "Game/GUI/Hud/CampaignLeft.h"
#include "Game/GUI/Notices/GuideDlg.h"
#include "Game/GUI/Notices/RDWnd2DGuideImageCL.h"
#include "Game/GUI/Settings/GameSettingDlg.h"
#include "Game/GUI/Settings/SystemSet.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Shell/GameSenceCL.h"
#include "tests/Game/GUI/Map/BigMap/BigMapFixture.h"

namespace guidetests {

class GuideTest : public bigmap::BigMapTest {
protected:
  void SetUp() override {
    BigMapTest::SetUp();
    for (const char* name : {"SystemSet", "GameSettingDlg", "VedioSet", "AudioSet"})
      if (const GameTools::WindowDescription* window = GameTools::FindGameWindow(name))
        for (const GameTools::WindowImageDescription& image : window->images)
          for (int32_t i = 0; i < image.count; ++i)
            canvas.sizes[image.first + uint32_t(i)] = {image.width, image.height};
    // The bag's page, the guides' texts: 6 has none, 7 a missing parent, 8
    // three parts.
    package_ = new RDWnd2DBaseCL("Package", RDGetDeskTop(), 0);
    page_ = new RDWnd2DBaseCL("Page0", package_, 0);
    RDGuiUpDatedataM();
    Run(R"(GuideTexts = {[3] = "Three|Package,Page0", [4] = "Four | Package , parent", [5] = "Five",
                         [7] = "Seven|Nowhere", [8] = "a|b|c", [10] = "Body"}
           function GetGuideInfo(id) return GuideTexts[id] or "" end)");
  }
  void TearDown() override {
    GuideDlg::DelAllGuideDlg();
    RDGuiUpDatedataM();
    BigMapTest::TearDown();
  }
  static int32_t ShownId() { return GuideDlg::GetShown() != nullptr ? GuideDlg::GetShown()->GetGuideId() : 0; }
  static void Settle() {
    for (int i = 0; i < 3; ++i)
      RDGuiUpDatedataM();
  }
  static void Press(RDWndBaseCL* window, const std::string& name) {
    auto* button = dynamic_cast<RDWnd2DBaseCL*>(window->TryFindChildM(name));
    ASSERT_NE(button, nullptr) << name;
    button->RaiseEventM(1002, EventDataD(button, 0, 1, 1));
  }

  RDWnd2DBaseCL* package_ = nullptr;
  RDWnd2DBaseCL* page_ = nullptr;
};

using GuideDlgTest = GuideTest;
using SystemSetTest = GuideTest;
using GuideImage = GuideTest;

TEST_F(GuideDlgTest, OneBubbleAtATimeTheRestQueuedInOrder) {
  luaEvents.clear();
  GuideDlg::AddGuide(3);
  GuideDlg::AddGuide(4);
  GuideDlg::AddGuide(5);
  GuideDlg* three = GuideDlg::GetShown();
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->GetGuideId(), 3);
  EXPECT_EQ(three->GetNameM(), "Three");
  EXPECT_EQ(three->GetParentM(), page_);
  EXPECT_EQ(three->GetZOrderMode(), GuideDlg::kZOrderLast);
  EXPECT_EQ(luaEvents, std::vector<int>{LuaEvent::kGuideCreated});
  EXPECT_EQ(GuideDlg::GetQueue(), (std::vector<int32_t>{4, 5}));

  // 5 dropped from the queue; closing 3 shows 4, hung under the desktop.
  GuideDlg::DelGuide(5);
  EXPECT_EQ(GuideDlg::GetQueue(), std::vector<int32_t>{4});
  GuideDlg::DelGuide(3);
  EXPECT_FALSE(three->IsAliveM());
  ASSERT_EQ(ShownId(), 4);
  EXPECT_EQ(GuideDlg::GetShown()->GetParentM(), RDGetDeskTop());
  EXPECT_TRUE(GuideDlg::GetQueue().empty());

  // Ids without a bubble (no text, a missing parent, three parts) are
  // skipped when they come up; the next good one shows.
  for (int32_t id : {6, 7, 8, 5})
    GuideDlg::AddGuide(id);
  GuideDlg::Close(GuideDlg::GetShown());
  EXPECT_EQ(ShownId(), 5);
  // With nothing shown such an id makes nothing and is not queued.
  GuideDlg::Close(GuideDlg::GetShown());
  GuideDlg::AddGuide(7);
  EXPECT_EQ(GuideDlg::GetShown(), nullptr);
  EXPECT_TRUE(GuideDlg::GetQueue().empty());

  // All at once: the queue emptied, the bubble closed without its script.
  Run("Closed = 0 function OnGuideClosed() Closed = Closed + 1 end");
  GuideDlg::AddGuide(3);
  GuideDlg::AddGuide(4);
  GuideDlg::GetShown()->RegistScriptEvent(GuideDlg::kClosedEvent, "OnGuideClosed");
  GuideDlg* last = GuideDlg::GetShown();
  GuideDlg::DelAllGuideDlg();
  EXPECT_FALSE(last->IsAliveM());
  EXPECT_EQ(GuideDlg::GetShown(), nullptr);
  EXPECT_TRUE(GuideDlg::GetQueue().empty());
  EXPECT_EQ(Eval("Closed"), "0");
}

TEST_F(GuideDlgTest, ABubbleGoneWithItsParentLeavesNoPointerAndTheNextShows) {
  GuideDlg::AddGuide(3);
  GuideDlg::AddGuide(4);
  GuideDlg::AddGuide(5);
  ASSERT_EQ(ShownId(), 3);
  // The bag closes, its page and the bubble go with it: 4, whose path runs
  // through the bag, is skipped; 5 shows.
  package_->CloseM();
  Settle();
  ASSERT_EQ(ShownId(), 5);
  EXPECT_EQ(GuideDlg::GetShown()->GetParentM(), RDGetDeskTop());
  // The bag's page is gone: no bubble under it.
  GuideDlg::Close(GuideDlg::GetShown());
  GuideDlg::AddGuide(3);
  EXPECT_EQ(GuideDlg::GetShown(), nullptr);

  // Leaving the world leaves no bubble and no queue.
  GuideDlg::AddGuide(4);
  GuideDlg::AddGuide(5);
  GUIFormManager::GetInstance()->CloseAllSenceGUI();
  EXPECT_EQ(GuideDlg::GetShown(), nullptr);
  EXPECT_TRUE(GuideDlg::GetQueue().empty());
  Settle();
}

TEST_F(GuideDlgTest, PathsFromTheDesktopTheBubbleAndAWindow) {
  EXPECT_EQ(GuideDlg::FindWindowFromDesktop(" Package , Page0 "), page_);
  EXPECT_EQ(GuideDlg::FindWindowFromDesktop("Package,Page0,parent"), package_);
  EXPECT_EQ(GuideDlg::FindWindowFrom(page_, ""), page_);
  EXPECT_EQ(GuideDlg::FindWindowFrom(page_, "parent,Missing"), nullptr);
  EXPECT_EQ(GuideDlg::FindWindowFromGuide("parent"), nullptr);
  GuideDlg::AddGuide(3);
  EXPECT_EQ(GuideDlg::FindWindowFromGuide("parent,parent"), package_);
}

TEST_F(GuideDlgTest, ABoundBubbleFollowsItsCellEveryTwentyMilliseconds) {
  GuideDlg::AddGuide(4);
  GuideDlg* bubble = GuideDlg::GetShown();
  ASSERT_NE(bubble, nullptr);
  me->SetCellPos(15, 12);
  float px = 0, py = 0;
  me->GetPos(px, py);
  SetLogicClock(1000);
  GuideDlg::SetBindOffset(bubble, 3, -4);
  GuideDlg::BindGrid(bubble, 20, 15);
  const RDPoint expected{3 + int32_t((20 + 8) * 64 - px), -4 + int32_t((15 + 12) * 32 - py)};
  SetLogicClock(1030);
  Settle();
  EXPECT_EQ(bubble->GetPosM(), expected);
  // The player moves on: the next tick follows.
  me->SetCellPos(16, 12);
  SetLogicClock(1060);
  Settle();
  EXPECT_EQ(bubble->GetPosM().x, expected.x - 64);
  // A cell near 2^31 saturates.
  GuideDlg::BindGrid(bubble, INT32_MAX, INT32_MIN);
  SetLogicClock(1090);
  Settle();
  EXPECT_EQ(bubble->GetPosM(), (RDPoint{INT32_MAX, INT32_MIN}));
}

TEST_F(GuideDlgTest, ZOrderKeepsTheBubbleOnTopOrMovesItOnceToTheBottom) {
  GuideDlg::AddGuide(3);
  GuideDlg* bubble = GuideDlg::GetShown();
  auto* later = new RDWnd2DBaseCL("Later", page_, 0);
  later->SetSizeM(10, 10);
  Settle();
  std::vector<RDWndBaseCL*>& children = page_->GetChildListM();
  ASSERT_EQ(children.back(), later);
  // Not last: moved to the end, the sibling drawn after it drawn at once.
  EXPECT_FALSE(GuideDlg::RectifyZOrder(bubble, &canvas));
  EXPECT_EQ(children.back(), bubble);
  EXPECT_TRUE(GuideDlg::RectifyZOrder(bubble, &canvas));
  // Mode 1: once to the front, then the mode is spent.
  bubble->SetZOrderMode(GuideDlg::kZOrderFirst);
  EXPECT_FALSE(GuideDlg::RectifyZOrder(bubble, &canvas));
  EXPECT_EQ(children.front(), bubble);
  EXPECT_EQ(bubble->GetZOrderMode(), GuideDlg::kZOrderMoved);
  EXPECT_TRUE(GuideDlg::RectifyZOrder(bubble, &canvas));
  EXPECT_EQ(children.front(), bubble);
}

TEST_F(GuideDlgTest, TheMonsterGuideShowsAtTheBodyAndGoesWithIt) {
  const auto place = [](uint64_t id, uint16_t cellX, uint16_t cellY) {
    MonsterAppearRecord record;
    record.id = id;
    record.monsterId = GuideDlg::kGuideMonster;
    record.cellX = cellX;
    record.cellY = cellY;
    record.propertyWords[0] = record.propertyWords[1] = 10;
    GameSence::Instance()->OnMonsterAppear(record);
    return GameSence::Instance()->FindMonster(id);
  };
  const uint64_t first = (uint64_t(2) << 60) | 5, second = (uint64_t(2) << 60) | 6;
  ASSERT_NE(place(first, 7, 9), nullptr);
  ASSERT_NE(place(second, 11, 4), nullptr);
  GuideDlg::AddGuide(3);
  GuideDlg::AddGuide(4);
  // Another kind of monster: nothing.
  GuideDlg::OnMonsterDead(first, 105);
  EXPECT_EQ(ShownId(), 3);
  // Two deaths in a row: one bubble, bound to the second body, the queue
  // gone.
  Seams::RoleWindows().OnGuideMonsterDead(first, GuideDlg::kGuideMonster);
  Seams::RoleWindows().OnGuideMonsterDead(second, GuideDlg::kGuideMonster);
  Settle();
  ASSERT_EQ(ShownId(), GuideDlg::kMonsterGuide);
  EXPECT_TRUE(GuideDlg::GetQueue().empty());
  EXPECT_EQ(GuideDlg::GetShown()->GetBoundCell(), (RDPoint{11, 4}));
  EXPECT_EQ(LuaHelp::GetTextValue(GuideDlg::kMonsterGlobal), std::to_string(second));

  // The first body leaving changes nothing; the second's closes the bubble
  // and empties the global (through the scene's check).
  // (The game's scene rules of its own: the fixture's scene is the plain
  // one.)
  GameSenceCL rules;
  rules.OnSceneNotice(uint32_t(first), uint32_t(first >> 32), GuideDlg::kGuideMonster);
  EXPECT_EQ(ShownId(), GuideDlg::kMonsterGuide);
  rules.OnSceneNotice(uint32_t(second), uint32_t(second >> 32), GuideDlg::kGuideMonster);
  EXPECT_EQ(GuideDlg::GetShown(), nullptr);
  EXPECT_EQ(LuaHelp::GetTextValue(GuideDlg::kMonsterGlobal), "");

  // A player past the guide (flag 1023, or 10 and 500 together) sees none.
  struct Case {
    std::vector<int> flags;
    bool shown;
  };
  const Case cases[] = {{{1023}, false}, {{10, 500}, false}, {{10}, true}, {{500}, true}};
  for (const Case& c : cases) {
    for (int flag : {10, 500, 1023})
      LuaHelp::SetGameEventFlag(flag, 0);
    for (int flag : c.flags)
      ASSERT_EQ(LuaHelp::SetGameEventFlag(flag, 1), 1);
    GuideDlg::DelAllGuideDlg();
    GuideDlg::OnMonsterDead(first, GuideDlg::kGuideMonster);
    EXPECT_EQ(GuideDlg::GetShown() != nullptr, c.shown) << c.flags.size() << " " << c.flags[0];
  }
  for (int flag : {10, 500, 1023})
    LuaHelp::SetGameEventFlag(flag, 0);
}

TEST_F(SystemSetTest, TheMenusButtons) {
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ShowSystemSet();
  Settle();
  SystemSet* menu = forms->GetSystemSet();
  ASSERT_NE(menu, nullptr);
  // Settings twice: one dialog.
  Press(menu, "GameSet");
  Settle();
  GameSettingDlg* settings = forms->GetGameSettingDlg();
  ASSERT_NE(settings, nullptr);
  Press(menu, "GameSet");
  Settle();
  EXPECT_EQ(forms->GetGameSettingDlg(), settings);
  // The hot keys: the same dialog on its hot-key page.
  Press(menu, "HotKeySet");
  EXPECT_EQ(forms->GetGameSettingDlg(), settings);
  EXPECT_TRUE(settings->GetPage(GameSettingDlg::kHotKeyPage)->IsVisibleM());
  EXPECT_FALSE(settings->GetPage(GameSettingDlg::kBasicPage)->IsVisibleM());
  // One video and one audio page each, under the menu.
  for (const char* button : {"GraphicSet", "GraphicSet", "SoundSet", "SoundSet"}) {
    Press(menu, button);
    Settle();
  }
  int pages = 0;
  for (RDWndBaseCL* child : menu->GetChildListM())
    pages += child->GetNameM() == "VedioSet" || child->GetNameM() == "AudioSet" ? 1 : 0;
  EXPECT_EQ(pages, 2);
  // Leaving without the display: nothing.
  Press(menu, "QiuteGame");
  EXPECT_EQ(forms->GetCampaignLeft(), nullptr);
  // Back to the game: closed, the slot empty once it is gone.
  Press(menu, "BackGame");
  for (int i = 0; i < 200 && forms->GetSystemSet() != nullptr; ++i)
    Settle();
  EXPECT_EQ(forms->GetSystemSet(), nullptr);
}

TEST_F(GuideImage, StylesDrawFromConsecutiveImages) {
  auto* panel = new RDWnd2DBaseCL("GuidePanel", RDGetDeskTop(), 0);
  auto* image = new RDWnd2DGuideImageCL("Arrow", panel, 500, 0, 0, 0, 40, 20, 0);
  for (uint32_t id = 500; id < 509; ++id)
    canvas.sizes[id] = {8, 8};
  canvas.sizes[600] = {30, 30};
  EXPECT_EQ(image->GetParam(), RDWnd2DGuideImageCL::kPlainStyle);
  // The images each style draws, as ids (a set per style).
  const auto drawn = [&](int32_t style) {
    image->SetParam(style);
    canvas.Clear();
    image->DrawM(&canvas);
    std::set<uint32_t> ids;
    for (const Record& r : canvas.Records())
      if (r.op == kOpDrawImage || r.op == kOpDrawImagePart)
        ids.insert(r.Word(0));
    return ids;
  };
  EXPECT_EQ(drawn(1), std::set<uint32_t>{500});
  EXPECT_EQ(drawn(2), (std::set<uint32_t>{500, 501, 502}));
  EXPECT_EQ(drawn(3), (std::set<uint32_t>{500, 501, 502}));
  EXPECT_EQ(drawn(4), (std::set<uint32_t>{500, 501, 502, 503, 504, 505, 506, 507, 508}));
  EXPECT_EQ(drawn(0), std::set<uint32_t>{500});
  EXPECT_TRUE(drawn(7).empty());

  // From style 0 to 4: the size stays, a new id is only stored; the whole
  // rectangle takes the mouse, transparent or not.
  image->SetParam(RDWnd2DGuideImageCL::kFrameStyle);
  image->SetImageID(600);
  EXPECT_EQ(image->GetImageID(), 600u);
  EXPECT_EQ(image->GetSizeM(), (RDSize{40, 20}));
  EXPECT_TRUE(image->PtInWindowM(39, 19));
  EXPECT_FALSE(image->PtInWindowM(40, 5));
  // Style 0 again: the image control's own operation sizes it to the image.
  image->SetParam(RDWnd2DGuideImageCL::kPlainStyle);
  image->SetImageID(600);
  EXPECT_EQ(image->GetSizeM(), (RDSize{30, 30}));
  panel->CloseM();
}

} // namespace guidetests
