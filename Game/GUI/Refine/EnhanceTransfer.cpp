/*
 * Moves the refining of one equipment onto another with a stone. Items come in through DropOnCell,
 * where the cell hit decides the slot, or through Item_MoveIn, where the item's state decides it;
 * both check the item, fill slots_ through Place and refresh counts, glow and bag marks.
 * Transfer_OnLButtonUp looks the three items up anew, runs its checks in order and builds a form
 * request. That request goes out at once or waits in a message box until OnTransferConfirm sends
 * it. Sending leaves the slots as they are.
 */
#include "Game/GUI/Refine/EnhanceTransfer.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemEquipData.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/ItemCellTools.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Lua/LuaHelp.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RecordLayout.h"

namespace {

// Compared with a row's Type and, in Item_MoveIn, also with the record's AuxCode, which carries
// the bag item's Type there.
constexpr uint8_t kTransferEquipType = 1;
constexpr uint8_t kTransferStoneType = 4;
constexpr uint8_t kTransferStoneSubType = 13;
constexpr uint8_t kTransferFormValueKind = 9;
// These numbers are the slot index, the cell number in DropOnCell and the digit in "Item0" to
// "Item2", so they change together or not at all.
constexpr int kTransferSource = 0, kTransferStone = 1, kTransferTarget = 2;

// Looks at Type and SubType alone. The grade comes from the name, so a row can pass here and still
// get -1 from FindTransferStone.
bool IsTransferStoneRow(const ItemRecord& row) {
  return row.Type == kTransferStoneType && row.SubType == kTransferStoneSubType;
}

std::string TransferRowName(const ItemRecord& row) { return std::string(RecordFieldText(row.Name)); }

} // namespace

// Keep the order from lowest to highest: the index is compared with < as the grade and also picks
// the name shown when a stone is too weak.
const char* const EnhanceTransfer::kTransferStoneNames[kGrades] = {"低级转神石", "中级转神石", "高级转神石",
                                                                   "特级转神石"};

int EnhanceTransfer::FindTransferStone(const std::string& name) { return FindGrade(kTransferStoneNames, name); }

EnhanceTransfer::EnhanceTransfer(const std::string& name) : RefineWindowBase(name, kEnhanceTransfer, 3) {
  RD_TRY
  Build(false);
  BindButton("Close", this, &EnhanceTransfer::Close_OnLButtonUp);
  BindButton("GoShop", this, &EnhanceTransfer::GoShop_OnLButtonUp);
  BindButton("Transfer", this, &EnhanceTransfer::Transfer_OnLButtonUp);
  // The price is written once, on opening, and read back from this field when the transfer is
  // asked for; the field is disabled so that the player can't edit it.
  if (RDWndBaseCL* money = TryFindChildM("Money")) {
    money->SetEnableM(false);
    money->SetTextM(std::to_string(LuaHelp::GetEnhanceTransferGold()));
  }
  Opened();
  RD_CATCH("EnhanceTransfer::EnhanceTransfer")
}

EnhanceTransfer::~EnhanceTransfer() {
  RD_TRY
  GUIFormManager::GetInstance()->ReleaseEnhanceTransfer(this);
  // An exception that leaves a destructor ends the program, hence a different catch macro from the
  // other methods.
  RD_CATCH_IN_DESTRUCTOR("EnhanceTransfer::~EnhanceTransfer")
}

void EnhanceTransfer::CloseThis() { GUIFormManager::GetInstance()->CloseEnhanceTransfer(); }

// Callers check the record and the slot number first. An item already in the slot is simply
// replaced.
void EnhanceTransfer::Place(int slot, ItemGUIDataCL* record) {
  slots_[slot].Assign(*record);
  slots_[slot].Open = 1;
  if (MouseManagerCL* mouse = MouseManagerCL::GetInstance())
    mouse->PlaceMouseItem(record);
}

void EnhanceTransfer::DropOnCell(ItemGUIDataCL* record) {
  RD_TRY
  const int cell = record->AuxCode;
  // Anything but a valid record of Kind 1 counts as a request to empty the cell.
  if (record->IsValid() && record->Kind == 1) {
    const ItemRecord* row = CDBManager::Instance()->FindItem(record->ObjID);
    const ItemEntity* entity = EntityOf(record->ItemGUID);
    if (row != nullptr && entity != nullptr) {
      if (cell == kTransferSource) {
        if (row->Type != kTransferEquipType) {
          ShowBox("该物品不能精炼转移。");
          return;
        }
        // A source needs a level to give away. The target cell has no such test, since level 0 is
        // the plain case there.
        if (ItemEquipData::RefineLevel(*entity) == 0) {
          ShowBox("该物品没有精炼过，不能精炼转移。");
          return;
        }
        Place(kTransferSource, record);
      } else if (cell == kTransferStone) {
        // An item that is no stone at all is ignored without a message; a stone with an unknown
        // name gets one.
        if (IsTransferStoneRow(*row)) {
          if (FindTransferStone(TransferRowName(*row)) == -1) {
            ShowBox("精炼转移需要放入转神石。");
            return;
          }
          Place(kTransferStone, record);
        }
      } else if (cell == kTransferTarget) {
        if (row->Type != kTransferEquipType) {
          ShowBox("该物品不能精炼转移。");
          return;
        }
        Place(kTransferTarget, record);
      }
      MarkItems();
    }
  } else if (cell >= 0 && cell < slotCount_) {
    // The range test before this protects slots_: an AuxCode outside 0 to slotCount_ - 1 empties
    // nothing.
    EmptySlot(cell);
  }
  UpdataProperty();
  MarkItems();
  RD_CATCH("EnhanceTransfer::DropOnCell")
}

