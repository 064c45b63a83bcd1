#pragma once
// The NPC's refine window (layout "EquimentEnhance", item window 7): one
// equipment ("Item0") and a stack of refine pearls ("Item1", Type 4
// SubType 10), a refine attribute ("EnhanceType") and, for automatic
// refining, a target level ("EnhanceLevel"). "Enhance" asks the server once,
// "AutoEnhance" again a second after each result until the target level;
// the request is 3:31 "精炼表单" "main" {equipment site, pearl site,
// attribute type}, all text. The window checks the pearls and the gold
// against the scripts' costs for the equipment's level; the server refines
// and charges. An attribute other than the one the equipment has asks
// first; the box owns the prepared request.
//
// The result: the item update of the equipment asked about shows
// "EnhanceOK" (its level rose) or "EnhanceFail"; the buttons come back at
// the animation's end or after a second. Opened by the server's form
// "精炼表单" (bound to the NPC: it closes once the player walked away) or
// "精炼表单Ex" (not bound). Game thread only; every method logs
// "File:%s Function:%s Line:%d" on a failure and throws on.
#include <cstdint>
#include <list>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/GUI/Items/ItemWindowBase.h"
#include "Game/GUI/Refine/RefineRules.h"

class RDWnd2DComboBoxCL;

class EquimentEnhance : public RDWnd2DBaseCL, public ItemWindowBase {
public:
  static constexpr uint32_t kWindowStyle = 256;
  static constexpr uint32_t kResultTimer = 2;
  static constexpr uint32_t kAutoStepTimer = 3;
  static constexpr int32_t kStepMs = 1000;
  static constexpr const char* kForm = "精炼表单";
  static constexpr const char* kPlaceholder = "请选择";

  explicit EquimentEnhance(const std::string& name);
  ~EquimentEnhance() override;

  void UpDatedataM() override;
  bool OnActiveM(bool active) override;
  int32_t GetEmptySlot() override { return 0; }

  // A record for slot `record->AuxCode` (the drop rules); an invalid one
  // empties that slot.
  void Item_MoveIn(ItemGUIDataCL* record);
  void ItemEnhanceReq(bool autoStep);
  // The server sent the equipment asked about back.
  void OnUpdataItem();
  void UpdataProperty();
  void UpdateEnhanceTypeList();
  void EnableButton(bool enable);
  // The items in the slots, in slot order.
  void GetItemGUID(std::list<uint64_t>& ids);
  // Whether the item is the one asked about.
  bool HoldsItem(uint64_t itemId) const { return itemId != 0 && itemId == pendingItemId_; }
  // The form "精炼表单Ex": not bound to the NPC.
  void ClearModeFlag() { npcBound_ = 0; }
  int GetEnhanceRuleIndex(uint16_t templateId) const { return rules_.RuleIndexOf(templateId); }
  ItemGUIDataCL& Slot(int i) { return slots_[i]; }
  int MaxLevel() const { return maxLevel_; }
  bool AutoMode() const { return autoMode_ != 0; }

  void OnTimer(uint32_t id);
  void Item_OnLButtonUp(EventDataD event);
  void Item_OnRButtonUp(EventDataD event);
  void Enhance_OnLButtonUp(EventDataD event);
  void AutoEnhance_OnLButtonUp(EventDataD event);
  void Close_OnLButtonUp(EventDataD event);
  void BuyGeam_OnLButtonUp(EventDataD event);

private:
  RDWnd2DComboBoxCL* Combo(const char* name);
  void EmptySlot(int i);
  void ShowBox(const std::string& text);
  void AddTimerOf(uint32_t id);

  RefineRules rules_;
  ItemGUIDataCL slots_[2];
  std::string resultAnim_;
  int resultShowing_ = 0;
  int autoMode_ = 0;
  int npcBound_ = 1;
  int pendingLevel_ = 0;
  uint64_t pendingItemId_ = 0;
  int maxLevel_ = 0;
};
