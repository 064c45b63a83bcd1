/*
 * Asks for a number of pieces and sends the request to split a stack. A caller can test the item
 * with CheckSplittable, then Open creates or reuses the one dialog under kName and hands it the
 * record. OK goes through DoSplit, which checks the count, sends the request and closes; Cancle
 * only closes. Both put the normal cursor back.
 */
#include "Game/GUI/Items/ItemSplitDlg.h"

#include "Core/Log/CatchAll.h"
#include "Core/Util/StrToNum.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Tools.h"
#include "Game/GUI/Items/Package.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "data/DBManager/DBManager.h"

namespace {

void NormalCursor() {
  if (MouseManagerCL* mouse = MouseManagerCL::GetInstance())
    mouse->SetCursorType(Package::kCursorNormal);
}

} // namespace

ItemSplitDlg::ItemSplitDlg(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  LoadLayout("ItemSplitDlg");
  CalSize();
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  if (auto* cancel = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Cancle")))
    cancel->AddLButtonUpCB(WndEventCB(this, &ItemSplitDlg::OnCancle));
  if (auto* ok = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("OK")))
    ok->AddLButtonUpCB(WndEventCB(this, &ItemSplitDlg::OnOK));
  if (auto* count = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("ItemNum"))) {
    count->SetBNumber(1);
    count->SetActiveM(true);
    count->SetKeyFocusM(true);
  }
  // Registered as a pop-up here and taken off again in CloseM, or in the destructor if the dialog
  // was never closed.
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PushPopUpDialogM(this);
}

ItemSplitDlg::~ItemSplitDlg() {
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PopPopUpDialogM(this);
}

void ItemSplitDlg::CloseM() {
  RD_TRY
  if (!IsAliveM() || IsClosingM())
    return;
  // A closed dialog takes no more input, though it goes only after the
  // next frame.
  if (RDUIManagerCL* manager = RDGetUIManager())
    manager->PopPopUpDialogM(this);
  RDWnd2DBaseCL::CloseM();
  RD_CATCH("ItemSplitDlg::CloseM")
}

ItemSplitDlg* ItemSplitDlg::Open(const ItemGUIDataCL& record, int32_t x, int32_t y) {
  RD_TRY
  RDWnd2DBaseCL* desktop = RDGetDeskTop();
  if (desktop == nullptr)
    return nullptr;
  auto* dialog = dynamic_cast<ItemSplitDlg*>(desktop->TryFindChildM(kName));
  // An open dialog is reused and only gets the new position and record; one that is closing cannot
  // be, so a new one is tried under the same name.
  if (dialog == nullptr || !dialog->IsAliveM() || dialog->IsClosingM())
    dialog = new ItemSplitDlg(kName);
  if (!dialog->IsAliveM()) {
    // Refused by the desktop: a closing dialog still holds the name.
    dialog->Release();
    return nullptr;
  }
  dialog->SetPosM(x, y);
  dialog->SetItemData(record);
  return dialog;
  RD_CATCH("ItemSplitDlg::Open")
}

bool ItemSplitDlg::CheckSplittable(ItemGUIDataCL& record) {
  RD_TRY
  if (!record.IsValid() || record.Kind == 0)
    return false;
  // The count is read from the item store and the stack limit from the template, not from the
  // record passed in. An item missing from either gives false without a message.
  const ItemEntity* item = GameItemData::GetInstance()->GetItemInfoByID(record.ItemGUID);
  const ItemRecord* row = item != nullptr ? CDBManager::Instance()->FindItem(item->TemplateID) : nullptr;
  if (row == nullptr)
    return false;
  // Both must be at least 2: an item with a stack limit of 1, or a single piece of a stackable
  // item, gets the message box instead.
  if (row->Stack < 2 || item->Count < 2) {
    auto* box = new MessageBoxCL(MessageBoxCL::kLayout, 0, MessageBoxCL::kOkOnly);
    box->SetMessageText("此物品不可拆分！");
    NormalCursor();
    return false;
  }
  return true;
  RD_CATCH("ItemSplitDlg::CheckSplittable")
}

void ItemSplitDlg::SetItemData(const ItemGUIDataCL& record) {
  // The dialog fills its own record_ and does not keep the caller's reference; DoSplit later works
  // from record_ alone.
  record_.Assign(record);
  hasRecord_ = true;
}

void ItemSplitDlg::DoSplit() {
  RD_TRY
  RDWndBaseCL* field = TryFindChildM("ItemNum");
  const std::string text = field != nullptr ? field->GetTextM() : std::string();
  // With an empty field or no record nothing is sent and no prompt appears; the dialog just closes
  // below.
  if (!text.empty() && hasRecord_) {
    // Read whole: a count beyond 64 bits is as wrong as one beyond the
    // stack.
    uint64_t pieces = 0;
    const bool fits = ReadAmount64(text, pieces);
    // At least one piece must stay behind: from a stack of 20, counts 1 to 19 are sent, while 0
    // and 20 bring the prompt.
    if (fits && pieces >= 1 && pieces < uint64_t(record_.Count)) {
      CClientGS::ItemSplitReq request{};
      request.itemId = record_.ItemGUID;
      request.count = uint16_t(pieces);
      request.f3 = uint16_t(record_.Pos);
      CNetMgr::GetInstance()->SendPkg(&request);
    } else {
      Tools::ShowMessage(kBadCountPrompt, nullptr);
    }
  }
  // Reached after a bad count as well, so the player has to open the dialog again to correct it.
  if (IsAliveM() && !IsClosingM())
    CloseM();
  RD_CATCH("ItemSplitDlg::DoSplit")
}

// A release outside the button does nothing, which lets the player back out of a press.
void ItemSplitDlg::OnOK(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  DoSplit();
  NormalCursor();
  RD_CATCH("ItemSplitDlg::OnOK")
}

void ItemSplitDlg::OnCancle(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  NormalCursor();
  if (IsAliveM() && !IsClosingM())
    CloseM();
  RD_CATCH("ItemSplitDlg::OnCancle")
}
