// The NPC shop on the item window fixture with the game's windows and the
// real state stores: shops opened and filled by the server's records
// through the real handlers (3:88, 3:214, 3:241), buttons pressed as a
// release inside them raises it, the requests read back from the recording
// socket manager, and the local player standing near the elder or walked
// away from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/Forwarders/StateForwarder.h"
#include "Game/GUI/Items/NpcShop.h"
#include "Game/GUI/Items/ObserverMgr.h"
#include "Game/GUI/Items/Package.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Seams/GameWindowSeam.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/Quest/Windows/QuestWindowFixture.h"
#include "tests/Game/GameToServer/WireBytes.h"
#include "tools/RecordingPlayerSelf.h"

namespace npcshop {

constexpr uint16_t kShop = 7;
constexpr uint16_t kPotion = 5, kSword = 6;
constexpr uint64_t kElder = 0x3000000000000001ull; // an NPC id

// The local player, who talks to whichever NPC a test names.
class ShopSelf : public GameTools::RecordingPlayerSelf {
public:
  using RecordingPlayerSelf::RecordingPlayerSelf;
  void TalkTo(uint64_t npcId) { m_destNpcId = npcId; }
};

// One entry of a 3:214 page: an item instance of the shop and its price.
WireBytes& InstanceEntry(WireBytes& w, uint64_t id, uint16_t templateId, uint32_t price) {
  return w.u64(id)
      .u16(templateId)
      .str("x")
      .u64(0)
      .u16(0)
      .u16(1)
      .u32(0)
      .u32(0)
      .u16(0)
      .u8(0)
      .u32(0)
      .u8(0)
      .u16(0)
      .u32(price);
}

class NpcShop : public itemwnd::ItemWindowTest {
protected:
  void SetUp() override {
    ItemWindowTest::SetUp();
    // The layout's pictures in their sizes, taking clicks where they stand.
    RDGetUIManager()->SetCanvas(&solid_);
    if (const GameTools::WindowDescription* window = GameTools::FindGameWindow("NpcShop"))
      for (const GameTools::WindowImageDescription& image : window->images)
        for (int32_t i = 0; i < image.count; ++i)
          solid_.sizes[image.first + uint32_t(i)] = {image.width, image.height};
    GUIFormManager::GetInstance()->ResetForTest();
    windows_ = std::make_unique<GameWindows>();
    previousState_ = &Seams::State();
    Seams::InstallState(&state_);
    ItemGUIDataStore::GetInstance()->ResetAll(true);
    me_ = RDSmartPtr<ShopSelf>(NewPooledRole<ShopSelf>(static_cast<ICanvas*>(&solid_)));
    me_->SetID(host_.playerId);
    me_->SetAlive(1);
    GameSence::Instance()->SetPlayerSelf(me_.get());
    NpcAppearRecord elder;
    elder.id = kElder;
    elder.npcId = 1;
    elder.cellX = 10;
    elder.cellY = 10;
    GameSence::Instance()->OnNPCAppear(elder);
    Stand(12, 10);
    me_->TalkTo(kElder);
  }
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    GameSence::Instance()->RemoveNpc(kElder);
    GameSence::Instance()->SetPlayerSelf(nullptr);
    me_ = nullptr;
    ItemGUIDataStore::GetInstance()->ResetAll(true);
    Seams::InstallState(previousState_);
    windows_.reset();
    ItemWindowTest::TearDown();
  }

