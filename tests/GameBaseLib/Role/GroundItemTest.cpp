// Items on the ground: the pictures and piles they show, their stacking on
// a cell, the effect of a Type 10 item, the labels, the glow under the
// cursor and the sparkle.
#include "RoleTestSupport.h"

#include "Core/Env/KeyStateSource.h"
#include "GameBaseLib/Scene/SceneMagic.h"
#include "Platform/Window/VirtualKey.h"

namespace {

constexpr uint64_t kItemIdBase = uint64_t(4) << 60;
// The camera of every frame: the centre of cell (10, 10).
constexpr int32_t kCamX = 10 * 64 + 32, kCamY = 10 * 32 + 16;

class AltKey : public IKeyStateSource {
public:
  int16_t GetKeyState(uint32_t vk) override { return vk == Wnd::kVkMenu && down ? int16_t(0xFF80) : int16_t(0); }
  bool down = false;
};

class GroundItemTest : public RoleLooksTest {
protected:
  void SetUp() override {
    RoleLooksTest::SetUp();
    InstallKeyStateSource(&keys);
    scene->LoadMap("town");
  }
  void TearDown() override {
    InstallKeyStateSource(nullptr);
    RoleLooksTest::TearDown();
  }

  void Drop(uint64_t n, uint16_t itemId, int32_t x, int32_t y, int32_t value = 0) {
    GroundItemRecord record;
    record.id = kItemIdBase | n;
    record.itemId = itemId;
    record.value = value;
    record.cellX = x;
    record.cellY = y;
    scene->ItemAppear(record);
  }
  std::vector<int32_t> Stacks() const {
    std::vector<int32_t> out;
    for (const GroundItemRecord& r : scene->GetGroundItems())
      out.push_back(r.stackIndex);
    return out;
  }
  static std::string At(int64_t x, int64_t y, uint32_t colour = 0xFFFFFFFFu) {
    std::ostringstream s;
    s << x << " " << y << " " << std::hex << colour;
    return s.str();
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  void OneFrame() {
    canvas.ops.clear();
    Frame(kCamX, kCamY);
  }

  AltKey keys;
};

TEST_F(GroundItemTest, MoneyShowsThePileOfItsAmountAndAMissingPictureIsMeasuredByAnother) {
  struct Case {
    int32_t amount;
    uint32_t pile;
  } cases[] = {{29, 0}, {30, 1}, {149, 1}, {150, 2}, {299, 2}, {300, 3}, {999, 3}, {1000, 4}};
  int32_t x = 3;
  for (const Case& c : cases) {
    Drop(uint64_t(x), FixtureIds::kMoneyItem, x, 6, c.amount);
    x += 2;
  }
  Drop(100, FixtureIds::kLostItem, 8, 12);
  Drop(101, FixtureIds::kPlainItem, 10, 12);
  OneFrame();
  x = 3;
  for (const Case& c : cases) {
    EXPECT_TRUE(Has(canvas.DrawsOf(FixtureIds::kMoneyPile + c.pile),
                    At(x * 64 - FixtureIds::kMoneyPileWidth / 2 + 32, 6 * 32 - FixtureIds::kMoneyPileHeight / 2 + 16)))
        << c.amount;
    x += 2;
  }
  // The missing picture is still the one drawn (so nothing shows), placed
  // by the 40 x 20 picture's size.
  EXPECT_TRUE(Has(canvas.DrawsOf(0), At(8 * 64 - 20 + 32, 12 * 32 - 10 + 16)));
  EXPECT_TRUE(Has(canvas.DrawsOf(FixtureIds::kItemIcon),
                  At(10 * 64 - FixtureIds::kItemIconWidth / 2 + 32, 12 * 32 - FixtureIds::kItemIconHeight / 2 + 16)));
}

TEST_F(GroundItemTest, PlainItemsStackOnTheirCellAndValuedOnesShareTheNextPlace) {
  struct Step {
    char what; // 'p' plain, 'm' money, 'g' the first item goes
    std::vector<int32_t> stacks;
  };
  const std::vector<std::vector<Step>> sequences = {
      {{'p', {0}}, {'p', {0, 1}}, {'p', {0, 1, 2}}, {'g', {0, 1}}},
      {{'p', {0}}, {'m', {0, 1}}, {'p', {0, 1, 1}}, {'p', {0, 1, 1, 2}}},
  };
  for (const std::vector<Step>& sequence : sequences) {
    scene->ClearLists();
    uint64_t n = 1;
    for (const Step& step : sequence) {
      if (step.what == 'g')
        scene->ItemDisappear(kItemIdBase | 1);
      else
        Drop(n++, step.what == 'm' ? FixtureIds::kMoneyItem : FixtureIds::kPlainItem, 7, 7, step.what == 'm' ? 40 : 0);
      EXPECT_EQ(Stacks(), step.stacks) << step.what;
    }
  }
  // An item on another cell starts its own stack; the cell's items in list
  // order.
  Drop(50, FixtureIds::kPlainItem, 8, 7);
  EXPECT_EQ(Stacks().back(), 0);
  std::vector<GroundItemRecord*> onCell;
  scene->GetItemsOnGrid(7, 7, onCell);
  ASSERT_EQ(onCell.size(), 4u);
  EXPECT_EQ(onCell[1]->itemId, FixtureIds::kMoneyItem);
  scene->GetItemsOnGrid(0, 0, onCell);
  EXPECT_TRUE(onCell.empty());

  // The labels stand a line apart by stack index: after the first of three
  // plain items goes, the others move down a line.
  canvas.UseFont();
  scene->ClearLists();
  for (uint64_t i = 1; i <= 3; ++i)
    Drop(i, FixtureIds::kPlainItem, 9, 9);
  scene->ItemDisappear(kItemIdBase | 1);
  OneFrame();
  const int32_t cx = 9 * 64 + 32, cy = 9 * 32 + 16, tw = 4 * 6; // "Herb"
  for (int32_t index : {0, 1}) {
    const int32_t top = cy - 12 * (index + 1) - 8;
    std::ostringstream fill;
    fill << "fill " << cx - tw / 2 - 4 << " " << top << " " << cx + tw / 2 << " " << top + 12 << " 96626262";
    EXPECT_EQ(std::count(canvas.ops.begin(), canvas.ops.end(), fill.str()), 2) << index; // drawn twice
  }
  EXPECT_EQ(canvas.With("fill").size(), 4u);
}

TEST_F(GroundItemTest, AnEffectItemShowsItsLoopingEffectAndEndsOnlyTheEffectItStarted) {
  Drop(1, FixtureIds::kEffectItem, 8, 8, FixtureIds::kEffectSkill);
  std::vector<RDSmartPtr<CMagicCL>> effects = Live(FixtureIds::kItemMagic);
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0]->GetAnchor().x, 8 * 64 + 32);
  EXPECT_EQ(effects[0]->GetAnchor().y, 8 * 32 + 16);
  const GroundItemRecord& item = scene->GetGroundItems().back();
  EXPECT_NE(item.value, 0);
  EXPECT_EQ(uint32_t(item.value), item.effect);
  OneFrame();
  EXPECT_FALSE(Has(canvas.DrawsOf(FixtureIds::kItemIcon),
                   At(8 * 64 - FixtureIds::kItemIconWidth / 2 + 32, 8 * 32 - FixtureIds::kItemIconHeight / 2 + 16)));
  scene->ItemDisappear(kItemIdBase | 1);
  EXPECT_TRUE(Live(FixtureIds::kItemMagic).empty());

