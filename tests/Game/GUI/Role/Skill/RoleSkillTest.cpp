// The skill book and its key chooser on the character pages' fixture: the
// book opened by the form manager over the Skill rows of three jobs (the
// player is job 1 unless a test says otherwise), the learned list set by
// the test or brought by the server's notices through the real handlers,
// clicks as the controls raise them, and the shortcut record read back from
// the item store and from the frames sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Role/RoleSkill.h"
#include "Game/GUI/Role/SkillHotKey.h"
#include "tests/Game/GUI/Role/RoleWindowFixture.h"

namespace skillbook {

// A learned skill: id, level byte, proficiency.
struct Known {
  uint16_t id;
  uint16_t proficiency = 0;
};

class RoleSkill : public rolewnd::RoleWindowTest {
protected:
  void SetUp() override {
    RoleWindowTest::SetUp();
    Attr(1) = 1;
  }
  void Learn(const std::vector<Known>& skills) {
    for (const Known& k : skills) {
      LearnedSkill s;
      s.skillId = k.id;
      s.proficiency = k.proficiency;
      me_->GetSkillList()->push_back(s);
    }
  }
  static ::RoleSkill* Open() {
    GUIFormManager::GetInstance()->ShowRoleSkill();
    return Book();
  }
  static ::RoleSkill* Book() { return GUIFormManager::GetInstance()->GetRoleSkill(); }
  static RDWndBaseCL* Child(const std::string& name) { return Book()->FindChildM(name); }
  static std::string Row(const char* prefix, int r) { return Text(Book(), prefix + std::to_string(r)); }
  // The names of the page's five rows ("" for an empty row).
  static std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (int r = 0; r < ::RoleSkill::kRows; ++r)
      out.push_back(Row("Name", r));
    return out;
  }
  // Pixels of the proficiency bar shown (the bar is 124 wide).
  static int32_t Bar(int r) {
    auto* bar = dynamic_cast<RDWnd2DImageCL*>(Child("Image" + std::to_string(r)));
    return bar != nullptr ? bar->GetPart().right : -1;
  }
  static uint32_t KeyImage(int r) {
    auto* key = dynamic_cast<RDWnd2DButtonCL*>(Child("HotKey" + std::to_string(r)));
    return key != nullptr ? key->GetImageID() : 0;
  }
  // Frames of the interface: windows closed fade out and go.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      RDGuiUpDatedataM();
      solid_.Clear();
      RDGuiRender(&solid_);
    }
  }
  static uint16_t* Keys() { return ItemGUIDataStore::GetInstance()->GetShortcutData(); }
  static std::vector<uint16_t> KeyList() { return {Keys(), Keys() + ItemGUIDataStore::kShortcutCount}; }
};

TEST_F(RoleSkill, WithoutSkillsOnePageOfEmptyRows) {
  Attr(1) = 9; // a job without skills
  ::RoleSkill* book = Open();
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(events_.back(), LuaEvent::kRoleSkillShown);
  EXPECT_EQ(Text(book, "PageEdit"), "1 / 1");
  EXPECT_EQ(Names(), std::vector<std::string>(5, ""));
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(Row("Level", r), "");
    EXPECT_EQ(Bar(r), 0);
    EXPECT_FALSE(Child("HotKey" + std::to_string(r))->IsEnableM());
    EXPECT_EQ(KeyImage(r), ::RoleSkill::kNoKeyImage);
  }
  EXPECT_EQ(Row("Des", 0), "熟练度");
}

TEST_F(RoleSkill, LearnedSkillsInSiteOrderOverPagesThatStopAtTheEnds) {
  Attr(1) = 9;
  // 46 and 45 share Site 4: the list order holds between them.
  Learn({{47}, {46}, {40}, {45}, {43}, {42}});
  ::RoleSkill* book = Open();
  EXPECT_EQ(Text(book, "PageEdit"), "1 / 2");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Guard", "Slash", "Whirl", "Howl", "Charge"}));
  Press(book, "LeftBtn");
  EXPECT_EQ(book->GetPage(), 0);
  Press(book, "RightBtn");
  EXPECT_EQ(Text(book, "PageEdit"), "2 / 2");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Bash", "", "", "", ""}));
  Press(book, "RightBtn");
  EXPECT_EQ(book->GetPage(), 1);
  // A release outside the button is no press.
  RDWndBaseCL* left = Child("LeftBtn");
  left->RaiseEventM(GuiEvent::kLButtonUp, EventDataD(left, 0, -50, -50));
  EXPECT_EQ(book->GetPage(), 1);
}

