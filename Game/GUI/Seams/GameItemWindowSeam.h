#pragma once
// The item windows' seam as the windows serve it: the observer hub's
// item-use list, skill notice and role-property notice (ObserverMgr) and the
// game's item cell (RDItemCtrlCL) for layout elements of control type 13
// with its auto-managed record, the bag (Package), the sale and repair
// dialog's bag hand-over (FixSellItemGUI), the NPC shop (NpcShop), both
// storages, the bag's split and extension dialogs, the trade window and
// both stall windows.
//
// The hub forgets the item-use observers it was given through this seam
// when the seam goes: records unregister through whatever seam is
// installed then.
// Made and installed by GameWindows. Game thread only.
#include <list>

#include "Game/Seams/ItemWindowSeam.h"

class GameItemWindowSeam : public ItemWindowForm {
public:
  ~GameItemWindowSeam() override;

  void ObserverMgr_AddItemUseObserver(GameItemUseObserver* observer) override;
  void ObserverMgr_RemoveItemUseObserver(GameItemUseObserver* observer) override;
  void ObserverMgr_NotifySkillUsed(uint16_t skillId) override;
  // An RDItemCtrlCL under a 2D parent, null under any other.
  RDWndBaseCL* RDItemCtrlCL_RDItemCtrlCL(const std::string& name, RDWndBaseCL* parent, uint32_t imageId,
                                         uint32_t colour, int32_t x, int32_t y, uint32_t style) override;
  // Nothing for a toolkit slot that is not the game's cell.
  void RDItemCtrlCL_SetItemDataAutoManager(RDWnd2DItemCtrl* cell, bool on) override;
  // Every window registered as a role-property observer redraws.
  void ObserverMgr_NotifyRoleProperty() override;
  // The bag's refresh, stall placement and page (null: nothing).
  void Package_UpdateDataTOGUI(Package* window) override;
  void Package_OpenStallWindow(Package* window) override;
  void Package_ActivePage(Package* window, int32_t page) override;
  // The sale and repair dialog takes a bag item and names the one it holds
  // (null or another pointer: nothing, 0).
  void FixSellItemGUI_PutItem(FixSellItemGUI* window, ItemGUIDataCL* record) override;
  uint64_t FixSellItemGUI_GetCurItemId(FixSellItemGUI* window) override;
  // The NPC shop's goods and the shop shown (null or a shop the form
  // manager no longer holds: nothing).
  void NpcShop_SetGoodsList(NpcShop* window, int32_t entryCount, const std::vector<uint32_t>& prices) override;
  void NpcShop_ShowPage(NpcShop* window, uint16_t shopId) override;
  // The storages re-bind their cells after the item store's refresh (null
  // or a window the form manager no longer holds: nothing).
  void WareHouse_UpdateDataTOGUI(WareHouse* window) override;
  void AdvWareHouse_UpdateDataTOGUI(AdvWareHouse* window) override;
  // The split dialog for the record (the open one, or a new one) and the
  // bag's extension panel (nothing for a bag the form manager does not
  // hold or one that shows its panel already).
  void ItemSplitDlg_ItemSplitDlg(ItemGUIDataCL* record, int32_t x, int32_t y) override;
  void ExtPakageDlg_ExtPakageDlg(Package* bag) override;
  // The trade window as the trade manager fills it (null or a window the
  // form manager no longer holds: nothing).
  void ItemExchange_SetPartner(ItemExchange* window, uint64_t partnerId, const std::string& name) override;
  void ItemExchange_OnArrange(ItemExchange* window, const void* record) override;
  void ItemExchange_SetMoney(ItemExchange* window, uint64_t roleId, uint64_t amount) override;
  void ItemExchange_SetLockMark(ItemExchange* window, uint64_t roleId, bool locked) override;
  void ItemExchange_EnableExchange(ItemExchange* window, bool enable) override;
  void ItemExchange_OnConfirm(ItemExchange* window, uint64_t roleId, uint8_t flag) override;
  // The own stall and the visited one (null or a window the form manager
  // no longer holds: nothing, an owner of 0).
  void GameStall_RemoveGoods(GameStall* window, uint64_t itemId) override;
  void GameStall_CheckItems(GameStall* window) override;
  void VisitStall_RefreshGoods(VisitStall* window) override;
  void VisitStall_SetStall(VisitStall* window, const std::string& title, uint64_t ownerId) override;
  void VisitStall_SetGoods(VisitStall* window, int32_t count, const void* record) override;
  uint64_t VisitStall_GetOwnerId(VisitStall* window) override;
  // The refine windows and the identification window
  // (GameItemWindowSeamRefine.cpp): their refresh, the result of the item
  // asked about, the bag's hand-over (kinds 7, 8, 9, 12 and 14, the
  // category as the slot or the item's Type) and the items they hold for the
  // bag's locks.
  void EquimentEnhance_UpdateDataTOGUI(EquimentEnhance* window) override;
  void EquimentEnhance_OnUpdataItem(EquimentEnhance* window) override;
  bool EquimentEnhance_HoldsItem(EquimentEnhance* window, uint64_t itemId) override;
  void EquimentEnhance2_UpdateDataTOGUI(EquimentEnhance2* window) override;
  void EquimentEnhance2_OnUpdataItem(EquimentEnhance2* window) override;
  bool EquimentEnhance2_HoldsItem(EquimentEnhance2* window, uint64_t itemId) override;
  void EnhanceTransfer_UpdateDataTOGUI(EnhanceTransfer* window) override;
  void EquimentIdentify_UpdataProperty(EquimentIdentify* window) override;
  void EquimentIdentify_OnUpdataItem(EquimentIdentify* window) override;
  bool EquimentIdentify_HoldsItem(EquimentIdentify* window, uint64_t itemId) override;
  void ItemWindowBase_MoveIn(RDWnd2DBaseCL* window, int32_t kind, ItemGUIDataCL* record, int32_t category) override;
  void ItemWindowBase_GetHeldItems(RDWnd2DBaseCL* window, int32_t kind, std::vector<uint64_t>& ids) override;

private:
  // The mount windows' part of the hand-over and the locks (kinds 10 and
  // 11; the undoing window locks nothing), GameItemWindowSeamMount.cpp.
  static void MountMoveIn(RDWnd2DBaseCL* window, int32_t kind, ItemGUIDataCL* record);
  static void MountHeldItems(RDWnd2DBaseCL* window, int32_t kind, std::list<uint64_t>& ids);
};
