// The item cell drawn into a recording canvas: icon, marks, count, sweep,
// wear pulse, glow, hover and overlay; the record it owns for scripts. A
// 64 x 64 icon in a 32 x 32 cell is drawn at half scale about its centre at
// (16, 16), which the canvas keeps as (32, 32); without a device the grey
// shader is recorded as "no shader" (kind 6) beside its "GrayRate".
#include <algorithm>

#include "Game/GUI/Items/ItemCellTools.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"
#include "ItemWindowFixture.h"

namespace itemwnd {
namespace {

class ItemCell : public ItemWindowTest {};

// Whether `want` appears in `lines` in this order (others between allowed).
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& want) {
  size_t at = 0;
  for (const std::string& line : lines)
    if (at < want.size() && line == want[at])
      ++at;
  return at == want.size();
}

bool HasPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

std::string Dump(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines)
    out += l + "\n";
  return out;
}

void Fill(ItemGUIDataCL& r, uint32_t kind, uint16_t id, uint32_t count, int32_t pos = 30) {
  r.Kind = kind;
  r.ObjID = id;
  r.Count = count;
  r.Pos = pos;
  r.Open = 1;
  r.ItemGUID = 0x100000000ull + id;
}

TEST_F(ItemCell, DrawsTheRecordStepByStep) {
  const uint32_t outline = canvas_.GetTextOutlineColour();
  char restored[32];
  std::snprintf(restored, sizeof restored, "outline %08X", outline);
  struct Case {
    const char* name;
    uint16_t id;
    uint32_t count;
    int32_t pos;
    int32_t lock;
    uint32_t open;
    std::vector<std::string> want;    // in this order
    std::vector<std::string> without; // prefixes never drawn
  };
  const std::vector<Case> cases = {
      {"count 42",
       5,
       42,
       30,
       0,
       1,
       {"scale 0.5 0.5", "centre 32 32", "image 1001 32 32 FFFFFFFF", "flush", "centre 0 0", "text 16 20 FFFEE24E 42"},
       {"text 6"}},
      {"one digit", 5, 7, 30, 0, 1, {"text 23 20 FFFEE24E 7"}, {}},
      {"three digits", 5, 250, 30, 0, 1, {"text 9 20 FFFEE24E 250"}, {}},
      {"count 0", 5, 0, 30, 0, 1, {"image 1001 32 32 64FFFFFF"}, {"text"}},
      {"count 65535", 5, 65535, 30, 0, 1, {"image 1001 32 32 FFFFFFFF"}, {"text"}},
      {"single piece", 10, 3, 30, 0, 1, {"image 1001 32 32 FFFFFFFF"}, {"text"}},
      {"locked",
       5,
       3,
       30,
       1,
       1,
       {"image 1001 32 32 64FFFFFF", "outline FF000000", "text 6 10 FF17E2AB 锁定", restored},
       {"text 6 10 FF17E2AB 售完"}},
      {"sold out on a stall", 5, 0, 300105, 0, 1, {"image 1001 32 32 64FFFFFF", "text 6 10 FF17E2AB 售完"}, {}},
      {"locked on a stall", 5, 4, 300105, 1, 1, {"text 6 10 FF17E2AB 锁定", "text 6 10 FF17E2AB 售完"}, {}},
      {"not open", 5, 3, 30, 0, 0, {"image 1900700001 0 0 FFFFFFFF", "flush"}, {"image 1001", "text"}},
      {"missing icon", 9, 3, 30, 0, 1, {"scale 1 1", "centre 16 16", "image 1990199999 16 16 FFFFFFFF"}, {}},
  };
  RDItemCtrlCL* cell = MakeCell(100, 100);
  for (const Case& c : cases) {
    ItemGUIDataCL record;
    Fill(record, 1, c.id, c.count, c.pos);
    record.lock = c.lock;
    record.Open = c.open;
    cell->SetItem(&record);
    const auto lines = Draw(cell);
    EXPECT_TRUE(InOrder(lines, c.want)) << c.name << "\n" << Dump(lines);
    for (const std::string& prefix : c.without)
      EXPECT_FALSE(HasPrefix(lines, prefix)) << c.name << " drew " << prefix << "\n" << Dump(lines);
    if (c.open == 0) {
      EXPECT_EQ(lines.back(), "flush") << "nothing after the closed slot";
    }
    cell->SetItem(nullptr);
  }
}

