/*
 * Drives a two-cell window in which a dropped item fills a slot, the attribute rows and the cost
 * are redrawn from it, and a press of OK leads to one request, directly or after a question. The
 * slots keep records, while the item itself is looked up by GUID at each step, because it can
 * vanish between the drop and the press. The OK button and the result animations hang on two
 * timers and resultShowing_: the request timer enables the button, and the result timer clears the
 * flag that FrameStep reads. pendingItemId_ follows slot 0, so that an item update can be matched
 * to this window.
 */
#include "Game/GUI/Refine/EquimentIdentify.h"

#include <iterator>
#include <memory>
#include <string>

#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemEquipData.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Lua/LuaHelp.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/RecordLayout.h"

namespace {

constexpr uint8_t kCharmType = 4, kCharmSubType = 3;
constexpr uint8_t kIdentifyFormValueKind = 9;
constexpr uint32_t kIdentifyAnimFrameMs = 100;
constexpr const char* kIdentifyWholeOk = "IdentifyOK";
// Indexed by seal entry, so entry 0 plays "Attr1OK". The constructor names three elements one by
// one and kSealColours holds three colours, so a change of kSealEntries concerns them too.
constexpr const char* kIdentifySealOk[ItemEquipData::kSealEntries] = {"Attr1OK", "Attr2OK", "Attr3OK"};

bool IdentifyItemTableLoaded() { return CDBManager::Instance()->GetItemTable() != nullptr; }

// The Att row of a seal attribute; null without the table or the row.
const AttRecord* SealAttRow(const ItemEquipData::SealEntry& entry) {
  // An entry that is no seal gives null just as an unknown id does. Counting and drawing both go
  // through this test, so the question and the rows agree on the number of attributes.
  const DBTable* table = CDBManager::Instance()->GetAttTable();
  return table != nullptr && entry.IsSeal() ? table->FindByKey<AttRecord>(entry.id) : nullptr;
}

// The rows count from 0, so the third value row is "AttrVal2", while its animation is "Attr3OK".
std::string RowName(const char* prefix, int i) { return prefix + std::to_string(i); }

// The question's answer (its first integer: 1 OK, 0 Cancel): OK checks and
// sends again in the window that asked, while the form manager holds it.
void IdentifyBoxAnswer(const EquimentIdentify* asker, const EventDataD& answer) {
  // The asker is only compared, never dereferenced, as it may have been destroyed while the box
  // was open. The call goes through the pointer the form manager holds now.
  EquimentIdentify* window = GUIFormManager::GetInstance()->GetEquimentIdentify();
  if (answer.p1 != 0 && window != nullptr && window == asker)
    window->ItemIdentifyReq();
}

} // namespace

EquimentIdentify::EquimentIdentify(const std::string& name) : RefineWindowBase(name, kIdentify, 2) {
  RD_TRY
  Build(false);
  BindButton("Cancle", this, &EquimentIdentify::Close_OnLButtonUp);
  BindButton("Close", this, &EquimentIdentify::Close_OnLButtonUp);
  BindButton("GoShop", this, &EquimentIdentify::GoShop_OnLButtonUp);
  BindButton("OK", this, &EquimentIdentify::OK_OnLButtonUp);
  // The rows only display text, so they are disabled against typing. A layout without one of them
  // is accepted, here and wherever the rows are filled.
  for (int i = 0; i < ItemEquipData::kSealEntries; ++i)
    for (const char* prefix : {"AttrName", "AttrVal"})
      if (RDWndBaseCL* edit = TryFindChildM(RowName(prefix, i)))
        edit->SetEnableM(false);
  if (RDWndBaseCL* cost = TryFindChildM("CostMoneyEdit")) {
    cost->SetEnableM(false);
    if (auto* edit = dynamic_cast<RDWnd2DEditCL*>(cost))
      edit->SetBNumber(1);
    cost->SetTextM("0");
  }
  for (const char* anim : {kIdentifyWholeOk, kIdentifySealOk[0], kIdentifySealOk[1], kIdentifySealOk[2]})
    if (auto* image = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM(anim))) {
      // Each picture starts hidden and takes no messages. Its frame time is set once here, and
      // OnUpdataItem later starts it by name.
      image->SetVisibleM(false);
      image->SetCheckPoint(RDWnd2DImageCL::kHitRectangle);
      image->SetMsgEnableM(0);
      // The frames follow the first picture's id; the last one ends the
      // result.
      image->SetAnimateEnable(true, kIdentifyAnimFrameMs);
    }
  pendingItemId_ = 0;
  Opened();
  RD_CATCH("EquimentIdentify::EquimentIdentify")
}

