// The equipment page and its attribute point window on the character pages'
// fixture: the page opened by the form manager, the cells bound to the item
// store's equipment records, clicks as the cells raise them, the server's
// records through the real handlers, and the requests read back from the
// recording socket manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Core/Util/Clipboard.h"
#include "GUI/src/GUITip.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Role/EnhanceProperty.h"
#include "Game/GUI/Role/RoleEquiment.h"
#include "Platform/Os/TextCodec.h"
#include "tests/Game/GUI/Role/RoleWindowFixture.h"

namespace roleequip {

constexpr uint64_t kSword = 900101, kBlade = 900102, kRing = 900103;
constexpr uint16_t kSwordTemplate = 6, kBladeTemplate = 7, kRingTemplate = 8, kPotionTemplate = 5;

class RoleEquiment : public rolewnd::RoleWindowTest {
protected:
  void SetUp() override {
    RoleWindowTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(PrepareMedal());
  }
  ::RoleEquiment* Open() {
    GUIFormManager::GetInstance()->ShowRoleEquiment();
    return Page();
  }
  static ::RoleEquiment* Page() { return GUIFormManager::GetInstance()->GetRoleEquiment(); }
  static RDItemCtrlCL* Cell(int32_t k) { return Page() != nullptr ? Page()->GetCell(k) : nullptr; }
  static void RightPress(int32_t k) { Cell(k)->RaiseEventM(GuiEvent::kRButtonDown, EventDataD(Cell(k), 0, 1, 1)); }
  static void RightRelease(int32_t k, int32_t x = 1) {
    Cell(k)->RaiseEventM(GuiEvent::kRButtonUp, EventDataD(Cell(k), 0, x, 1));
  }
  static void Click(int32_t k) { Cell(k)->RaiseEventM(GuiEvent::kLButtonUp, EventDataD(Cell(k), 0, 1, 1)); }
  static RDWnd2DImageCL* Image(const char* name) { return dynamic_cast<RDWnd2DImageCL*>(Page()->FindChildM(name)); }
  static std::string FamilyLine() {
    auto* family = dynamic_cast<RDWnd2DRichEditCL*>(Page()->FindChildM("FamilyNameEdit"));
    std::string text;
    if (family != nullptr)
      family->GetAllText(text);
    return text;
  }
  // The 3:121 answer about a player.
  static WireBytes Query(uint64_t id, const std::string& family, const std::string& title) {
    return WireBytes().header(3, 121).u64(id).str("Hero").u8(0).u8(0).u32(12).str(family).str(title).str("").u16(0);
  }
};

TEST_F(RoleEquiment, OpensOnTheEquipmentWithTheHeaderAndAsksAboutThePlayer) {
  Put(kSword, kSwordTemplate, 1);
  Put(kBlade, kBladeTemplate, 5);
  Put(kRing, kRingTemplate, 14);
  events_.clear();
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"119 Hero"}));
  EXPECT_EQ(std::count(events_.begin(), events_.end(), 29), 1);

  // Cell k shows slot kCellSlots[k]; "Equiment17" slot 14 again.
  for (int32_t k = 0; k < ::RoleEquiment::kCellCount; ++k) {
    ASSERT_NE(Cell(k), nullptr) << k;
    EXPECT_EQ(Cell(k)->GetRecord(), &Equip(::RoleEquiment::kCellSlots[size_t(k)])) << k;
    EXPECT_EQ(Equip(k + 1).Open, 1u) << k;
  }
  EXPECT_EQ(Cell(13)->GetRecord()->ItemGUID, kSword);
  EXPECT_EQ(Cell(14)->GetRecord()->ItemGUID, kBlade);
  EXPECT_EQ(Cell(17)->GetRecord(), &Equip(14));
  EXPECT_EQ(Cell(17)->GetRecord()->ItemGUID, kRing);
  EXPECT_FALSE(Cell(17)->IsMsgEnableM());
  // The clicking cells have their number and no right-click use; cell 15
  // keeps the cell's defaults.
  for (int32_t k = 0; k < ::RoleEquiment::kClickCells; ++k) {
    EXPECT_EQ(Cell(k)->GetParam(), k);
    EXPECT_EQ(Cell(k)->GetRBtnUse(), 0) << k;
  }
  EXPECT_EQ(Cell(15)->GetRBtnUse(), 1);

  // The figure's cells: shape, overlay mode and place; the man's figure.
  struct Shape {
    int32_t k, x, y, width, height, mode;
  };
  for (const Shape& s :
       {Shape{0, 120, 135, 34, 34, 3}, Shape{13, 55, 75, 50, 240, 1}, Shape{14, 95, 170, 80, 170, 2}}) {
    EXPECT_EQ(Cell(s.k)->GetPosM().x, s.x) << s.k;
    EXPECT_EQ(Cell(s.k)->GetPosM().y, s.y) << s.k;
    EXPECT_EQ(Cell(s.k)->GetSizeM().width, s.width) << s.k;
    EXPECT_EQ(Cell(s.k)->GetSizeM().height, s.height) << s.k;
    EXPECT_EQ(Cell(s.k)->GetOverlayMode(), s.mode) << s.k;
  }
  EXPECT_EQ(Cell(17)->GetOverlayMode(), 4);
  EXPECT_EQ(Cell(1)->GetOverlayMode(), 0);
  EXPECT_EQ(Cell(14)->GetOverlayImageID(), int32_t(::RoleEquiment::kMaleFigure));

  EXPECT_EQ(Text(Page(), "RoleLevel"), "12");
  EXPECT_EQ(Text(Page(), "RoleName"), "Hero");
  EXPECT_EQ(FamilyLine(), "");

  // The outline: light while the page draws, black again after it.
  canvas_.Clear();
  Page()->RenderM(&canvas_);
  std::vector<std::string> outlines;
  for (const Record& r : canvas_.Records())
    if (std::string line = itemwnd::Line(r); line.rfind("outline", 0) == 0)
      outlines.push_back(line);
  ASSERT_GE(outlines.size(), 2u);
  EXPECT_EQ(outlines.front(), "outline 1EFFFFFF");
  EXPECT_EQ(outlines.back(), "outline FF000000");

  // Going: Lua 45 and the slot given up.
  Page()->CloseM();
  RDUIManagerCL::ResetForTest();
  EXPECT_EQ(events_.back(), 45);
  EXPECT_EQ(Page(), nullptr);
}

