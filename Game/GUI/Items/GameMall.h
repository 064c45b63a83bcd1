#pragma once
// The mall (layout "GameMall"): goods sold for yuanbao, bound yuanbao or
// points under seven tabs ("Tab0" to "Tab6"), eight to a page ("Item%d"
// with "Name%d", "Price%d", "NowPrice%d" and the frame "Image%d"), the hot
// column of up to three goods ("SortItem%d" and its texts), the selected
// goods' detail ("DetailText"), the three balances and the recharge link
// ("AddYuanBao", the third configured address).
//
// The server lists a tab's goods (3:160 asks, 3:161 answers), the hot list
// (3:164, 3:165) and a goods' detail (3:162, 3:163); the window only asks
// and shows. Buying opens GameMallBulkBuy for a count, then, unless the
// player switched the confirmation of box type 4 off, a box that carries
// the purchase (3:159) and sends it on OK. Totals are reckoned in 64 bits
// (count up to 9999 times a 32-bit price); the wire fields stay 32 and 16
// bits.
//
// A discounted goods shows its list price struck through: DrawPostM draws
// the line over "Price%d" after the children.
//
// Made by the form manager; the destructor closes an open bulk purchase
// and frees the slot (only while it holds this window). Game thread only;
// every method logs "File:%s Function:%s Line:%d" on a failure and throws
// on.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/GUI/Items/DBLMessageBase.h"
#include "Game/GUI/Items/RolePropertyObsever.h"
#include "Game/GameToServer/SharedRecords.h"

class ItemGUIDataCL;
class NpcShopGUIDataCL;

class GameMall : public RDWnd2DBaseCL, public RolePropertyObsever, public DBLMessageBase {
public:
  using Entry = MallGoodsEntry;
  static constexpr int32_t kCellsPerPage = 8;
  static constexpr int32_t kMaxGoods = 250;
  static constexpr int32_t kMaxHot = 3;
  static constexpr int32_t kTabCount = 7;
  static constexpr uint32_t kCellFrame = 1901700068u;
  static constexpr uint32_t kSelectedCellFrame = 1901700069u;
  static constexpr uint32_t kHotFrame = 1901700070u;
  static constexpr uint32_t kSelectedHotFrame = 1901700071u;
  static constexpr uint32_t kListPriceColour = 0xFF636363u;
  static constexpr uint32_t kNowPriceColour = 0xFFFF9200u;
  static constexpr uint32_t kPriceColour = 0xFFFFFFFFu;
  static constexpr uint32_t kStrikeColour = 0xFF959595u;
  static constexpr uint32_t kVipTipColour = 0xFFFEE24Eu;
  static constexpr int32_t kConfirmBoxType = 4;
  static constexpr int32_t kRechargeAddress = 3;
  static constexpr const char* kVipTip = "在商城中使用元宝购买商城物品可以获得积分（每花费1元宝，获得1积分）";

  explicit GameMall(const std::string& name);
  ~GameMall() override;

  void DrawPostM(ICanvas* canvas) override;
  void UpDatedataM() override;
  void OnRolePropertyChange() override { UpdataRoleProperty(); }

  // ---- what the network handlers call ----
  // A tab's goods (250 or more: ignored, the list shown stays).
  void SetGoodsList(const Entry* entries, int32_t count);
  // The hot column (at most 3 kept).
  void SetHotList(const Entry* entries, int32_t count);
  // The detail of the selected goods; nothing for an item the Item table
  // does not hold.
  void ShowDetail(uint16_t itemId, const std::string& text);
  void ShowDetailText(const std::string& text);

  // ---- operations ----
  void SelectTab(int32_t tab);
  void ShowPage();
  void ShowHot();
  void SelectGoods(int32_t index);
  void SelectHot(int32_t index);
  // Page back or forward; nothing at the first or last page.
  void PageLeft();
  void PageRight();
  // The bulk purchase of the goods (nothing while one is open).
  void OpenBulkBuy(ItemGUIDataCL* record, const Entry* entry);
  // Closes the bulk purchase, then asks (box type 4) or sends 3:159.
  void Purchase(const Entry& entry, uint32_t count);
  void UpdataRoleProperty();

  // ---- state ----
  int32_t GetCurrentTab() const { return tab_; }
  int32_t GetCurrentPage() const { return page_; }
  int32_t GetPageCount() const { return pageCount_; }
  int32_t GetGoodsCount() const { return goodsCount_; }
  int32_t GetHotCount() const { return hotCount_; }
  int32_t GetSelectedGoods() const { return selected_; }
  int32_t GetSelectedHot() const { return selectedHot_; }
  // The goods index shown by cell `cell` of the current page.
  int32_t GoodsIndexOfCell(int32_t cell) const { return cell + kCellsPerPage * (page_ - 1); }

  // ---- events ----
  void OnClose(EventDataD event);
  void OnLeft(EventDataD event);
  void OnRight(EventDataD event);
  void OnBuy(EventDataD event);
  void OnTab(EventDataD event);
  void OnItemClick(EventDataD event);
  void OnImageClick(EventDataD event);
  void OnHotClick(EventDataD event);
  void OnItemDblClk(EventDataD event);
  void OnHotDblClk(EventDataD event);
  void OnAddYuanBao(EventDataD event);
  void OnPurchase(EventDataD event);

private:
  // Record i made from the entry, or emptied.
  static void MakeRecord(ItemGUIDataCL& record, const Entry* entry);
  // Shows one cell's name and price texts for the record (stems "Name",
  // "Price", "NowPrice" or the hot column's).
  void ShowCellTexts(const char* nameStem, const char* priceStem, const char* nowStem, int32_t cell,
                     const ItemGUIDataCL* record, const Entry* goods, bool emptyWhenClosed);
  void ShowPageLine();
  void ResetFrames();
  void StrikePrice(ICanvas* canvas, const char* stem, int32_t cell);

  int32_t selected_ = -1;
  int32_t goodsCount_ = 0;
  int32_t pageCount_ = 1;
  int32_t page_ = 1;
  int32_t tab_ = -1;
  int32_t hotCount_ = 0;
  int32_t selectedHot_ = -1;
  uint32_t bulkHandle_ = 0; // the bulk purchase this window opened
  std::unique_ptr<std::array<Entry, kMaxGoods>> goods_;
  std::unique_ptr<std::array<NpcShopGUIDataCL, kMaxGoods>> goodsRecords_;
  std::array<Entry, kMaxHot> hot_{};
  std::unique_ptr<std::array<NpcShopGUIDataCL, kMaxHot>> hotRecords_;
};
