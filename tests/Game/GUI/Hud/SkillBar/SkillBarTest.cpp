// The skill bar: its two forms and a layout switch, drop and pick-up with
// driver clicks and the real mouse manager, the click guard, use by click
// and by the shell's digit keys, the counts and labels of item shortcuts,
// the upload and the server's shortcut-bar notice.
#include "Game/GUI/Hud/SkillBar/SkillBarFixture.h"

#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "Game/Shell/GameMain.h"
#include "tests/Game/GameToServer/WireBytes.h"

namespace {

using skillbar::SkillBarTest;
using skillbar::Upload;
using SkillBar = SkillBarTest;
using SkillBarUse = SkillBarTest;

// The ten records of an upload, from the slot store as it stands.
std::vector<Upload> StoreUploads() {
  std::vector<Upload> out;
  // All ten records are read whatever the width of the bar, so the six-cell test can compare its
  // upload with this list too.
  for (int i = 0; i < 10; ++i) {
    ItemGUIDataCL& slot = ItemGUIDataStore::GetInstance()->GetSkillBarSlots()[i];
    Upload u;
    u.slot = uint8_t(i);
    // An ObjID of 0 marks an empty slot, whatever its Kind says. Such a record carries only its
    // index, and the other fields keep Upload's defaults.
    if (slot.ObjID != 0) {
      u.kind = uint8_t(slot.Kind);
      u.id = slot.ObjID;
      u.item = slot.ItemGUID;
    }
    out.push_back(u);
  }
  return out;
}

TEST_F(SkillBar, TheScreenWidthChoosesTheFormAndALayoutSwitchKeepsTheShortcuts) {
  struct Form {
    int32_t width;
    const char* name;
    int32_t cells;
  };
  // The two widths sit on either side of the switch: 949 gives the six-cell form and 950 the
  // ten-cell one.
  for (const Form& form : {Form{949, "SkillBarSmall", 6}, Form{950, "SkillBar", 10}}) {
    SCOPED_TRACE(form.width);
    SetSize(form.width, 768);
    FreshPositions();
    SetSlot(0, 2, 30);
    // Slot 5 is the last cell of the small form, so both filled slots can be seen in either form.
    SetSlot(5, 1, 5, 500001);
    ::SkillBar* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetNameM(), form.name);
    EXPECT_EQ(bar->GetSlotCount(), form.cells);
    auto* frame = dynamic_cast<RDWnd2DImageCL*>(Child(bar, "GUI_2"));
    ASSERT_NE(frame, nullptr);
    // One comparison serves both forms: the small frame picture must be there exactly when the bar
    // has six cells.
    EXPECT_EQ(frame->GetImageID() == ::SkillBar::kSmallFrameImage, form.cells == 6);
    for (int i = 0; i < form.cells; ++i) {
      RDItemCtrlCL* cell = Cell(bar, i);
      ASSERT_NE(cell, nullptr) << i;
      // The cell points at the store's own record, not at a copy. This is why the shortcuts are
      // still there after the bar has been remade.
      EXPECT_EQ(cell->GetRecord(), &Slot(i)) << i;
      EXPECT_EQ(cell->GetRBtnUse(), 0);
      EXPECT_EQ(cell->GetShowCount(), 0);
      EXPECT_EQ(Slot(i).Open, 1u);
      RDWnd2DBaseCL* label = Child(bar, "Edit" + std::to_string(i));
      ASSERT_NE(label, nullptr);
      EXPECT_FALSE(label->IsEnableM());
    }
    EXPECT_EQ(bar->GetSlotKind(0), 2);
    EXPECT_EQ(bar->GetSlotKind(5), 1);
    EXPECT_EQ(bar->GetSlotKind(1), -1);
    // The index one past the last cell. In the small form this is 6, which has a record in the
    // store but no cell, and the answer is still -1.
    EXPECT_EQ(bar->GetSlotKind(form.cells), -1);
    EXPECT_EQ(bar->GetSlotKind(-1), -1);
    // The simple layout remakes the bar over the same records.
    Click(Child(Hud(), "HideBtn"));
    ::SkillBar* again = Hud()->GetSkillBar();
    // The layout switch makes a new bar, so from here the test uses the pointer fetched again from
    // the HUD and leaves the old one alone.
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetSlotKind(0), 2);
    EXPECT_EQ(Cell(again, 5)->GetRecord(), &Slot(5));
    Click(Child(Hud(), "ShowBtn"));
    CloseHud();
    // The slot store outlives the HUD, so it is emptied by hand before the next width fills it
    // again.
    EmptyStores();
  }
  // The narrow layout on a wide screen lacks cells and labels 6 to 9: the
  // bar still builds, and those slots do nothing.
  SetSize(1024, 768);
  SetSlot(7, 2, 30);
  auto* bare = new ::SkillBar("SkillBarSmall", RDGetDeskTop());
  // The count follows the screen width, not the layout's name: ten slots at 1024, though this
  // layout has cells for six.
  EXPECT_EQ(bare->GetSlotCount(), 10);
  // Slot 7 has no cell here, so its kind can only come from the record.
  EXPECT_EQ(bare->GetSlotKind(7), 2);
  Frame();
  bare->CloseM();
  Frame();
}

