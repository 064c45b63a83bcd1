#pragma once
// The buy-order dialog of the consignment house (layout "DelegateBuy"):
// which item ("COMBO_ITEM", the Item table's purchasable rows from the last
// to the first), pieces per batch ("EDT_UNIT", 1 to 8 digits), price of a
// batch ("EDT_PRICE", as many digits as the scripts' InputMoneyMaxCharNum
// allows, at most 10), number of batches ("EDT_COUNT", 1 to 3 digits) and
// the currency; "EDT_TOTAL_PRICE" shows batches × price as the player
// types. "OK" refuses no pieces at all ("你收购的数量不对！"), otherwise
// quotes the terms and the 5000 gold fee in a box; the box keeps the
// quoted terms, and its OK sends exactly those (3:181 {template, batches,
// price, pieces, currency}), asks the house for its page again and closes
// the dialog: edits made while the box is open change nothing. A price the
// u32 field cannot hold is taken as 4294967295, and so quoted.
//
// Made by the form manager ("DelegateBuy"); closed by "CANCEL", "Close",
// ESC, and by the house on a tab switch or when it goes. Game thread only;
// failures follow the catch-all convention ("DelegateBuy::<operation>").
#include <cstdint>
#include <string>

#include "Game/GUI/Market/ConsignDialogBase.h"

class RDWnd2DComboBoxCL;

class DelegateBuy : public ConsignDialogBase {
public:
  // The terms a confirmation quotes and its OK sends.
  struct Terms {
    uint16_t templateId = 0;
    uint32_t batches = 0;
    uint32_t price = 0;
    uint32_t pieces = 0;
    uint8_t currency = 0;
  };
  static constexpr int32_t kUnitChars = 8;
  static constexpr int32_t kCountChars = 3;

  explicit DelegateBuy(const std::string& name);
  ~DelegateBuy() override;

  // The confirmed order: 3:181, the house's page again, the dialog closed.
  void SendOrder(const Terms& terms);

  void OnOk(EventDataD event);
  void OnClose(EventDataD event);
  void OnInputChange(EventDataD event);

private:
  RDWnd2DComboBoxCL* Items() const;
  void FillItems();
  Terms ReadTerms();

  uint32_t itemsHandle_ = 0;
};