// The whole call list of a plain stack: nothing drawn besides the icon and
// its count, the sprite state put back between them.
TEST_F(ItemCell, PlainStackCallList) {
  RDItemCtrlCL* cell = MakeCell(100, 100);
  ItemGUIDataCL record;
  Fill(record, 1, 5, 42);
  cell->SetItem(&record);
  EXPECT_EQ(Draw(cell), (std::vector<std::string>{"scale 0.5 0.5", "centre 32 32", "image 1001 32 32 FFFFFFFF", "flush",
                                                  "scale 1 1", "centre 0 0", "text 16 20 FFFEE24E 42", "flush"}));
}

TEST_F(ItemCell, GrayHoverMarkAndOverlay) {
  RDItemCtrlCL* cell = MakeCell(100, 100);
  ItemGUIDataCL record;
  Fill(record, 1, 5, 3);
  cell->SetItem(&record);

  cell->SetGray(true);
  auto lines = Draw(cell);
  EXPECT_TRUE(InOrder(lines, {"shader 6", "float GrayRate 1", "image 1001 32 32 FFFFFFFF", "flush", "shader 6"}))
      << Dump(lines);
  cell->SetGray(false);
  EXPECT_FALSE(HasPrefix(Draw(cell), "float GrayRate"));

  // Hover light, additive, around the hover image; gone with the mouse.
  cell->MouseInM(0, nullptr);
  lines = Draw(cell);
  EXPECT_TRUE(InOrder(lines, {"push 19 5", "push 20 2", "image 1900110036 0 0 FFFFFFFF", "flush", "pop 20", "pop 19"}))
      << Dump(lines);
  cell->SetHoverLight(0);
  EXPECT_FALSE(HasPrefix(Draw(cell), "image 1900110036"));
  cell->SetHoverLight(1);
  cell->MouseOutM(0, nullptr);
  EXPECT_FALSE(HasPrefix(Draw(cell), "image 1900110036"));

  cell->SetMarkImageID(1);
  EXPECT_TRUE(InOrder(Draw(cell), {"image 1076300000 -16 -16 FFFFFFFF"}));
  cell->SetMarkImageID(0);

  // Overlay mode: the big icon alone, at the overlay place in the parent's
  // coordinates (the cell stands at (4, 6) in its panel), drawn at once so
  // that a later control's blend state cannot reach it.
  cell->SetPosM(4, 6);
  cell->SetOverlayMode(2);
  cell->SetOverlayPos(50, 60);
  cell->SetOverlayImageID(1900000001);
  cell->MouseInM(0, nullptr);
  ItemGUIDataCL weapon;
  Fill(weapon, 1, 6, 1, 1);
  cell->SetItem(&weapon);
  cell->UpDatedataM();
  lines = Draw(cell);
  EXPECT_EQ(lines, (std::vector<std::string>{"image 3002 46 54 FFFFFFFF", "flush"}));
  // An empty slot shows the default overlay.
  weapon.ObjID = 0;
  cell->UpDatedataM();
  EXPECT_EQ(Draw(cell), (std::vector<std::string>{"image 1900000001 46 54 FFFFFFFF", "flush"}));
  cell->MouseOutM(0, nullptr);
}

TEST_F(ItemCell, RefineGlowByEnhanceLevel) {
  struct Case {
    uint8_t level;
    uint32_t glow;
  };
  const Case cases[] = {{0, 0},          {1, 1096000100}, {3, 1096000100},  {4, 1096000200},
                        {6, 1096000200}, {7, 1096000300}, {200, 1096000300}};
  RDItemCtrlCL* cell = MakeCell(100, 100);
  ItemGUIDataCL record;
  Fill(record, 1, 6, 1, 25);
  cell->SetItem(&record);
  for (const Case& c : cases) {
    ItemEntity entity = Entity(record.ItemGUID, 6, 25);
    reinterpret_cast<uint8_t*>(entity.ExtText)[58] = c.level;
    GameItemData::GetInstance()->AddItem(entity);
    Tools::UpdateRefineAnimate(cell);
    EXPECT_EQ(cell->GetRefineEffect(), c.glow) << int(c.level);
    EXPECT_FLOAT_EQ(cell->GetRefineScale(), 0.65f);
    const auto lines = Draw(cell);
    if (c.glow != 0)
      EXPECT_TRUE(InOrder(lines, {"scale 0.65 0.65", "image " + std::to_string(c.glow) + " 24 24 FFFFFFFF"}))
          << Dump(lines);
    else
      EXPECT_FALSE(HasPrefix(lines, "image 10960")) << Dump(lines);
  }
  // Not equipment, or an item the store does not hold: no glow.
  record.ObjID = 5;
  Tools::UpdateRefineAnimate(cell);
  EXPECT_EQ(cell->GetRefineEffect(), 0u);
  record.ObjID = 6;
  record.ItemGUID = 0x900000000ull;
  Tools::UpdateRefineAnimate(cell);
  EXPECT_EQ(cell->GetRefineEffect(), 0u);
  Tools::UpdateRefineAnimate(nullptr);
}

