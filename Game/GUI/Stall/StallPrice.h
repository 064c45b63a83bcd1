#pragma once
// The stall's price dialog (layout "StallPrice"): the price "Price" (digits
// only, at most 19 of them, so that any price typed fits in 64 bits) and
// the currency boxes "Check0" (gold) and "Check1" (yuanbao), one of them
// always checked; "OK" and "Cancle".
//
// OK with an empty price shows "输入价格不能为空" and keeps the dialog; else
// it raises 5001 {dialog, currency, price's low 32 bits, high 32 bits} on
// itself and closes. Cancel raises 5002 and closes. The price and currency
// travel by value: the receiver looks up whatever it prices when the event
// arrives (a stall gone by then hears nothing). Game thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class StallPrice : public RDWnd2DBaseCL {
public:
  static constexpr const char* kLayout = "StallPrice";
  static constexpr int32_t kConfirmEvent = 5001;
  static constexpr int32_t kCancelEvent = 5002;
  static constexpr int32_t kMaxDigits = 19;
  static constexpr int32_t kX = 118;
  static constexpr int32_t kY = 106;
  static constexpr const char* kEmptyPrice = "输入价格不能为空";

  explicit StallPrice(const std::string& name);
  ~StallPrice() override;

  // Binds the answers (5001 and 5002), replacing earlier ones.
  void SetOnConfirm(std::function<void(uint64_t price, uint32_t currency)> onConfirm);
  void SetOnCancel(std::function<void()> onCancel);
  // The price of a 5001 event.
  static uint64_t PriceOf(const EventDataD& event);

  void OnOK(EventDataD event);
  void OnCancel(EventDataD event);
  void OnCheck(EventDataD event);
};
