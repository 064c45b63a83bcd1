/*
 * Holds a copy of one item, asks the server for its sale or repair price and sends the order when
 * the player confirms. The mode has to be set before an item goes in, because it picks the
 * caption, the price request and what OnOK sends. PutItem fills item_ and asks, SetPrice shows a
 * price, and OnOK sends at once or, for a sale with a warning, leaves the sending to
 * OnSellConfirm. The per-frame update keeps the dialog under the NPC dialogue.
 */
#include "Game/GUI/Items/FixSellItemGUI.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/ItemWindowBase.h"
#include "Game/GUI/Items/RDItemCtrlCL.h"
#include "Game/GUI/LogicalScreen.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GUI/Quest/NpcTalk.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/Input/MouseManagerCL.h"
#include "data/DBManager/DBManager.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

// The attribute-block offsets whose signed 16-bit value marks a rare item.
constexpr size_t kRareValueOffsets[] = {4, 8, 12, 16, 20, 24, 62, 48};

void MarkItemsForUpdate() { GameItemData::GetInstance()->SetNeedUpdate(); }

// The NPC dialogue while it is open (not closing or gone).
NpcTalk* OpenNpcTalk() {
  NpcTalk* talk = GUIFormManager::GetInstance()->GetNpcTalk();
  return talk != nullptr && talk->IsAliveM() && !talk->IsClosingM() ? talk : nullptr;
}

// The item's template is marked valuable in the player's item settings.
bool IsValuableTemplate(uint16_t templateId) {
  CGameSettingMgr* settings = CGameSettingMgr::Instance();
  const std::vector<ItemSettingEntry>* list = settings->GetItemSettingList();
  const GameItemSettingData* checks = settings->GetItemSetting();
  if (list == nullptr || checks == nullptr)
    return false;
  // The entry list and the check infos belong together by index, so the loop ends with the shorter
  // of the two. The first entry with this template id decides.
  for (size_t i = 0; i < list->size() && i < checks->m_CheckInfo.size(); ++i)
    if ((*list)[i].nItemID == int32_t(templateId))
      return ParseItemCheckInfo(checks->m_CheckInfo[i]).show;
  return false;
}

// A marked value above 0 within the block's own length.
bool HasRareValue(const ItemEntity& entity) {
  const size_t length = std::min<size_t>(entity.ExtTextLen, sizeof entity.ExtText);
  for (const size_t at : kRareValueOffsets) {
    // The whole 16-bit value must lie inside the block: with a length of 50, offset 48 is read (48
    // + 2 = 50) and offset 62 is skipped.
    if (at + sizeof(int16_t) > length)
      continue;
    int16_t value = 0;
    // Copied out bytewise, since an address inside a raw byte block need not be aligned for a
    // 16-bit read.
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(entity.ExtText) + at, sizeof value);
    if (value > 0)
      return true;
  }
  return false;
}

} // namespace

FixSellItemGUI::FixSellItemGUI(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  RD_TRY
  WindowPattern::PlayOpenSound();
  LoadLayout(name);
  CalSize();
  SetStyleM(kWindowStyle);
  // The frame picture lets the clicks through to the controls over it.
  if (RDWndBaseCL* frame = TryFindChildM("GUI_2"))
    frame->SetMsgEnableM(0);
  if (auto* ok = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("OK")))
    ok->AddLButtonUpCB(WndEventCB(this, &FixSellItemGUI::OnOK));
  if (auto* edit = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("Edit"))) {
    // The handle is kept instead of the pointer; SetPriceText looks the control up again and does
    // nothing when the lookup gives null.
    editHandle_ = edit->GetHandle();
    edit->SetCanEdit(0);
    edit->SetEnableM(false);
    edit->SetTextM("");
  }
  if (auto* close = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Close")))
    close->AddLButtonUpCB(WndEventCB(this, &FixSellItemGUI::OnClose));
  item_.Open = 1;
  if (auto* slot = dynamic_cast<RDItemCtrlCL*>(TryFindChildM("Item"))) {
    slotHandle_ = slot->GetHandle();
    slot->SetRBtnUse(0);
    slot->SetDblClkUse(0);
    slot->SetItem(&item_);
    slot->AddLButtonUpCB(WndEventCB(this, &FixSellItemGUI::OnItemLButtonUp));
  }
  item_.Clear();
  // The fallback place, for example (204, 230) on a 1024 x 768 screen, lasts only until
  // UpDatedataM, which closes the dialog when there is still no NPC dialogue to stand under.
  if (!PlaceUnderNpcTalk()) {
    const LogicalScreen screen = LogicalScreen::Get();
    SetPosM(int32_t(screen.width * 0.2), int32_t(screen.height * 0.3));
  }
  GUIFormManager::GetInstance()->OpenItemWindow(ItemWindowBase::kFixSell, "");
  RD_CATCH("FixSellItemGUI::FixSellItemGUI")
}

