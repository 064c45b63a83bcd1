#pragma once
// The mall's bulk purchase (layout "GameMallBulkBuy"): the goods' cell
// ("Item"), name ("ItemName") and current price ("ItemPrice"), the count
// ("BulkCount", digits only, at most 4, starting at 1) and the total
// ("BulkPrice": the count times the price with its currency, red when the
// player's balance is below it, green otherwise). A count of 0 empties the
// total and disables "Purchase"; a total above the balance may still be
// bought (the server decides). The mall binds "Purchase" and reads the
// count.
//
// A modal pop-up on the desktop; the record and the entry it shows belong
// to the mall, which closes this dialog before they go. Game thread only;
// every method logs "File:%s Function:%s Line:%d" on a failure and throws
// on.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GameToServer/SharedRecords.h"

class ItemGUIDataCL;

class GameMallBulkBuy : public RDWnd2DBaseCL {
public:
  static constexpr const char* kName = "GameMallBulkBuy";
  static constexpr int32_t kMaxCountDigits = 4;
  static constexpr uint32_t kShortColour = 0xFFFF0000u;
  static constexpr uint32_t kEnoughColour = 0xFF00FF00u;

  explicit GameMallBulkBuy(const std::string& name);
  ~GameMallBulkBuy() override;
  void CloseM() override;

  void SetGoods(ItemGUIDataCL* record, const MallGoodsEntry* entry);
  void UpdateWnd();
  void UpdateBulkPrice();
  // The number in "BulkCount"; 0 when it is missing or empty.
  uint32_t GetBulkCount();
  const MallGoodsEntry* GetEntry() const { return entry_; }

  void OnCountChanged(EventDataD event);
  void OnClose(EventDataD event);

private:
  ItemGUIDataCL* record_ = nullptr;
  const MallGoodsEntry* entry_ = nullptr;
};
