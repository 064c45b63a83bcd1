#pragma once
// The trade between the local player and one other player (layout
// "ItemExchange"): the partner's offer ("tarplayer", cells "ItemTar0" to
// "ItemTar9" over the slot store's trade records 0-9, "tarmoney", the lock
// light "tarlock") and the own offer ("playself", "ItemSelf0" to
// "ItemSelf9" over records 10-19, "selfmoney", "inputmoney", "selflock"),
// "exchange", "Cancel" and "Close".
//
// The server runs the trade; the window asks (3:93 put or take back an
// item, 3:95 gold through the input box, 3:97 lock or unlock, 3:99 confirm,
// 3:101 cancel) and shows what the trade manager passes on of the server's
// notices: the partner, items placed and taken back (the partner's as
// temporary items of the item store, flag word 1; the own timed items with
// a temporary copy whose lifetime is what is left of it), each side's gold
// and lock, the exchange button enabled while both sides are locked and
// disabled by the own confirmation. Only the partner's id changes the
// partner's side: a notice naming a third player changes nothing.
//
// While the own side is locked, cell clicks are refused with prompt 100149
// (a right click in the bag still puts an item in, kind 5 of the item
// window base). Each frame the partner is checked: gone from the scene
// (100159), either side dead (100145) or more than 10 cells away (100072)
// cancels the trade and closes the window.
//
// Made by the form manager ("ItemExchange") on the open notice; the
// destructor removes every temporary item and copy it registered, empties
// the 20 records and frees the slot (only while it holds this window) and
// the item-window entry. Game thread only; every method logs
// "File:%s Function:%s Line:%d" on a failure and throws on.
#include <cstdint>
#include <string>
#include <vector>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/Items/ItemWindowBase.h"
#include "Game/GameToServer/CClientGS.h"

class ItemGUIDataCL;

class ItemExchange : public RDWnd2DBaseCL, public ItemWindowBase {
public:
  static constexpr int32_t kSideCells = 10;
  static constexpr uint32_t kUnlockedImage = 1901800025u;
  static constexpr uint32_t kLockedImage = 1901800030u;
  static constexpr int32_t kTradeRange = 10; // cells
  static constexpr int32_t kLockedPrompt = 100149;
  static constexpr int32_t kGonePrompt = 100159;
  static constexpr int32_t kDeadPrompt = 100145;
  static constexpr int32_t kFarPrompt = 100072;
  static constexpr uint16_t kPartnerItemFlag = 1;
  static constexpr const char* kUnknownPartner = "对方玩家";
  static constexpr const char* kOwnSide = "我自己的";
  static constexpr const char* kGoldPrompt = "请输入交易所需的金币";

  explicit ItemExchange(const std::string& name);
  ~ItemExchange() override;

  void UpDatedataM() override;
  bool OnActiveM(bool active) override;
  // The first own cell that is open and empty; -1 when none.
  int32_t GetEmptySlot() override;

  // The trade manager's entry points.
  void SetTarget(uint64_t partnerId, const std::string& name);
  void OnArrange(const CClientGS::TradeP2PArrangeNtf& notice);
  void SetGold(uint64_t owner, uint64_t gold);
  void SetLock(uint64_t owner, bool locked);
  void SetExchangeEnable(bool on);
  void OnConfirm(uint64_t owner);

  // A click on own cell `index`: a carried item is put in (allowPut), else
  // the cell's item is taken back.
  void PutOrTakeItem(int32_t index, bool allowPut);
  bool IsSelfLocked() const;
  uint64_t GetPartnerId() const { return partnerId_; }
  // The own items of which a temporary copy is registered.
  const std::vector<uint64_t>& GetSelfTempItems() const { return selfTempItems_; }
  // Trade record i (0-9 the partner's, 10-19 the own).
  static ItemGUIDataCL& Record(int32_t i);

  void OnClose(EventDataD event);
  void OnExchange(EventDataD event);
  void OnInputMoney(EventDataD event);
  void OnSelfLock(EventDataD event);
  void OnSelfItemLButtonUp(EventDataD event);
  void OnSelfItemRButtonUp(EventDataD event);

private:
  void AddSelfTempItem(const ItemEntity& copy);
  void DelSelfTempItem(uint64_t itemId);
  void ClearSelfTempItems();
  // The first failure of the partner check (its prompt), 0 when the trade
  // may go on.
  int32_t PartnerProblem() const;

  uint64_t partnerId_ = 0;
  std::vector<uint64_t> selfTempItems_;
};