  // Without its Skill row the item keeps the number it came with, which may
  // be some other effect's id: that effect stays when the item goes.
  const uint32_t other = SceneMagic::AddMagicToPoint(&canvas, FixtureIds::kJumpMagic, 100, 100);
  ASSERT_NE(other, 0u);
  ASSERT_EQ(CDBManager::Instance()->FindSkill(int(other)), nullptr);
  const size_t marks = Live(FixtureIds::kJumpMagic).size();
  Drop(2, FixtureIds::kEffectItem, 8, 8, int32_t(other));
  EXPECT_EQ(scene->GetGroundItems().back().value, int32_t(other));
  EXPECT_EQ(scene->GetGroundItems().back().effect, 0u);
  scene->ItemDisappear(kItemIdBase | 2);
  EXPECT_EQ(Live(FixtureIds::kJumpMagic).size(), marks);
  EXPECT_TRUE(scene->GetGroundItems().empty());
}

TEST_F(GroundItemTest, LabelsShowByHoverSettingsOrAltAndPicturesComeToTheFrontWithAlt) {
  canvas.UseFont();
  ClientEnvCL::Instance().showAllItemNames = 0;
  Drop(1, FixtureIds::kPlainItem, 9, 9);
  Drop(2, FixtureIds::kMoneyItem, 11, 9, 500);
  // Twelve cells left of the camera: inside the items' view, but its label
  // lies wholly left of the screen.
  Drop(3, FixtureIds::kPlainItem, 10 - 12, 9);
  const std::string itemAt =
      At(9 * 64 - FixtureIds::kItemIconWidth / 2 + 32, 9 * 32 - FixtureIds::kItemIconHeight / 2 + 16);

  OneFrame();
  EXPECT_TRUE(canvas.With("fill").empty());
  EXPECT_EQ(canvas.DrawsOf(FixtureIds::kItemIcon).size(), 2u); // items 1 and 3, once each

  ItemShowFlagMap[FixtureIds::kPlainItem] = 1;
  OneFrame();
  EXPECT_EQ(canvas.With("fill").size(), 2u); // item 1's label, twice; item 3's off screen
  EXPECT_EQ(canvas.With("wtext"),
            std::vector<std::string>(2, "wtext " + std::to_string(9 * 64 + 32 - 12 - 4 + 2) + " " +
                                            std::to_string(9 * 32 + 16 - 12 - 8) + " ffffffff"));
  ItemTipFlagMap[FixtureIds::kPlainItem] = 1;
  OneFrame();
  ASSERT_EQ(canvas.With("wtext").size(), 2u);
  EXPECT_EQ(canvas.With("wtext")[0].substr(canvas.With("wtext")[0].size() - 8), "fffee24e");

  ItemShowFlagMap.clear();
  keys.down = true;
  OneFrame();
  EXPECT_EQ(canvas.With("fill").size(), 4u); // items 1 and 2, twice each
  // Drawn once in the ground pass and once more in front.
  EXPECT_EQ(
      std::count(canvas.ops.begin(), canvas.ops.end(), "draw " + std::to_string(FixtureIds::kItemIcon) + " " + itemAt),
      2);
  EXPECT_EQ(scene->IsMouseOverItem(), 0);

  // The client's show-all switch shows every name without Alt; item id 0
  // never.
  keys.down = false;
  ClientEnvCL::Instance().showAllItemNames = 1;
  OneFrame();
  EXPECT_EQ(canvas.With("fill").size(), 4u);
  GroundItemRecord none;
  EXPECT_TRUE(GroundItemIsShowName(none));
  ClientEnvCL::Instance().showAllItemNames = 0;
  ItemShowFlagMap[0] = 1;
  EXPECT_FALSE(GroundItemIsShowName(none));
  // The pick-up asks the same way.
  GroundItemRecord herb;
  herb.itemId = FixtureIds::kPlainItem;
  ClientEnvCL::Instance().pickAllItems = 0;
  EXPECT_FALSE(GroundItemIsPick(herb));
  ItemPickFlagMap[FixtureIds::kPlainItem] = 1;
  EXPECT_TRUE(GroundItemIsPick(herb));
  ItemPickFlagMap.clear();
  ClientEnvCL::Instance().pickAllItems = 1;
  EXPECT_TRUE(GroundItemIsPick(herb));
  // Without a font no label is drawn.
  canvas.font.Reset();
  ClientEnvCL::Instance().showAllItemNames = 1;
  OneFrame();
  EXPECT_TRUE(canvas.With("fill").empty());
}

