// The role window and its pages on the character pages' fixture: the
// window opened beside the equipment page once the page has faded in, the
// local player's attributes set by the test, the server's records through
// the real handlers and the requests read back from the recording socket
// manager.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/GUI/Role/PlayerTitle.h"
#include "Game/GUI/Role/RoleEquiment.h"
#include "Game/GUI/Role/RoleGUI.h"
#include "Game/GUI/Role/RoleOther.h"
#include "Game/GUI/Role/RoleStatus.h"
#include "Platform/Os/TextCodec.h"
#include "tests/Game/GUI/Role/RoleWindowFixture.h"

namespace rolewindow {

constexpr const char* kTabs[] = {"RoleStatusPage", "RolePropertyPage", "RoleTitlePage", "RoleOtherPage"};
constexpr const char* kPageNames[] = {"RoleStatus", "RolePropertyGUI", "PlayerTitle", "RoleOther"};

class RoleWindowPages : public rolewnd::RoleWindowTest {
protected:
  void SetUp() override {
    RoleWindowTest::SetUp();
    Attr(1) = 1; // a warrior
    GUIFormManager::GetInstance()->ShowRoleEquiment();
    ASSERT_NE(Equipment(), nullptr);
  }
  static RoleEquiment* Equipment() { return GUIFormManager::GetInstance()->GetRoleEquiment(); }
  static RoleGUI* Role() { return Equipment() != nullptr ? Equipment()->GetRoleGUI() : nullptr; }
  // The equipment page drawn until its fade has run, then its update.
  void FadeIn() {
    for (int frame = 0; frame < 40 && !Equipment()->IsOpenEffectDone(); ++frame)
      Equipment()->RenderM(&canvas_);
    Equipment()->UpDatedataM();
  }
  template <class T = RDWnd2DBaseCL>
  static T* Page(int index) {
    return Role() != nullptr ? dynamic_cast<T*>(Role()->GetPage(index)) : nullptr;
  }
  template <class T = RDWndBaseCL>
  static T* In(int index, const std::string& child) {
    RDWnd2DBaseCL* page = Page(index);
    return page != nullptr ? dynamic_cast<T*>(page->FindChildM(child)) : nullptr;
  }
  static std::string PageText(int index, const std::string& child) {
    RDWndBaseCL* wnd = In(index, child);
    return wnd != nullptr ? wnd->GetTextM() : "<none>";
  }
  static std::string Hint(int index, const std::string& child) {
    auto* wnd = In<RDWnd2DBaseCL>(index, child);
    return wnd != nullptr && !wnd->GetHintLines().empty() ? wnd->GetHintLines()[0] : "";
  }
  // The share of its image a bar shows, in hundredths of its width.
  static int BarPercent(int index, const std::string& child) {
    auto* bar = In<RDWnd2DImageCL>(index, child);
    return bar != nullptr && bar->GetSizeM().width > 0
               ? int(std::lround(bar->GetPart().right * 100.0 / bar->GetSizeM().width))
               : -1;
  }
  static void Notify() { ObserverMgr::GetInstance()->NotifyRoleProperty(); }
  static std::vector<bool> Shown() {
    std::vector<bool> shown;
    for (int i = 0; i < RoleGUI::kPageCount; ++i)
      shown.push_back(Page(i) != nullptr && Page(i)->IsVisibleM());
    return shown;
  }
  static std::vector<bool> Marked() {
    std::vector<bool> marked;
    for (const char* tab : kTabs) {
      auto* button = Role() != nullptr ? dynamic_cast<RDWnd2DButtonCL*>(Role()->FindChildM(tab)) : nullptr;
      marked.push_back(button != nullptr && button->GetIsActivePageBtn());
    }
    return marked;
  }
};

TEST_F(RoleWindowPages, OpensBesideThePageOnThePropertyPageOnceThePageHasFadedIn) {
  Equipment()->UpDatedataM();
  EXPECT_EQ(Role(), nullptr) << "not before the page has faded in";
  FadeIn();
  ASSERT_NE(Role(), nullptr);
  EXPECT_EQ(Role()->GetPosM().x, Equipment()->GetSizeM().width - 23);
  EXPECT_EQ(Role()->GetPosM().y, 0);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(Marked(), (std::vector<bool>{false, true, false, false}));
  for (int i = 0; i < RoleGUI::kPageCount; ++i) {
    EXPECT_EQ(Page(i)->GetNameM(), kPageNames[i]);
    EXPECT_EQ(Page(i)->GetPosM().y, RoleGUI::kPageTop);
  }
  EXPECT_EQ(Text(Role(), "RoleLevel"), "12");
  EXPECT_EQ(Text(Role(), "RoleName"), "Hero");
  // The page of other values asked for the custom variables, once.
  const std::vector<std::string> sent = Sent();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "206"), 1);

  // Each tab shows its page only; an index above 3 changes nothing.
  for (int i : {0, 2, 3, 1}) {
    SCOPED_TRACE(i);
    Press(Role(), kTabs[i]);
    std::vector<bool> only(4, false);
    only[size_t(i)] = true;
    EXPECT_EQ(Shown(), only);
    EXPECT_EQ(Marked(), only);
  }
  Role()->OnActivePage(4);
  EXPECT_EQ(Role()->GetActivePage(), 1);
  EXPECT_EQ(Marked(), (std::vector<bool>{false, true, false, false}));
}

