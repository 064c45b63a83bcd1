// The storage's silver dialog, the split dialog and the bag's extension
// slots: what they show while typing and clicking, and what they send.
#include "tests/Game/GUI/Items/Storage/StorageFixture.h"

namespace storage {

// The fixture shares its name with the dialog under test and hides it inside this namespace, so
// the dialog itself has to be written ::WareHouseMoney.
class WareHouseMoney : public StorageTest {
protected:
  ::WareHouseMoney* OpenIn(bool store) {
    GUIFormManager::GetInstance()->ShowWareHouse();
    // A gtest ASSERT cannot stand in a function that returns a value, so a storage that did not
    // open comes back as null and the caller's ASSERT_NE ends the test.
    if (Storage() == nullptr)
      return nullptr;
    Press(Storage(), store ? "SaveMoney" : "OutMoney");
    // Reading the requests here discards what opening the storage sent, so the test's next
    // Requests() holds only the dialog's own.
    Requests();
    return MoneyDialog();
  }
  // The amount typed as the edit takes it: the text, then its change event.
  static void Type(::WareHouseMoney* dialog, const std::string& text) {
    auto* edit = dynamic_cast<RDWnd2DEditCL*>(dialog->TryFindChildM("Edit2"));
    // A failure returns from Type alone; the calling test goes on with the field unchanged.
    ASSERT_NE(edit, nullptr);
    edit->SetTextM(text);
    edit->RaiseEventM(1501, EventDataD(edit, 0, 0, 0));
  }
  static RDWnd2DEditCL* Amount(::WareHouseMoney* dialog) {
    return dynamic_cast<RDWnd2DEditCL*>(dialog->TryFindChildM("Edit2"));
  }
};

class ItemSplitDlg : public StorageTest {};
class ExtPakageDlg : public StorageTest {};

TEST_F(WareHouseMoney, TypingShowsTheAmountInTheColourOfWhatItAsks) {
  ::WareHouseMoney* dialog = OpenIn(true);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Text(dialog, "Title"), "存   钱");
  EXPECT_EQ(Text(dialog, "Info1"), "背包银两");
  EXPECT_EQ(Text(dialog, "Info2"), "存入银两");
  EXPECT_EQ(Text(dialog, "Edit1"), "100");
  EXPECT_EQ(Text(dialog, "Edit2"), "");
  EXPECT_TRUE(Amount(dialog)->GetKeyFocusM());
  EXPECT_EQ(Amount(dialog)->GetMaxCharNum(), 8);
  // The bag holds 100, so 100 is the last amount in the normal colour and 101 the first in the
  // refusing one. Leading zeros are dropped from the text, but one zero stays: "007" becomes "7"
  // and "000" becomes "0".
  const struct {
    const char* typed;
    const char* shown;
    uint32_t colour;
  } cases[] = {
      {"007", "7", ::WareHouseMoney::kAmountColour},
      {"100", "100", ::WareHouseMoney::kAmountColour},
      {"101", "101", ::WareHouseMoney::kTooMuchColour},
      {"000", "0", ::WareHouseMoney::kZeroColour},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(dialog, c.typed);
    EXPECT_EQ(Text(dialog, "Edit2"), c.shown);
    EXPECT_EQ(Amount(dialog)->GetTextColorM(), c.colour);
  }
  // Taking: what the storage holds.
  Press(Storage(), "OutMoney");
  // The open dialog is switched to taking, not replaced. Its field, which still held "0" from the
  // last case, is emptied, and the limit becomes the storage's 30, so 31 is one too many.
  EXPECT_EQ(MoneyDialog(), dialog);
  EXPECT_EQ(Text(dialog, "Title"), "取   钱");
  EXPECT_EQ(Text(dialog, "Info1"), "仓库银两");
  EXPECT_EQ(Text(dialog, "Edit1"), "30");
  EXPECT_EQ(Text(dialog, "Edit2"), "");
  Type(dialog, "31");
  EXPECT_EQ(Amount(dialog)->GetTextColorM(), ::WareHouseMoney::kTooMuchColour);
}

