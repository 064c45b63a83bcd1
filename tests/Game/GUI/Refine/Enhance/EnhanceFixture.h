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
#include "Game/GameToServer/ProtocolFrame.h"

namespace refine {

class EnhanceTest : public storage::StorageTest {
protected:
  // The window's pictures at their sizes, then the scripts.
  void Prepare(const char* layout, const char* scripts) {
    if (const GameTools::WindowDescription* d = GameTools::FindGameWindow(layout))
      for (const GameTools::WindowImageDescription& image : d->images)
        for (int32_t i = 0; i < image.count; ++i)
          solid_.sizes[image.first + uint32_t(i)] = {image.width, image.height};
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
  // The form requests since the last call: "form section kind:value ...".
  std::vector<std::string> Forms() {
    std::vector<std::string> out;
    for (; formSeen_ < net_.frames.size(); ++formSeen_) {
      const std::vector<uint8_t>& f = net_.frames[formSeen_];
      if (f.size() < 8 || uint16_t(f[6] | f[7] << 8) != 31)
        continue;
      auto form = std::make_unique<CClientGS::SubmitFormReq>();
      if (DecodeModuleMessage(CClientGS::Module(), f.data() + 4, int(f.size() - 4), form.get()) < 0)
        continue;
      std::string line = std::string(form->formName) + " " + form->sectionName;
      for (int i = 0; i < form->valueCount; ++i)
        line += " " + std::to_string(form->values[i].kind) + ":" + form->values[i].valueText;
      out.push_back(line);
    }
    return out;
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
  static bool Enabled(RDWndBaseCL* window, const char* child) {
    RDWndBaseCL* control = window->TryFindChildM(child);
    return control != nullptr && control->IsEnableM();
  }
  static bool Shown(RDWndBaseCL* window, const char* child) {
    RDWndBaseCL* control = window->TryFindChildM(child);
    return control != nullptr && control->IsVisibleM();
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

  size_t formSeen_ = 0;
};

} // namespace refine
