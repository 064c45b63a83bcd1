// The consignment house on the item window fixture with the game's windows:
// opened through the form manager near the elder, its answers (3:183,
// 3:185, 3:190) built by the house's record builders and fed through the
// real handlers, buttons pressed as a release inside them raises it, and the
// requests read back from the recording socket manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Util/Clipboard.h"
#include "GUI/src/GuiEvents.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DTreeCtrlCL.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/Package.h"
#include "Game/GUI/Market/DealerWnd.h"
#include "Game/GUI/Market/DealerWndMenu.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/Seams/GameWindowSeam.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "Game/Seams/SeamCall.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Os/TextCodec.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/Market/DealerRecords.h"
#include "tests/Game/GUI/Quest/Windows/QuestWindowFixture.h"
#include "tools/RecordingPlayerSelf.h"

namespace dealer {

// SetUp gives this id to the NPC's appearance record and to TalkTo, and TearDown removes the NPC
// by it, so the three uses have to agree.
constexpr uint64_t kElder = 0x3000000000000001ull; // an NPC id

// Writes the inherited m_destNpcId directly, so a test can name the NPC being talked to without
// playing through a conversation.
class DealerSelf : public GameTools::RecordingPlayerSelf {
public:
  using RecordingPlayerSelf::RecordingPlayerSelf;
  void TalkTo(uint64_t npcId) { m_destNpcId = npcId; }
};

// Inside namespace dealer the plain name DealerWnd means this fixture, which is why the game's
// window is written ::DealerWnd throughout. The helpers look the window up again through the form
// manager on each call, so they follow it when it closes instead of holding a stale pointer.
class DealerWnd : public itemwnd::ItemWindowTest {
protected:
  void SetUp() override {
    ItemWindowTest::SetUp();
    RDGetUIManager()->SetCanvas(&solid_);
    // Registers a size for each picture the windows describe. An image entry covers a run of ids:
    // first 100 with count 3 fills 100, 101 and 102 with the same width and height.
    for (const GameTools::WindowDescription& window : GameTools::GameWindowDescriptions())
      for (const GameTools::WindowImageDescription& image : window.images)
        for (int32_t i = 0; i < image.count; ++i)
          solid_.sizes[image.first + uint32_t(i)] = {image.width, image.height};
    GUIFormManager::GetInstance()->ResetForTest();
    WndPosMgr::GetInstance()->SetMainWndSize(1024, 768);
    windows_ = std::make_unique<GameWindows>();
    ItemGUIDataStore::GetInstance()->ResetAll(true);
    me_ = RDSmartPtr<DealerSelf>(NewPooledRole<DealerSelf>(static_cast<ICanvas*>(&solid_)));
    me_->SetID(host_.playerId);
    me_->SetAlive(1);
    me_->SetRoleName("Hero");
    GameSence::Instance()->SetPlayerSelf(me_.get());
    SRoleProp& prop = me_->GetProperty()->GetProp();
    // More than an unsigned 32-bit value can hold (4294967295), so the money line asserted in the
    // sale answer test also shows that silver is not cut to 32 bits.
    prop.extAttributes[Package::kExtSilver] = 5000000000ll;
    prop.extAttributes[Package::kExtYuanBao] = 321;
    NpcAppearRecord elder;
    elder.id = kElder;
    elder.npcId = 1;
    elder.cellX = 10;
    elder.cellY = 10;
    GameSence::Instance()->OnNPCAppear(elder);
    // Two cells from the elder at (10, 10), near enough for the house to open and stay open. The
    // closing test moves the player from here.
    me_->SetCellPos(12, 10);
    me_->TalkTo(kElder);
    // Keeps the seam calls that are not marked quiet. The lambda holds this fixture's address, so
    // TearDown has to take the sink away before the fixture is destroyed.
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        calls_.push_back(line);
    });
  }
  // Undoes SetUp with the sink first, so calls made while things are torn down are not recorded.
  // The windows go before the scene loses its player, and the player is detached from the scene
  // before the fixture drops its own reference. The base class comes last.
  void TearDown() override {
    SetSeamCallSink(nullptr);
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    GameSence::Instance()->RemoveNpc(kElder);
    GameSence::Instance()->SetPlayerSelf(nullptr);
    me_ = nullptr;
    ItemGUIDataStore::GetInstance()->ResetAll(true);
    windows_.reset();
    ItemWindowTest::TearDown();
  }

  ::DealerWnd* Open() {
    GUIFormManager::GetInstance()->ShowDealerWnd();
    return House();
  }
  static ::DealerWnd* House() { return GUIFormManager::GetInstance()->GetDealerWnd(); }
  // Dispatches the complete frame through a fresh router with the game's handlers. The work is
  // done before the call returns, so a test can check the window on the next line without running
  // a frame.
  static void Receive(const WireBytes& w) {
    ProtocolRouter router(ProtocolRouter::GameHandlers());
    router.Dispatch(w.bytes().data(), int(w.size()));
  }
  // Null when the house is closed, when no child has the name, or when the child is not a T. The
  // helpers built on it test for null or assert.
  template <class T = RDWnd2DBaseCL>
  static T* Child(const std::string& name) {
    return House() != nullptr ? dynamic_cast<T*>(House()->TryFindChildM(name)) : nullptr;
  }
  static void Press(const std::string& name) {
    RDWnd2DBaseCL* child = Child(name);
    // A failed ASSERT leaves only this helper, not the calling test, which then carries on with
    // its next line.
    ASSERT_NE(child, nullptr) << name;
    child->RaiseEventM(GuiEvent::kLButtonUp, EventDataD(child, 0, 1, 1));
  }
  static std::string Text(const std::string& name) {
    RDWndBaseCL* child = Child(name);
    return child != nullptr ? child->GetTextM() : "<none>";
  }
  // A missing child counts as not shown, so false means either hidden or absent. Enabled treats a
  // missing child the same way.
  static bool Shown(const std::string& name) {
    RDWndBaseCL* child = Child(name);
    return child != nullptr && child->IsVisibleM();
  }
  static bool Enabled(const std::string& name) {
    RDWndBaseCL* child = Child(name);
    return child != nullptr && child->IsEnableM();
  }
  static RDWnd2DListBoxCL* List(const char* name = "GUI_LIST") { return Child<RDWnd2DListBoxCL>(name); }
  // The six columns of a row: item name, terms, count, the seller's or buyer's name, remaining
  // time, and a last column the tests expect to be empty.
  static std::vector<std::string> Row(int32_t row) {
    std::vector<std::string> cells;
    for (int32_t c = 0; c < 6; ++c)
      cells.push_back(List()->GetItemTextM(row, c));
    return cells;
  }
  // A click on the tree node of that key (the tree acts on the node under
  // the mouse).
  static void ClickNode(const std::string& key) {
    auto* tree = Child<RDWnd2DTreeCtrlCL>("GUI_TREE");
    ASSERT_NE(tree, nullptr);
    TreeNode* node = tree->FindNode(key);
    ASSERT_NE(node, nullptr) << key;
    node->hover = 1;
    tree->RaiseEventM(GuiEvent::kTreeToggle, EventDataD(tree, 0, 0, 0));
    // Cleared again so that the next ClickNode leaves just its own node marked as being under the
    // mouse.
    node->hover = 0;
  }
  // Typing into the search edit, as the edit raises it.
  static void Type(const std::string& text) {
    RDWnd2DBaseCL* edit = Child("EDT_SEARCH");
    ASSERT_NE(edit, nullptr);
    edit->SetTextM(text);
    edit->RaiseEventM(GuiEvent::kEditChange, EventDataD(edit, 0, 0, 0));
  }
  // Lists the sort rows in order and marks the chosen one with " *". If the combo box is missing
  // the loop never starts and the result is empty.
  static std::vector<std::string> SortChoices() {
    std::vector<std::string> out;
    auto* sort = Child<RDWnd2DComboBoxCL>("CMB_SORT");
    for (int32_t i = 0; sort != nullptr && i < sort->GetList()->GetRowCountM(); ++i)
      out.push_back(sort->GetList()->GetItemTextM(i, 0) + (i == sort->GetCurSelect() ? " *" : ""));
    return out;
  }
  // Looks through the desktop's children and also its pending list, so a box is found right after
  // the press that opened it, with no frame in between. Boxes that are closing are left out, so
  // one that was just answered is not counted beside its successor.
  static std::vector<::MessageBoxCL*> Boxes() {
    std::vector<::MessageBoxCL*> out;
    std::vector<RDWndBaseCL*> windows(RDGetDeskTop()->GetChildListM());
    const std::vector<RDWndBaseCL*>& pending = RDGetDeskTop()->GetPendingChildList();
    windows.insert(windows.end(), pending.begin(), pending.end());
    for (RDWndBaseCL* wnd : windows)
      if (auto* box = dynamic_cast<::MessageBoxCL*>(wnd); box != nullptr && box->IsAliveM() && !box->IsClosingM())
        out.push_back(box);
    return out;
  }

  // The house's requests since the last call: "182 first count category
  // subcategory 'name' sort" (184 alike), "188 order", "189".
  std::vector<std::string> Requests() {
    std::vector<std::string> out;
    // seen_ stays where the last call stopped, so each frame is reported once. Tests also call
    // Requests() and ignore the result, to drop earlier traffic before the step they check.
    for (; seen_ < net_.frames.size(); ++seen_) {
      const std::vector<uint8_t>& f = net_.frames[seen_];
      if (f.size() < 8)
        continue;
      // The message id is little-endian in bytes 6 and 7: 0xB6 0x00 reads as 182. The body starts
      // at byte 8, which is why shorter frames are skipped above.
      const uint16_t id = uint16_t(f[6] | f[7] << 8);
      const auto u16 = [&f](size_t at) { return uint32_t(f[at] | f[at + 1] << 8); };
      const auto u32 = [&f](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, f.data() + at, 4);
        return v;
      };
      // With an empty name the sort byte sits at index 22, so 23 bytes is the shortest full query.
      // A name pushes it back by its length: for 'Ore' the length 3 is at byte 20, the text at 22
      // to 24 and the sort at 25.
      if ((id == 182 || id == 184) && f.size() >= 23) {
        const size_t length = u16(20);
        const std::string name(reinterpret_cast<const char*>(f.data() + 22), length);
        out.push_back(std::to_string(id) + " " + std::to_string(u32(8)) + " " + std::to_string(u32(12)) + " " +
                      std::to_string(u16(16)) + " " + std::to_string(u16(18)) + " '" + name + "' " +
                      std::to_string(f[22 + length]));
      } else if (id == 188 && f.size() >= 16) {
        uint64_t order = 0;
        std::memcpy(&order, f.data() + 8, 8);
        out.push_back("188 " + std::to_string(order));
      } else if (id >= 180 && id <= 191) {
        // Other ids in the house's range are reported as the bare number. A 182, 184 or 188 too
        // short for its fields also lands here, so it shows up in a failed comparison rather than
        // vanishing. Ids outside 180 to 191 are dropped.
        out.push_back(std::to_string(id));
      }
    }
    return out;
  }
  // Takes the text between the prefix's opening quote and the next straight quote. A message
  // containing a straight quote would be cut there; the one expected below uses curly quotes.
  std::vector<std::string> ChatLines() const {
    std::vector<std::string> out;
    const std::string prefix = "call CChatDataMgr::AddLocalMsg \"";
    for (const std::string& c : calls_)
      if (c.rfind(prefix, 0) == 0)
        out.push_back(c.substr(prefix.size(), c.find('"', prefix.size()) - prefix.size()));
    return out;
  }
  // A plain window in the form manager's slot of a dialog not built here.
  static void MakeDialogsPlain() {
    // Replaces the creators of the four dialogs with ones that make bare windows, so the tests can
    // count open dialogs without the dialogs' own behaviour. Call it before opening them, because
    // the creator in place at that moment builds the window.
    for (GUIFormWindow cls : {GUIFormWindow::MarketBuy, GUIFormWindow::MarketSell, GUIFormWindow::DelegateBuy,
                              GUIFormWindow::DelegateSell}) {
      GUIFormManager::Maker maker;
      maker.make = [](const std::string& name) -> RDWnd2DBaseCL* { return new RDWnd2DBaseCL(name, RDGetDeskTop(), 0); };
      GUIFormManager::GetInstance()->RegisterCreator(cls, std::move(maker));
    }
  }
  // Counts the form manager's filled slots. The tab test reads 0 directly after a press, without a
  // frame, so a closed dialog must leave its slot at once.
  static int OpenDialogs() {
    int n = 0;
    for (GUIFormWindow cls :
         {GUIFormWindow::MarketBuy, GUIFormWindow::MarketSell, GUIFormWindow::DelegateBuy, GUIFormWindow::DelegateSell})
      n += GUIFormManager::GetInstance()->Get(cls) != nullptr ? 1 : 0;
    return n;
  }

  // The UI manager and the player are given this canvas by address. Declared before windows_ and
  // me_, it is destroyed after them.
  questwnd::QuestCanvas solid_;
  std::unique_ptr<GameWindows> windows_;
  RDSmartPtr<DealerSelf> me_;
  std::vector<std::string> calls_;
  // Index of the first recorded frame that Requests has not read yet.
  size_t seen_ = 0;
};