TEST_F(WareHouseMoney, OkSendsTheAmountRefusesTooMuchAndIgnoresZero) {
  ::WareHouseMoney* dialog = OpenIn(true);
  ASSERT_NE(dialog, nullptr);
  // Right of the storage, the bottoms in line.
  const RDPoint at = Storage()->GetPosM();
  const RDSize size = Storage()->GetSizeM();
  EXPECT_EQ(dialog->GetPosM(), (RDPoint{at.x + size.width, at.y + size.height - dialog->GetSizeM().height}));

  // 0 empties the field and keeps the dialog; more than available shows
  // the box and sends nothing.
  Type(dialog, "0");
  Press(dialog, "Ok");
  EXPECT_EQ(Text(dialog, "Edit2"), "");
  EXPECT_EQ(MoneyDialog(), dialog);
  Type(dialog, "101");
  Press(dialog, "Ok");
  auto* box = dynamic_cast<MessageBoxCL*>(RDGetDeskTop()->FindChildM(::WareHouseMoney::kTooLittleBox));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetMessageText(), "金币数量不足");
  // Covers both refusals, since nothing has read the requests since OpenIn: neither the 0 nor the
  // 101 was sent.
  EXPECT_TRUE(Requests().empty());
  box->CloseM();

  // "Max" and "Ok": the whole bag silver, and the dialog closes.
  Press(dialog, "Max");
  EXPECT_EQ(Text(dialog, "Edit2"), "100");
  Press(dialog, "Ok");
  EXPECT_EQ(Requests(), std::vector<std::string>{"142 100"});
  EXPECT_EQ(MoneyDialog(), nullptr);
  Frames(2);

  // Taking: all the field can hold.
  SetMoney(0, 99999999);
  dialog = OpenIn(false);
  ASSERT_NE(dialog, nullptr);
  Press(dialog, "Max");
  Press(dialog, "Ok");
  EXPECT_EQ(Requests(), std::vector<std::string>{"143 99999999"});
}

TEST_F(WareHouseMoney, AScriptsLongFieldCannotOverflowTheAmount) {
  ASSERT_TRUE(Do("LuaGlobal = LuaGlobal or {}; LuaGlobal.InputMoneyMaxCharNum = 25"));
  // The bag gets the largest 64-bit amount, so no 64-bit value can exceed it. Twenty-five nines
  // that wrapped or were capped while being parsed would count as affordable; the dialog has to
  // notice the overflow itself.
  SetMoney(18446744073709551615ull, 0);
  ::WareHouseMoney* dialog = OpenIn(true);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Amount(dialog)->GetMaxCharNum(), 25);
  Type(dialog, std::string(25, '9'));
  EXPECT_EQ(Amount(dialog)->GetTextColorM(), ::WareHouseMoney::kTooMuchColour);
  Press(dialog, "Ok");
  EXPECT_NE(RDGetDeskTop()->FindChildM(::WareHouseMoney::kTooLittleBox), nullptr);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(ItemSplitDlg, SplitsWithinTheStackAndRefusesTheRest) {
  Put(kPotions, 5, 0, 2);
  Open();
  Refresh();
  // The stack holds 2, so only 1 leaves something behind: 2 would take it all and 0 nothing.
  // 18446744073709551617 is 2^64 + 1, which would wrap to a valid 1 in 64 bits. An empty field
  // closes the dialog without a request or a prompt.
  const struct {
    const char* typed;
    bool sent;
    bool prompt;
  } cases[] = {
      {"1", true, false}, {"2", false, true}, {"0", false, true}, {"18446744073709551617", false, true},
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each pass ends with the normal cursor, so split mode has to be set again before the click.
    mouse_->SetCursorType(Package::kCursorSplit);
    Click(0);
    ::ItemSplitDlg* dialog = SplitDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->TryFindChildM("ItemNum")->GetKeyFocusM());
    dialog->TryFindChildM("ItemNum")->SetTextM(c.typed);
    Press(dialog, "OK");
    EXPECT_EQ(Requests(), c.sent ? std::vector<std::string>{"37 " + std::to_string(kPotions) + " 1 22"}
                                 : std::vector<std::string>{});
    MessageBoxCL* box = Box();
    EXPECT_EQ(box != nullptr && box->GetMessageText() == "bad count", c.prompt);
    if (box != nullptr)
      box->CloseM();
    // Unlike the silver dialog, this one closes on a refused count too.
    EXPECT_EQ(SplitDialog(), nullptr);
    EXPECT_EQ(mouse_->GetCursorBaseType(), Package::kCursorNormal);
    Frames(2);
  }

  // Cancel sends nothing and ends split mode; a second click while the
  // dialog is open makes no second one.
  mouse_->SetCursorType(Package::kCursorSplit);
  Click(0);
  ::ItemSplitDlg* dialog = SplitDialog();
  ASSERT_NE(dialog, nullptr);
  Click(0);
  EXPECT_EQ(SplitDialog(), dialog);
  // A new window may still wait in the desktop's pending list, so both lists are counted; looking
  // at one alone could miss a second dialog.
  int dialogs = 0;
  for (RDWndBaseCL* child : RDGetDeskTop()->GetPendingChildList())
    dialogs += dynamic_cast<::ItemSplitDlg*>(child) != nullptr ? 1 : 0;
  for (RDWndBaseCL* child : RDGetDeskTop()->GetChildListM())
    dialogs += dynamic_cast<::ItemSplitDlg*>(child) != nullptr ? 1 : 0;
  EXPECT_EQ(dialogs, 1);
  Press(dialog, "Cancle");
  EXPECT_EQ(SplitDialog(), nullptr);
  EXPECT_EQ(mouse_->GetCursorBaseType(), Package::kCursorNormal);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(ItemSplitDlg, AStackThatCannotSplitIsRefusedWithItsBox) {
  Put(kBlade, 6, 0);
  Put(kPotions, 5, 1, 1);
  Open();
  Refresh();
  // Cell 0 holds the blade and cell 1 a single potion. Both are refused at the click, before a
  // dialog opens, and the refusal itself ends split mode.
  for (const int cell : {0, 1}) {
    SCOPED_TRACE(cell);
    mouse_->SetCursorType(Package::kCursorSplit);
    Click(cell);
    EXPECT_EQ(SplitDialog(), nullptr);
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->GetMessageText(), "此物品不可拆分！");
    EXPECT_EQ(mouse_->GetCursorBaseType(), Package::kCursorNormal);
    Box()->CloseM();
    Frames(2);
  }
}