FixSellItemGUI::~FixSellItemGUI() {
  RD_TRY
  WindowPattern::PlayCloseSound();
  GUIFormManager* forms = GUIFormManager::GetInstance();
  // The slot is cleared only while it names this dialog, so a newer one registered there is not
  // forgotten.
  if (forms->GetFixSellItemGUI() == this)
    forms->ClearFixSellItemGUI();
  forms->CloseItemWindow(ItemWindowBase::kFixSell);
  RD_CATCH_IN_DESTRUCTOR("FixSellItemGUI::~FixSellItemGUI")
}

RDItemCtrlCL* FixSellItemGUI::Slot() const { return dynamic_cast<RDItemCtrlCL*>(FromHandle(slotHandle_)); }

void FixSellItemGUI::SetPriceText(const std::string& text) {
  if (RDWndBaseCL* edit = FromHandle(editHandle_))
    edit->SetTextM(text);
}

bool FixSellItemGUI::PlaceUnderNpcTalk() {
  NpcTalk* talk = OpenNpcTalk();
  if (talk == nullptr)
    return false;
  const RDPoint at = talk->GetPosM();
  SetPosM(at.x, at.y + talk->GetSizeM().height);
  return true;
}

void FixSellItemGUI::SetMode(int32_t mode) {
  RD_TRY
  mode_ = mode;
  // Reset reads mode_ for the caption, so the new mode has to be stored before it runs.
  Reset();
  RD_CATCH("FixSellItemGUI::SetMode")
}

void FixSellItemGUI::Reset() {
  RD_TRY
  item_.Clear();
  if (RDItemCtrlCL* slot = Slot())
    slot->SetItem(&item_);
  if (mode_ == kSell)
    SetPriceText("出售价格:");
  else if (mode_ == kRepair || mode_ == kSpecialRepair)
    SetPriceText("修理价格:");
  else
    SetPriceText("");
  RD_CATCH("FixSellItemGUI::Reset")
}

// Works on its own copy, so the caller's record is not changed here. The mode decides which price
// request follows; where none is sent, the price line keeps its present text.
int32_t FixSellItemGUI::PutItem(ItemGUIDataCL* record) {
  RD_TRY
  if (record == nullptr || !record->IsValid() || record->Kind != 1) {
    Reset();
    return 1;
  }
  item_.Assign(*record);
  // The bag marks the cell of the item held here; the dialog's own copy is
  // not locked.
  item_.lock = 0;
  item_.Open = 1;
  if (RDItemCtrlCL* slot = Slot())
    slot->SetItem(&item_);
  const uint64_t id = item_.ItemGUID;
  // The limit itself is excluded: id 100000 sends nothing, 100001 asks for a price.
  if (mode_ == kSell && id > kPriceQuestionId) {
    if (const ItemEntity* entity = GameItemData::GetInstance()->GetItemInfoByID(id)) {
      // A bound item is taken off the mouse and out of the dialog again before any request is
      // sent; the store is marked so that the item windows are refreshed.
      if (entity->Bind != 0) {
        Tools::ShowMessage(kBoundPrompt, nullptr);
        MarkItemsForUpdate();
        if (MouseManagerCL* mouse = MouseManagerCL::GetInstance())
          mouse->PlaceMouseItem(nullptr);
        item_.Clear();
        if (RDItemCtrlCL* slot = Slot())
          slot->SetItem(&item_);
        return 0;
      }
      CClientGS::ItemSellPriceReq request{};
      request.itemId = id;
      CNetMgr::GetInstance()->SendPkg(&request);
    }
  } else if ((mode_ == kRepair || mode_ == kSpecialRepair) && id > kPriceQuestionId) {
    // Whether an item can be repaired is a property of its template, found by ObjID, while the
    // request names the instance by its id.
    if (const ItemRecord* row = CDBManager::Instance()->FindItem(item_.ObjID)) {
      if (row->Repairable != 0) {
        CClientGS::ItemRepairReq request{};
        request.itemId = id;
        request.repairMode = uint8_t(mode_);
        CNetMgr::GetInstance()->SendPkg(&request);
      } else {
        auto* box = new MessageBoxCL("MessageBox", 0, MessageBoxCL::kOkCancel);
        box->SetMessageText("此物品不能修理");
        item_.Clear();
      }
    }
  }
  return 1;
  RD_CATCH("FixSellItemGUI::PutItem")
}

// Any mode but kSell uses the repair wording. In kSell a price of 250 shows "售出价格：250", and -1
// shows the question marks instead of a number.
void FixSellItemGUI::SetPrice(int32_t price) {
  RD_TRY
  char text[48];
  const char* format = mode_ == kSell ? "售出价格：%d" : "修理价格：%d";
  if (price < 0)
    std::snprintf(text, sizeof text, "%s", mode_ == kSell ? "售出价格：????????" : "修理价格：????????");
  else
    std::snprintf(text, sizeof text, format, price);
  SetPriceText(text);
  RD_CATCH("FixSellItemGUI::SetPrice")
}