  void Stand(int32_t x, int32_t y) { me_->SetCellPos(x, y); }
  static void Receive(const WireBytes& w) {
    ProtocolRouter router(ProtocolRouter::GameHandlers());
    router.Dispatch(w.bytes().data(), int(w.size()));
  }
  // Shop `shop` with `count` goods: index i, the potion (the sword for
  // index 3), count 1, price 100 + i.
  static WireBytes Goods(uint16_t shop, int32_t count, uint16_t unknownAt = 0xFFFF) {
    WireBytes w = WireBytes().header(3, 88).u16(shop).u8(uint64_t(count));
    for (int32_t i = 0; i < count; ++i)
      w.u8(uint64_t(i)).u16(i == unknownAt ? 999 : i == 3 ? kSword : kPotion).u16(1).u32(uint64_t(100 + i));
    return w;
  }
  // A 3:214 page of `count` instances (ids 900000 + start + i) of `total`.
  static WireBytes Page(uint16_t shop, int32_t total, int32_t start, int32_t count) {
    WireBytes w = WireBytes().header(3, 214).u16(shop).u8(uint64_t(total)).u8(uint64_t(start)).u8(uint64_t(count));
    for (int32_t i = 0; i < count; ++i)
      InstanceEntry(w, 900000 + uint64_t(start + i), kPotion, uint32_t(50 + i));
    return w;
  }
  static ::NpcShop* Shop() { return GUIFormManager::GetInstance()->GetNpcShop(); }
  template <class T = RDWnd2DBaseCL>
  static T* Child(const std::string& name) {
    return Shop() != nullptr ? dynamic_cast<T*>(Shop()->TryFindChildM(name)) : nullptr;
  }
  // A left-button release inside the child.
  static void Press(const std::string& name) {
    RDWnd2DBaseCL* child = Child(name);
    ASSERT_NE(child, nullptr) << name;
    child->RaiseEventM(1002, EventDataD(child, 0, 1, 1));
  }
  static std::string Text(const std::string& name) {
    RDWndBaseCL* child = Child(name);
    return child != nullptr ? child->GetTextM() : "<none>";
  }
  static bool Enabled(const std::string& name) {
    RDWndBaseCL* child = Child(name);
    return child != nullptr && child->IsEnableM();
  }
  // The shop requests sent since the last call: "84 shop index count
  // bound", "212 shop id", "213 shop start count".
  std::vector<std::string> Requests() {
    std::vector<std::string> out;
    for (; seen_ < net_.frames.size(); ++seen_) {
      const std::vector<uint8_t>& f = net_.frames[seen_];
      if (f.size() < 8)
        continue;
      const uint16_t id = uint16_t(f[6] | f[7] << 8);
      const auto u16 = [&f](size_t at) { return std::to_string(f[at] | f[at + 1] << 8); };
      if (id == 84 && f.size() >= 15)
        out.push_back("84 " + u16(8) + " " + u16(10) + " " + u16(12) + " " + std::to_string(f[14]));
      else if (id == 212 && f.size() >= 18) {
        uint64_t item = 0;
        std::memcpy(&item, f.data() + 10, 8);
        out.push_back("212 " + u16(8) + " " + std::to_string(item));
      } else if (id == 213 && f.size() >= 12)
        out.push_back("213 " + u16(8) + " " + std::to_string(f[10]) + " " + std::to_string(f[11]));
    }
    return out;
  }
  static NpcShopGUIDataCL* Records() { return ItemGUIDataStore::GetInstance()->GetNpcShopData(); }
  // The lines of the log that contain `text`.
  static int LogLines(const std::string& text) {
    std::ifstream in(Os::ToSystemPath(Os::ExecutableDirectory() + "\\OALog.txt"), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    int n = 0;
    for (std::string line; std::getline(all, line);)
      n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

  questwnd::QuestCanvas solid_;
  std::unique_ptr<GameWindows> windows_;
  StateForwarder state_;
  StateSeam* previousState_ = nullptr;
  RDSmartPtr<ShopSelf> me_;
  size_t seen_ = 0;
};

TEST_F(NpcShop, GoodsPagesTitleAndBuying) {
  Receive(Goods(kShop, 17));
  ASSERT_NE(Shop(), nullptr);
  EXPECT_EQ(Shop()->GetShopId(), kShop);
  EXPECT_EQ(Shop()->GetPageCount(), 3);
  EXPECT_EQ(Text("PageEdit"), "1 / 3");
  // The last Shop row of the id gives the title.
  EXPECT_EQ(Child<RDWnd2DImageCL>("TitleImage")->GetImageID(), 1991085020u);
  EXPECT_EQ(Text("Price1"), "101");
  EXPECT_EQ(Child<RDItemCtrlCL>("Item1")->GetRecord(), &Records()[1]);

  // Nothing bought without a selection; page 1's left arrow does nothing.
  Press("GoldBuy");
  Press("BindGoldBuy");
  Press("PageLeft");
  EXPECT_EQ(Shop()->GetCurrentPage(), 0);
  Press("Item3");
  EXPECT_EQ(Child<RDWnd2DImageCL>("Image3")->GetImageID(), ::NpcShop::kSelectedSlotImage);
  EXPECT_EQ(Child<RDWnd2DImageCL>("Image2")->GetImageID(), ::NpcShop::kSlotImage);
  Press("GoldBuy");
  Press("BindGoldBuy");
  EXPECT_EQ(Requests(), (std::vector<std::string>{"84 7 3 1 0", "84 7 3 1 1"}));

  // The third page: one filled slot, seven hidden name and price fields;
  // its right arrow does nothing.
  Press("PageRight");
  Press("PageRight");
  Press("PageRight");
  EXPECT_EQ(Shop()->GetCurrentPage(), 2);
  EXPECT_EQ(Text("PageEdit"), "3 / 3");
  EXPECT_TRUE(Child("Name0")->IsVisibleM());
  EXPECT_EQ(Text("Price0"), "116");
  for (int i = 1; i < 8; ++i) {
    EXPECT_FALSE(Child("Name" + std::to_string(i))->IsVisibleM()) << i;
    EXPECT_FALSE(Child("Price" + std::to_string(i))->IsVisibleM()) << i;
  }
  // The slot selected on the first page is empty here: nothing is bought.
  Press("GoldBuy");
  Press("Image0");
  Press("GoldBuy");
  EXPECT_EQ(Requests(), (std::vector<std::string>{"84 7 16 1 0"}));

  // A shorter list for the open window: its last page shows.
  Receive(Goods(kShop, 9));
  EXPECT_EQ(Text("PageEdit"), "2 / 2");
  EXPECT_EQ(Text("Price0"), "108");
}

TEST_F(NpcShop, SelectionMarkIsDrawnOverTheSelectedSlot) {
  Receive(Goods(kShop, 3));
  ASSERT_NE(Shop(), nullptr);
  const auto marks = [this] {
    solid_.Clear();
    Shop()->DrawPostM(&solid_);
    int n = 0;
    for (const Record& r : solid_.Records())
      n += itemwnd::Line(r).rfind("image " + std::to_string(::NpcShop::kSelectionImage) + " ", 0) == 0 ? 1 : 0;
    return n;
  };
  EXPECT_EQ(marks(), 0);
  Press("Item2");
  solid_.Clear();
  Shop()->DrawPostM(&solid_);
  const RDPoint at = Child("Image2")->GetPosM();
  std::vector<std::string> lines;
  for (const Record& r : solid_.Records())
    lines.push_back(itemwnd::Line(r));
  const std::string mark =
      "image " + std::to_string(::NpcShop::kSelectionImage) + " " + std::to_string(at.x) + " " + std::to_string(at.y);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(mark, 0) == 0; }))
      << testing::PrintToString(lines);
  Shop()->UnselectSlots();
  EXPECT_EQ(marks(), 0);
}