TEST_F(ItemCell, PlaceholderIconsTakeTheirTemplateIcon) {
  ItemGUIDataCL records[3];
  Fill(records[0], 1, 5, 1);
  Fill(records[1], 1, 9, 1); // its icon is in no pack yet
  Fill(records[2], 1, 6, 1);
  for (auto& r : records)
    r.IconID = ItemGUIDataCL::kMissingIcon;
  records[2].IconID = 77;
  Tools::UpdateItemGUIDataIconArray(records, 3);
  EXPECT_EQ(records[0].IconID, 1001u);
  EXPECT_EQ(records[1].IconID, ItemGUIDataCL::kMissingIcon);
  EXPECT_EQ(records[2].IconID, 77u);
  canvas_.sizes[1999] = {64, 64};
  Tools::UpdateItemGUIDataIconArray(records, 3);
  EXPECT_EQ(records[1].IconID, 1999u);
  Tools::UpdateItemGUIDataIconArray(nullptr, 3);
}

TEST_F(ItemCell, SweepFromSkillUse) {
  RDItemCtrlCL* cell = MakeCell(100, 100);
  ItemGUIDataCL potion; // casts skill 30 (CD 1000)
  Fill(potion, 1, 5, 3);
  ItemGUIDataCL same, chained, chainless, other;
  Fill(same, 2, 30, 1, 100000);
  Fill(chained, 2, 31, 1, 100001);   // own chain cool-down: takes 30's group cool-down
  Fill(chainless, 2, 32, 1, 100002); // no chain cool-down of its own
  Fill(other, 1, 6, 1);
  cell->SetItem(&potion);

  // Unknown skills and skills without a cool-down start nothing.
  for (uint16_t skill : {uint16_t(99), uint16_t(33)})
    Seams::ItemWindows().ObserverMgr_NotifySkillUsed(skill);
  EXPECT_EQ(potion.Cooling, 0u);
  EXPECT_EQ(same.Cooling, 0u);

  Seams::ItemWindows().ObserverMgr_NotifySkillUsed(30);
  EXPECT_EQ(potion.Cooling, 1u);
  EXPECT_EQ(potion.CoolTime, 1000u);
  EXPECT_EQ(potion.CoolStart, 100000u);
  EXPECT_EQ(same.CoolTime, 1000u);
  EXPECT_EQ(chained.Cooling, 1u);
  EXPECT_EQ(chained.CoolTime, 600u);
  EXPECT_EQ(chainless.Cooling, 0u);
  EXPECT_EQ(other.Cooling, 0u);

  auto lines = Draw(cell);
  EXPECT_TRUE(InOrder(lines, {"image 1090300000 0 0 FFFFFFFF", "flush"})) << Dump(lines);
  SetLogicClock(100500);
  lines = Draw(cell);
  EXPECT_TRUE(InOrder(lines, {"image 1090300019 0 0 FFFFFFFF"})) << Dump(lines);
  EXPECT_EQ(cell->GetCoolDownPercent(), 50);
  SetLogicClock(100999);
  EXPECT_TRUE(HasPrefix(Draw(cell), "image 1090300037"));
  SetLogicClock(101000);
  EXPECT_FALSE(HasPrefix(Draw(cell), "image 10903"));
  EXPECT_EQ(potion.Cooling, 0u);
  EXPECT_EQ(cell->GetCoolDownPercent(), -1);

  // A duration of 0 never draws; a record bound after a running sweep shows
  // none of it; the display switched off draws none.
  potion.Cooling = 1;
  potion.CoolTime = 0;
  EXPECT_FALSE(HasPrefix(Draw(cell), "image 10903"));
  potion.CoolTime = 1000;
  potion.CoolStart = 100800;
  EXPECT_TRUE(HasPrefix(Draw(cell), "image 10903"));
  cell->SetItem(&other);
  EXPECT_FALSE(HasPrefix(Draw(cell), "image 10903"));
  cell->SetItem(&potion);
  cell->SetShowCoolDown(0);
  EXPECT_FALSE(HasPrefix(Draw(cell), "image 10903"));
  // Hours into a long cool-down the share does not wrap to an early frame.
  cell->SetShowCoolDown(1);
  potion.CoolTime = 100000000;
  potion.CoolStart = 101000;
  SetLogicClock(101000 + 50000000);
  Draw(cell);
  EXPECT_EQ(cell->GetCoolDownPercent(), 50);
}