TEST_F(SkillBar, DropsSwapAndUploadPickUpsWaitAndEquipmentIsRefused) {
  ::SkillBar* bar = OpenBar();
  ASSERT_NE(bar, nullptr);
  SetSlot(0, 2, 30);
  PutInBag(0, 500001, 5, 3);
  // The store was changed behind the open bar, so the cells are brought in line before the first
  // click.
  bar->RefreshSlots();

  // A bag item onto the strike: the mouse takes the strike.
  MouseManagerCL::GetInstance()->SetMouseGUIItemData(&BagCell(0));
  Click(Cell(bar, 0));
  EXPECT_EQ(Carried().Kind, 2u);
  EXPECT_EQ(Carried().ObjID, 30);
  EXPECT_EQ(Slot(0).Kind, 1u);
  EXPECT_EQ(Slot(0).ObjID, 5);
  EXPECT_EQ(Slot(0).ItemGUID, 500001u);
  std::vector<Upload> sent = Uploads();
  EXPECT_EQ(sent, StoreUploads());
  ASSERT_EQ(sent.size(), 10u);
  // The fields run kind, slot, id, item: an item shortcut (1) in slot 0, template 5, bound to
  // stack 500001.
  EXPECT_EQ(sent[0], (Upload{1, 0, 5, 500001}));

  // The carried strike onto an empty cell: placed, the mouse empty.
  Click(Cell(bar, 3));
  EXPECT_FALSE(Carried().IsValid());
  EXPECT_EQ(bar->GetSlotKind(3), 2);
  EXPECT_EQ(Uploads(), StoreUploads());

  // A pick-up sends nothing; the drop elsewhere sends all ten.
  Frame(301);
  Click(Cell(bar, 3));
  EXPECT_EQ(Carried().ObjID, 30);
  EXPECT_EQ(bar->GetSlotKind(3), -1);
  // Uploads() hands out only what was sent since its last call, so an empty list means that the
  // pick-up itself sent nothing.
  EXPECT_TRUE(Uploads().empty());
  Click(Cell(bar, 4));
  EXPECT_EQ(bar->GetSlotKind(4), 2);
  sent = Uploads();
  ASSERT_EQ(sent.size(), 10u);
  // The emptied slot is sent as well, with zeros for kind, id and item, since an upload always
  // describes the whole bar.
  EXPECT_EQ(sent[3], (Upload{0, 3, 0, 0}));
  EXPECT_EQ(sent[4].id, 30);

  // An equipment cell is refused: both stay as they were.
  ItemGUIDataCL& worn = ItemGUIDataStore::GetInstance()->GetEquipSlots()[2];
  worn.Kind = 1;
  worn.ObjID = 7;
  worn.ItemGUID = 700001;
  MouseManagerCL::GetInstance()->SetMouseGUIItemData(&worn);
  Frame(301);
  Click(Cell(bar, 0));
  EXPECT_EQ(Carried().ItemGUID, 700001u);
  EXPECT_EQ(Slot(0).ObjID, 5);
  EXPECT_TRUE(Uploads().empty());
  MouseManagerCL::GetInstance()->SetMouseGUIItemData(nullptr);
  // The equipment record belongs to a store shared by the tests. The mouse lets go of it first,
  // then it is cleared.
  worn.Clear();
}