TEST_F(NpcShop, InstancePageRoundTrip) {
  Receive(Goods(kShop, 17));
  ASSERT_NE(Shop(), nullptr);
  Press("InstancePage");
  EXPECT_EQ(Requests(), std::vector<std::string>{"213 7 0 8"});
  EXPECT_EQ(Shop()->GetMode(), ::NpcShop::Mode::Goods); // until the answer

  // An answer for another page, or another shop, is ignored; a total
  // without entries asks for the first page again.
  Receive(Page(kShop, 20, 8, 8));
  Receive(Page(8, 20, 0, 8));
  EXPECT_EQ(Shop()->GetMode(), ::NpcShop::Mode::Goods);
  Receive(Page(kShop, 12, 0, 0));
  EXPECT_EQ(Requests(), std::vector<std::string>{"213 7 0 8"});

  Receive(Page(kShop, 20, 0, 8));
  EXPECT_EQ(Shop()->GetMode(), ::NpcShop::Mode::Instance);
  EXPECT_EQ(Shop()->GetPageCount(), 3);
  EXPECT_EQ(Text("PageEdit"), "1 / 3");
  EXPECT_FALSE(Enabled("BindGoldBuy"));
  EXPECT_FALSE(Enabled("PageLeft"));
  EXPECT_TRUE(Enabled("PageRight"));
  EXPECT_EQ(Records()[96 + 2].ItemGUID, 900002u);
  EXPECT_EQ(Text("Price2"), "52");
  EXPECT_NE(GameItemData::GetInstance()->GetTempItemInfoByID(900002), nullptr);

  // Bound gold buys nothing here; gold buys the instance and asks again.
  Press("Image2");
  Press("BindGoldBuy");
  Press("GoldBuy");
  EXPECT_EQ(Requests(), (std::vector<std::string>{"212 7 900002", "213 7 0 8"}));

  // The last page: its arrows by position.
  Press("PageRight");
  EXPECT_EQ(Requests(), std::vector<std::string>{"213 7 8 8"});
  Receive(Page(kShop, 20, 16, 4));
  EXPECT_EQ(Shop()->GetCurrentPage(), 1); // still waiting for page 2
  Receive(Page(kShop, 20, 8, 8));
  Press("PageRight");
  Receive(Page(kShop, 20, 16, 4));
  EXPECT_EQ(Shop()->GetCurrentPage(), 2);
  EXPECT_EQ(Text("PageEdit"), "3 / 3");
  EXPECT_TRUE(Enabled("PageLeft"));
  EXPECT_FALSE(Enabled("PageRight"));
  EXPECT_EQ(Records()[96 + 4].ItemGUID, 0u);
  EXPECT_EQ(GameItemData::GetInstance()->GetTempItemInfoByID(900002), nullptr) << "the earlier page's items gone";
  EXPECT_NE(GameItemData::GetInstance()->GetTempItemInfoByID(900019), nullptr);

  // Back to the goods: their pages, bound gold, and no temporary items.
  Requests();
  Press("ShopPage");
  EXPECT_EQ(Shop()->GetMode(), ::NpcShop::Mode::Goods);
  EXPECT_EQ(Shop()->GetPageCount(), 3);
  EXPECT_EQ(Text("PageEdit"), "1 / 3");
  EXPECT_TRUE(Enabled("BindGoldBuy"));
  EXPECT_TRUE(GameItemData::GetInstance()->GetTempItemList().empty());
  EXPECT_EQ(Text("Price1"), "101");
  EXPECT_EQ(Shop()->GetSelectedSlot(), -1);
  EXPECT_TRUE(Requests().empty());

  // A new goods list while the instance page shows brings the goods back
  // with their own prices, and drops the page's items.
  Press("InstancePage");
  Receive(Page(kShop, 20, 0, 8));
  ASSERT_EQ(Shop()->GetMode(), ::NpcShop::Mode::Instance);
  Receive(Goods(8, 2));
  EXPECT_EQ(Shop()->GetMode(), ::NpcShop::Mode::Goods);
  EXPECT_EQ(Shop()->GetShopId(), 8);
  EXPECT_EQ(Text("PageEdit"), "1 / 1");
  EXPECT_EQ(Text("Price1"), "101");
  EXPECT_TRUE(GameItemData::GetInstance()->GetTempItemList().empty());
}