void EnhanceTransfer::Item_MoveIn(ItemGUIDataCL* record) {
  RD_TRY
  if (record == nullptr)
    return;
  const ItemRecord* row = CDBManager::Instance()->FindItem(record->ObjID);
  const ItemEntity* entity = EntityOf(record->ItemGUID);
  if (row == nullptr || entity == nullptr)
    return;
  // Tested before AuxCode, so a stone finds its cell whatever AuxCode says.
  if (IsTransferStoneRow(*row)) {
    if (FindTransferStone(TransferRowName(*row)) == -1) {
      ShowBox("精炼转移需要放入转神石。");
      return;
    }
    Place(kTransferStone, record);
  } else if (record->AuxCode == kTransferEquipType) {
    const uint64_t id = record->ItemGUID;
    int slot;
    // An unrefined item goes to the target even when that is taken, and replaces what lies there.
    if (ItemEquipData::RefineLevel(*entity) == 0) {
      slot = kTransferTarget;
    } else if (slots_[kTransferSource].IsValid() && slots_[kTransferSource].ItemGUID == id) {
      // Without this the same item would sit in both cells after the move.
      EmptySlot(kTransferSource);
      slot = kTransferTarget;
    } else if (slots_[kTransferTarget].IsValid() && slots_[kTransferTarget].ItemGUID == id) {
      EmptySlot(kTransferTarget);
      slot = kTransferSource;
    } else if (!slots_[kTransferSource].IsValid()) {
      slot = kTransferSource;
    } else if (!slots_[kTransferTarget].IsValid()) {
      slot = kTransferTarget;
    } else {
      // Both cells are taken by other items, so the source gives way: with A as source and B as
      // target, a refined C replaces A.
      slot = kTransferSource;
    }
    Place(slot, record);
  } else {
    return;
  }
  // The glow and the bag's marks follow at once.
  UpdataProperty();
  MarkItems();
  RD_CATCH("EnhanceTransfer::Item_MoveIn")
}

void EnhanceTransfer::UpdataProperty() {
  RD_TRY
  RefreshCounts(0);
  // Just the two equipment cells are updated; the stone in "Item1" has no refine level to show.
  Tools::UpdateRefineAnimate(dynamic_cast<RDItemCtrlCL*>(TryFindChildM("Item0")));
  Tools::UpdateRefineAnimate(dynamic_cast<RDItemCtrlCL*>(TryFindChildM("Item2")));
  RD_CATCH("EnhanceTransfer::UpdataProperty")
}