EquimentIdentify::~EquimentIdentify() {
  RD_TRY
  GUIFormManager::GetInstance()->ReleaseEquimentIdentify(this);
  RD_CATCH_IN_DESTRUCTOR("EquimentIdentify::~EquimentIdentify")
}

void EquimentIdentify::CloseThis() { GUIFormManager::GetInstance()->CloseEquimentIdentify(); }

// Overridden so that emptying slot 0 by any path also clears pendingItemId_; otherwise HoldsItem
// would go on claiming an equipment that is no longer in the window. The charm's slot leaves it
// alone.
void EquimentIdentify::EmptySlot(int i) {
  RefineWindowBase::EmptySlot(i);
  if (i == 0)
    pendingItemId_ = 0;
}

// Null means either an empty slot or a record whose item is gone. A caller that must tell the two
// apart tests IsValid as well, as UpdataProperty does.
ItemEntity* EquimentIdentify::SlotEntity(int i) { return slots_[i].IsValid() ? EntityOf(slots_[i].ItemGUID) : nullptr; }

void EquimentIdentify::EnableButton(bool enable) {
  if (RDWndBaseCL* button = TryFindChildM("OK"))
    button->SetEnableM(enable);
}

void EquimentIdentify::Item_MoveIn(ItemGUIDataCL* record) {
  RD_TRY
  if (record == nullptr)
    return;
  // Any drop ends the wait of an earlier request, even one that is refused further down, since
  // this runs before the record is examined.
  DelTimer(kRequestTimer);
  EnableButton(true);
  const int slot = record->AuxCode;
  if (record->IsValid() && record->Kind == 1) {
    const ItemRecord* row = IdentifyItemTableLoaded() ? CDBManager::Instance()->FindItem(record->ObjID) : nullptr;
    const ItemEntity* entity = EntityOf(record->ItemGUID);
    // Both are needed: the row decides whether the item fits the cell, and the live item is what
    // the later steps read. If one is missing, the slot keeps what it had.
    if (row != nullptr && entity != nullptr) {
      MouseManagerCL* mouse = MouseManagerCL::GetInstance();
      if (slot == 0) {
        // Refusing before the assignment leaves the previous equipment in its slot, and the mouse
        // is not told to place the refused item.
        if (row->Identify == 0) {
          ShowBox("该物品不能鉴定。");
          return;
        }
        slots_[0].Assign(*record);
        slots_[0].Open = 1;
        pendingItemId_ = record->ItemGUID;
        if (mouse != nullptr)
          mouse->PlaceMouseItem(record);
      } else if (slot == 1 && row->Type == kCharmType && row->SubType == kCharmSubType) {
        slots_[1].Assign(*record);
        slots_[1].Open = 1;
        if (mouse != nullptr)
          mouse->PlaceMouseItem(record);
      }
      MarkItems();
    }
  } else if (!record->IsValid() && (slot == 0 || slot == 1)) {
    // The virtual call matters for slot 0, where it also forgets pendingItemId_.
    EmptySlot(slot);
  }
  UpdataProperty();
  // Repeated after UpdataProperty, which may have emptied slot 0 again.
  MarkItems();
  RD_CATCH("EquimentIdentify::Item_MoveIn")
}

// Without the table or the equipment the count is 0. OK_OnLButtonUp then skips the question and
// goes on to ItemIdentifyReq, which reports an empty cell itself.
int EquimentIdentify::GetSealAttrCount() {
  RD_TRY
  if (CDBManager::Instance()->GetAttTable() == nullptr)
    return 0;
  const ItemEntity* equipment = SlotEntity(0);
  if (equipment == nullptr)
    return 0;
  int count = 0;
  for (int i = 0; i < ItemEquipData::kSealEntries; ++i)
    if (SealAttRow(ItemEquipData::SealAt(*equipment, i)) != nullptr)
      ++count;
  return count;
  RD_CATCH("EquimentIdentify::GetSealAttrCount")
}

