// The item slot control: double clicks, right clicks on empty and full
// slots, tooltips that go on mouse out whatever the window says, the lock,
// the overlay, the active item control, and the default bridge's slots.
#include <gtest/gtest.h>

#include <type_traits>

#include "Core/Memory/MemoryNewBase.h"
#include "GUI/src/ItemGUIData.h"
#include "GUI/src/RDWnd2DItemCtrl.h"
#include "LayoutFixture.h"

static_assert(std::is_base_of_v<MemoryNewBase, GUITip>, "tooltips live in the small-object pool");

namespace {

class SlotRecord : public ItemGUIData {
public:
  bool IsValid() override { return valid; }
  void Refresh() override { ++refreshed; }
  bool valid = true;
  int refreshed = 0;
};

// A slot that shows a tooltip as the game's cell does.
class TipSlot : public RDWnd2DItemCtrl {
public:
  using RDWnd2DItemCtrl::RDWnd2DItemCtrl;
  void ShowTip() override {
    ++shown;
    if (tooltips_.empty())
      if (std::shared_ptr<GUITip> tip = GUITip::MakeFor(*this, RDGetUICanvas()))
        tooltips_.push_back(std::move(tip));
  }
  int shown = 0;
};

class ItemSlot : public LayoutTestBase {};

TEST_F(ItemSlot, DoubleClicksRaise1600UnlessTheGameUsesThem) {
  Open();
  auto* slot = new RDWnd2DItemCtrl("slot", Desktop(), ids::kSlot, -1, 100, 100, 0);
  Watch(slot, {GuiEvent::kItemDblClk});
  Step();
  for (const int32_t use : {0, 1}) {
    slot->SetDblClkUse(use);
    slot->SetUserFlagM(true);
    Mouse(Wnd::kMsgLButtonDblClk, 110, 110);
    EXPECT_EQ(TakeEvents().size(), use == 0 ? 1u : 0u) << "double-click use " << use;
    EXPECT_FALSE(slot->GetUserFlagM());
  }
  ASSERT_EQ(eventData_.size(), 1u);
  EXPECT_EQ(eventData_[0].sender, slot);
  EXPECT_EQ(eventData_[0].p1, 0);
}

TEST_F(ItemSlot, RightClicksUseOnlyAFullSlot) {
  Open();
  auto* slot = new RDWnd2DItemCtrl("slot", Desktop(), ids::kSlot, -1, 100, 100, 0);
  Step();
  SlotRecord record;
  struct Case {
    const char* what;
    bool bound, valid;
    int32_t rightUse;
    int refreshed;
  };
  for (const Case c : {Case{"no data", false, true, 1, 0}, Case{"data not valid", true, false, 1, 0},
                       Case{"valid", true, true, 1, 1}, Case{"right-click use off", true, true, 0, 0}}) {
    record.refreshed = 0;
    record.valid = c.valid;
    slot->SetGUIData(c.bound ? &record : nullptr);
    slot->SetRBtnUse(c.rightUse);
    Mouse(Wnd::kMsgMouseMove, 110, 110);
    Mouse(Wnd::kMsgRButtonDown, 110, 110, 2);
    Mouse(Wnd::kMsgRButtonUp, 110, 110);
    EXPECT_EQ(record.refreshed, c.refreshed) << c.what;
  }
  // UseGUIData follows the same rule, whatever the right-click setting.
  record.refreshed = 0;
  slot->UseGUIData();
  EXPECT_EQ(record.refreshed, 1);
  record.valid = false;
  slot->UseGUIData();
  EXPECT_EQ(record.refreshed, 1);
}

TEST_F(ItemSlot, TheLockIsTheBoundRecordsFlag) {
  Open();
  auto* slot = new RDWnd2DItemCtrl("slot", Desktop(), ids::kSlot, -1, 100, 100, 0);
  SlotRecord record;
  EXPECT_FALSE(slot->IsGUIDataLocked()) << "no data";
  slot->SetGUIData(&record);
  EXPECT_FALSE(slot->IsGUIDataLocked());
  record.lock = 1;
  EXPECT_TRUE(slot->IsGUIDataLocked());
  EXPECT_EQ(slot->GetGUIData(), &record);
}

TEST_F(ItemSlot, MouseOutDropsTheTooltipEvenWithoutAutoRemove) {
  Open();
  auto* slot = new TipSlot("slot", Desktop(), ids::kSlot, -1, 100, 100, 0);
  slot->SetTipInfo(R"([{"type":"text","info":"potion"}])");
  slot->SetTipAutoRemove(false);
  Step();
  Move(110, 110);
  EXPECT_TRUE(slot->IsSlotMouseIn());
  EXPECT_EQ(slot->shown, 1) << "the slot's own ShowTip, not the window base's tooltip";
  ASSERT_EQ(slot->GetTooltips().size(), 1u);
  Move(10, 10);
  EXPECT_TRUE(slot->GetTooltips().empty());
  EXPECT_FALSE(slot->IsSlotMouseIn());

  // Drawing the hints of a slot with data and no tooltip asks for one.
  SlotRecord record;
  slot->SetGUIData(&record);
  slot->RenderHintM(canvas_.get());
  EXPECT_EQ(slot->shown, 2);
  EXPECT_EQ(slot->GetTooltips().size(), 1u);

  // A plain slot makes no tooltip of the window base on mouse in.
  auto* plain = new RDWnd2DItemCtrl("plain", Desktop(), ids::kSlot, -1, 300, 100, 0);
  plain->SetTipInfo(R"([{"type":"text","info":"potion"}])");
  Step();
  Move(310, 110);
  EXPECT_TRUE(plain->GetTooltips().empty());
}

TEST_F(ItemSlot, SizesOverlayHitsAndTheActiveItemControl) {
  Open();
  auto* missing = new RDWnd2DItemCtrl("missing", Desktop(), 123456789u, -1, 10, 10, 0);
  EXPECT_EQ(missing->GetSizeM(), (RDSize{33, 32})) << "an image no pack holds";
  auto* slot = new RDWnd2DItemCtrl("slot", Desktop(), ids::kSlot, -1, 100, 100, 0);
  EXPECT_EQ(slot->GetSizeM(), (RDSize{36, 36}));
  EXPECT_EQ(slot->GetHoverImageID(), 1900110036);
  EXPECT_EQ(slot->GetBackImageID(), 0);
  // Hit anywhere in its rectangle, even on the image's transparent corner.
  EXPECT_TRUE(slot->PtInWindowM(0, 0));
  EXPECT_FALSE(slot->PtInWindowM(36, 0));

  // The overlay's place is in the parent's coordinates.
  slot->SetOverlayPos(90, 95);
  slot->SetOverlayImage(static_cast<int32_t>(ids::kCheckBox));
  const std::string image = Cut(ids::kSlot, 100, 100, 0, 0, 36, 36);
  EXPECT_EQ(Texts(Draw(slot)), std::vector<std::string>{image}) << "overlay mode off";
  slot->SetOverlayMode(2);
  EXPECT_EQ(Texts(Draw(slot)), (std::vector<std::string>{At(ids::kCheckBox, 90, 95), image}));

  // Clicking makes it the active item control; disabled it leaves that role.
  Step();
  Click(110, 110);
  EXPECT_EQ(Manager()->GetActiveItemCtrl(), slot);
  slot->OnActiveM(false);
  EXPECT_EQ(Manager()->GetActiveItemCtrl(), nullptr);
  slot->OnActiveM(true);
  EXPECT_EQ(Manager()->GetActiveItemCtrl(), slot);
  slot->Release();
  EXPECT_EQ(Manager()->GetActiveItemCtrl(), nullptr);
}

TEST_F(ItemSlot, TheDefaultBridgeMakesSlotsFor2DParentsOnly) {
  Open();
  RDSetGUIDataBridge(nullptr);
  RDWndBaseCL* made = RDGetGUIDataBridge()->CreateCustomCtrl("slot", Desktop(), ids::kSlot, 0xFFFFFFFFu, 5, 6, 0);
  auto* slot = dynamic_cast<RDWnd2DItemCtrl*>(made);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->GetPosM(), (RDPoint{5, 6}));
  EXPECT_EQ(slot->GetParentM(), Desktop());
  RDWndBaseCL plainParent("plain", nullptr, 0);
  EXPECT_EQ(RDGetGUIDataBridge()->CreateCustomCtrl("slot", &plainParent, ids::kSlot, 0xFFFFFFFFu, 5, 6, 0), nullptr);
  RDSetGUIDataBridge(&bridge_);
}

} // namespace