TEST_F(DealerWnd, OpensOnTheSaleTabAndEachTabAsksForItsList) {
  ASSERT_NE(Open(), nullptr);
  // Opening alone sends a query: from entry 0, eight rows, category 1, subcategory 0, no name,
  // sort 1.
  EXPECT_EQ(Requests(), std::vector<std::string>{"182 0 8 1 0 '' 1"});
  auto* tree = Child<RDWnd2DTreeCtrlCL>("GUI_TREE");
  ASSERT_NE(tree, nullptr);
  // The keys of the tree's top nodes in order, with "+" added to an expanded one.
  const auto topKeys = [tree] {
    std::vector<std::string> keys;
    for (const TreeNode* node : tree->GetRoot()->children)
      keys.push_back(node->name + (node->expanded != 0 ? "+" : ""));
    return keys;
  };
  EXPECT_EQ(topKeys(), (std::vector<std::string>{"1_0+", "2_0", "3_0", "4_0", "5_0", "6_0", "7_0"}));
  ASSERT_NE(tree->FindNode("2_3"), nullptr);
  EXPECT_EQ(tree->FindNode("2_3")->caption, "头盔");
  EXPECT_EQ(tree->FindNode("6_3")->caption, "包裹扩展");
  EXPECT_TRUE(Shown("GUI_SELL"));
  EXPECT_FALSE(Shown("GUI_MINELIST"));
  EXPECT_TRUE(Child<RDWnd2DButtonCL>("BTN_SELLLIST")->GetIsActivePageBtn());

  // Every tab switch closes the order and market dialogs.
  MakeDialogsPlain();
  // The rows run in order on one window. The buy-order tab pages by 13 instead of 8 and drops
  // category 2 from the tree, and returning to the sale tab has to bring that category back.
  struct Case {
    const char* button;
    std::string request;
    std::vector<std::string> keys;
    bool listShown;
  } cases[] = {
      {"BTN_BUYLIST", "184 0 13 1 0 '' 1", {"1_0+", "3_0", "4_0", "5_0", "6_0", "7_0"}, true},
      {"BTN_MINELIST", "189", {"1_0+", "3_0", "4_0", "5_0", "6_0", "7_0"}, false},
      {"BTN_SELLLIST", "182 0 8 1 0 '' 1", {"1_0+", "2_0", "3_0", "4_0", "5_0", "6_0", "7_0"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // All four dialogs are opened again for each row, two by the house's buttons and two through
    // the form manager, so the 0 after the switch is a real change.
    Press("BTN_DELEGATE_SELL");
    Press("BTN_DELEGATE_BUY");
    GUIFormManager::GetInstance()->ShowMarketBuy();
    GUIFormManager::GetInstance()->ShowMarketSell();
    EXPECT_EQ(OpenDialogs(), 4);
    Press(c.button);
    EXPECT_EQ(OpenDialogs(), 0);
    EXPECT_EQ(Requests(), std::vector<std::string>{c.request});
    EXPECT_EQ(topKeys(), c.keys);
    EXPECT_EQ(Shown("GUI_LIST"), c.listShown);
    EXPECT_EQ(Shown("GUI_TREE"), c.listShown);
    EXPECT_EQ(Shown("GUI_MINELIST"), !c.listShown);
    EXPECT_EQ(Shown("CANCEL"), !c.listShown);
  }
}

TEST_F(DealerWnd, QueriesFollowTheTreeTheButtonsTheSortAndTheSearchText) {
  ASSERT_NE(Open(), nullptr);
  // Drops the query sent on opening, so the checks below see only what each step sends.
  Requests();
  // Page 1 of 3 in category 3, subcategory 2.
  Receive(SaleAnswer(3, 2, 20, 0, {{1, "Ann"}}));
  // Twenty entries at eight a page fill three pages (8, 8 and 4), and first entry 0 is page 1.
  EXPECT_EQ(Text("EDT_PAGE"), "1/3");
  EXPECT_FALSE(Enabled("BTN_PREV"));
  EXPECT_TRUE(Enabled("BTN_NEXT"));

  // No answer arrives between these rows, so the house keeps the page and category of the last one
  // received. That is why the tree click asks for 2 3 while the rows after it still ask for 3 2,
  // and why "next" goes from 0 to 8 whatever was pressed before.
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> sent;
  } cases[] = {
      {"tree node", [] { ClickNode("2_3"); }, {"182 0 8 2 3 '' 0"}},
      {"search", [] { Press("BTN_SEARCH"); }, {"182 0 8 3 2 'Ore' 0"}},
      {"show all", [] { Press("BTN_SHOWALL"); }, {"182 0 8 3 2 '' 0"}},
      {"previous on the first page",
       [] {
         // The button is disabled on page 1. It is enabled by hand to reach the handler's own
         // lower limit: one page back from 0 must ask for 0, not a negative start.
         Child("BTN_PREV")->SetEnableM(true);
         Press("BTN_PREV");
       },
       {"182 0 8 3 2 'Ore' 0"}},
      {"next", [] { Press("BTN_NEXT"); }, {"182 8 8 3 2 'Ore' 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A search text switched the sort choices to the price orders.
    Type("Ore");
    // Typing changes the sort choices but sends no query by itself; only the action below does.
    EXPECT_EQ(Requests(), std::vector<std::string>{});
    EXPECT_EQ(SortChoices(), (std::vector<std::string>{"按价格从低到高 *", "按价格从高到低"}));
    c.act();
    EXPECT_EQ(Requests(), c.sent);
  }
  // The tree and "show all" emptied the text without touching the sort.
  Type("Ore");
  ClickNode("5_1");
  EXPECT_EQ(Text("EDT_SEARCH"), "");
  EXPECT_EQ(SortChoices(), (std::vector<std::string>{"按价格从低到高 *", "按价格从高到低"}));
  Requests();
  // Emptied by typing: the time orders, newest first.
  Type("");
  // The query's last field matches the index of the chosen row: 1 for this default, as in the
  // query sent on opening, and 0 for the price order a search text selects.
  EXPECT_EQ(SortChoices(), (std::vector<std::string>{"按时间最新在后", "按时间最新在前 *"}));
  EXPECT_EQ(Requests(), std::vector<std::string>{});

  // The last page: "next" sends nothing, a new sort asks for the page again.
  Receive(SaleAnswer(3, 2, 20, 16, {{1, "Ann"}}));
  // First entry 16 at eight a page is page 3, and 20 entries make three pages, so only "previous"
  // stays enabled.
  EXPECT_EQ(Text("EDT_PAGE"), "3/3");
  EXPECT_TRUE(Enabled("BTN_PREV"));
  EXPECT_FALSE(Enabled("BTN_NEXT"));
  Press("BTN_NEXT");
  EXPECT_EQ(Requests(), std::vector<std::string>{});
  auto* sort = Child<RDWnd2DComboBoxCL>("CMB_SORT");
  sort->SetCurSelect(0); // raises the selection as a click on the row does
  EXPECT_EQ(Requests(), std::vector<std::string>{"182 16 8 3 2 '' 0"});
  Press("BTN_PREV");
  // One page back from 16 is 8, and the sort chosen above is kept.
  EXPECT_EQ(Requests(), std::vector<std::string>{"182 8 8 3 2 '' 0"});

  // The buy-order tab pages by 13.
  Press("BTN_BUYLIST");
  Requests();
  Receive(OrderAnswer(30, 13, {{9, "Bob"}}));
  EXPECT_EQ(Text("EDT_PAGE"), "2/3");
  // Both presses count from the last answer's first entry, 13, because no new answer comes between
  // them: 13 + 13 = 26, then 13 - 13 = 0.
  Press("BTN_NEXT");
  Press("BTN_PREV");
  EXPECT_EQ(Requests(), (std::vector<std::string>{"184 26 13 3 3 '' 0", "184 0 13 3 3 '' 0"}));
}

TEST_F(DealerWnd, ASearchTextIsCutToTheNameFieldOnAWholeCharacter) {
  ASSERT_NE(Open(), nullptr);
  Requests();
  // The name field carries at most 31 bytes of text. Thirty letters and a two-byte character would
  // need 32, so the whole character is dropped and 30 bytes are sent. Twenty-nine letters and one
  // such character make exactly 31, so that character stays and the second goes.
  struct Case {
    std::string typed;
    std::string sent;
  } cases[] = {
      {std::string(40, 'a'), std::string(31, 'a')},
      // 30 ASCII bytes and a two-byte character that would end at byte 32.
      {std::string(30, 'b') + "矿石", std::string(30, 'b')},
      {std::string(29, 'c') + "矿石", std::string(29, 'c') + "矿"},
  };
  for (const Case& c : cases) {
    Type(c.typed);
    Press("BTN_SEARCH");
    EXPECT_EQ(Requests(), std::vector<std::string>{"182 0 8 1 0 '" + c.sent + "' 0"});
  }
}

TEST_F(DealerWnd, ASaleAnswerFillsRowsCellsAndThePageLine) {
  ASSERT_NE(Open(), nullptr);
  Receive(SaleAnswer(2, 0, 3, 0,
                     {{101, "Ann", 10, 5, 3 * 3600 + 20 * 60, 7001, 20},
                      {102, "Hero", 12, 1, 59, 7002, 1},
                      {103, "Bob", 99, 2, 0, 7003, 4, 1}}));
  ::DealerWnd* house = House();
  ASSERT_EQ(List()->GetRowCountM(), 3);
  // The time cell is compared with itself here because its text depends on a formatter; it has its
  // own check two lines down.
  EXPECT_EQ(Row(0), (std::vector<std::string>{"Red Potion", "每5个10金币", "20", "Ann", Row(0)[4], ""}));
  // The third listing ends with currency 1, which turns the unit from 金币 into 元宝.
  EXPECT_EQ(Row(2)[1], "每2个99元宝");
  EXPECT_EQ(Row(0)[4], Tools::GetTimeLengthString(3 * 3600 + 20 * 60));
  // The player's own listing cannot be bought.
  const std::vector<bool> enabled = {Enabled("BTN_BUY1"), Enabled("BTN_BUY2"), Enabled("BTN_BUY3")};
  // The second seller is "Hero", the name SetUp gave the player. Its button is greyed but still
  // shown.
  EXPECT_EQ(enabled, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(Shown("BTN_BUY3"));
  EXPECT_FALSE(Shown("BTN_BUY4"));
  EXPECT_TRUE(Shown("ITEM2"));
  EXPECT_FALSE(Shown("ITEM4"));
  // Slots count from 0 while the child names count from 1, so slot 1 belongs to ITEM2.
  EXPECT_EQ(house->GetSlot(1).ItemGUID, 7002u);
  EXPECT_EQ(house->GetSlot(1).ObjID, kPotion);
  EXPECT_NE(GameItemData::GetInstance()->GetTempItemInfoByID(7003), nullptr);
  EXPECT_EQ(Text("EDT_GOLD"), "5000000000");
  EXPECT_EQ(Text("EDT_YB"), "321");
  EXPECT_EQ(Text("EDT_PAGE"), "1/1");
  EXPECT_FALSE(Enabled("BTN_PREV"));
  EXPECT_FALSE(Enabled("BTN_NEXT"));
  EXPECT_EQ(house->GetCategory(), 2);

  // A page that keeps one of the items: it stays, the others go.
  Receive(SaleAnswer(2, 0, 2, 0, {{103, "Bob", 99, 2, 0, 7003, 4, 1}, {104, "Cy", 1, 1, 0, 7004, 1}}));
  EXPECT_EQ(GameItemData::GetInstance()->GetTempItemInfoByID(7001), nullptr);
  EXPECT_EQ(GameItemData::GetInstance()->GetTempItemInfoByID(7002), nullptr);
  EXPECT_NE(GameItemData::GetInstance()->GetTempItemInfoByID(7003), nullptr);
  // Item 7003 moves from slot 2 to slot 0. Clearing the old page must therefore not take away an
  // item that the new page also holds. The new page has two rows, so slot 2 ends up empty.
  EXPECT_EQ(house->GetSlot(0).ItemGUID, 7003u);
  EXPECT_EQ(house->GetSlot(1).ItemGUID, 7004u);
  EXPECT_EQ(house->GetSlot(2).ItemGUID, 0u);

  // Nothing found: "0/0" and the page state back to 0; the old items go.
  Receive(SaleAnswer(4, 1, 0, 8, {}));
  EXPECT_EQ(Text("EDT_PAGE"), "0/0");
  // The answer claims first entry 8 with a total of 0. The house must not keep that 8, or later
  // page queries would start from it. The category and subcategory are still taken from the
  // answer.
  EXPECT_EQ(house->GetTotal(), 0);
  EXPECT_EQ(house->GetFirst(), 0);
  EXPECT_EQ(house->GetCount(), 0);
  EXPECT_EQ(List()->GetRowCountM(), 0);
  EXPECT_FALSE(Shown("BTN_BUY1"));
  EXPECT_FALSE(Shown("ITEM1"));
  EXPECT_EQ(GameItemData::GetInstance()->GetTempItemInfoByID(7003), nullptr);
  EXPECT_EQ(house->GetSubcategory(), 1);
}

TEST_F(DealerWnd, ABuyOrderAnswerFillsRowsAndSellButtons) {
  ASSERT_NE(Open(), nullptr);
  Press("BTN_BUYLIST");
  Receive(OrderAnswer(2, 0, {{11, "Cy", 40, 7, 2, 1, 600, "Iron Ore"}, {12, "Hero"}}));
  ASSERT_EQ(List()->GetRowCountM(), 2);
  // Price 7 for each 2 pieces with currency 1 reads "每2个7元宝", and 40 is the amount wanted. As in
  // the sale test, the time cell is only compared with itself.
  EXPECT_EQ(Row(0), (std::vector<std::string>{"Iron Ore", "每2个7元宝", "40", "Cy", Row(0)[4], ""}));
  EXPECT_TRUE(Shown("BTN_SELL1") && Enabled("BTN_SELL1"));
  EXPECT_TRUE(Shown("BTN_SELL2"));
  // The second order is the player's own, so it cannot be sold to, though its button is visible.
  EXPECT_FALSE(Enabled("BTN_SELL2"));
  EXPECT_FALSE(Shown("BTN_SELL3"));
  EXPECT_EQ(Text("EDT_PAGE"), "1/1");
  EXPECT_EQ(House()->GetOrders()[0].orderId, 11u);
}

TEST_F(DealerWnd, OwnOrdersShowInLocalTimeAndAreRevokedAfterTheBox) {
  const char* oldTz = std::getenv("TZ");
  // The value is copied before setenv runs, since changing the environment can invalidate the
  // pointer getenv returned. Afterwards oldTz serves only to tell an unset TZ from an empty one.
  const std::string saved = oldTz != nullptr ? oldTz : "";
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();
  ASSERT_NE(Open(), nullptr);
  Press("BTN_MINELIST");
  Requests();
  // 2026-12-14 04:00:00 UTC, six orders: the list keeps five.
  WireBytes w = WireBytes().header(3, 190).u32(6);
  // Each record holds the order id, time, item name, pieces left (20), price (10), pieces per lot
  // (5), currency, and a last byte that is 1 for a sale order and 0 for a buy order. Only the
  // first record is a sale.
  for (int i = 0; i < 6; ++i)
    w.u64(500 + i).u32(1797220800).str(i == 0 ? "Red Potion" : "Iron Ore").u32(20).u32(10).u32(5).u8(0).u8(i == 0);
  Receive(w);
  if (oldTz != nullptr)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  // The zone is restored before the rows are read, which works because their text was made when
  // the answer arrived. Shanghai is eight hours ahead of UTC, so 04:00 shows as 12:00.
  tzset();
  RDWnd2DListBoxCL* mine = List("GUI_MINELIST");
  ASSERT_EQ(mine->GetRowCountM(), 5);
  EXPECT_EQ(mine->GetItemTextM(0, 0),
            "[2026-12-14 12:00:00]你在寄售行发布了Red Potion的寄售委托，每份(5件)单价10金币，剩余20件。");
  EXPECT_NE(mine->GetItemTextM(1, 0).find("的收购委托"), std::string::npos);

  // Nothing selected: no box.
  Press("CANCEL");
  EXPECT_TRUE(Boxes().empty());
  // Row 2 holds order 500 + 2, so 502 is the id the revoke request has to carry. The 189 after it
  // asks for the list again.
  mine->SetCurSelM(2, 0);
  Press("CANCEL");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0]->GetMessageText(), "确认撤销该委托?");
  Boxes()[0]->OnOkButton(EventDataD());
  EXPECT_EQ(Requests(), (std::vector<std::string>{"188 502", "189"}));

  // An answer after the house closed does nothing.
  Press("CANCEL");
  // The selection is still there because no new list has arrived since the first box was answered.
  ASSERT_EQ(Boxes().size(), 1u);
  ::MessageBoxCL* box = Boxes()[0];
  House()->SetShowEffect(false); // gone at the next frame, not faded out
  GUIFormManager::GetInstance()->CloseDealerWnd();
  RDGuiUpDatedataM();
  RDGuiUpDatedataM();
  EXPECT_EQ(House(), nullptr);
  // The box is a child of the desktop and outlives the house. Its OK must notice that the house is
  // gone and neither touch it nor send a revoke.
  box->OnOkButton(EventDataD());
  EXPECT_EQ(Requests(), std::vector<std::string>{});
}

TEST_F(DealerWnd, HostileAnswersApplyOnlyTheRowsTheWindowHas) {
  ASSERT_NE(Open(), nullptr);
  std::vector<Listing> listings;
  // Twenty listings against eight rows, with numbers at their 32-bit limit and names of 31 bytes.
  // The first one's custom data is 65535 bytes long, so the later rows are right only if its full
  // length is stepped over.
  for (int i = 0; i < 20; ++i) {
    Listing l{uint64_t(1000 + i), std::string(31, char('a' + i % 26))};
    l.itemId = 9000 + uint64_t(i);
    l.seconds = 4294967295u;
    l.price = 4294967295u;
    l.itemName = std::string(31, 'n');
    l.extLength = 255;
    l.customLength = i == 0 ? 65535 : 8;
    listings.push_back(l);
  }
  Receive(SaleAnswer(1, 0, 4294967295u, 4294967295u, listings));
  ::DealerWnd* house = House();
  ASSERT_EQ(List()->GetRowCountM(), 8);
  EXPECT_EQ(house->GetListings().size(), 8u);
  // The eighth seller is made of 'a' + 7, which is 'h'. All 31 characters must arrive.
  EXPECT_EQ(Row(7)[3], std::string(31, 'h'));
  EXPECT_EQ(Row(0)[1], "每5个4294967295金币");
  EXPECT_EQ(house->GetSlot(7).ItemGUID, 9007u);
  // 9008 belongs to the ninth listing. A row that is dropped must not leave its item behind in the
  // temporary store.
  EXPECT_EQ(GameItemData::GetInstance()->GetTempItemInfoByID(9008), nullptr);
  // The total is held as a signed 32-bit number, so 4294967295 is capped at 2147483647 instead of
  // turning into -1.
  EXPECT_EQ(house->GetTotal(), INT32_MAX);

  std::vector<Order> orders;
  for (int i = 0; i < 20; ++i)
    orders.push_back({uint64_t(i + 1), std::string(31, 'z')});
  // No tab is pressed first: the buy-order answer alone switches the list to order rows, capped at
  // 13.
  Receive(OrderAnswer(20, 0, orders));
  EXPECT_EQ(List()->GetRowCountM(), 13);
  EXPECT_EQ(house->GetOrders().size(), 13u);
  EXPECT_TRUE(Shown("BTN_SELL13"));
}

TEST_F(DealerWnd, TheNameMenuActsOnTheSelectedRowsPlayer) {
  ASSERT_NE(Open(), nullptr);
  Receive(SaleAnswer(1, 0, 2, 0, {{1, "Ann", 10, 5, 60, 7001}, {2, "Bob", 10, 5, 60, 7002}}));
  ::DealerWnd* house = House();
  DealerWndMenu* menu = house->GetMenu();
  ASSERT_NE(menu, nullptr);
  // No selection: no menu, no action.
  List()->RaiseEventM(GuiEvent::kRButtonClick, EventDataD(List(), 0, 0, 0));
  EXPECT_NE(RDGetUIManager()->GetPopupMenu(), menu);
  house->OnMenuItem(DealerWndMenu::kCopyName);
  EXPECT_TRUE(ChatLines().empty());

  // Selects the second row, whose seller is Bob; column 3 is the name column.
  List()->SetCurSelM(1, 3);
  List()->RaiseEventM(GuiEvent::kRButtonClick, EventDataD(List(), 0, 0, 0));
  EXPECT_EQ(RDGetUIManager()->GetPopupMenu(), menu);
  // Puts a known text on the clipboard, so reading "Bob" afterwards proves that the menu choice
  // replaced it.
  CopyToClipboard("before");
  menu->RaiseEventM(GuiEvent::kMenuChoose, EventDataD(menu, DealerWndMenu::kCopyName, 0, 0));
  std::string pasted;
  ASSERT_TRUE(PasteFromClipboard(&pasted));
  EXPECT_EQ(pasted, "Bob");
  EXPECT_EQ(ChatLines(), std::vector<std::string>{Os::Utf8FromGbk("已复制玩家名字，可“CTRL+V”粘帖！")});
  Requests();
  // Forgets the chat line from the copy, so the comparison below sees the friend call alone.
  calls_.clear();
  house->OnMenuItem(DealerWndMenu::kAddFriend);
  // The friend request goes to the friend store (its stand-in here), not
  // to the game server.
  EXPECT_EQ(calls_, std::vector<std::string>{"call CFriendDataMgr::AddFriend \"Bob\""});
  EXPECT_TRUE(Requests().empty());
  // Without a heads-up display whispering does nothing.
  house->OnMenuItem(DealerWndMenu::kWhisper);

  // The buy-order tab names the buyer; the own-order tab nobody.
  Press("BTN_BUYLIST");
  Receive(OrderAnswer(1, 0, {{5, "Cy"}}));
  List()->SetCurSelM(0, 0);
  house->OnMenuItem(DealerWndMenu::kCopyName);
  ASSERT_TRUE(PasteFromClipboard(&pasted));
  EXPECT_EQ(pasted, "Cy");
  Press("BTN_MINELIST");
  // With nobody to name on this tab, copying has to leave the clipboard as it was, and "kept"
  // shows that it did.
  CopyToClipboard("kept");
  house->OnMenuItem(DealerWndMenu::kCopyName);
  ASSERT_TRUE(PasteFromClipboard(&pasted));
  EXPECT_EQ(pasted, "kept");
}

TEST_F(DealerWnd, ClosesAwayFromTheNpcAndCleansUpWhenDestroyed) {
  ASSERT_NE(Open(), nullptr);
  Receive(SaleAnswer(1, 0, 2, 0, {{1, "Ann", 10, 5, 60, 7001}, {2, "Bob", 10, 5, 60, 7002}}));
  MakeDialogsPlain();
  Press("BTN_DELEGATE_SELL");
  GUIFormManager::GetInstance()->ShowMarketBuy();
  // Four cells away: still open; nine: closed.
  me_->SetCellPos(14, 10);
  RDGuiUpDatedataM();
  ASSERT_NE(House(), nullptr);
  // A position set just before the close, so the check at the end can tell that it was saved as
  // the window went.
  House()->SetPosM(140, 90);
  House()->SetShowEffect(false); // gone at the next frame, not faded out
  me_->SetCellPos(19, 10);
  // Several updates are needed: one notices that the player stands nine cells away and closes the
  // house, and the window itself goes in a later frame.
  RDGuiUpDatedataM();
  RDGuiUpDatedataM();
  RDGuiUpDatedataM();
  EXPECT_EQ(House(), nullptr);
  // The items of the page on show are released together with the window, as are the dialogs it had
  // open.
  EXPECT_EQ(GameItemData::GetInstance()->GetTempItemInfoByID(7001), nullptr);
  EXPECT_EQ(GameItemData::GetInstance()->GetTempItemInfoByID(7002), nullptr);
  EXPECT_EQ(OpenDialogs(), 0);
  int32_t x = 0, y = 0;
  // Asks the position store, not the window, which no longer exists by now.
  WndPosMgr::GetInstance()->GetWndPos("DealerWnd", x, y, 700, 480, 50, 30, 2);
  // Kept as a share of the free space: within a pixel.
  EXPECT_NEAR(x, 140, 1);
  EXPECT_NEAR(y, 90, 1);
}

} // namespace dealer