// A release outside the button does nothing, so a press can be called off by dragging away.
void EnhanceTransfer::Transfer_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  if (!slots_[kTransferSource].IsValid()) {
    ShowBox("请放入要转移的装备。");
    return;
  }
  if (!slots_[kTransferStone].IsValid()) {
    ShowBox("请放入转神石。");
    return;
  }
  if (!slots_[kTransferTarget].IsValid()) {
    ShowBox("请放入目标装备。");
    return;
  }
  // The slots may be out of date by now, so rows and entities are fetched again by id; if one is
  // gone, the click ends without a message.
  CDBManager* tables = CDBManager::Instance();
  const ItemRecord* sourceRow = tables->FindItem(slots_[kTransferSource].ObjID);
  const ItemRecord* stoneRow = tables->FindItem(slots_[kTransferStone].ObjID);
  const ItemRecord* targetRow = tables->FindItem(slots_[kTransferTarget].ObjID);
  const ItemEntity* source = EntityOf(slots_[kTransferSource].ItemGUID);
  const ItemEntity* stone = EntityOf(slots_[kTransferStone].ItemGUID);
  const ItemEntity* target = EntityOf(slots_[kTransferTarget].ItemGUID);
  if (sourceRow == nullptr || stoneRow == nullptr || targetRow == nullptr || source == nullptr || stone == nullptr ||
      target == nullptr)
    return;
  if (sourceRow->Type != targetRow->Type || sourceRow->SubType != targetRow->SubType) {
    ShowBox("转移装备与目标装备类型不同，不可转移。");
    return;
  }
  const int sourceLevel = ItemEquipData::RefineLevel(*source);
  const int targetLevel = ItemEquipData::RefineLevel(*target);
  // Equal levels pass: 7 onto 7 is allowed, 7 onto 8 is not.
  if (targetLevel > sourceLevel) {
    ShowBox("你的目标装备精炼等级比转移装备的精炼等级高，不能转移。");
    return;
  }
  // A source of level 7 needs grade (7 - 1) / 3 = 2, so stones 2 and 3 pass. An unknown name gives
  // -1, which is below grade 0 and is refused too.
  const int grade = GradeForLevel(sourceLevel);
  if (FindTransferStone(TransferRowName(*stoneRow)) < grade) {
    ShowBox("你所要转移的装备精炼等级为" + std::to_string(sourceLevel) + "，必须使用" + kTransferStoneNames[grade] +
            "。");
    return;
  }
  RDWndBaseCL* money = TryFindChildM("Money");
  if (money == nullptr)
    return;
  // The price as shown, in 64 bits: a negative one costs nothing.
  const int64_t price = std::strtoll(money->GetTextM().c_str(), nullptr, 10);
  // The sign is tested before the cast, because -1 as uint64_t would be a huge price that nobody
  // could pay. Text without a number reads as 0 and passes.
  if (price > 0 && Tools::GetPlayerSelfMoney() < uint64_t(price)) {
    ShowBox("你的金币不足，不能进行精炼属性转移");
    return;
  }
  // About 100 KB: made on the heap.
  auto request = std::make_unique<CClientGS::SubmitFormReq>();
  CopyTextField(request->formName, sizeof request->formName, kForm);
  CopyTextField(request->sectionName, sizeof request->sectionName, "main");
  // The order is part of the request: source, stone, target, each as its position in text form.
  const std::string values[] = {std::to_string(source->Pos), std::to_string(stone->Pos), std::to_string(target->Pos)};
  request->valueCount = uint16_t(std::size(values));
  for (size_t i = 0; i < std::size(values); ++i) {
    request->values[i].kind = kTransferFormValueKind;
    CopyTextField(request->values[i].valueText, sizeof request->values[i].valueText, values[i]);
  }
  // An unrefined target has nothing to lose, so no question is asked. The request is freed on
  // return, so SendPkg must be done with it by then.
  if (targetLevel == 0) {
    CNetMgr::GetInstance()->SendPkg(request.get());
    return;
  }
  auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, MessageBoxCL::kOkCancel);
  box->SetMessageText("你的目标装备属性为#COLORCOLOR_RED#[" + std::to_string(targetLevel) + "级][" +
                      LuaHelp::GetEnhanceTypeStrByType(ItemEquipData::RefineAttribute(*target)) +
                      "]#COLOREND#，你确定将原始装备#COLORCOLOR_RED#[" + std::to_string(sourceLevel) + "级][" +
                      LuaHelp::GetEnhanceTypeStrByType(ItemEquipData::RefineAttribute(*source)) +
                      "]#COLOREND#转移至目标装备？转移后精炼属性将替换，原始装备消失。");
  // The box owns the request; the window may be gone by the answer.
  box->SetUserData(MessageBoxCL::MakeUserData(*request));
  // The callbacks hold the box but not this, which would dangle once the window closes. They ask
  // the form manager for the window when the answer comes.
  box->AddMsgBoxOKCB([box](const EventDataD&) {
    if (EnhanceTransfer* window = GUIFormManager::GetInstance()->GetEnhanceTransfer())
      window->OnTransferConfirm(box, true);
  });
  box->AddMsgBoxCancelCB([box](const EventDataD&) {
    if (EnhanceTransfer* window = GUIFormManager::GetInstance()->GetEnhanceTransfer())
      window->OnTransferConfirm(box, false);
  });
  RD_CATCH("EnhanceTransfer::Transfer_OnLButtonUp")
}

// IsLiveBox has to come before GetUserData, since the pointer may be used only while the box
// lives. Cancel sends nothing.
void EnhanceTransfer::OnTransferConfirm(MessageBoxCL* box, bool ok) {
  RD_TRY
  if (!ok || !MessageBoxCL::IsLiveBox(box) || box->GetUserData() == nullptr)
    return;
  CNetMgr::GetInstance()->SendPkg(static_cast<CClientGS::SubmitFormReq*>(box->GetUserData()));
  RD_CATCH("EnhanceTransfer::OnTransferConfirm")
}

void EnhanceTransfer::Close_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CloseM();
  RD_CATCH("EnhanceTransfer::Close_OnLButtonUp")
}

void EnhanceTransfer::GoShop_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->ShowGameMall();
  RD_CATCH("EnhanceTransfer::GoShop_OnLButtonUp")
}