TEST_F(RoleEquiment, AWomanGetsHerFigure) {
  Attr(181) = 2;
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Cell(14)->GetOverlayImageID(), int32_t(::RoleEquiment::kFemaleFigure));
}

TEST_F(RoleEquiment, LeftClicksPickUpPutBackSwapAndIgnoreSkills) {
  Put(kSword, kSwordTemplate, 1);
  Put(kBlade, kBladeTemplate, 22);
  ASSERT_NE(Open(), nullptr);
  Sent();

  // An empty mouse takes the worn sword; the cell looks empty, nothing goes.
  Click(13);
  EXPECT_EQ(mouse_->GetMouseItemData().ItemGUID, kSword);
  EXPECT_FALSE(Equip(1).IsValid());
  EXPECT_TRUE(Sent().empty());
  // Put back on its own cell: restored, with its own site, nothing sent.
  Click(13);
  EXPECT_FALSE(mouse_->GetMouseItemData().IsValid());
  EXPECT_EQ(Equip(1).ItemGUID, kSword);
  EXPECT_EQ(Equip(1).Pos, 1);
  EXPECT_TRUE(Sent().empty());

  // The bag's blade picked up and dropped on the worn sword: the move goes,
  // the mouse is emptied and the cell shows nothing until the notices.
  mouse_->SetMouseGUIItemData(&BagRecord(0));
  BagRecord(0).Clear();
  Click(13);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"36 900102 1"}));
  EXPECT_FALSE(mouse_->GetMouseItemData().IsValid());
  EXPECT_FALSE(Equip(1).IsValid());

  // Onto an empty cell: the move goes and the cell shows the blade at once,
  // keeping its own site.
  Refresh();
  mouse_->SetMouseGUIItemData(&BagRecord(0));
  BagRecord(0).Clear();
  Click(1); // slot 9
  EXPECT_EQ(Sent(), (std::vector<std::string>{"36 900102 9"}));
  EXPECT_EQ(Equip(9).ItemGUID, kBlade);
  EXPECT_EQ(Equip(9).Pos, 9);

  // A skill on the mouse: nothing at all.
  ItemGUIDataCL skill;
  skill.Kind = 2;
  skill.ObjID = 30;
  mouse_->SetMouseGUIItemData(&skill);
  Click(13);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(mouse_->GetMouseItemData().ObjID, 30);
  EXPECT_EQ(Equip(1).ItemGUID, kSword);
}