TEST_F(SkillBar, ASecondClickWithin300MsIsIgnored) {
  struct Case {
    uint32_t gap;
    bool secondActs;
  };
  // The gaps lie just under and just over the 300 ms limit. The limit itself is not tried.
  for (const Case& c : {Case{299, false}, Case{301, true}}) {
    SCOPED_TRACE(c.gap);
    EmptyStores();
    ::SkillBar* bar = OpenBar();
    ASSERT_NE(bar, nullptr);
    SetSlot(2, 2, 30);
    bar->RefreshSlots();
    // Long enough that a click from the previous case cannot hold back the first click of this
    // one.
    Frame(1000);
    Click(Cell(bar, 2)); // picks the strike up
    ASSERT_EQ(Carried().ObjID, 30);
    Frame(c.gap);
    Click(Cell(bar, 2)); // puts it back, when it acts
    EXPECT_EQ(Carried().IsValid(), !c.secondActs);
    EXPECT_EQ(bar->GetSlotKind(2), c.secondActs ? 2 : -1);
    // The list covers both clicks. A pick-up sends nothing, so ten records can only come from the
    // second click putting the strike back.
    EXPECT_EQ(Uploads().size(), c.secondActs ? 10u : 0u);
    CloseHud();
  }
}

TEST_F(SkillBarUse, EachKindOfShortcutUsesWhatItPointsAt) {
  struct Case {
    const char* what;
    uint32_t kind;
    uint16_t id;
    uint64_t item;
    bool blockFallback;
    bool potionInBag;
    std::vector<uint64_t> used;
    std::vector<std::pair<int32_t, int32_t>> casts;
    uint16_t idAfter;
  };
  // Stack 599999 is never in the bag, so those rows test the fallback. It goes to the first stack
  // of template 5 (500001), to nothing when blocked, and to bundle 600001 when no stack of the
  // template is left. For skills, family 30 resolves to the learned 31, and the shortcut itself
  // changes from 30 to 31.
  const Case cases[] = {
      {"the bound stack", 1, 5, 500002, false, true, {500002}, {}, 5},
      {"a stack of the template", 1, 5, 599999, false, true, {500001}, {}, 5},
      {"no fallback when blocked", 1, 5, 599999, true, true, {}, {}, 5},
      {"a bundle unpacked", 1, 5, 599999, false, false, {600001}, {}, 5},
      {"the family's learned skill", 2, 30, 0, false, true, {}, {{31, 0}}, 31},
      {"a family with none learned", 2, 40, 0, false, true, {}, {}, 40},
      {"an empty slot", 1, 0, 0, false, true, {}, {}, 0},
  };
  // Only 31 is learned, so family 30 finds a skill and family 40 finds none.
  self_->Learn(31, 7);
  ::SkillBar* bar = OpenBar();
  ASSERT_NE(bar, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameItemData::GetInstance()->ResetData();
    for (int k = 0; k < 3; ++k)
      BagCell(k).Clear();
    if (c.potionInBag) {
      PutInBag(0, 500001, 5, 2);
      PutInBag(1, 500002, 5, 2);
    }
    PutInBag(2, 600001, 6, 1);
    // Past the unpacking's once a second; the slot set after the frame,
    // which would re-point an unheld item id.
    Frame(1500);
    SetSlot(1, c.kind, c.id, c.item);
    // Written in both directions, so a block set by one case cannot reach the next.
    Slot(1).UserFlag2 = c.blockFallback ? 1 : 0;
    host_.used.clear();
    self_->casts.clear();
    bar->UseSlot(1);
    EXPECT_EQ(host_.used, c.used);
    EXPECT_EQ(self_->casts, c.casts);
    EXPECT_EQ(Slot(1).ObjID, c.idAfter);
  }
  // The shortcut whose family has none learned is uploaded as placed.
  bar->UploadSlots();
  std::vector<Upload> sent = Uploads();
  ASSERT_EQ(sent.size(), 10u);
  // The last case left kind 1 with id 0. It goes out as kind 0, because the id decides whether a
  // slot counts as empty.
  EXPECT_EQ(sent[1], (Upload{0, 1, 0, 0}));
  SetSlot(1, 2, 40);
  bar->UseSlot(1);
  bar->UploadSlots();
  sent = Uploads();
  ASSERT_EQ(sent.size(), 10u);
  EXPECT_EQ(sent[1], (Upload{2, 1, 40, 0}));
}

