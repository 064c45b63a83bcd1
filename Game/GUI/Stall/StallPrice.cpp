/*
 * Asks for one price and one currency and reports the answer as an event raised on the dialog
 * itself. The owner binds its callbacks after construction; OK packs the price into two 32-bit
 * event fields, and PriceOf joins them again for the callback. Both answers are raised before the
 * dialog closes.
 */
#include "Game/GUI/Stall/StallPrice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Tools.h"

StallPrice::StallPrice(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  LoadLayout(name);
  CalSize();
  if (auto* ok = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("OK")))
    ok->AddLButtonUpCB(WndEventCB(this, &StallPrice::OnOK));
  if (auto* cancel = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Cancle")))
    cancel->AddLButtonUpCB(WndEventCB(this, &StallPrice::OnCancel));
  if (auto* price = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("Price"))) {
    // The lower limit wins. Nineteen nines, 9999999999999999999, are still below the 64-bit
    // maximum of 18446744073709551615, while 20 digits could exceed it.
    price->SetMaxCharNum(std::min(Tools::GetInputMoneyMaxCharNum(), kMaxDigits));
    price->SetBNumber(1);
    price->SetActiveM(true);
    // Typing goes straight into the price.
    price->SetKeyFocusM(true);
  }
  for (int32_t i = 0; i < 2; ++i) {
    char child[8];
    std::snprintf(child, sizeof child, "Check%d", i);
    if (auto* box = dynamic_cast<RDWnd2DCheckCL*>(TryFindChildM(child))) {
      // OnCheck reads this number back to learn which box was clicked. The qualified call picks
      // the base class version explicitly.
      box->RDWndBaseCL::SetParam(uint32_t(i));
      // Gold is the currency offered first.
      box->SetCheckM(i == 0 ? 1 : 0);
      box->SetOnCheckChange(WndEventCB(this, &StallPrice::OnCheck));
    }
  }
  SetPosM(kX, kY);
  RDGetUIManager()->PushPopUpDialogM(this);
}

StallPrice::~StallPrice() = default;

void StallPrice::SetOnConfirm(std::function<void(uint64_t, uint32_t)> onConfirm) {
  RegistEventM(kConfirmEvent, [onConfirm = std::move(onConfirm)](const EventDataD& event) {
    // Calling an empty std::function throws, so an unset callback is skipped.
    if (onConfirm)
      onConfirm(PriceOf(event), uint32_t(event.p1));
  });
}

void StallPrice::SetOnCancel(std::function<void()> onCancel) {
  RegistEventM(kCancelEvent, [onCancel = std::move(onCancel)](const EventDataD&) {
    if (onCancel)
      onCancel();
  });
}

uint64_t StallPrice::PriceOf(const EventDataD& event) {
  // Going through uint32_t first stops a negative half from spreading its sign into the upper
  // bits. For 5000000000, p2 is 705032704 and p3 is 1, and 1 * 4294967296 + 705032704 gives the
  // price back.
  return uint64_t(uint32_t(event.p2)) | uint64_t(uint32_t(event.p3)) << 32;
}

void StallPrice::OnCheck(EventDataD event) {
  RD_TRY
  const int32_t chosen = event.sender != nullptr && event.sender->GetParam() == 1 ? 1 : 0;
  // Both boxes are rewritten on each change, so clicking the one already checked cannot leave the
  // pair without a choice.
  for (int32_t i = 0; i < 2; ++i) {
    char child[8];
    std::snprintf(child, sizeof child, "Check%d", i);
    if (auto* box = dynamic_cast<RDWnd2DCheckCL*>(TryFindChildM(child)))
      box->SetCheckM(i == chosen ? 1 : 0);
  }
  RD_CATCH("StallPrice::OnCheck")
}

void StallPrice::OnOK(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  RDWndBaseCL* edit = TryFindChildM("Price");
  const std::string text = edit != nullptr ? edit->GetTextM() : "";
  if (text.empty()) {
    Tools::ShowTypeMessage(3, kEmptyPrice, 0);
    return;
  }
  // At most 19 digits: always below 2^64.
  const uint64_t price = std::strtoull(text.c_str(), nullptr, 10);
  auto* gold = dynamic_cast<RDWnd2DCheckCL*>(TryFindChildM("Check0"));
  // Currency is 0 for gold and 1 for yuanbao; only the gold box is asked, since the two exclude
  // each other.
  const int32_t currency = gold != nullptr && gold->GetCheckM() ? 0 : 1;
  // Raised while the dialog is still open, because the callbacks are registered on this window.
  RaiseEventM(kConfirmEvent, EventDataD(this, currency, int32_t(uint32_t(price)), int32_t(uint32_t(price >> 32))));
  CloseM();
  RD_CATCH("StallPrice::OnOK")
}

void StallPrice::OnCancel(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  // Lets the stall empty the cell it had reserved for the item; the three values carry nothing.
  RaiseEventM(kCancelEvent, EventDataD(this, 0, 0, 0));
  CloseM();
  RD_CATCH("StallPrice::OnCancel")
}
