// Inspecting another player's equipment on the character pages' fixture:
// the server's answer (3:121) through the real handler opens and fills the
// window, the item store's temporary items and viewed-equipment records are
// read back, the buttons' requests reach the recording state seam and a
// recording chat window, and the family line is copied to the clipboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Util/Clipboard.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/GUI/Items/ItemCellTools.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Role/OtherRoleEquiment.h"
#include "Game/GUI/Role/RoleEquiment.h"
#include "Platform/Os/TextCodec.h"
#include "tests/Game/GUI/Role/RoleWindowFixture.h"

namespace inspect {

constexpr uint64_t kRival = 7001, kOther = 7002;
constexpr uint16_t kSwordTemplate = 6, kRingTemplate = 8;

// One worn item as the server sends it; `refine` is the refine level in its
// equipment data (none without).
struct Worn {
  uint64_t id;
  uint16_t templateId;
  uint16_t pos;
  uint8_t refine = 0;
};

// The game's seam with a chat window that notes whom it starts whispering
// to: the fixture has no heads-up display of its own.
class InspectWindowSeam : public GameWindowSeam {
public:
  ChatWindow* GameMainInterface_GetChatWindow(GameMainInterface*) override {
    return reinterpret_cast<ChatWindow*>(&whispers);
  }
  void ChatWindow_StartPrivateChat(ChatWindow* chat, const std::string& name) override {
    if (chat == reinterpret_cast<ChatWindow*>(&whispers))
      whispers.push_back(name);
  }
  std::vector<std::string> whispers;
};

class OtherRoleEquiment : public rolewnd::RoleWindowTest {
protected:
  void SetUp() override {
    RoleWindowTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(PrepareMedal());
    Seams::InstallWindowManager(&seam_);
  }
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    for (uint64_t id : {kRival, kOther})
      GameSence::Instance()->RemovePlayer(id);
    RoleWindowTest::TearDown();
  }

  // The answer about a player: id, name, level, family and title, worn items.
  static WireBytes Answer(uint64_t id, const std::string& name, uint32_t level, const std::string& family,
                          const std::string& title, const std::vector<Worn>& items) {
    WireBytes w = WireBytes().header(3, 121).u64(id).str(name).u8(0).u8(0).u32(level).str(family).str(title).str("");
    w.u16(items.size());
    for (const Worn& item : items) {
      w.u64(item.id).u16(item.templateId).str("x").u64(id).u16(item.pos).u16(1).u32(0).u32(0).u16(0).u8(0).u32(0);
      if (item.refine == 0) {
        w.u8(0);
      } else {
        // The refine level at byte 58 of the equipment data.
        w.u8(59).fill(58, 0).u8(item.refine);
      }
      w.u16(0);
    }
    return w;
  }
  // A player of the scene by name, of the sex given.
  static void Appear(uint64_t id, const std::string& name, int32_t sex) {
    SRoleProp record;
    record.roleId = id;
    record.SetName(name.c_str(), int(name.size()));
    CPlayer* player = GameSence::Instance()->OnPlayerAppear(RDSmartPtr<CPlayer>(), record);
    ASSERT_NE(player, nullptr);
    player->GetProperty()->GetProp().attributes[181] = sex;
  }

  static ::OtherRoleEquiment* Window() { return GUIFormManager::GetInstance()->GetOtherRoleEquiment(); }
  static RDItemCtrlCL* Cell(int32_t k) { return Window() != nullptr ? Window()->GetCell(k) : nullptr; }
  static RDWnd2DImageCL* Image(const char* name) { return dynamic_cast<RDWnd2DImageCL*>(Window()->FindChildM(name)); }
  static RDWnd2DRichEditCL* FamilyEdit() {
    return dynamic_cast<RDWnd2DRichEditCL*>(Window()->FindChildM("FamilyNameEdit"));
  }
  static std::string FamilyLine() {
    std::string text;
    if (RDWnd2DRichEditCL* family = FamilyEdit())
      family->GetAllText(text);
    return text;
  }
  static ItemGUIDataCL& Viewed(int32_t position) {
    return ItemGUIDataStore::GetInstance()->GetOtherEquipSlots()[position - 1];
  }
  // The ids of the item store's temporary items, in order.
  static std::vector<uint64_t> TempIds() {
    std::vector<uint64_t> ids;
    for (const ItemEntity& e : GameItemData::GetInstance()->GetTempItemList())
      ids.push_back(e.ItemGUID);
    return ids;
  }