TEST_F(SkillBarUse, ClicksAndDigitKeysReachTheirSlots) {
  self_->Learn(30, 7);
  SetSlot(0, 2, 30);
  SetSlot(9, 2, 30);
  SetSlot(6, 2, 30);
  SetSlot(1, 1, 5);
  PutInBag(0, 500001, 5, 2);
  GameMain* game = GameMain::GetInstance();
  struct Case {
    const char* what;
    int32_t width;
    uint32_t key;
    int repeat;
    size_t casts;
    size_t uses;
  };
  // Key 1 stands for slot 0 and key 0 for slot 9. Key 7 means slot 6, the first one beyond a
  // six-cell bar, so at width 800 it does nothing although its record is filled. A repeat of 1
  // still casts skills but uses no item.
  const Case cases[] = {
      {"key 1: slot 0", 1024, '1', 0, 1, 0},    {"key 0: slot 9", 1024, '0', 0, 1, 0},
      {"key 2: the item", 1024, '2', 0, 0, 1},  {"held key 2: skills only", 1024, '2', 1, 0, 0},
      {"held key 1", 1024, '1', 1, 1, 0},       {"key 7, six cells", 800, '7', 0, 0, 0},
      {"key 7, ten cells", 1024, '7', 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The form is chosen when the bar opens, so each case sets the width first and closes the HUD
    // at its end.
    SetSize(c.width, 768);
    FreshPositions();
    ASSERT_NE(OpenBar(), nullptr);
    self_->casts.clear();
    host_.used.clear();
    game->SkillOnKeyUp(c.key, c.repeat);
    EXPECT_EQ(self_->casts.size(), c.casts);
    EXPECT_EQ(host_.used.size(), c.uses);
    CloseHud();
  }
  // A right click and a double click on a cell use it.
  SetSize(1024, 768);
  ::SkillBar* bar = OpenBar();
  ASSERT_NE(bar, nullptr);
  self_->casts.clear();
  RDPoint at = ScreenOf(Cell(bar, 0));
  Mouse(Wnd::kMsgMouseMove, at.x + 4, at.y + 4);
  Mouse(Wnd::kMsgRButtonDown, at.x + 4, at.y + 4, Wnd::kMkRButton);
  Mouse(Wnd::kMsgRButtonUp, at.x + 4, at.y + 4);
  EXPECT_EQ(self_->casts.size(), 1u);
  Mouse(Wnd::kMsgLButtonDblClk, at.x + 4, at.y + 4, Wnd::kMkLButton);
  // The casts are not cleared after the right click, so the double click must add exactly one.
  EXPECT_EQ(self_->casts.size(), 2u);
}

TEST_F(SkillBarUse, LabelsCountTheBagAndStandByTheirWidth) {
  ::SkillBar* bar = OpenBar();
  ASSERT_NE(bar, nullptr);
  RDItemCtrlCL* cell = Cell(bar, 0);
  RDWnd2DBaseCL* label = Child(bar, "Edit0");
  ASSERT_NE(cell, nullptr);
  ASSERT_NE(label, nullptr);
  const int32_t labelY = label->GetPosM().y;
  struct Case {
    uint32_t count;
    int32_t offset; // -1: not moved
  };
  // Each further digit moves the label six to the left: 27, 21, then 15. With four digits it stays
  // where it was.
  for (const Case& c : {Case{9, 27}, Case{10, 21}, Case{999, 15}, Case{1000, -1}}) {
    SCOPED_TRACE(c.count);
    GameItemData::GetInstance()->ResetData();
    // The count spread over all 200 cells, five or fewer a cell.
    uint32_t left = c.count;
    for (int k = 0; k < ItemGUIDataStore::kPackageCount; ++k) {
      BagCell(k).Clear();
      const uint32_t here = std::min<uint32_t>(left, 5);
      if (here != 0)
        PutInBag(k, 500001 + uint64_t(k), 5, here);
      left -= here;
    }
    // The largest count, 1000, fills the bag exactly: 200 cells of five.
    ASSERT_EQ(left, 0u);
    SetSlot(0, 1, 5, 500001);
    // A known place before each frame. Without it, the 1000 case could not tell an unmoved label
    // from one left where 999 had put it.
    label->SetPosM(3, labelY);
    Frame(17);
    EXPECT_EQ(label->GetTextM(), std::to_string(c.count));
    EXPECT_EQ(label->GetPosM().x, c.offset < 0 ? 3 : cell->GetPosM().x + c.offset);
    EXPECT_EQ(label->GetPosM().y, labelY);
  }
  // A skill or an empty slot shows no count.
  SetSlot(0, 2, 30);
  Frame(17);
  // The label still read 1000 from the last case, so the empty text shows that it was cleared.
  EXPECT_EQ(label->GetTextM(), "");
}

TEST_F(SkillBarUse, AUsedUpBoundStackIsRePointedAndNoneLeftShowsZero) {
  ::SkillBar* bar = OpenBar();
  ASSERT_NE(bar, nullptr);
  SetSlot(0, 1, 5, 500001);
  PutInBag(4, 500007, 5, 6);
  PutInBag(9, 500009, 5, 1);
  Frame(17);
  // Stack 500001 is not in the bag, so the slot takes the first stack of template 5 in cell order,
  // from cell 4. The count covers both stacks: 6 + 1 = 7.
  EXPECT_EQ(Slot(0).ItemGUID, 500007u);
  EXPECT_EQ(Child(bar, "Edit0")->GetTextM(), "7");
  for (int k : {4, 9})
    BagCell(k).Clear();
  GameItemData::GetInstance()->ResetData();
  Frame(17);
  // With nothing left to point at, the slot keeps its last stack id and is not emptied.
  EXPECT_EQ(Slot(0).ItemGUID, 500007u);
  EXPECT_EQ(Child(bar, "Edit0")->GetTextM(), "0");
}

TEST_F(SkillBarUse, SixCellsStillUploadTenRecords) {
  SetSize(949, 768);
  FreshPositions();
  SetSlot(0, 2, 30);
  // Slots 7 and 9 have no cell at this width. Uploading only the visible cells would lose them.
  SetSlot(7, 1, 5, 500001);
  SetSlot(9, 2, 40);
  ::SkillBar* bar = OpenBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetSlotCount(), 6);
  bar->UploadSlots();
  const std::vector<Upload> sent = Uploads();
  EXPECT_EQ(sent, StoreUploads());
  ASSERT_EQ(sent.size(), 10u);
  EXPECT_EQ(sent[7], (Upload{1, 7, 5, 500001}));
  EXPECT_EQ(sent[9], (Upload{2, 9, 40, 0}));
}