void EquimentIdentify::OK_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  DelTimer(kRequestTimer);
  const int seals = GetSealAttrCount();
  // With no or one known seal attribute the request goes out unasked; from two on, the player
  // confirms their loss first.
  if (seals < 2) {
    ItemIdentifyReq();
    return;
  }
  auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, MessageBoxCL::kOkCancel);
  box->SetMessageText("你的装备已有“#COLORCOLOR_RED#" + std::to_string(seals) +
                      "#COLOREND#”条封印属性，你确定重新鉴定吗？");
  // OK and Cancel reach one relay; the box holds no request.
  box->AddMsgBoxOKCB([this](const EventDataD& answer) { IdentifyBoxAnswer(this, answer); });
  box->AddMsgBoxCancelCB([this](const EventDataD& answer) { IdentifyBoxAnswer(this, answer); });
  RD_CATCH("EquimentIdentify::OK_OnLButtonUp")
}

// Reached from the button and from the question's answer, so nothing checked at the press is
// relied on: items and gold are looked up afresh, and the first failure shows its box and sends
// nothing.
void EquimentIdentify::ItemIdentifyReq() {
  RD_TRY
  const ItemEntity* equipment = SlotEntity(0);
  if (equipment == nullptr) {
    ShowBox("请放入要鉴定的物品。");
    return;
  }
  const ItemEntity* charm = SlotEntity(1);
  if (charm == nullptr) {
    ShowBox("请放入封印鉴定符。");
    return;
  }
  // The cost is a signed 32-bit value: a negative one costs nothing.
  const int64_t gold = LuaHelp::GetEquipmentIdentifyGold();
  // The sign is tested before the cast. A cost of -1 turned into uint64_t would be
  // 18446744073709551615, and no player could pay it.
  if (gold > 0 && Tools::GetPlayerSelfMoney() < uint64_t(gold)) {
    ShowBox("金币不够。");
    return;
  }
  EnableButton(false);
  // Removing the old timer first gives this request its full 750 ms.
  DelTimer(kRequestTimer);
  AddTimer(kRequestTimer, kRequestMs, [this](uint32_t fired) { OnTimer(fired); });
  // About 100 KB: made on the heap.
  auto request = std::make_unique<CClientGS::SubmitFormReq>();
  CopyTextField(request->formName, sizeof request->formName, kForm);
  CopyTextField(request->sectionName, sizeof request->sectionName, "main");
  // The order is part of the form: equipment first, then charm. Sites 12 and 3 travel as the texts
  // "12" and "3".
  const std::string values[] = {std::to_string(equipment->Pos), std::to_string(charm->Pos)};
  request->valueCount = uint16_t(std::size(values));
  for (size_t i = 0; i < std::size(values); ++i) {
    request->values[i].kind = kIdentifyFormValueKind;
    CopyTextField(request->values[i].valueText, sizeof request->values[i].valueText, values[i]);
  }
  CNetMgr::GetInstance()->SendPkg(request.get());
  RD_CATCH("EquimentIdentify::ItemIdentifyReq")
}

void EquimentIdentify::UpdataProperty() {
  RD_TRY
  if (!IdentifyItemTableLoaded())
    return;
  RefreshCounts(1);
  // A valid record without its item means the equipment left the stores, so the slot is emptied
  // before the rows are drawn from it.
  if (slots_[0].IsValid() && SlotEntity(0) == nullptr)
    EmptySlot(0);
  UpdateItemIdentifyProp();
  RD_CATCH("EquimentIdentify::UpdataProperty")
}

