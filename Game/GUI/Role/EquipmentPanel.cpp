/*
 * Helpers that dress a window's equipment figure, header and refine medal, holding no state of
 * their own. Each call finds the children it needs by name in the window passed in, so the
 * functions work on any layout with those names. PrepareHeader wires the callbacks and hides the
 * medal, ShowHeader and ShowMedal then fill in current data, and FillMedalTip supplies a tip's
 * values when it is built. ShowMedal and FillMedalTip both look up the ItemRefine row by the level
 * the scripts return for `own`, so picture and tip agree.
 */
#include "Game/GUI/Role/EquipmentPanel.h"

#include <cstdio>

#include "Core/Util/Clipboard.h"
#include "GUI/src/GUITipBase.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/ItemRecords.h"

namespace EquipmentPanel {

namespace {

constexpr uint32_t kCentredTextStyle = 0x400000;
constexpr uint32_t kCentredItemsStyle = 0x200000;
constexpr int32_t kRefinePairs = 10;
constexpr char kMedalTipFunction[] = "tipLayoutFunctionMedal";
constexpr char kCopiedFamilyLine[] = "已复制行会名字，可“CTRL+V”粘帖！";

// The ten attribute pairs of a refine row, in order.
uint32_t RefinePairAttribute(const ItemRefineRecord& row, int32_t i) {
  // Gathers the row's separately named columns so that a loop can index them. i must be 0 to 9; it
  // isn't checked here.
  const int32_t values[kRefinePairs] = {row.Att1, row.Att2, row.Att3, row.Att4, row.Att5,
                                        row.Att6, row.Att7, row.Att8, row.Att9, row.Att10};
  return uint32_t(values[i]);
}

uint32_t RefinePairValue(const ItemRefineRecord& row, int32_t i) {
  const int32_t values[kRefinePairs] = {row.AttValue1, row.AttValue2, row.AttValue3, row.AttValue4, row.AttValue5,
                                        row.AttValue6, row.AttValue7, row.AttValue8, row.AttValue9, row.AttValue10};
  return uint32_t(values[i]);
}

RDWnd2DImageCL* PanelImage(RDWnd2DBaseCL* window, const char* name) {
  return dynamic_cast<RDWnd2DImageCL*>(window->TryFindChildM(name));
}

} // namespace

RDItemCtrlCL* Cell(RDWnd2DBaseCL* window, int32_t k) {
  char childName[16];
  std::snprintf(childName, sizeof childName, "Equiment%d", k);
  // A null window, a missing child and a child of another type all give null, so callers need just
  // one test.
  return window != nullptr ? dynamic_cast<RDItemCtrlCL*>(window->TryFindChildM(childName)) : nullptr;
}

void ShapeCells(RDWnd2DBaseCL* window) {
  // The figure's cells: the small one under the helmet, the weapon's tall
  // cell, the armour's wide one and the second showing of the wings draw
  // their items' big pictures over the figure, each from the same corner.
  struct Shape {
    int32_t k, x, y, width, height, mode;
  };
  // k counts cells, not worn positions: by kPanelOrder cell 13 shows position 1 and cell 14
  // position 5. A width of 0 means the cell keeps the place and size the layout gave it, and only
  // its overlay is set.
  static constexpr Shape kShapes[] = {
      {0, 120, 135, 34, 34, 3}, {13, 55, 75, 50, 240, 1}, {14, 95, 170, 80, 170, 2}, {kFigureCell, 0, 0, 0, 0, 4}};
  for (const Shape& s : kShapes) {
    RDItemCtrlCL* cell = Cell(window, s.k);
    if (cell == nullptr)
      continue;
    if (s.width != 0) {
      cell->SetPosM(s.x, s.y);
      cell->SetSizeM(s.width, s.height);
    }
    cell->SetOverlayMode(s.mode);
    cell->SetOverlayPos(0, 40);
  }
  // This cell repeats position 14, which cell 2 already shows, so it needs no input of its own.
  if (RDItemCtrlCL* wings = Cell(window, kFigureCell))
    wings->SetMsgEnableM(0);
}

void SetFigure(RDWnd2DBaseCL* window, int32_t sex) {
  // The body is drawn as the overlay of the armour's cell, so a layout without "Equiment14" shows
  // no figure. Both ids fit a signed 32-bit value, so the cast keeps them.
  if (RDItemCtrlCL* body = Cell(window, 14))
    body->SetOverlayImageID(int32_t(sex == 1 ? kMaleFigure : kFemaleFigure));
}

void PrepareHeader(RDWnd2DBaseCL* window, EventCallback familyClick, EventCallback medalTip) {
  if (RDWndBaseCL* level = window->TryFindChildM("RoleLevel")) {
    level->SetEnableM(false);
    level->SetStyleM(kCentredTextStyle);
  }
  if (RDWndBaseCL* roleName = window->TryFindChildM("RoleName")) {
    roleName->SetEnableM(false);
    roleName->AddStyleM(kCentredTextStyle);
  }
  if (auto* family = dynamic_cast<RDWnd2DRichEditCL*>(window->TryFindChildM("FamilyNameEdit"))) {
    family->SetEnable(false);
    family->AddStyleM(kCentredItemsStyle);
    // The callback is moved into the child; when the layout lacks the line, it is simply dropped.
    family->AddLButtonUpCB(std::move(familyClick));
  }
  if (RDWnd2DImageCL* magic = PanelImage(window, "EnhanceMagic")) {
    magic->SetMsgEnableM(0);
    magic->SetAddBlend(1);
    // Frame and medal stay hidden until ShowMedal finds a row with a picture.
    magic->SetVisibleM(false);
  }
  if (RDWnd2DImageCL* medal = PanelImage(window, "EnhanceLv")) {
    medal->SetTipFunction(kMedalTipFunction);
    medal->SetOnShowTip(std::move(medalTip));
    medal->SetVisibleM(false);
  }
}

void ShowHeader(RDWnd2DBaseCL* window, int32_t level, const std::string& name, const std::string& family,
                const std::string& title) {
  if (RDWndBaseCL* levelLine = window->TryFindChildM("RoleLevel")) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", level);
    levelLine->SetTextM(text);
  }
  if (RDWndBaseCL* roleName = window->TryFindChildM("RoleName"))
    roleName->SetTextM(name);
  if (auto* familyLine = dynamic_cast<RDWnd2DRichEditCL*>(window->TryFindChildM("FamilyNameEdit"))) {
    // Cleared first, because the line is built by adding an item and the previous family would
    // otherwise remain. Family "A" with title "B" gives "A→B"; an empty title still leaves the
    // arrow.
    familyLine->Clear();
    if (!family.empty())
      familyLine->AddTextItem(family + "→" + title, 0, nullptr, familyLine->GetCurrentColour(), 0);
  }
}

