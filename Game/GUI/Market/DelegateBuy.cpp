/*
 * Turns what the player enters into a buy order in two steps. ReadTerms takes the controls as they
 * stand, both for the running total and for OnOk, which checks the amounts, quotes the terms and
 * leaves a copy with the message box. The box's OK finds the dialog through the form manager and
 * gives that copy to SendOrder, which sends it and closes the dialog.
 */
#include "Game/GUI/Market/DelegateBuy.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Core/Log/CatchAll.h"
#include "GUI/src/GuiEvents.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "Game/Data/Tools.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Market/ConsignTerms.h"
#include "Game/GUI/Market/DealerWnd.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/GameToServer/CClientGS.h"
#include "Game/GameToServer/CNetMgr.h"
#include "data/DBManager/DBManager.h"
#include "data/Table/DBTable.h"
#include "data/Table/ItemRecords.h"

namespace {

constexpr int32_t kDelegateBuyAcross = 65;
// The widest price a u32 can carry has ten digits.
constexpr int32_t kDelegateBuyPriceChars = 10;
// The item list's pictures: the toolkit's scroll bar and list fill.
constexpr int32_t kDelegateBuyScroll[4] = {1900100104, 1900100100, 1900100108, 0};
constexpr int32_t kDelegateBuyFill = 1901900039;

} // namespace

DelegateBuy::DelegateBuy(const std::string& name) : ConsignDialogBase(name, kDelegateBuyAcross) {
  RD_TRY
  BindButton("OK", &DelegateBuy::OnOk);
  BindButton("CANCEL", &DelegateBuy::OnClose);
  BindButton("Close", &DelegateBuy::OnClose);
  if (auto* items = dynamic_cast<RDWnd2DComboBoxCL*>(TryFindChildM("COMBO_ITEM"))) {
    // The handle has to be stored before FillItems runs, because FillItems reaches the combo box
    // through Items(), which resolves this handle on each call.
    itemsHandle_ = items->GetHandle();
    items->SetScrollBarImage(kDelegateBuyScroll[0], kDelegateBuyScroll[1], kDelegateBuyScroll[2],
                             kDelegateBuyScroll[3]);
    items->SetListFillImage(kDelegateBuyFill, true);
    FillItems();
  }
  SetUpCurrency();
  SetUpNumberEdit("EDT_UNIT", kUnitChars, "1");
  // The smaller limit wins: a script limit of 12 gives 10 characters, a limit of 8 stays 8.
  SetUpNumberEdit("EDT_PRICE", std::min(Tools::GetInputMoneyMaxCharNum(), kDelegateBuyPriceChars), "0");
  SetUpNumberEdit("EDT_COUNT", kCountChars, "1");
  for (const char* edit : {"EDT_UNIT", "EDT_PRICE", "EDT_COUNT"})
    if (auto* control = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(edit)))
      control->RegistEventM(GuiEvent::kEditChange, WndEventCB(this, &DelegateBuy::OnInputChange));
  // Matches the starting values without a calculation: 1 batch at price 0 costs 0.
  SetChildText("EDT_TOTAL_PRICE", "0");
  DisableChild("EDT_TOTAL_PRICE");
  RD_CATCH("DelegateBuy::DelegateBuy")
}

DelegateBuy::~DelegateBuy() {
  RD_TRY
  GUIFormManager::GetInstance()->ReleaseDelegateBuy(this);
  RD_CATCH_IN_DESTRUCTOR("DelegateBuy::~DelegateBuy")
}

RDWnd2DComboBoxCL* DelegateBuy::Items() const { return dynamic_cast<RDWnd2DComboBoxCL*>(FromHandle(itemsHandle_)); }

void DelegateBuy::FillItems() {
  RDWnd2DComboBoxCL* items = Items();
  const DBTable* table = CDBManager::Instance()->GetItemTable();
  if (items == nullptr || table == nullptr)
    return;
  items->ResetContent();
  const std::vector<void*>& records = table->Records();
  // Walks the records backwards, so the last purchasable row becomes entry 0, the one selected
  // below. The row's Id goes in with the text and is what ReadTerms gets back from GetCurSelectID.
  // strnlen stops at the end of the name field, so a name that fills it without a NUL is not read
  // past.
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    const auto* row = static_cast<const ItemRecord*>(*it);
    if (row != nullptr && row->CanPurchase != 0)
      items->AddString(std::string(row->Name, strnlen(row->Name, sizeof row->Name)), row->Id);
  }
  items->SetCurSelect(0);
}