TEST_F(ExtPakageDlg, TheBagsButtonTogglesItAndItsSlotsTakeAndGiveItems) {
  Put(kPotions, 5, 0, 4);
  Put(kBlade, 6, 1);
  // An extension slot's site is 17 plus its index: slot 3 is site 20 and slot 2 is site 19, the
  // numbers the moves below carry.
  PutAt(kStored, 6, 17 + 3); // in extension slot 3
  Package* bag = Open();
  ASSERT_NE(bag, nullptr);
  Refresh();
  Requests();
  Press(bag, "ExtPackage");
  auto* panel = dynamic_cast<::ExtPakageDlg*>(bag->TryFindChildM(::ExtPakageDlg::kName));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetPosM(), (RDPoint{bag->GetSizeM().width, 1}));
  ItemGUIDataCL* tools = ItemGUIDataStore::GetInstance()->GetExtBagSlots();
  // The cell points at the store's own record, not a copy, so the checks on tools[3] below see
  // what the cell shows.
  EXPECT_EQ(panel->GetCell(3)->GetRecord(), &tools[3]);
  EXPECT_EQ(tools[3].ItemGUID, kStored);

  // A bag item on the empty slot 2: to site 19.
  Click(0);
  ClickCell(panel, "Item2");
  EXPECT_EQ(Requests(), std::vector<std::string>{Move(kPotions, 19)});
  EXPECT_FALSE(Carried().IsValid());
  // Slot 3's item picked up and put back: nothing sent.
  ClickCell(panel, "Item3");
  EXPECT_EQ(Carried().ItemGUID, kStored);
  ClickCell(panel, "Item3");
  EXPECT_EQ(tools[3].ItemGUID, kStored);
  EXPECT_FALSE(Carried().IsValid());
  EXPECT_TRUE(Requests().empty());
  // The blade onto slot 3: sent, and slot 3's item on the mouse.
  Click(1);
  ClickCell(panel, "Item3");
  EXPECT_EQ(Requests(), std::vector<std::string>{Move(kBlade, 20)});
  EXPECT_EQ(Carried().ItemGUID, kStored);
  // The blade is not written into the slot when the move is sent; the record stays empty once its
  // old item is on the mouse.
  EXPECT_FALSE(tools[3].IsValid());

  // The button again closes it.
  Press(bag, "ExtPackage");
  // Closing marks the panel dead at once, but it is looked up among the bag's children only after
  // two frames. The pointer is not used past that point, and the empty lookup proves that the last
  // press makes a new panel.
  EXPECT_FALSE(panel->IsAliveM());
  Frames(2);
  EXPECT_EQ(bag->TryFindChildM(::ExtPakageDlg::kName), nullptr);
  Press(bag, "ExtPackage");
  EXPECT_NE(bag->TryFindChildM(::ExtPakageDlg::kName), nullptr);
}

} // namespace storage
