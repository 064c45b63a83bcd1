#pragma once
// Another player's stall (layout "VisitStall"): the goods in "Item0" to
// "Item24" (records of its own, site 300200 + i, the goods registered as
// temporary items while shown), the owner's name "Edit0", the quantity
// "Edit1" (1 to 999), the selected goods' unit price "Edit2" and total
// "Edit3" (a 64-bit product), the stall name "Edit4", and "Buy",
// "PrivateChat", "TakeCare" (the owner's flag in the scene's stall flag
// map) and "Close".
//
// "Buy" refuses sold-out and expired goods with a box; else a box tells the
// cost, and its OK sends 3:110 {owner, item, quantity} through whichever
// stall window is open then. The window closes within a frame of its owner
// leaving the scene. CloseM frees the form manager's slot (only while it
// holds this window). Game thread only.
#include <array>
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/GameToServer/CClientGS.h"

class VisitStall : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kCells = 25;
  static constexpr int32_t kFirstSite = 300200;
  static constexpr int32_t kMaxQuantity = 999;
  static constexpr int32_t kEditChars = 32;
  static constexpr uint32_t kNameStyle = 0x400000u;
  static constexpr uint32_t kCareImage = 1902000061u;
  static constexpr uint32_t kCaredImage = 1902000065u;
  static constexpr const char* kSoldOut = "此物品已经售完，不能购买！";
  static constexpr const char* kExpired = "此物品已经过期，不能购买！";

  explicit VisitStall(const std::string& name);
  ~VisitStall() override;

  void UpDatedataM() override;
  void CloseM() override;

  void SetStallName(const std::string& name);
  void SetOwner(uint64_t ownerId);
  // The first n (at most 25) goods of the arrays.
  void SetGoods(int32_t n, const uint64_t* prices, const uint8_t* currencies, const ItemEntity* entities);
  void Clear();
  // The counts again from the temporary items, after a buy of the own.
  void RefreshCounts();
  void UpdatePrice();
  uint64_t GetOwnerID() const { return ownerId_; }
  int32_t GetGoodsCount() const { return count_; }
  int32_t GetSelected() const { return selected_; }
  ItemGUIDataCL& Record(int32_t i) { return records_[size_t(i)]; }

  void OnBuy(EventDataD event);
  void OnBuyConfirm(EventDataD event);
  void OnCountChanged(EventDataD event);
  void OnItemLButtonUp(EventDataD event);
  void OnPrivateChat(EventDataD event);
  void OnTakeCare(EventDataD event);
  void OnClose(EventDataD event);

private:
  // The number in "Edit1", 0 when empty or missing.
  uint32_t Quantity();
  void ShowCareImage();

  uint64_t ownerId_ = 0;
  std::string ownerName_;
  int32_t count_ = 0;
  int32_t selected_ = -1;
  std::array<ItemGUIDataCL, kCells> records_;
  std::array<ItemEntity, kCells> entities_{};
  std::array<uint64_t, kCells> prices_{};
  std::array<uint8_t, kCells> currencies_{};
};
