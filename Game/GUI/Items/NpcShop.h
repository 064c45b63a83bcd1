#pragma once
// The shop of an NPC (layout "NpcShop"): the goods the server listed, eight
// to a page ("Item0" to "Item7" with their names "Name%d", prices
// "Price%d" and backgrounds "Image%d"), bought with gold ("GoldBuy", 3:84
// ... 0) or bound gold ("BindGoldBuy", 3:84 ... 1); and the instance page
// (tab "InstancePage"), where single item instances the server offers at
// the shop are fetched eight at a time (3:213) and bought by id (3:212).
// The player's gold and bound gold show in "GlodEdit" and "BindGlodEdit"
// and follow the role-property notices.
//
// The records are the slot store's shop block: goods records 0 to 95 (page
// p shows 8p to 8p+7, the goods index in AuxCode), filled by the 3:88
// handler, and the eight instance records 96 to 103, which this window
// fills from the 3:214 answer of the page it asked for; the answer's items
// are temporary items of the item store while their page shows. Counts and
// prices beyond the block (more than 96 goods, more than 8 entries a page)
// are dropped.
//
// Buying needs a selected slot whose record holds something; otherwise
// nothing is sent. The window changes nothing on its own: the server's
// next notices do. It closes within a frame once the player no longer
// stands near the NPC it talks to.
//
// Made by the form manager; the destructor drops the instance page's
// temporary items and frees the manager's slot. Game thread only; every
// method logs "File:%s Function:%s Line:%d" on a failure and throws on; a
// missing layout throws from the constructor (int 0).
#include <array>
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/Items/RolePropertyObsever.h"

class ItemGUIDataCL;
struct ItemEntity;
struct ShopItem;

class NpcShop : public RDWnd2DBaseCL, public RolePropertyObsever {
public:
  static constexpr int32_t kSlotsPerPage = 8;
  static constexpr int32_t kGoodsCount = 96;
  static constexpr uint32_t kSlotImage = 1901000009u;
  static constexpr uint32_t kSelectedSlotImage = 1901000010u;
  static constexpr uint32_t kSelectionImage = 1901040008u;
  static constexpr uint32_t kSlotIdBase = 110000u;

  enum class Mode : uint8_t { Goods, Instance };

  explicit NpcShop(const std::string& name);
  ~NpcShop() override;

  void DrawPostM(ICanvas* canvas) override;
  void UpDatedataM() override;
  void OnRolePropertyChange() override { UpdataRoleProperty(); }

  // ---- what the network handlers call ----
  // Page count from the entry count (at most 96), in pages of 8; in goods
  // mode the goods page count too, and a page beyond it becomes the last.
  void SetGoodsCount(int32_t count);
  // The goods prices (goods mode, at most 96 used) or the instance page's
  // (instance mode, at most 8); the rest stay as they were.
  void SetPrices(const uint32_t* prices, size_t count);
  // Keeps the shop id, shows the shop's title picture (the last Shop row
  // of the id; none: the title stays), the page line and the page's slots.
  void ShowPage(uint16_t shopId);
  void ShowItems();
  // The start index lies on the page shown.
  bool IsCurrentPage(int32_t start) const { return start / kSlotsPerPage == page_; }
  // A goods count notice: the goods record with that goods index (the
  // instance record with that slot index on the instance page) takes the
  // count; an index no record holds changes nothing.
  void SetGoodsIndexCount(int32_t goodsIndex, uint32_t count);

  // The instance page: asks for `count` entries from `start` (3:213).
  void RequestInstancePage(uint16_t shopId, int32_t start, int32_t count);
  // Enters instance mode for the answer of `count` entries from `start`
  // of `total`: pages of 8, the arrows by position, bound gold off.
  void EnterInstancePage(int32_t total, int32_t start, int32_t count);
  // Back to the goods list from the instance page: its page count, page 0,
  // bound gold, the instance page's temporary items dropped (nothing in
  // goods mode). A new goods list of the server comes to the goods list.
  void LeaveInstancePage();
  // The eight instance records and prices emptied.
  void ResetInstanceRecords();
  // Instance record `slot` (0-7) from an answered item and its price.
  void SetInstanceRecord(int32_t slot, const ItemEntity& item, uint32_t price);
  // The temporary items of the page shown dropped from the item store.
  void ClearInstanceItems();
  // The answer's items (the first 8) as temporary items of the item store.
  void AddInstanceItems(int32_t count, const ShopItem* entries);

  // ---- state ----
  uint16_t GetShopId() const { return shopId_; }
  Mode GetMode() const { return mode_; }
  int32_t GetCurrentPage() const { return page_; }
  int32_t GetPageCount() const { return pageCount_; }
  int32_t GetSelectedSlot() const { return selected_; }
  // The record slot `slot` (0-7) of the page shown, null outside.
  ItemGUIDataCL* SlotRecord(int32_t slot) const;

  // ---- events ----
  void OnSlotLButtonUp(EventDataD event);
  void UnselectSlots();
  void OnGoldBuy(EventDataD event);
  void OnBindGoldBuy(EventDataD event);
  void OnPageLeft(EventDataD event);
  void OnPageRight(EventDataD event);
  void OnShopPage(EventDataD event);
  void OnInstancePage(EventDataD event);
  void OnClose(EventDataD event);
  void UpdataRoleProperty();

private:
  void Buy(uint8_t boundGold);
  void ShowPageLine();
  // Shows that page: its line, and its goods (asked of the server on the
  // instance page).
  void TurnPage(int32_t page);
  void MarkTabs(bool goods);
  void EnableChild(const char* name, bool on);
  void SetChildText(const std::string& name, const std::string& text);

  uint16_t shopId_ = 0;
  Mode mode_ = Mode::Goods;
  int32_t page_ = 0;
  int32_t pageCount_ = 0;
  int32_t goodsPageCount_ = 0;
  int32_t selected_ = -1;
  std::array<uint32_t, kGoodsCount> goodsPrices_{};
  std::array<uint32_t, kSlotsPerPage> instancePrices_{};
  int32_t instanceTotal_ = 0;
  int32_t instanceStart_ = 0;
  int32_t instanceCount_ = 0;
  // The temporary items this window put into the item store.
  std::array<uint64_t, kSlotsPerPage> instanceItems_{};
};