TEST_F(GroundItemTest, TheItemUnderTheCursorGlowsAndIsTheHoveredOne) {
  canvas.UseFont();
  ClientEnvCL::Instance().showAllItemNames = 0;
  MakeSelf(10, 10);
  Drop(1, FixtureIds::kPlainItem, 11, 10);
  Drop(2, FixtureIds::kPlainItem, 12, 10);
  const int32_t x = 11 * 64 - FixtureIds::kItemIconWidth / 2 + 32, y = 10 * 32 - FixtureIds::kItemIconHeight / 2 + 16;
  // The cursor over item 1's picture (view pixels: map - camera + half the
  // screen).
  mouse.SetMousePos(x + 5 - kCamX + 512, y + 5 - kCamY + 384);
  scene->OnMouseEnterScene();
  OneFrame();
  ASSERT_NE(scene->GetHoveredItem(), nullptr);
  EXPECT_EQ(scene->GetHoveredItem()->id, kItemIdBase | 1);
  EXPECT_EQ(scene->IsMouseOverItem(), 1);
  const size_t glow = canvas.IndexOf("draw " + std::to_string(FixtureIds::kItemIcon) + " " + At(x, y, 0x64FFFFFF));
  ASSERT_NE(glow, std::string::npos);
  EXPECT_EQ(std::vector<std::string>(canvas.ops.begin() + long(glow) - 2, canvas.ops.begin() + long(glow) + 4),
            (std::vector<std::string>{"push 19 2", "push 20 2", canvas.ops[glow], "flush", "pop 19", "pop 20"}));
  EXPECT_EQ(canvas.With("fill").size(), 2u);                   // only the hovered item's label
  EXPECT_EQ(canvas.DrawsOf(FixtureIds::kItemIcon).size(), 4u); // two, the glow and item 1 in front

  // Beside the picture: nothing hovered; outside the scene neither.
  mouse.SetMousePos(x - 5 - kCamX + 512, y + 5 - kCamY + 384);
  OneFrame();
  EXPECT_EQ(scene->GetHoveredItem(), nullptr);
  mouse.SetMousePos(x + 5 - kCamX + 512, y + 5 - kCamY + 384);
  scene->OnMouseLeaveScene();
  OneFrame();
  EXPECT_EQ(scene->GetHoveredItem(), nullptr);
  EXPECT_EQ(scene->IsMouseOverItem(), 0);
}