// The template setting is tested before the attribute values, so an item that meets both gets the
// first question. An item the store does not know can only be caught by its template.
std::string FixSellItemGUI::GetSellWarning() {
  RD_TRY
  if (IsValuableTemplate(item_.ObjID))
    return "此为贵重物品，你确定出售吗？";
  if (const ItemEntity* entity = GameItemData::GetInstance()->GetItemInfoByID(item_.ItemGUID))
    if (HasRareValue(*entity))
      return "此为极品装备，你确定出售吗？";
  return {};
  RD_CATCH("FixSellItemGUI::GetSellWarning")
}

// Checks nothing itself: OnOK and OnSellConfirm test the mode and the id before they call it.
void FixSellItemGUI::SendSale() {
  CClientGS::ItemSellReq request{};
  request.itemId = item_.ItemGUID;
  CNetMgr::GetInstance()->SendPkg(&request);
}

// The limit for acting is higher than the one for asking a price: an item with id 500000 gets its
// price asked, but OK sends nothing for it and merely empties the dialog.
void FixSellItemGUI::OnOK(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  const uint64_t id = item_.ItemGUID;
  if (mode_ == kRepair || mode_ == kSpecialRepair) {
    if (id > kActId) {
      CClientGS::ItemRepairDoReq request{};
      request.itemId = id;
      request.repairMode = uint8_t(mode_);
      CNetMgr::GetInstance()->SendPkg(&request);
    }
  } else if (mode_ == kSell && id > kActId) {
    const std::string warning = GetSellWarning();
    if (!warning.empty()) {
      auto* box = new MessageBoxCL("MessageBox", 0, MessageBoxCL::kOkCancel);
      box->SetMessageText(warning);
      // The box may outlive this dialog, and a new dialog may hold another
      // item by then: only the item asked about is sold.
      box->AddMsgBoxOKCB([id](const EventDataD&) {
        FixSellItemGUI* dialog = GUIFormManager::GetInstance()->GetFixSellItemGUI();
        if (dialog != nullptr && dialog->IsAliveM() && !dialog->IsClosingM() && dialog->GetItemData().ItemGUID == id)
          dialog->OnSellConfirm();
      });
      // Leaves without Reset, because the box's OK compares the id of the item still held here
      // with the one it asked about.
      return;
    }
    SendSale();
  }
  MarkItemsForUpdate();
  Reset();
  RD_CATCH("FixSellItemGUI::OnOK")
}

// Tests mode and id again, since both may have changed while the box was open.
void FixSellItemGUI::OnSellConfirm() {
  RD_TRY
  if (mode_ != kSell || item_.ItemGUID <= kActId)
    return;
  SendSale();
  MarkItemsForUpdate();
  Reset();
  RD_CATCH("FixSellItemGUI::OnSellConfirm")
}

void FixSellItemGUI::OnClose(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  GUIFormManager::GetInstance()->CloseFixSellItemGUI();
  // Uses no member of the dialog, so it does not depend on the dialog outliving the close above.
  MarkItemsForUpdate();
  RD_CATCH("FixSellItemGUI::OnClose")
}

// A click with nothing carried passes an invalid record, which makes PutItem empty the dialog.
// PutItem has made its copy before the mouse is emptied, and the mouse is emptied whatever PutItem
// returns.
void FixSellItemGUI::OnItemLButtonUp(EventDataD) {
  RD_TRY
  MouseManagerCL* mouse = MouseManagerCL::GetInstance();
  if (mouse == nullptr)
    return;
  PutItem(&mouse->GetMouseItemData());
  MarkItemsForUpdate();
  mouse->PlaceMouseItem(nullptr);
  RD_CATCH("FixSellItemGUI::OnItemLButtonUp")
}

// Placing the dialog anew in each update makes it follow the NPC dialogue when that is moved. The
// manager closes the dialog if it is the registered one; otherwise it closes itself.
void FixSellItemGUI::UpDatedataM() {
  RD_TRY
  if (!PlaceUnderNpcTalk()) {
    GUIFormManager* forms = GUIFormManager::GetInstance();
    if (forms->GetFixSellItemGUI() == this)
      forms->CloseFixSellItemGUI();
    else if (IsAliveM() && !IsClosingM())
      CloseM();
  }
  RD_CATCH("FixSellItemGUI::UpDatedataM")
  RDWnd2DBaseCL::UpDatedataM();
}

// Only activation is reported, which makes this the front item window for the bag's right click;
// losing the focus leaves the manager's order as it is.
bool FixSellItemGUI::OnActiveM(bool active) {
  RD_TRY
  if (active)
    GUIFormManager::GetInstance()->ActiveItemWindow(ItemWindowBase::kFixSell);
  return RDWnd2DBaseCL::OnActiveM(active);
  RD_CATCH("FixSellItemGUI::OnActiveM")
}