TEST_F(RoleWindowPages, CloseKeepsItClosedUntilShowRoleGUI) {
  FadeIn();
  ASSERT_NE(Role(), nullptr);
  RoleGUI* first = Role();
  Press(first, "Close");
  EXPECT_EQ(Equipment()->GetShowRoleGUIFlag(), 0);
  Equipment()->UpDatedataM();
  EXPECT_EQ(Role(), nullptr);
  Equipment()->UpDatedataM();
  EXPECT_EQ(Role(), nullptr) << "the page does not open it again";
  Press(Equipment(), "ShowRoleGUI");
  EXPECT_EQ(Equipment()->GetShowRoleGUIFlag(), 1);
  ASSERT_NE(Role(), nullptr);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false}));
  // The title handlers reach the title page through the page.
  EXPECT_EQ(Seams::WindowManager().RoleEquiment_GetPlayerTitle(Equipment()), Role()->GetPlayerTitle());
}

TEST_F(RoleWindowPages, ThePropertyPageShowsTheAttributesAndBars) {
  FadeIn();
  const std::vector<std::pair<int, int32_t>> values = {{2, 50},  {3, 200}, {4, 30},  {5, 60},  {20, 7},  {21, 70},
                                                       {24, 3},  {25, 9},  {16, 11}, {17, 12}, {49, 13}, {7, 5},
                                                       {6, 8},   {11, 10}, {10, 20}, {13, 21}, {12, 22}, {15, 31},
                                                       {14, 32}, {9, 41},  {8, 42},  {50, 6},  {22, 1},  {23, 4}};
  for (const auto& [id, value] : values)
    Attr(id) = value;
  Prop().extAttributes[0] = 5000;
  Attr(0) = 2;
  Notify();
  struct Case {
    const char* edit;
    const char* text;
  };
  for (const Case& c :
       {Case{"HPEdit", "50/200"}, Case{"MPEdit", "30/60"}, Case{"WeightEdit", "7/70"}, Case{"HandPowerEdit", "3/9"},
        Case{"HitEdit", "11"}, Case{"MissEdit", "12"}, Case{"ExtremAtcEdit", "13"}, Case{"PhyDefEdit", "5-8"},
        Case{"PhyAttacEdit", "10-20"}, Case{"MagicAttacEdit", "21-22"}, Case{"DaoAttacEdit", "31-32"},
        Case{"MagicDefineEdit", "41-42"}, Case{"RoleLucky", "6"}})
    EXPECT_EQ(PageText(1, c.edit), c.text) << c.edit;
  EXPECT_FALSE(In(1, "HPEdit")->IsEnableM());
  struct Bar {
    const char* image;
    int percent;
    const char* hint;
  };
  for (const Bar& b : {Bar{"HPImage", 25, "生命值：50 / 200"}, Bar{"MPImage", 50, "魔法值：30 / 60"},
                       Bar{"WeightImage", 10, "背包负重：7 / 70"}, Bar{"RoleWareWeight", 25, "穿戴负重：1 / 4"},
                       Bar{"ExpImage", 25, "经验：25.00%"}}) {
    EXPECT_EQ(BarPercent(1, b.image), b.percent) << b.image;
    EXPECT_EQ(Hint(1, b.image), b.hint) << b.image;
  }
  // Without the level's Role row the experience bar stays as it was.
  Attr(0) = 9;
  Prop().extAttributes[0] = 15000;
  Notify();
  EXPECT_EQ(BarPercent(1, "ExpImage"), 25);
  // Maxima of 0 and a level that needs nothing: empty bars, no division.
  Attr(3) = 0;
  Attr(21) = 0;
  Attr(0) = 3;
  Attr(1) = 3;
  Notify();
  EXPECT_EQ(BarPercent(1, "HPImage"), 0);
  EXPECT_EQ(BarPercent(1, "WeightImage"), 0);
  EXPECT_EQ(BarPercent(1, "ExpImage"), 0);
  EXPECT_EQ(Hint(1, "ExpImage"), "经验：0.00%");
}