TEST_F(GroundItemTest, ItemsSparkleFiveToElevenSecondsApartWhileTheSwitchIsOn) {
  Switch(7, false);
  Drop(1, FixtureIds::kPlainItem, 9, 9);
  for (int i = 0; i < 130; ++i) {
    Advance(100);
    OneFrame();
  }
  EXPECT_TRUE(Live(FixtureIds::kSparkleMagic).empty());

  Switch(7, true);
  scene->ClearLists();
  const uint32_t dropped = GetLogicClock();
  Drop(2, FixtureIds::kPlainItem, 9, 9);
  std::vector<uint32_t> sparkles;
  uint32_t last = dropped;
  for (int i = 0; i < 250; ++i) {
    Advance(100);
    OneFrame();
    if (scene->GetGroundItems().front().sparkleTick != last) {
      last = scene->GetGroundItems().front().sparkleTick;
      sparkles.push_back(last);
    }
  }
  ASSERT_GE(sparkles.size(), 2u);
  uint32_t before = dropped;
  for (uint32_t at : sparkles) {
    EXPECT_GT(at - before, 5000u);
    EXPECT_LE(at - before, 11000u + 100u);
    before = at;
  }
  const std::vector<RDSmartPtr<CMagicCL>> shown = Live(FixtureIds::kSparkleMagic);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0]->GetAnchor().x, 9 * 64 - FixtureIds::kItemIconWidth / 2 + 32);
  EXPECT_EQ(shown[0]->GetAnchor().y, 9 * 32 - FixtureIds::kItemIconHeight / 2 + 16);
}

} // namespace