TEST_F(NpcShop, CountNoticesFindTheirRecord) {
  Receive(Goods(kShop, 50));
  ASSERT_NE(Shop(), nullptr);
  const auto count = [](uint16_t shop, uint16_t index, uint16_t n) {
    Receive(WireBytes().header(3, 241).u16(shop).u16(index).u16(n));
  };
  const auto counts = [] {
    std::vector<uint32_t> all;
    for (int i = 0; i < 104; ++i)
      all.push_back(Records()[i].Count);
    return all;
  };
  // Goods index 40 lies on the sixth page.
  count(kShop, 40, 9);
  EXPECT_EQ(Records()[40].Count, 9u);
  const std::vector<uint32_t> before = counts();
  count(kShop, 96, 4);
  count(kShop, 65535, 4);
  count(8, 41, 4); // another shop
  EXPECT_EQ(counts(), before);

  // On the instance page the page's records are searched by their slot.
  Press("InstancePage");
  Receive(Page(kShop, 8, 0, 8));
  count(kShop, 5, 3);
  EXPECT_EQ(Records()[96 + 5].Count, 3u);
  EXPECT_EQ(Records()[5].Count, 1u);
}

TEST_F(NpcShop, MoneyEditsFollowTheRoleProperties) {
  SRoleProp& prop = me_->GetProperty()->GetProp();
  prop.extAttributes[Package::kExtSilver] = 5000000000ll;
  prop.extAttributes[Package::kExtBindSilver] = 12;
  Receive(Goods(kShop, 1));
  ASSERT_NE(Shop(), nullptr);
  EXPECT_EQ(Text("GlodEdit"), "5000000000");
  EXPECT_EQ(Text("BindGlodEdit"), "12");
  EXPECT_FALSE(Enabled("GlodEdit"));
  prop.extAttributes[Package::kExtBindSilver] = 2147483648ll;
  ObserverMgr::GetInstance()->NotifyRoleProperty();
  EXPECT_EQ(Text("BindGlodEdit"), "2147483648");
}