TEST_F(RoleSkill, UnlearnedSkillsOfTheJobFollowInGreyAndCannotBeUsed) {
  Learn({{40, 30}});
  ::RoleSkill* book = Open();
  // Family 40 is learned; 44's later row (Howl) stands for its family;
  // Howl and Whirl share Site 4 and keep the family order; Kick is no
  // first level; the other jobs' skills do not show.
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"Slash", "Guard(未学习)", "Howl(未学习)", "Whirl(未学习)", "Charge(未学习)"}));
  EXPECT_EQ(book->GetPageCount(), 2);
  EXPECT_EQ(Child("Name0")->GetTextColorM(), ::RoleSkill::kLearnedColour);
  EXPECT_EQ(Row("Level", 0), "0级");
  EXPECT_EQ(Row("Edit", 0), "30 / 120");
  EXPECT_EQ(Bar(0), 31); // a quarter of 124
  for (int r = 1; r < 5; ++r) {
    EXPECT_EQ(Child("Name" + std::to_string(r))->GetTextColorM(), ::RoleSkill::kUnlearnedColour);
    EXPECT_EQ(Row("Level", r), "");
    EXPECT_EQ(Row("Edit", r), "");
    EXPECT_EQ(Bar(r), 0);
    EXPECT_TRUE(book->GetCell(r)->IsGray());
    EXPECT_FALSE(Child("HotKey" + std::to_string(r))->IsEnableM());
  }
  EXPECT_FALSE(book->GetCell(0)->IsGray());
  EXPECT_TRUE(Child("HotKey0")->IsEnableM());

  // Dragging: the learned cell puts its skill on the mouse, a grey one
  // nothing.
  Press(book, "Skill1");
  EXPECT_EQ(mouse_->GetMouseItemData().ObjID, 0);
  Press(book, "Skill0");
  EXPECT_EQ(mouse_->GetMouseItemData().ObjID, 40);
  EXPECT_EQ(mouse_->GetMouseItemData().Kind, 2u);
  Press(book, "HotKey1");
  EXPECT_EQ(book->TryFindChildM("SkillHotKey"), nullptr);
}

TEST_F(RoleSkill, LevelsAndProficiencyBars) {
  Attr(1) = 9;
  // Level 3 shows 2; a maximum of 0 leaves the bar empty.
  Learn({{41, 150}, {42, 7}});
  Open();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Guard", "Slash", "", "", ""}));
  EXPECT_EQ(Row("Level", 0), "0级");
  EXPECT_EQ(Row("Edit", 0), "7 / 0");
  EXPECT_EQ(Bar(0), 0);
  EXPECT_EQ(Row("Level", 1), "2级");
  EXPECT_EQ(Row("Edit", 1), "150 / 300");
  EXPECT_EQ(Bar(1), 62);
}

TEST_F(RoleSkill, KeyChoicesChangeTheRecordAndTheBookSendsItWhenItCloses) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, uint16_t>> before;
    int key;
    std::vector<std::pair<int, uint16_t>> after;
  };
  const std::vector<Case> cases = {
      {"moves from key 5 to key 3", {{5, 40}}, 3, {{3, 40}}},
      {"key 8 clears every key of the skill", {{1, 40}, {6, 40}, {12, 40}, {2, 42}}, 8, {{2, 42}}},
      {"takes key 3 from another skill", {{3, 42}}, 3, {{3, 40}}},
      {"only the first key of the skill moves", {{1, 40}, {9, 40}}, 4, {{4, 40}, {9, 40}}},
  };
  Attr(1) = 9;
  Learn({{40}, {42}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::fill_n(Keys(), 16, uint16_t(0));
    for (const auto& [k, s] : c.before)
      Keys()[k] = s;
    ::RoleSkill* book = Open();
    Sent();
    Press(book, "HotKey1"); // Slash is the second row
    auto* chooser = dynamic_cast<SkillHotKey*>(book->TryFindChildM("SkillHotKey"));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->GetParam(), 40u);
    Press(chooser, "Key" + std::to_string(c.key));
    EXPECT_FALSE(chooser->IsAliveM());
    std::vector<uint16_t> expected(16);
    for (const auto& [k, s] : c.after)
      expected[size_t(k)] = s;
    EXPECT_EQ(KeyList(), expected);
    EXPECT_EQ(Sent(), std::vector<std::string>{}); // nothing sent on a choice
    GUIFormManager::GetInstance()->CloseRoleSkill();
    Frames(20);
    std::string line = "140";
    for (uint16_t s : expected)
      line += " " + std::to_string(s);
    EXPECT_EQ(Sent(), std::vector<std::string>{line});
    EXPECT_EQ(events_.back(), LuaEvent::kRoleSkillClosed);
    EXPECT_EQ(Book(), nullptr);
  }
}