  InspectWindowSeam seam_;
};

TEST_F(OtherRoleEquiment, TheAnswerFillsTheCellsInPanelOrderAsTemporaryItems) {
  Receive(Answer(kRival, "Rival", 30, "", "",
                 {{501, kSwordTemplate, 1, 5},
                  {502, kRingTemplate, 14},
                  {503, kRingTemplate, 17},
                  {504, kRingTemplate, 0},
                  {505, kRingTemplate, 65535},
                  {506, kRingTemplate, 5},
                  {507, kRingTemplate, 5, 9}}));
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(TempIds(), (std::vector<uint64_t>{501, 502, 506, 507}));

  // Cell k shows position kPanelOrder[k]; "Equiment17" position 14 again,
  // from the store's viewed-equipment records; a later record of a position
  // wins.
  struct Shown {
    int32_t cell;
    uint64_t id;
    uint32_t glow;
  };
  for (const Shown& s : {Shown{13, 501, Tools::kRefineGlowMid}, Shown{2, 502, 0},
                         Shown{14, 507, Tools::kRefineGlowHigh}, Shown{17, 502, 0}}) {
    SCOPED_TRACE(s.cell);
    ASSERT_NE(Cell(s.cell), nullptr);
    EXPECT_EQ(Cell(s.cell)->GetRecord()->ItemGUID, s.id);
    if (s.cell != 17)
      EXPECT_EQ(Cell(s.cell)->GetRefineEffect(), s.glow);
  }
  EXPECT_EQ(Cell(17)->GetRecord(), &Viewed(14));
  EXPECT_EQ(Viewed(1).ItemGUID, 501u);
  EXPECT_EQ(Viewed(5).ItemGUID, 507u);
  EXPECT_EQ(Viewed(1).ObjID, kSwordTemplate);
  // Every other cell empty and open; the cells take no right click.
  for (int32_t k = 0; k < ::OtherRoleEquiment::kCellCount; ++k) {
    SCOPED_TRACE(k);
    const int32_t position = EquipmentPanel::kPanelOrder[size_t(k)];
    EXPECT_EQ(Cell(k)->GetRecord(), &Window()->Slot(position));
    EXPECT_EQ(Cell(k)->GetRecord()->Open, 1u);
    EXPECT_EQ(Cell(k)->GetRBtnUse(), 0);
    if (position != 1 && position != 14 && position != 5)
      EXPECT_FALSE(Cell(k)->GetRecord()->IsValid());
  }
  // The figure's cells are shaped as on the own page.
  EXPECT_EQ(Cell(13)->GetSizeM().height, 240);
  EXPECT_EQ(Cell(14)->GetOverlayMode(), 2);
  EXPECT_EQ(Cell(17)->GetOverlayMode(), 4);
  EXPECT_FALSE(Cell(17)->IsMsgEnableM());
  // The own page is left alone.
  EXPECT_EQ(GUIFormManager::GetInstance()->GetRoleEquiment(), nullptr);
}

TEST_F(OtherRoleEquiment, TheHeaderComesFromTheAnswerWithTheFigureFromTheScene) {
  struct Case {
    const char* family;
    const char* title;
    const char* line;
    int32_t sex;
    bool inScene;
    uint32_t figure;
  };
  const Case cases[] = {
      {"Meadow Guard", "Scout", "Meadow Guard→Scout", 1, true, EquipmentPanel::kMaleFigure},
      {"Meadow Guard", "", "Meadow Guard→", 2, true, EquipmentPanel::kFemaleFigure},
      {"", "Scout", "", 1, false, EquipmentPanel::kFemaleFigure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    GameSence::Instance()->RemovePlayer(kRival);
    if (c.inScene)
      Appear(kRival, "Rival", c.sex);
    Receive(Answer(kRival, "Rival", 42, c.family, c.title, {}));
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Text(Window(), "RoleLevel"), "42");
    EXPECT_EQ(Text(Window(), "RoleName"), "Rival");
    EXPECT_EQ(FamilyLine(), c.line);
    EXPECT_EQ(FamilyEdit()->GetTextItemCount(), c.family[0] != 0 ? 1 : 0);
    EXPECT_EQ(Cell(14)->GetOverlayImageID(), int32_t(c.figure));
    EXPECT_EQ(Window()->GetPlayerGUID(), kRival);
  }
  EXPECT_FALSE(Window()->FindChildM("RoleLevel")->IsEnableM());
  EXPECT_EQ(Window()->FindChildM("RoleLevel")->GetStyleM(), 0x400000u);
}

