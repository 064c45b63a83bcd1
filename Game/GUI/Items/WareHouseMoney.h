#pragma once
// The storage's silver dialog (layout "WareHouseMoney", a child of the
// desktop of that name): in store mode it moves silver from the bag into
// the storage (3:142), in take mode back out (3:143). "Edit1" shows what is
// available (the bag's silver, or the stored silver), "Edit2" takes the
// amount: digits only, as many as the scripts' "InputMoneyMaxCharNum"
// allows. While typing, the amount loses its leading zeros and shows red
// when it is more than available, green otherwise ("0" in white). "Max"
// copies the available amount in; "Ok" sends the amount and closes, empties
// the field for 0, and shows "金币数量不足" for more than available (an
// amount too long for 64 bits counts as more). "Cancel" and "Close" close.
//
// The storage makes it beside itself, reuses the one present, and closes it
// when it closes. Game thread only; every method logs
// "File:%s Function:%s Line:%d" on a failure and throws on.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class RDWnd2DEditCL;

class WareHouseMoney : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kTitleColour = 0xFFE7D4AF;
  static constexpr uint32_t kInfoColour = 0xFF947960;
  static constexpr uint32_t kAvailableColour = 0xFFC8A000;
  static constexpr uint32_t kTooMuchColour = 0xFFFF0000;
  static constexpr uint32_t kAmountColour = 0xFF00FF00;
  static constexpr uint32_t kZeroColour = 0xFFFFFFFF;
  static constexpr const char* kTooLittleBox = "WareHouseMoney_MessageBox";

  explicit WareHouseMoney(const std::string& name);
  ~WareHouseMoney() override = default;

  // Store (true) or take (false): the texts and the available amount; the
  // amount field emptied and focused.
  void SetMode(bool store);
  bool IsStoreMode() const { return store_; }
  // The bag's silver when storing, the stored silver when taking.
  uint64_t Available() const;

  void OnOk(EventDataD event);
  void OnMax(EventDataD event);
  void OnClose(EventDataD event);
  void OnEditChanged(EventDataD event);

private:
  RDWnd2DEditCL* AmountEdit();
  // Leading zeros dropped and the colour by the amount.
  void ShowAmount();
  void FocusAmount();

  bool store_ = true;
};