TEST_F(RoleWindowPages, TheStatusPageShowsBonusesPercentsAndExperience) {
  FadeIn();
  Attr(0) = 2;
  Attr(52) = 77;
  for (int i = 0; i < 10; ++i)
    Attr(34 + i) = 100 + i;
  Prop().extAttributes[0] = 12345;
  struct Case {
    int32_t hp, job, percent;
    const char *bonus, *job_name, *signed_percent;
  };
  // The level's row: HPRec 100, UpgradeExp 20000 (job 9 has one too, with
  // no name of its own: the job's text stays).
  for (const Case& c :
       {Case{100, 1, -7, "+0%", "战士", "-7%"}, Case{50, 2, 0, "-50%", "法师", "+0%"},
        Case{150, 3, 12, "+50%", "道士", "+12%"}, Case{149, 9, -2147483647 - 1, "+49%", "道士", "-2147483648%"}}) {
    SCOPED_TRACE(c.hp);
    Attr(44) = c.hp;
    Attr(1) = c.job;
    Attr(110) = c.percent;
    Notify();
    EXPECT_EQ(PageText(0, "Edit4"), c.bonus);
    EXPECT_EQ(PageText(0, "Edit0"), c.job_name);
    EXPECT_EQ(PageText(0, "Edit7"), c.signed_percent);
  }
  EXPECT_EQ(PageText(0, "Edit1"), "77");
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(PageText(0, "Edit" + std::to_string(9 + i)), std::to_string(100 + i));
  // Experience beyond 32 bits against the row's need.
  Attr(1) = 1;
  Prop().extAttributes[0] = int64_t(5000000000ll);
  Notify();
  EXPECT_EQ(PageText(0, "Edit2"), "5000000000 / 20000");
  Prop().extAttributes[0] = 12345;
  Notify();
  EXPECT_EQ(PageText(0, "Edit2"), "12345 / 20000");
  // A row without recoveries or a need: "+0%", no division.
  Attr(0) = 3;
  Attr(1) = 3;
  Notify();
  EXPECT_EQ(PageText(0, "Edit4"), "+0%");
  EXPECT_EQ(PageText(0, "Edit5"), "+0%");
  EXPECT_EQ(PageText(0, "Edit6"), "+0%");
  EXPECT_EQ(PageText(0, "Edit2"), "12345 / 0");
}

TEST_F(RoleWindowPages, ThePagesDrawTheirPicturesAndOutlines) {
  FadeIn();
  auto* status = Page<RoleStatus>(0);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->GetPageImage(), 1990410100u);
  // An image the canvas lacks keeps the size and draws nothing; one it has
  // gives the page its size.
  const RDSize before = status->GetSizeM();
  status->SetImageID(1999);
  EXPECT_EQ(status->GetPageImage(), 0u);
  EXPECT_EQ(status->GetSizeM().width, before.width);
  status->SetImageID(1990410100);
  EXPECT_EQ(status->GetSizeM().width, 300);
  EXPECT_EQ(status->GetSizeM().height, 370);
  status->SetVisibleM(true);
  solid_.Clear();
  status->RenderM(&solid_);
  std::vector<std::string> lines;
  for (const Record& r : solid_.Records())
    if (std::string line = itemwnd::Line(r); !line.empty())
      lines.push_back(line);
  ASSERT_GE(lines.size(), 3u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0].rfind("image 1990410100 ", 0), 0u) << lines[0];
  EXPECT_NE(std::find(lines.begin(), lines.end(), "outline 1EFFFFFF"), lines.end());
  EXPECT_EQ(lines.back(), "outline FF000000");
  solid_.Clear();
  Role()->RenderM(&solid_);
  std::string last;
  for (const Record& r : solid_.Records())
    if (std::string line = itemwnd::Line(r); line.rfind("outline", 0) == 0)
      last = line;
  EXPECT_EQ(last, "outline FF000000");
}

TEST_F(RoleWindowPages, TheOtherPageShowsIntimacyAndHonourFromTheServersVariables) {
  FadeIn();
  EXPECT_EQ(PageText(3, "Edit0"), "0");
  EXPECT_EQ(PageText(3, "TEXT0"), "亲密度：");
  EXPECT_EQ(PageText(3, "TEXT1"), "荣耀值：");
  // 3:207: "intimacy" 5 and "jyjjc_rongyao" 7, two ints and no texts.
  WireBytes vars;
  vars.u16(2);
  for (const auto& [name, value] : {std::pair<std::string, uint32_t>{"intimacy", 5}, {"jyjjc_rongyao", 7}}) {
    vars.u32(name.size());
    for (const char c : name)
      vars.u8(uint8_t(c));
    vars.u32(value);
  }
  vars.u16(0);
  Receive(WireBytes().header(3, 207).u16(vars.size()).append(vars));
  EXPECT_EQ(PageText(3, "Edit0"), "5");
  EXPECT_EQ(PageText(3, "Edit1"), "7");
}

