/*
 * Sends a consecrated mount and a restore pill to the server in one form, at a price read from the
 * scripts. The overridden hooks tell the base window what fits the cells, and Restore_OnLButtonUp
 * checks records, gold and live items in that order before it sends. Nothing is remembered about a
 * request, so each further press runs through all the checks again.
 */
#include "Game/GUI/Refine/HorseRestore.h"

#include "Core/Log/CatchAll.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Chat/HyperLinkHelper.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/Lua/LuaHelp.h"

HorseRestore::HorseRestore(const std::string& name) : HorseWindowBase(name, kKind) {
  RD_TRY
  SetUpDescription("Desc", "我可将你不如意的坐骑，重归于未开光前！");
  if (auto* button = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Restore")))
    button->AddLButtonUpCB(WndEventCB(this, &HorseRestore::Restore_OnLButtonUp));
  pendingItemId_ = 0;
  UpdataProperty();
  // Matched by CloseItemWindow in the destructor, under the same kKind.
  GUIFormManager::GetInstance()->OpenItemWindow(kKind, "");
  RD_CATCH("HorseRestore::HorseRestore")
}

HorseRestore::~HorseRestore() {
  RD_TRY
  GUIFormManager* forms = GUIFormManager::GetInstance();
  forms->ReleaseHorseRestore(this);
  forms->CloseItemWindow(kKind);
  RD_CATCH_IN_DESTRUCTOR("HorseRestore::~HorseRestore")
}

void HorseRestore::ShowBox(const std::string& text) {
  auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, MessageBoxCL::kOkOnly);
  box->SetMessageText(text);
}

int32_t HorseRestore::Cost() const { return LuaHelp::GetHorseRestoreGold(); }

void HorseRestore::Restore_OnLButtonUp(EventDataD) {
  RD_TRY
  if (!slots_[0].IsValid()) {
    ShowBox("请放入开光的坐骑。");
    return;
  }
  if (!slots_[1].IsValid()) {
    ShowBox("请放入归元丹。");
    return;
  }
  // The price is asked of the scripts at the press, not taken from the text on display.
  if (!CanAfford(LuaHelp::GetHorseRestoreGold())) {
    ShowBox("金币不够。");
    return;
  }
  // An item that left the stores since it was put in has no site to name:
  // the slot is emptied and asked for again, as the consecration does.
  const ItemEntity* mount = SlotEntity(0);
  if (mount == nullptr) {
    EmptySlot(0);
    ShowBox("请放入开光的坐骑。");
    return;
  }
  const ItemEntity* pill = SlotEntity(1);
  if (pill == nullptr) {
    EmptySlot(1);
    ShowBox("请放入归元丹。");
    return;
  }
  // Both items are known to exist here; the mount goes first, then the pill.
  SendForm(kForm, "main", *mount, *pill);
  RD_CATCH("HorseRestore::Restore_OnLButtonUp")
}

// There is no unbound mode here, so the distance to the NPC is checked on every call.
void HorseRestore::UpDatedataM() {
  RD_TRY
  if (!HyperLinkHelper::GetInstance()->IsNearTalkNpc())
    GUIFormManager::GetInstance()->CloseHorseRestore();
  RD_CATCH("HorseRestore::UpDatedataM")
  RDWnd2DBaseCL::UpDatedataM();
}