TEST_F(NpcShop, WalkingAwayClosesWithinAFrame) {
  Receive(Goods(kShop, 1));
  ASSERT_NE(Shop(), nullptr);
  Stand(18, 10); // eight cells
  RDGuiUpDatedataM();
  ASSERT_NE(Shop(), nullptr);
  Stand(19, 10); // nine
  RDGuiUpDatedataM();
  EXPECT_EQ(Shop(), nullptr);
}

TEST_F(NpcShop, OversizedListsAreCutWithOneLogLine) {
  const int before = LogLines("NpcShop of 250 goods");
  WireBytes many = WireBytes().header(3, 88).u16(kShop).u8(250);
  for (int i = 0; i < 250; ++i)
    many.u8(uint64_t(i)).u16(i == 10 ? 999 : kPotion).u16(1).u32(uint64_t(i));
  Receive(many);
  ASSERT_NE(Shop(), nullptr);
  EXPECT_EQ(LogLines("NpcShop of 250 goods"), before + 1);
  EXPECT_EQ(Shop()->GetPageCount(), 12);
  EXPECT_EQ(Records()[95].AuxCode, 95);
  EXPECT_EQ(Records()[10].ItemGUID, 0u) << "an unknown template leaves its record empty";
  for (int i = 96; i < 104; ++i)
    EXPECT_EQ(Records()[i].ItemGUID, 0u) << i;

  // Twenty instances on a page: eight kept, one log line.
  const int pageBefore = LogLines("NpcShop page of 20 entries");
  Press("InstancePage");
  Receive(Page(kShop, 20, 0, 20));
  EXPECT_EQ(LogLines("NpcShop page of 20 entries"), pageBefore + 1);
  EXPECT_EQ(Records()[96 + 7].ItemGUID, 900007u);
  EXPECT_EQ(GameItemData::GetInstance()->GetTempItemInfoByID(900008), nullptr);
  EXPECT_EQ(GameItemData::GetInstance()->GetTempItemList().size(), 8u);
  // Closing drops them.
  GUIFormManager::GetInstance()->CloseNpcShop();
  RDGuiUpDatedataM();
  RDGuiUpDatedataM();
  EXPECT_TRUE(GameItemData::GetInstance()->GetTempItemList().empty());
}

} // namespace npcshop