TEST_F(RoleWindowPages, TheTitlePageListsOwnedThenListedTitlesAndAsksToShowThem) {
  ItemGUIDataStore::GetInstance()->GetTitleIdList() = {3, 1, 99};
  FadeIn();
  auto* titles = Page<PlayerTitle>(2);
  ASSERT_NE(titles, nullptr);
  auto* list = In<RDWnd2DListBoxCL>(2, "TitlesLB");
  ASSERT_NE(list, nullptr);
  // Owned in the list's order, then the listed ones not owned, grey; the
  // owned and listed title once; an id without a row none.
  const auto rows = [list] {
    std::vector<std::string> out;
    for (int32_t r = 0; r < list->GetRowCountM(); ++r)
      out.push_back(list->GetItemTextM(r, 0) +
                    (list->GetCellColor(r, 0) == PlayerTitle::kNotOwnedColour ? " grey" : "") + " " +
                    std::to_string(list->GetCellData(r, 0)));
    return out;
  };
  EXPECT_EQ(rows(), (std::vector<std::string>{"Hero 3", "Newcomer 1", "Wolfbane grey 2"}));
  auto* desc = In<RDWnd2DRichEditCL>(2, "CurTitleDescRE");
  const auto descText = [desc] {
    std::string text;
    desc->GetAllText(text);
    return text;
  };

  // Nothing selected: "ShowTitle" sends nothing; "HideTitle" sends 0.
  Sent();
  Press(titles, "ShowTitle");
  EXPECT_TRUE(Sent().empty());
  // A grey row: its description for those who lack it, and nothing sent.
  list->SetCurSelM(2, 0);
  EXPECT_EQ(descText(), "Slay a hundred wolves");
  Press(titles, "ShowTitle");
  EXPECT_TRUE(Sent().empty());
  list->SetCurSelM(1, 0);
  EXPECT_EQ(descText(), "Welcome");
  Press(titles, "ShowTitle");
  EXPECT_EQ(Sent(), (std::vector<std::string>{"127 1"}));
  GameSence::Instance()->SetPlayerSelf(nullptr);
  Press(titles, "HideTitle");
  EXPECT_EQ(Sent(), (std::vector<std::string>{"127 0"}));
  GameSence::Instance()->SetPlayerSelf(me_.get());

  // The server adds Wolfbane (3:128): it moves into the owned part; it
  // takes Hero away (3:129).
  Receive(WireBytes().header(3, 128).u32(1).u16(2).u32(0));
  EXPECT_EQ(rows(), (std::vector<std::string>{"Hero 3", "Newcomer 1", "Wolfbane 2"}));
  Receive(WireBytes().header(3, 129).u16(3));
  EXPECT_EQ(rows(), (std::vector<std::string>{"Newcomer 1", "Wolfbane 2", "Hero grey 3"}));

  // The shown title follows attribute 187; an unknown one leaves it.
  for (const auto& [shown, text] : std::vector<std::pair<int32_t, std::string>>{
           {2, "Wolfbane"}, {99, "Wolfbane"}, {0, ""}, {65535, ""}, {1, "Newcomer"}}) {
    Attr(187) = shown;
    titles->UpDatedataM();
    EXPECT_EQ(PageText(2, "CurTitleEdit"), text) << shown;
  }
}

TEST_F(RoleWindowPages, HostileTitleListsAndAttributesStayBounded) {
  FadeIn();
  auto* list = In<RDWnd2DListBoxCL>(2, "TitlesLB");
  ASSERT_NE(list, nullptr);
  // 500 unknown ids announced, more than the message holds.
  WireBytes many = WireBytes().header(3, 128).u32(500);
  for (int i = 0; i < 500; ++i)
    many.u16(1000 + i).u32(0);
  Receive(many);
  EXPECT_LE(ItemGUIDataStore::GetInstance()->GetTitleIdList().size(), 100u);
  EXPECT_EQ(list->GetRowCountM(), 2) << "only the listed titles";
  ReceiveAttributes({{187, 65535}, {3, 0}, {2, 4294967295u}, {44, 4294967295u}, {110, 2147483648u}});
  Page<PlayerTitle>(2)->UpDatedataM();
  EXPECT_EQ(BarPercent(1, "HPImage"), 0);
  EXPECT_EQ(PageText(1, "HPEdit"), "-1/0");
}

} // namespace rolewindow