TEST_F(ItemCell, WearPulseColourAndPeriod) {
  struct Case {
    uint32_t maxDur, dur;
    uint32_t rgb;
  };
  const Case cases[] = {{8000, 1000, 0xFF0000}, {8000, 1001, 0xFCDC04}, {9000, 899, 0xFF0000}, {9000, 900, 0xFCDC04}};
  const uint64_t id = 0x100000006ull;
  for (const Case& c : cases) {
    RDItemCtrlCL* cell = MakeCell(100, 100);
    GameItemData::GetInstance()->ResetData();
    GameItemData::GetInstance()->AddItem(Entity(id, 6, 1, c.dur, c.maxDur));
    GameItemData::GetInstance()->UpdataEquiment();
    ASSERT_EQ(GameItemData::GetInstance()->GetEquipWearList().size(), 1u);
    ItemGUIDataCL record;
    Fill(record, 1, 6, 1, 1);
    record.ItemGUID = id;
    cell->SetItem(&record);
    char want[64];
    std::snprintf(want, sizeof want, "image 1002 32 32 %08X", c.rgb);
    EXPECT_TRUE(InOrder(Draw(cell), {"image 1002 32 32 FFFFFFFF", "push 19 5", "push 20 2", want, "flush", "pop 20"}))
        << c.maxDur << "/" << c.dur;
    EXPECT_EQ(cell->GetWearAlpha(), 5);
    // A grey cell never pulses.
    cell->SetGray(true);
    EXPECT_FALSE(HasPrefix(Draw(cell), "push 19"));
    EXPECT_EQ(cell->GetWearAlpha(), 5);
    delete cell->GetParentM();
  }
  // The alpha climbs by 5 to 255 and back: 102 calls a period.
  RDItemCtrlCL* cell = MakeCell(100, 100);
  ItemGUIDataCL record;
  Fill(record, 1, 6, 1, 1);
  record.ItemGUID = id;
  cell->SetItem(&record);
  std::vector<int32_t> alphas;
  for (int i = 0; i < 102; ++i) {
    cell->DrawWearWarning(&canvas_, 1002, 0, 0);
    alphas.push_back(cell->GetWearAlpha());
  }
  EXPECT_EQ(alphas[50], 255);
  EXPECT_EQ(alphas[51], 250);
  EXPECT_EQ(alphas[100], 5);
  EXPECT_EQ(alphas[101], 0); // back where it started after 102 calls
  cell->DrawWearWarning(&canvas_, 1002, 0, 0);
  EXPECT_EQ(cell->GetWearAlpha(), 5);
  // Not listed: nothing drawn, the alpha stays.
  record.ItemGUID = 0x100000099ull;
  canvas_.Clear();
  cell->DrawWearWarning(&canvas_, 1002, 0, 0);
  EXPECT_EQ(cell->GetWearAlpha(), 5);
  EXPECT_TRUE(canvas_.Records(kOpDrawImage).empty());
}

