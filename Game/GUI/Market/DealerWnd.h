#pragma once
// The consignment house (layout "DealerWnd"): two public lists the game
// server keeps, the items players consigned for sale (tab 1, eight rows,
// 3:182 / 3:183) and the buy orders they posted (tab 2, thirteen rows,
// 3:184 / 3:185), narrowed by a fixed category tree ("GUI_TREE", keys
// "%d_0" and "%d_%d") and an item name ("EDT_SEARCH"), sorted ("CMB_SORT")
// and paged ("BTN_PREV", "BTN_NEXT", "EDT_PAGE"); and the player's own
// orders (tab 3, 3:189 / 3:190), revoked with a confirmation (3:188). A
// row's buy or sell button opens the market dialogs; the name menu adds
// the row's player as a friend, whispers to him or copies his name.
//
// The window shows only what the server sends: a request changes nothing
// here until its answer comes. Answers are applied whatever the tab; the
// rows an answer has no place for are left out (eight sale rows, thirteen
// buy-order rows, five own orders). Names from the server are read up to
// their field's end whether or not they end in a NUL. Sale listings show
// their items as temporary items of the item store while their page shows.
//
// Made by the form manager; it closes within a frame once the player no
// longer stands near the NPC he deals with. The destructor stores its
// place, drops its temporary items, closes the order and market dialogs
// and frees the manager's slot. Game thread only; failures follow the
// catch-all convention ("DealerWnd::<operation>").
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/Items/ItemGUIDataCL.h"

class DealerWndMenu;
class RDWnd2DComboBoxCL;
class RDWnd2DListBoxCL;
class RDWnd2DTreeCtrlCL;
struct ConsignItem;
struct ConsignOrder;
struct ConsignRecord;

class DealerWnd : public RDWnd2DBaseCL {
public:
  enum Tab : int32_t { kSaleTab = 1, kBuyTab = 2, kMineTab = 3 };
  static constexpr int32_t kSaleRows = 8;
  static constexpr int32_t kBuyRows = 13;
  static constexpr int32_t kMineRows = 5;
  // The name field of a query holds 31 bytes and its NUL.
  static constexpr size_t kSearchBytes = 31;

  // One consigned item as the window keeps it: what its row and the market
  // dialog need (the item itself is a temporary item of the item store).
  struct SaleListing {
    uint64_t listingId = 0;
    std::string seller;
    uint32_t price = 0;
    uint32_t batch = 0;
    uint32_t seconds = 0;
    uint64_t itemId = 0;
    uint16_t templateId = 0;
    uint16_t count = 0;
    std::string itemName;
    uint8_t currency = 0;
  };
  struct BuyOrder {
    uint64_t orderId = 0;
    std::string buyer;
    uint32_t seconds = 0;
    std::string itemName;
    uint32_t count = 0;
    uint32_t price = 0;
    uint32_t batch = 0;
    uint8_t currency = 0;
  };

  explicit DealerWnd(const std::string& name);
  ~DealerWnd() override;

  // Per frame: the cells' icons, then the nearness close.
  void UpDatedataM() override;
  // Cells still showing the placeholder take their icons once the pictures
  // are there.
  void RefreshIcons();

  // The head of a list answer (3:183, 3:185).
  struct ListHead {
    uint16_t category = 0;
    uint16_t subcategory = 0;
    uint32_t total = 0;
    uint32_t first = 0;
  };

  // ---- what the network handlers call (n records) ----
  void OnSaleListAck(const ListHead& head, uint32_t n, const ConsignItem* records);
  void OnBuyOrderListAck(const ListHead& head, uint32_t n, const ConsignOrder* records);
  void OnMyOrderList(uint32_t n, const ConsignRecord* records);

  // ---- actions ----
  // Asks again for the current page of the current tab.
  void Refresh();
  // The confirmed revoke: the selected own order (3:188), then Refresh.
  void RevokeOrder();
  // The name menu's item on the selected row's player.
  void OnMenuItem(int32_t id);
  void SwitchTab(int32_t tab);

  // ---- state ----
  int32_t GetTab() const { return tab_; }
  uint16_t GetCategory() const { return category_; }
  uint16_t GetSubcategory() const { return subcategory_; }
  int32_t GetTotal() const { return total_; }
  int32_t GetFirst() const { return first_; }
  int32_t GetCount() const { return count_; }
  const std::vector<SaleListing>& GetListings() const { return listings_; }
  const std::vector<BuyOrder>& GetOrders() const { return orders_; }
  const std::vector<uint64_t>& GetMyOrderIds() const { return myOrderIds_; }
  const ItemGUIDataCL& GetSlot(int32_t row) const { return slots_[size_t(row)]; }
  DealerWndMenu* GetMenu() const;

  // The longest prefix of `text` of at most `bytes` bytes that ends on a
  // whole character.
  static std::string CutToWholeChars(const std::string& text, size_t bytes);

private:
  void OnClose(EventDataD event);
  void OnTabButton(EventDataD event);
  void OnDelegateSell(EventDataD event);
  void OnDelegateBuy(EventDataD event);
  void OnSearch(EventDataD event);
  void OnShowAll(EventDataD event);
  void OnPrev(EventDataD event);
  void OnNext(EventDataD event);
  void OnCancel(EventDataD event);
  void OnBuyButton(EventDataD event);
  void OnSellButton(EventDataD event);
  void OnSearchChanged(EventDataD event);
  void OnSortChanged(EventDataD event);
  void OnTreeClick(EventDataD event);
  void OnListRightClick(EventDataD event);

  // Sends the list query of the current list tab.
  void SendQuery(int32_t first, uint16_t category, uint16_t subcategory, const std::string& name);
  // The search edit's text; false when the edit is missing.
  bool SearchText(std::string& text);
  void ClearSearch();
  uint8_t SortByte();
  void FillSortChoices(bool byPrice);
  void BuildTree();
  void LayoutList();
  void ShowListTab(int32_t tab, bool show);
  void ShowPageLine(int32_t pageSize);
  void ShowMoney();
  void DropSlotItem(int32_t row);
  void ShowChild(const std::string& name, bool show);
  void EnableChild(const std::string& name, bool on);
  void SetChildText(const std::string& name, const std::string& text);
  RDWnd2DListBoxCL* List() const;
  RDWnd2DListBoxCL* MineList() const;
  RDWnd2DComboBoxCL* Sort() const;
  RDWnd2DTreeCtrlCL* Tree() const;
  // The selected row of the current list tab's records; -1 when none.
  int32_t SelectedRow();

  int32_t tab_ = kSaleTab;
  uint16_t category_ = 1;
  uint16_t subcategory_ = 0;
  int32_t total_ = 0;
  int32_t count_ = 0;
  int32_t first_ = 0;
  std::vector<BuyOrder> orders_;
  std::vector<SaleListing> listings_;
  std::vector<uint64_t> myOrderIds_;
  std::array<ItemGUIDataCL, kSaleRows> slots_;
  uint32_t treeHandle_ = 0;
  uint32_t listHandle_ = 0;
  uint32_t mineHandle_ = 0;
  uint32_t sortHandle_ = 0;
  uint32_t menuHandle_ = 0;
  // The sort choices are being rebuilt: their selection asks for nothing.
  bool fillingSort_ = false;
};