TEST_F(OtherRoleEquiment, AnotherAnswerReplacesTheItemsAndClosingGivesThemBack) {
  Receive(Answer(kRival, "Rival", 30, "", "", {{501, kSwordTemplate, 1}, {502, kRingTemplate, 14}}));
  ::OtherRoleEquiment* first = Window();
  ASSERT_NE(first, nullptr);
  Receive(Answer(kOther, "Other", 31, "", "", {{601, kRingTemplate, 2}}));
  // The same window, refilled: the first player's items went first.
  EXPECT_EQ(Window(), first);
  EXPECT_EQ(TempIds(), (std::vector<uint64_t>{601}));
  EXPECT_FALSE(Viewed(1).IsValid());
  EXPECT_FALSE(Viewed(14).IsValid());
  EXPECT_EQ(Viewed(2).ItemGUID, 601u);
  EXPECT_EQ(Cell(0)->GetRecord()->ItemGUID, 601u);
  EXPECT_FALSE(Cell(13)->GetRecord()->IsValid());
  EXPECT_EQ(Window()->HeldItemCount(), 1u);

  Press(Window(), "Close");
  RDUIManagerCL::ResetForTest();
  EXPECT_EQ(Window(), nullptr);
  EXPECT_TRUE(TempIds().empty());
  for (int32_t position = 1; position <= ItemGUIDataStore::kEquipCount; ++position)
    EXPECT_FALSE(Viewed(position).IsValid()) << position;
  // Asked again, a new window.
  Receive(Answer(kRival, "Rival", 30, "", "", {{501, kSwordTemplate, 1}}));
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(TempIds(), (std::vector<uint64_t>{501}));
}

TEST_F(OtherRoleEquiment, TheMedalShowsTheViewedRefineLevelAndFillsItsTip) {
  struct Case {
    int32_t level;
    bool shown;
  };
  for (const Case& c : {Case{4, true}, Case{5, false}, Case{7, false}, Case{1, true}}) {
    SCOPED_TRACE(c.level);
    ASSERT_TRUE(Do("MedalLevel = " + std::to_string(c.level)));
    Receive(Answer(kRival, "Rival", 30, "", "", {{501, kSwordTemplate, 1}}));
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Image("EnhanceMagic")->IsVisibleM(), c.shown);
    EXPECT_EQ(Image("EnhanceLv")->IsVisibleM(), c.shown);
  }
  // The scripts are asked about the viewed equipment, not the own.
  EXPECT_EQ(Eval("MedalArgs[1]"), "'false'");

  ASSERT_TRUE(Do("MedalLevel = 4"));
  Receive(Answer(kRival, "Rival", 30, "", "", {}));
  RDWnd2DImageCL* medal = Image("EnhanceLv");
  EXPECT_EQ(medal->GetImageID(), kMedal);
  // Centred on the 40 x 40 frame at (10, 300).
  EXPECT_EQ(medal->GetPosM().x, 18);
  EXPECT_EQ(medal->GetPosM().y, 308);
  RDPoint in{1, 1};
  medal->MouseInM(0, &in);
  ASSERT_EQ(TipLog().size(), 1u);
  EXPECT_NE(TipLog()[0].find("ATTVALUE10=4294967295"), std::string::npos) << TipLog()[0];
  EXPECT_NE(TipLog()[0].find("ITEMCOUNT=3 LEVEL=4"), std::string::npos) << TipLog()[0];
  medal->MouseOutM(0, &in);
  medal->SetHint("fixed");
  medal->MouseInM(0, &in);
  EXPECT_EQ(TipLog().back(), "medal ");
}