DelegateBuy::Terms DelegateBuy::ReadTerms() {
  Terms terms;
  RDWnd2DComboBoxCL* items = Items();
  if (items != nullptr && items->GetCurSelect() >= 0)
    terms.templateId = uint16_t(items->GetCurSelectID());
  terms.pieces = ConsignTerms::FieldValue(ConsignTerms::DigitsOf(TryFindChildM("EDT_UNIT")));
  terms.price = ConsignTerms::FieldValue(ConsignTerms::DigitsOf(TryFindChildM("EDT_PRICE")));
  terms.batches = ConsignTerms::FieldValue(ConsignTerms::DigitsOf(TryFindChildM("EDT_COUNT")));
  terms.currency = Currency();
  return terms;
}

void DelegateBuy::OnInputChange(EventDataD) {
  RD_TRY
  const Terms terms = ReadTerms();
  // Widened before multiplying, since the product can outgrow 32 bits: 999 batches at 4294967295
  // make 4290672327705.
  SetChildText("EDT_TOTAL_PRICE", ConsignTerms::AmountText(uint64_t(terms.batches) * terms.price));
  RD_CATCH("DelegateBuy::OnInputChange")
}

void DelegateBuy::OnOk(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  const Terms terms = ReadTerms();
  // One test covers both fields, as the product is 0 when either is 0. It needs 64 bits: 8388608
  // pieces in 512 batches make exactly 2^32, which would wrap to 0 in 32 bits and be refused.
  if (uint64_t(terms.pieces) * terms.batches == 0) {
    ShowBox("你收购的数量不对！", true);
    return;
  }
  const char* currency = ConsignTerms::CurrencyCaption(terms.currency);
  char text[1024];
  std::snprintf(text, sizeof text,
                "以每份(%u个)%u%s收购该物品，将花费%s%s。本次委托将收取5000金币手续费，确定要委托吗?", terms.pieces,
                terms.price, currency, ConsignTerms::AmountText(uint64_t(terms.price) * terms.batches).c_str(),
                currency);
  MessageBoxCL* box = ShowBox(text, true);
  // The box owns the quoted terms; the dialog may be gone by the answer.
  box->SetUserData(MessageBoxCL::MakeUserData(terms));
  // Captures the box and not the dialog, which is looked up when the answer comes. IsLiveBox must
  // stand before GetUserData, so that a box already gone is not dereferenced. The cast relies on
  // the user data having been made from a Terms above.
  box->AddMsgBoxOKCB([box](const EventDataD&) {
    DelegateBuy* dialog = GUIFormManager::GetInstance()->GetDelegateBuy();
    if (dialog != nullptr && MessageBoxCL::IsLiveBox(box) && box->GetUserData() != nullptr)
      dialog->SendOrder(*static_cast<const Terms*>(box->GetUserData()));
  });
  RD_CATCH("DelegateBuy::OnOk")
}

void DelegateBuy::SendOrder(const Terms& terms) {
  RD_TRY
  CClientGS::ConsignBuyReq request{};
  request.f1 = terms.templateId;
  request.f2 = terms.batches;
  request.f3 = terms.price;
  request.f4 = terms.pieces;
  request.currencyChoice = terms.currency;
  CNetMgr::GetInstance()->SendPkg(&request);
  GUIFormManager* forms = GUIFormManager::GetInstance();
  if (DealerWnd* house = forms->GetDealerWnd())
    house->Refresh();
  // Comes last because closing can end this object; no member is used after it.
  forms->CloseDelegateBuy();
  RD_CATCH("DelegateBuy::SendOrder")
}

void DelegateBuy::OnClose(EventDataD event) {
  RD_TRY
  if (ReleasedInsideSender(event))
    GUIFormManager::GetInstance()->CloseDelegateBuy();
  RD_CATCH("DelegateBuy::OnClose")
}