TEST_F(RoleSkill, KeyButtonsShowTheHighestOfTheFirstEightKeys) {
  Attr(1) = 9;
  Learn({{42}, {40}, {43}});
  Keys()[2] = 42;
  Keys()[6] = 42;
  Keys()[9] = 40; // keys past 8 do not show
  Keys()[14] = 43;
  Open();
  EXPECT_EQ(KeyImage(0), ::RoleSkill::kKeyImageFirst + 4 * 6);
  EXPECT_EQ(KeyImage(1), ::RoleSkill::kNoKeyImage);
  EXPECT_EQ(KeyImage(2), ::RoleSkill::kNoKeyImage);
  // The server's record (3:141) redraws the buttons.
  WireBytes w = WireBytes().header(3, 141);
  for (int k = 0; k < 16; ++k)
    w.u16(k == 0 ? 43 : 0);
  Receive(w);
  EXPECT_EQ(KeyImage(0), ::RoleSkill::kNoKeyImage);
  EXPECT_EQ(KeyImage(2), ::RoleSkill::kKeyImageFirst);
}

TEST_F(RoleSkill, ASecondPressOfTheKeyButtonClosesTheChooser) {
  Attr(1) = 9;
  Learn({{40}});
  ::RoleSkill* book = Open();
  Press(book, "HotKey0");
  auto* chooser = dynamic_cast<SkillHotKey*>(book->TryFindChildM("SkillHotKey"));
  ASSERT_NE(chooser, nullptr);
  auto* tip = dynamic_cast<RDWnd2DRichEditCL*>(chooser->FindChildM("SkillHotKeyTipRE"));
  ASSERT_NE(tip, nullptr);
  std::string tipText;
  tip->GetAllText(tipText);
  EXPECT_EQ(tipText, "为技能《 Slash 》设置快捷键");
  Press(book, "HotKey0");
  Frames(20);
  EXPECT_EQ(book->TryFindChildM("SkillHotKey"), nullptr);
  EXPECT_EQ(KeyList(), std::vector<uint16_t>(16));
}

TEST_F(RoleSkill, TheServersNoticesRebuildTheBook) {
  ::RoleSkill* book = Open();
  // 3:64 adds Guard (level byte, proficiency 5, switch word), 3:69 its
  // proficiency, 3:66 takes it away again.
  Receive(WireBytes().header(3, 64).u16(1).u16(42).u8(1).u16(5).u32(0));
  EXPECT_EQ(Row("Name", 0), "Guard");
  EXPECT_EQ(book->GetLearnedCount(), 1);
  Receive(WireBytes().header(3, 66).u16(42));
  EXPECT_EQ(book->GetLearnedCount(), 0);
  EXPECT_EQ(Row("Name", 0), "Guard(未学习)");
  EXPECT_EQ(ItemGUIDataStore::GetInstance()->GetSkillBookSlots()[0].ObjID, 0);
}

TEST_F(RoleSkill, HostileNoticesNeverReachPastTheTwentyFiveRecords) {
  Attr(1) = 9;
  ::RoleSkill* book = Open();
  // Thirty learned skills with shown places, then skills without a Site
  // (34) and without a row (999).
  WireBytes add = WireBytes().header(3, 64).u16(33);
  const uint16_t ids[] = {40, 42, 43, 45, 46, 47};
  for (int i = 0; i < 30; ++i)
    add.u16(ids[i % 6]).u8(1).u16(uint16_t(i)).u32(0);
  add.u16(34).u8(1).u16(0).u32(0).u16(999).u8(1).u16(0).u32(0).u16(65535).u8(255).u16(65535).u32(0xFFFFFFFF);
  Receive(add);
  ASSERT_EQ(me_->GetSkillList()->size(), 33u);
  EXPECT_EQ(book->GetLearnedCount(), 25);
  EXPECT_EQ(book->GetPageCount(), 5);
  for (int page = 0; page < 8; ++page) {
    book->UpdataPage(page);
    for (int r = 0; r < 5; ++r) {
      bool learned = false;
      const ItemGUIDataCL* record = book->GetItemGUIData(page, r, learned);
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(learned, page < 5);
      EXPECT_EQ(page < 5 ? record->ObjID != 0 : record->ObjID == 0, true) << page << " " << r;
    }
  }
  bool learned = true;
  EXPECT_EQ(book->GetItemGUIData(0, 5, learned), nullptr);
  EXPECT_EQ(book->GetItemGUIData(-1, 0, learned), nullptr);
  EXPECT_EQ(book->GetItemGUIData(1 << 30, 4, learned)->ObjID, 0);
  // A shortcut record naming unknown skills shows no keys.
  WireBytes keys = WireBytes().header(3, 141);
  for (int k = 0; k < 16; ++k)
    keys.u16(uint16_t(60000 + k));
  Receive(keys);
  book->UpdataPage(0);
  for (int r = 0; r < 5; ++r)
    EXPECT_EQ(KeyImage(r), ::RoleSkill::kNoKeyImage);
}

TEST_F(RoleSkill, ClosingByTheCloseButtonGivesTheSlotUp) {
  ::RoleSkill* book = Open();
  Press(book, "Close");
  Frames(20);
  EXPECT_EQ(Book(), nullptr);
  EXPECT_EQ(Sent().back().rfind("140", 0), 0u);
}

} // namespace skillbook