TEST_F(SkillBarUse, TheShortcutBarNoticeRefillsTheCellsAtOnce) {
  ::SkillBar* bar = OpenBar();
  ASSERT_NE(bar, nullptr);
  PutInBag(0, 500001, 5, 4);
  WireBytes notice;
  // The body is a count of three, then for each shortcut its kind, slot, id and item id.
  notice.header(3, 136).u16(3);
  notice.u8(2).u8(0).u16(30).u64(0);
  notice.u8(2).u8(1).u16(40).u64(0);
  notice.u8(1).u8(2).u16(5).u64(500001);
  ProtocolRouter router(ProtocolRouter::GameHandlers());
  router.Dispatch(notice.bytes().data(), int(notice.size()));
  // Checked before any frame runs, so the handler itself must have refilled the cells. Only the
  // count label waits for the next frame.
  EXPECT_EQ(bar->GetSlotKind(0), 2);
  EXPECT_EQ(bar->GetSlotKind(2), 1);
  EXPECT_EQ(Cell(bar, 1)->GetRecord()->ObjID, 40);
  EXPECT_EQ(Cell(bar, 2)->GetRecord()->ItemGUID, 500001u);
  Frame(17);
  EXPECT_EQ(Child(bar, "Edit2")->GetTextM(), "4");
}

} // namespace