TEST_F(OtherRoleEquiment, TheButtonsActOnThePlayerOfTheAnswerEvenOutOfTheScene) {
  // Rival is in the scene; Other, asked about second, is not: the buttons
  // still act on Other.
  Appear(kRival, "Rival", 1);
  Receive(Answer(kRival, "Rival", 30, "Meadow Guard", "Scout", {}));
  Receive(Answer(kOther, "Other", 31, "Hill Watch", "Elder", {}));
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Text(Window(), "RoleName"), "Other");
  EXPECT_EQ(Text(Window(), "RoleLevel"), "31");
  EXPECT_EQ(FamilyLine(), "Hill Watch→Elder");
  // What the scripts read as whom the window shows.
  EXPECT_EQ(Seams::WindowManager().OtherRoleEquiment_GetPlayerGUID(Window()), kOther);

  calls_.clear();
  Press(Window(), "Friend");
  Press(Window(), "Trade");
  Press(Window(), "PrivateTalk");
  EXPECT_EQ(calls_, (std::vector<std::string>{"call CFriendDataMgr::AddFriend \"Other\"",
                                              "call CTradeP2PDataMgr::RequestTrade 7002"}));
  EXPECT_EQ(seam_.whispers, (std::vector<std::string>{"Other"}));
  // A release outside a button does nothing.
  RDWndBaseCL* trade = Window()->FindChildM("Trade");
  trade->RaiseEventM(GuiEvent::kLButtonUp, EventDataD(trade, 0, -5, 1));
  EXPECT_EQ(calls_.size(), 2u);

  // The family line is copied by a click and the chat says so.
  RDWnd2DRichEditCL* family = FamilyEdit();
  ASSERT_NE(family->GetItem(0), nullptr);
  RDPoint at = family->GetItemCentre(*family->GetItem(0));
  family->LButtonDownM(0, &at);
  family->RaiseEventM(GuiEvent::kLButtonUp, EventDataD(family, 0, 1, 1));
  std::string pasted;
  ASSERT_TRUE(PasteFromClipboard(&pasted));
  EXPECT_EQ(pasted, "Hill Watch→Elder");
  EXPECT_EQ(ChatLines(), (std::vector<std::string>{Os::Utf8FromGbk("已复制行会名字，可“CTRL+V”粘帖！")}));
}

TEST_F(OtherRoleEquiment, HostileAnswersStayBounded) {
  const std::string longest(31, 'N');
  // Names of the most the fields hold, and longer (cut or refused by the
  // decoder), an equipment data longer than its block, a level near 2^32.
  Receive(Answer(kRival, longest, 4294967295u, std::string(31, 'F'), std::string(31, 'T'), {{501, kSwordTemplate, 1}}));
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Text(Window(), "RoleName"), longest);
  EXPECT_EQ(Text(Window(), "RoleLevel"), "-1");
  EXPECT_EQ(FamilyLine(), std::string(31, 'F') + "→" + std::string(31, 'T'));
  Receive(Answer(kOther, std::string(40, 'M'), 1, std::string(40, 'F'), std::string(40, 'T'), {}));
  EXPECT_LE(Window()->GetPlayerName().size(), 31u);

  WireBytes block = WireBytes().header(3, 121).u64(kOther).str("Other").u8(0).u8(0).u32(1).str("").str("").str("");
  block.u16(1).u64(601).u16(kRingTemplate).str("x").u64(kOther).u16(3).u16(1).u32(0).u32(0).u16(0).u8(0).u32(0);
  block.u8(255).fill(255, 7).u16(0);
  Receive(block);
  EXPECT_LE(Window()->HeldItemCount(), 1u);

  // About the local player: the own page's business, not this window's.
  const size_t held = Window()->HeldItemCount();
  Receive(Answer(host_.playerId, "Hero", 12, "", "", {{701, kRingTemplate, 4}}));
  EXPECT_EQ(Window()->HeldItemCount(), held);
  EXPECT_NE(Window()->GetPlayerGUID(), host_.playerId);
}

} // namespace inspect
