#pragma once
// The bag's extension slots (layout "ExtPackageDlg", a child of the bag of
// that name, along its right edge): cells "Item1" to "Item4" over the bag's
// tool records 1 to 4 (tool record k at site 17 + k) and "Close". The bag's
// "ExtPackage" button opens and closes it.
//
// A click on a slot picks its item up when nothing is carried; an item
// picked from this slot and dropped back on it is put back without a
// message; any other carried item is sent to the slot (3:36 {item,
// 17 + k}), and an item the slot held comes onto the mouse in its place.
// Game thread only; every method logs "File:%s Function:%s Line:%d" on a
// failure and throws on.
#include <array>
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class Package;
class RDItemCtrlCL;

class ExtPakageDlg : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kSlotCount = 4;
  static constexpr int32_t kSiteBase = 17; // slot k at site 17 + k
  static constexpr const char* kName = "ExtPackageDlg";

  explicit ExtPakageDlg(Package* bag);
  ~ExtPakageDlg() override = default;

  // Slot k, 1 to 4 (null otherwise or when the layout lacks it).
  RDItemCtrlCL* GetCell(int32_t k) const { return k >= 1 && k <= kSlotCount ? cells_[size_t(k - 1)] : nullptr; }

  void PackToolItem_OnLButtonUp(EventDataD event);
  void OnClose(EventDataD event);

private:
  std::array<RDItemCtrlCL*, kSlotCount> cells_{};
};