TEST_F(RoleEquiment, ARightClickTakesTheItemOffIntoTheFirstFreeBagCell) {
  for (uint16_t n = 0; n < 4; ++n)
    Put(800000 + n, kPotionTemplate, uint16_t(22 + n));
  Put(kSword, kSwordTemplate, 1);
  ASSERT_NE(Open(), nullptr);
  Sent();

  RightPress(13);
  RightRelease(13);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"36 900101 26"}));
  EXPECT_EQ(me_->sounds, (std::vector<std::string>{"3 6"}));

  // Pressed on one cell, released on another: nothing, and the press is
  // forgotten.
  RightPress(13);
  RightRelease(14);
  RightRelease(13);
  EXPECT_TRUE(Sent().empty());
  // A release outside the cell keeps the press for a release inside.
  RightPress(13);
  RightRelease(13, -5);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Page()->GetRightPressedCell(), 13);
  RightRelease(13);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"36 900101 26"}));
  // An empty cell sends nothing.
  RightPress(0);
  RightRelease(0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(RoleEquiment, AFullBagRefusesTheRightClick) {
  struct Case {
    bool player;
    int32_t bagSize, items;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {true, 3, 3, {}},                 // the bag count reaches the usable cells
      {false, 0, 40, {}},               // 40 without a local player
      {false, 0, 39, {"36 900101 61"}}, // one free cell left
      {true, 40, 39, {"36 900101 61"}}, // the player's one page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    GameItemData::GetInstance()->ResetData();
    Prop().bagSizes[0] = c.bagSize;
    for (int32_t n = 0; n < c.items; ++n)
      Put(800000 + uint64_t(n), kPotionTemplate, uint16_t(22 + n));
    Put(kSword, kSwordTemplate, 1);
    if (Page() == nullptr)
      ASSERT_NE(Open(), nullptr);
    GameSence::Instance()->SetPlayerSelf(c.player ? me_.get() : nullptr);
    calls_.clear();
    Sent();
    RightPress(13);
    RightRelease(13);
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(ChatLines(),
              c.sent.empty() ? std::vector<std::string>{Os::Utf8FromGbk("包裹空间不足")} : std::vector<std::string>{});
    GameSence::Instance()->SetPlayerSelf(me_.get());
  }
}

TEST_F(RoleEquiment, TheFamilyLineFollowsTheAnswerAndIsCopied) {
  ASSERT_NE(Open(), nullptr);
  me_->SetFamilyName("Meadow Guard");
  Receive(Query(host_.playerId, "Meadow Guard", "Scout"));
  EXPECT_EQ(me_->GetFamilyTitle(), "Scout");
  EXPECT_EQ(FamilyLine(), "Meadow Guard→Scout");

  // A click on the line copies it and says so.
  auto* family = dynamic_cast<RDWnd2DRichEditCL*>(Page()->FindChildM("FamilyNameEdit"));
  ASSERT_NE(family, nullptr);
  ASSERT_NE(family->GetItem(0), nullptr);
  RDPoint at = family->GetItemCentre(*family->GetItem(0));
  family->LButtonDownM(0, &at);
  family->RaiseEventM(GuiEvent::kLButtonUp, EventDataD(family, 0, 1, 1));
  std::string pasted;
  ASSERT_TRUE(PasteFromClipboard(&pasted));
  EXPECT_EQ(pasted, "Meadow Guard→Scout");
  EXPECT_EQ(ChatLines(), (std::vector<std::string>{Os::Utf8FromGbk("已复制行会名字，可“CTRL+V”粘帖！")}));

  // No family: an empty line.
  me_->SetFamilyName("");
  Receive(Query(host_.playerId, "", ""));
  EXPECT_EQ(family->GetTextItemCount(), 0);
}

TEST_F(RoleEquiment, TheMedalShowsTheRefineLevelAndFillsItsTip) {
  struct Case {
    int32_t level;
    bool shown;
  };
  ASSERT_NE(Open(), nullptr);
  for (const Case& c : {Case{4, true}, Case{5, false}, Case{7, false}, Case{1, true}}) {
    SCOPED_TRACE(c.level);
    ASSERT_TRUE(Do("MedalLevel = " + std::to_string(c.level)));
    GameItemData::GetInstance()->UpdataEquiment();
    EXPECT_EQ(Image("EnhanceMagic")->IsVisibleM(), c.shown);
    EXPECT_EQ(Image("EnhanceLv")->IsVisibleM(), c.shown);
  }
  EXPECT_EQ(Eval("MedalArgs[1]"), "'true'");

  ASSERT_TRUE(Do("MedalLevel = 4"));
  GameItemData::GetInstance()->UpdataEquiment();
  RDWnd2DImageCL* medal = Image("EnhanceLv");
  EXPECT_EQ(medal->GetImageID(), kMedal);
  // Centred on the 40 x 40 frame at (10, 300).
  EXPECT_EQ(medal->GetPosM().x, 18);
  EXPECT_EQ(medal->GetPosM().y, 308);

  RDPoint in{1, 1};
  medal->MouseInM(0, &in);
  EXPECT_EQ(TipLog(), (std::vector<std::string>{
                          "medal ATT10=20 ATT1=11 ATT2=12 ATT3=13 ATT4=14 ATT5=15 ATT6=16 ATT7=17 ATT8=18 ATT9=19 "
                          "ATTVALUE10=4294967295 ATTVALUE1=101 ATTVALUE2=102 ATTVALUE3=103 ATTVALUE4=104 "
                          "ATTVALUE5=105 ATTVALUE6=106 ATTVALUE7=107 ATTVALUE8=108 ATTVALUE9=109 ITEMCOUNT=3 "
                          "LEVEL=4"}));
  // Without a row only the level and the count; with a fixed hint nothing.
  medal->MouseOutM(0, &in);
  ASSERT_TRUE(Do("MedalLevel = 7"));
  medal->MouseInM(0, &in);
  EXPECT_EQ(TipLog().back(), "medal ITEMCOUNT=3 LEVEL=7");
  medal->MouseOutM(0, &in);
  medal->SetHint("fixed");
  medal->MouseInM(0, &in);
  EXPECT_EQ(TipLog().back(), "medal ");
}

TEST_F(RoleEquiment, AHostileAnswerAndHugeAttributesStayBounded) {
  Attr(181) = 2;
  ASSERT_NE(Open(), nullptr);
  me_->SetFamilyName(std::string(31, 'F'));
  // A title of 31 bytes, the most the field holds, and attributes at the
  // top of their range.
  Receive(Query(host_.playerId, std::string(31, 'F'), std::string(31, 'T')));
  EXPECT_EQ(FamilyLine(), std::string(31, 'F') + "→" + std::string(31, 'T'));
  ReceiveAttributes({{0, 4294967295u}, {26, 4294967295u}, {27, 4294967295u}, {33, 4294967295u}});
  EXPECT_EQ(Text(Page(), "RoleLevel"), "-1");
  Press(Page(), "RoleProperty");
  auto* points = dynamic_cast<EnhanceProperty*>(Page()->FindChildM("EnhanceProperty"));
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(Text(points, "Edit7"), "-1");
  EXPECT_EQ(Text(points, "Edit0"), "-1");
  Press(points, "Add0");
  EXPECT_EQ(Text(points, "Edit0"), "-1");
}

// ---- the attribute points ----

class EnhanceProperty : public rolewnd::RoleWindowTest {
protected:
  void SetUp() override {
    RoleWindowTest::SetUp();
    Attr(26) = 3;
    for (int i = 0; i < 7; ++i)
      Attr(27 + i) = 10 + i;
    GUIFormManager::GetInstance()->ShowRoleEquiment();
    ASSERT_NE(GUIFormManager::GetInstance()->GetRoleEquiment(), nullptr);
    Press(Equipment(), "RoleProperty");
    ASSERT_NE(Points(), nullptr);
    Sent();
  }
  static ::RoleEquiment* Equipment() { return GUIFormManager::GetInstance()->GetRoleEquiment(); }
  static ::EnhanceProperty* Points() {
    return dynamic_cast<::EnhanceProperty*>(Equipment()->FindChildM("EnhanceProperty"));
  }
  static void Add(int i) { Press(Points(), "Add" + std::to_string(i)); }
  static void Sub(int i) { Press(Points(), "Sub" + std::to_string(i)); }
  static uint32_t Colour(int i) {
    Points()->UpDatedataM();
    return Points()->FindChildM("Edit" + std::to_string(i))->GetTextColorM();
  }
};

TEST_F(EnhanceProperty, OpensBesideThePageAndClosesByTheSameButton) {
  EXPECT_EQ(Points()->GetPosM().x, Equipment()->GetSizeM().width - 23);
  EXPECT_EQ(Points()->GetPosM().y, 0);
  EXPECT_EQ(Text(Points(), "Edit7"), "3");
  EXPECT_EQ(Text(Points(), "Edit3"), "13");
  Press(Equipment(), "RoleProperty");
  EXPECT_FALSE(Points()->IsAliveM());
  // Released with the page's next update; the button makes a new one.
  Equipment()->UpDatedataM();
  EXPECT_EQ(Points(), nullptr);
  Press(Equipment(), "RoleProperty");
  ASSERT_NE(Points(), nullptr);
  EXPECT_EQ(Text(Points(), "Edit7"), "3");
}

TEST_F(EnhanceProperty, AddsTakesBackAndSendsTheAdditions) {
  Add(0);
  Add(0);
  Sub(0);
  EXPECT_EQ(Text(Points(), "Edit0"), "11");
  EXPECT_EQ(Text(Points(), "Edit7"), "2");
  EXPECT_EQ(Colour(0), ::EnhanceProperty::kChangedColour);
  EXPECT_EQ(Colour(1), ::EnhanceProperty::kSameColour);
  Press(Points(), "OK");
  EXPECT_EQ(Sent(), (std::vector<std::string>{"117 1 0 0 0 0 0 0"}));
  // The last added point back, then nothing below the server's value.
  Sub(0);
  EXPECT_EQ(Colour(0), ::EnhanceProperty::kSameColour);
  Sub(0);
  EXPECT_EQ(Text(Points(), "Edit0"), "10");
  EXPECT_EQ(Text(Points(), "Edit7"), "3");
  Press(Points(), "OK");
  EXPECT_EQ(Sent(), (std::vector<std::string>{"117 0 0 0 0 0 0 0"}));
  // Spent out: adding does nothing.
  Add(6);
  Add(5);
  Add(5);
  Add(4);
  EXPECT_EQ(Text(Points(), "Edit7"), "0");
  EXPECT_EQ(Text(Points(), "Edit4"), "14");
  Press(Points(), "OK");
  EXPECT_EQ(Sent(), (std::vector<std::string>{"117 0 0 0 0 0 2 1"}));
}

TEST_F(EnhanceProperty, TheServersWordResetsTheWorkingCopy) {
  Add(2);
  EXPECT_EQ(Text(Points(), "Edit2"), "13");
  ReceiveAttributes({{28, 20}});
  EXPECT_EQ(Text(Points(), "Edit2"), "12");
  EXPECT_EQ(Text(Points(), "Edit1"), "20");
  EXPECT_EQ(Text(Points(), "Edit7"), "3");
  EXPECT_EQ(Colour(2), ::EnhanceProperty::kSameColour);
  // Cancel drops the copy with the window.
  Press(Points(), "Cancle");
  EXPECT_TRUE(Points() == nullptr || !Points()->IsAliveM());
}

TEST_F(EnhanceProperty, OneAttributeTakesAtMostAByteOfPoints) {
  ReceiveAttributes({{26, 300}});
  for (int n = 0; n < 300; ++n)
    Add(0);
  EXPECT_EQ(Text(Points(), "Edit0"), "265");
  EXPECT_EQ(Text(Points(), "Edit7"), "45");
  Add(1);
  Press(Points(), "OK");
  EXPECT_EQ(Sent(), (std::vector<std::string>{"117 255 1 0 0 0 0 0"}));
}

} // namespace roleequip