void ShowMedal(RDWnd2DBaseCL* window, bool own) {
  RDWnd2DImageCL* magic = PanelImage(window, "EnhanceMagic");
  RDWnd2DImageCL* medal = PanelImage(window, "EnhanceLv");
  // Both are hidden before anything is looked up, so each early return below leaves no medal from
  // an earlier level on show.
  if (magic != nullptr)
    magic->SetVisibleM(false);
  if (medal != nullptr)
    medal->SetVisibleM(false);
  DBTable* table = CDBManager::Instance()->GetItemRefineTable();
  const int32_t level = LuaHelp::GetEquipedBaseRefineLevel(own);
  const ItemRefineRecord* row = table != nullptr ? table->FindByKey<ItemRefineRecord>(level) : nullptr;
  // Frame and medal are needed together, since the medal is placed by the frame's position and
  // size.
  if (row == nullptr || row->Icon == 0 || magic == nullptr || medal == nullptr)
    return;
  medal->SetImageID(uint32_t(row->Icon));
  const RDPoint at = magic->GetPosM();
  const RDSize outer = magic->GetSizeM(), inner = medal->GetSizeM();
  // Half the difference in size goes on each side: a frame at x 100, 80 wide, puts a medal 50 wide
  // at 115. A medal larger than the frame gets a negative offset and sticks out evenly.
  medal->SetPosM(at.x + (outer.width - inner.width) / 2, at.y + (outer.height - inner.height) / 2);
  magic->SetVisibleM(true);
  medal->SetVisibleM(true);
}

void FillMedalTip(RDWnd2DBaseCL* window, const EventDataD& event, bool own) {
  GUITipBase* tip = GUITipBase::FromHandle(uint32_t(event.p1));
  auto* medal = dynamic_cast<RDWnd2DBaseCL*>(window->TryFindChildM("EnhanceLv"));
  // A fixed hint speaks for itself.
  if (tip == nullptr || medal == nullptr || !medal->GetHintLines().empty())
    return;
  const int32_t level = LuaHelp::GetEquipedBaseRefineLevel(own);
  // Set before the table is consulted, so the tip knows the level even when there is no table or
  // no row for it.
  tip->SetParamInt("LEVEL", level);
  DBTable* table = CDBManager::Instance()->GetItemRefineTable();
  if (table == nullptr)
    return;
  // Also set ahead of the row lookup; a level without a row leaves the tip with LEVEL and
  // ITEMCOUNT but no attribute pairs.
  tip->SetParamInt("ITEMCOUNT", int32_t(table->Size()));
  const ItemRefineRecord* row = table->FindByKey<ItemRefineRecord>(level);
  if (row == nullptr)
    return;
  char key[16];
  for (int32_t i = 0; i < kRefinePairs; ++i) {
    // Keys count from 1 while i counts from 0: i = 0 writes ATT1 and ATTVALUE1 from Att1 and
    // AttValue1, i = 9 writes ATT10 and ATTVALUE10. The longest key has ten characters, which fits
    // the buffer.
    std::snprintf(key, sizeof key, "ATT%d", i + 1);
    tip->SetParamUInt(key, RefinePairAttribute(*row, i));
    std::snprintf(key, sizeof key, "ATTVALUE%d", i + 1);
    tip->SetParamUInt(key, RefinePairValue(*row, i));
  }
}

void CopyFamilyLine(const EventDataD& event) {
  // A press that is dragged off the line before release copies nothing.
  if (!ReleasedInsideSender(event))
    return;
  auto* family = dynamic_cast<RDWnd2DRichEditCL*>(event.sender);
  const RDWnd2DRichEditCL::RenderItem* item = family != nullptr ? family->GetSelectItem() : nullptr;
  // With no item selected, the clipboard keeps its content and no notice appears.
  if (item == nullptr)
    return;
  std::string text;
  item->GetText(text);
  CopyToClipboard(text);
  Seams::WindowManager().Tools_AddTempSystemInfo(kCopiedFamilyLine, kNoticeColour, 0);
}

} // namespace EquipmentPanel
