#pragma once
// The refine windows' fixture: the storage suite's game with the window's
// picture sizes, its scripts and 1000 gold in the bag; bag items with a
// refine level and attribute, the server's item update, a bag record handed
// to a cell as the bag would, the combo boxes, the message box and the form
// requests sent.
#include "tests/Game/GUI/Items/Storage/StorageFixture.h"

#include <memory>
#include <string>
#include <vector>

#include "Core/Util/LogicClock.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "Game/Data/Items/ItemEquipData.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/Refine/EnhanceWindowBase.h"

namespace refine {

class EnhanceTest : public storage::StorageTest {
protected:
  // The window's pictures at their sizes, then the scripts.
  void Prepare(const char* layout, const char* scripts) {
    solid_.SizeWindowPictures(layout);
    Run(scripts);
    SetMoney(1000, 0);
  }

  // An own bag item with a refine level and attribute in its equipment
  // data.
  void Own(uint64_t id, uint16_t templateId, uint16_t site, uint16_t count = 1, uint8_t level = 0,
           uint8_t attribute = 0) {
    ItemEntity e = Entity(id, templateId, site);
    e.Count = count;
    reinterpret_cast<uint8_t*>(e.ExtText)[ItemEquipData::kRefineLevelAt] = level;
    reinterpret_cast<uint8_t*>(e.ExtText)[ItemEquipData::kRefineAttrAt] = attribute;
    GameItemData::GetInstance()->AddItem(e);
  }
  // The server's item update (3:39) of an item.
  void Update(uint64_t id, uint16_t templateId, uint16_t site, uint8_t level, uint8_t attribute = 0) {
    ItemEntity e = Entity(id, templateId, site);
    reinterpret_cast<uint8_t*>(e.ExtText)[ItemEquipData::kRefineLevelAt] = level;
    reinterpret_cast<uint8_t*>(e.ExtText)[ItemEquipData::kRefineAttrAt] = attribute;
    GameItemData::GetInstance()->OnUpdataItem(e);
  }

  // The bag record of an item, handed to slot `slot` (or the category the
  // window reads) as the bag would.
  template <class Window>
  static void MoveIn(Window* window, uint64_t id, uint16_t templateId, int slot) {
    ItemGUIDataCL record;
    record.ItemGUID = id;
    record.ObjID = templateId;
    record.Kind = 1;
    record.AuxCode = int16_t(slot);
    window->Item_MoveIn(&record);
  }
  static void Choose(RDWndBaseCL* window, const char* combo, int row) {
    auto* box = dynamic_cast<RDWnd2DComboBoxCL*>(window->TryFindChildM(combo));
    ASSERT_NE(box, nullptr);
    box->SetCurSelect(row);
  }
  static std::vector<std::string> Rows(RDWndBaseCL* window, const char* combo) {
    std::vector<std::string> rows;
    auto* box = dynamic_cast<RDWnd2DComboBoxCL*>(window->TryFindChildM(combo));
    RDWnd2DListBoxCL* list = box != nullptr ? box->GetList() : nullptr;
    for (int i = 0; list != nullptr && i < list->GetRowCountM(); ++i)
      rows.push_back(list->GetRowTextM(i));
    return rows;
  }
  static std::string BoxText() {
    MessageBoxCL* box = Box();
    return box != nullptr ? box->GetMessageText() : "";
  }
  static void CloseBoxes() {
    while (MessageBoxCL* box = Box())
      box->CloseM();
    Frames(1);
  }
  // The refine level and attribute of an own item, changed in the store.
  static void SetRefine(uint64_t id, uint8_t level, uint8_t attribute = 0) {
    ItemEntity* e = GameItemData::GetInstance()->GetItemInfoByID(id);
    ASSERT_NE(e, nullptr);
    reinterpret_cast<uint8_t*>(e->ExtText)[ItemEquipData::kRefineLevelAt] = level;
    reinterpret_cast<uint8_t*>(e->ExtText)[ItemEquipData::kRefineAttrAt] = attribute;
  }
  // The item the mouse carries (an invalid record: none) let go over a cell
  // of the window.
  void DropOn(RDWndBaseCL* window, int cell, const ItemGUIDataCL& carried) {
    Carried() = carried;
    RDWndBaseCL* target = window->TryFindChildM("Item" + std::to_string(cell));
    ASSERT_NE(target, nullptr);
    target->RaiseEventM(1002, EventDataD(target, 0, 1, 1));
    Carried() = ItemGUIDataCL();
  }
  static ItemGUIDataCL Record(uint64_t id, uint16_t templateId) {
    ItemGUIDataCL record;
    record.ItemGUID = id;
    record.ObjID = templateId;
    record.Kind = 1;
    return record;
  }
  static void Advance(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 17) {
      SetLogicClock(GetLogicClock() + 17);
      Frames(1);
    }
  }
};

} // namespace refine