// All rows are blanked first, so that nothing of an earlier equipment remains where the present
// one has no attribute. The cost falls back to "0" while slot 0 is empty.
void EquimentIdentify::UpdateItemIdentifyProp() {
  RD_TRY
  for (int i = 0; i < ItemEquipData::kSealEntries; ++i)
    for (const char* prefix : {"AttrName", "AttrVal"})
      if (RDWndBaseCL* edit = TryFindChildM(RowName(prefix, i)))
        edit->SetTextM("");
  RDWndBaseCL* cost = TryFindChildM("CostMoneyEdit");
  if (CDBManager::Instance()->GetAttTable() == nullptr || !slots_[0].IsValid()) {
    if (cost != nullptr)
      cost->SetTextM("0");
    return;
  }
  const ItemEntity* equipment = SlotEntity(0);
  if (equipment == nullptr) {
    EmptySlot(0);
    return;
  }
  // Two passes are needed because the colour depends on the total, which is known only after the
  // last entry has been looked up.
  const AttRecord* rows[ItemEquipData::kSealEntries] = {};
  int shown = 0;
  for (int i = 0; i < ItemEquipData::kSealEntries; ++i)
    if ((rows[i] = SealAttRow(ItemEquipData::SealAt(*equipment, i))) != nullptr)
      ++shown;
  if (shown > 0) {
    // The test above keeps the index from becoming -1. Two attributes take kSealColours[1], and
    // both rows get that same colour.
    const uint32_t colour = kSealColours[shown - 1];
    for (int i = 0; i < ItemEquipData::kSealEntries; ++i) {
      if (rows[i] == nullptr)
        continue;
      // The rows keep their entry: one not shown leaves its row empty.
      if (auto* name = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(RowName("AttrName", i)))) {
        name->SetTextColor(colour);
        name->SetTextM(std::string(RecordFieldText(rows[i]->ChinaName)));
      }
      if (RDWndBaseCL* value = TryFindChildM(RowName("AttrVal", i)))
        value->SetTextM("+" + std::to_string(ItemEquipData::SealAt(*equipment, i).value));
    }
  }
  // The cost comes from the scripts alone, so it is shown for an equipment without seal attributes
  // too.
  if (cost != nullptr)
    cost->SetTextM(std::to_string(LuaHelp::GetEquipmentIdentifyGold()));
  RD_CATCH("EquimentIdentify::UpdateItemIdentifyProp")
}

void EquimentIdentify::OnUpdataItem() {
  RD_TRY
  const ItemEntity* equipment = SlotEntity(0);
  if (equipment == nullptr) {
    EmptySlot(0);
    return;
  }
  for (int i = 0; i < ItemEquipData::kSealEntries; ++i) {
    // Switched off first, so that an entry which is no seal any more does not keep its picture
    // from the previous result.
    Tools::EnableAnimate(this, kIdentifySealOk[i], false);
    // Every seal entry plays, whether the Att table knows its id or not.
    if (ItemEquipData::SealAt(*equipment, i).IsSeal())
      Tools::EnableAnimate(this, kIdentifySealOk[i], true);
  }
  Tools::EnableAnimate(this, kIdentifyWholeOk, true);
  EnableButton(false);
  // While this is set, FrameStep leaves the button disabled until the animation ends. Without it
  // the very next frame would hide the pictures again.
  resultShowing_ = 1;
  // A second update during a running result starts the 1000 ms anew.
  DelTimer(kResultTimer);
  AddTimer(kResultTimer, kResultMs, [this](uint32_t fired) { OnTimer(fired); });
  RD_CATCH("EquimentIdentify::OnUpdataItem")
}

void EquimentIdentify::OnTimer(uint32_t id) {
  RD_TRY
  if (id == kResultTimer) {
    // Only the flag is cleared here; the next FrameStep hides the pictures and enables the button.
    // Any other id is treated as the request timer.
    DelTimer(kResultTimer);
    resultShowing_ = 0;
    return;
  }
  DelTimer(kRequestTimer);
  EnableButton(true);
  RD_CATCH("EquimentIdentify::OnTimer")
}

// The first seal picture stands for all three, while the whole picture ends on its own and alone
// gives the button back. With resultShowing_ at 0 both branches run on every call, so the
// animations are only asked about while a result is showing.
void EquimentIdentify::FrameStep() {
  if (resultShowing_ == 0 || Tools::CheckAnimateEnd(this, kIdentifySealOk[0], true))
    for (const char* anim : kIdentifySealOk)
      Tools::EnableAnimate(this, anim, false);
  if (resultShowing_ == 0 || Tools::CheckAnimateEnd(this, kIdentifyWholeOk, true)) {
    Tools::EnableAnimate(this, kIdentifyWholeOk, false);
    EnableButton(true);
  }
}

void EquimentIdentify::Close_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    CloseM();
  RD_CATCH("EquimentIdentify::Close_OnLButtonUp")
}

void EquimentIdentify::GoShop_OnLButtonUp(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->ShowGameMall();
  RD_CATCH("EquimentIdentify::GoShop_OnLButtonUp")
}