TEST_F(ItemCell, FillsFromTheTablesAndMadeByTheBridge) {
  GameGUIDataBridgeCL bridge;
  auto* panel = new RDWnd2DBaseCL("Panel", RDGetDeskTop(), 0);
  RDWndBaseCL* made = bridge.CreateCustomCtrl("Item0", panel, 0, 0xFFFFFFFF, 0, 0, 0);
  auto* cell = dynamic_cast<RDItemCtrlCL*>(made);
  ASSERT_NE(cell, nullptr);

  ItemGUIDataCL item, skill, passive;
  Fill(item, 1, 5, 3);
  Fill(skill, 2, 30, 1, 100000);
  Fill(passive, 2, 34, 1, 100001);
  cell->SetItem(&item);
  EXPECT_EQ(item.IconID, 1001u);
  EXPECT_TRUE(cell->IsStackable());
  cell->SetItem(&skill);
  EXPECT_EQ(skill.IconID, 2030u);
  EXPECT_FALSE(cell->IsStackable());
  EXPECT_EQ(cell->GetRBtnUse(), 1);
  cell->SetItem(&passive);
  EXPECT_EQ(passive.IconID, 2034u);
  EXPECT_EQ(cell->GetRBtnUse(), 0);
  EXPECT_EQ(cell->GetActionFlag(), 0);
  cell->SetItem(nullptr);
  EXPECT_EQ(cell->GetActionFlag(), 1);
}

TEST_F(ItemCell, OwnedRecords) {
  RDItemCtrlCL* cell = MakeCell(100, 100);
  cell->SetItemDataAutoManager(true);
  ASSERT_NE(cell->GetRecord(), nullptr);
  EXPECT_TRUE(cell->OwnsItemData());
  const uint32_t owned = cell->GetRecord()->GetHandle();
  cell->SetItemDataAutoManager(true); // again: the same record
  EXPECT_EQ(cell->GetRecord()->GetHandle(), owned);
  // Binding a record of the store frees the owned one.
  ItemGUIDataCL* bag = ItemGUIDataStore::GetInstance()->GetPackageSlots();
  cell->SetItem(bag);
  EXPECT_EQ(ItemGUIDataCL::FromHandle(owned), nullptr);
  EXPECT_FALSE(cell->OwnsItemData());
  cell->SetItemDataAutoManager(false); // owns nothing: the store's record stays
  EXPECT_EQ(cell->GetGUIData(), bag);
  cell->SetItemDataAutoManager(true);
  const uint32_t second = cell->GetRecord()->GetHandle();
  cell->SetItemDataAutoManager(false);
  EXPECT_EQ(ItemGUIDataCL::FromHandle(second), nullptr);
  EXPECT_EQ(cell->GetGUIData(), nullptr);
  // One owned when the cell goes is freed with it (ASan tells a leak).
  cell->SetItemDataAutoManager(true);
  const uint32_t third = cell->GetRecord()->GetHandle();
  delete cell->GetParentM();
  EXPECT_EQ(ItemGUIDataCL::FromHandle(third), nullptr);
}

// A window's click handler may read the number from the event's sender (the
// window's parameter) or from the cell (the image's own, which hides it):
// both name the cell, also after a renumbering.
TEST_F(ItemCell, CellIndexReadsTheSameThroughEitherParameter) {
  RDItemCtrlCL* cell = MakeCell(100, 100);
  const RDWndBaseCL* sender = cell;
  for (int32_t index : {5, 0, 47}) {
    cell->SetCellIndex(index);
    EXPECT_EQ(sender->GetParam(), uint32_t(index)) << index;
    EXPECT_EQ(cell->GetParam(), index) << index;
  }
}

TEST_F(ItemCell, ScriptOwnedCellFilledFromLua) {
  RDItemCtrlCL* cell = MakeCell(100, 100);
  LuaHelp::SetTemporary(cell->GetHandle());
  ASSERT_EQ(Eval("UI:Lua_RDItemCtrlSetItemDataAutoManager(true)"), "true");
  ASSERT_NE(cell->GetRecord(), nullptr);
  ASSERT_EQ(Eval("UI:Lua_RDItemCtrlGetGUIData() and LuaRet"), std::to_string(cell->GetRecord()->GetHandle()));
  ASSERT_TRUE(Do("LuaArg = 9; UI:Lua_RDItemCtrlSetGUIDataPropByType(5)"));
  EXPECT_EQ(cell->GetRecord()->Count, 9u);
  EXPECT_EQ(Eval("UI:Lua_RDItemCtrlGetGUIDataPropByType(5) and LuaRet"), "9");
  ASSERT_EQ(Eval("UI:Lua_RDItemCtrlSetItemDataAutoManager(false)"), "true");
  EXPECT_EQ(cell->GetGUIData(), nullptr);
}

} // namespace
} // namespace itemwnd
