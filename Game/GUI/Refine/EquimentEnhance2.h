#pragma once
// The second refine window (layout "EquimentEnhance2", item window 14):
// refines as the refine window does (EquimentEnhance.h) after the second
// set of the scripts' costs, with a third cell for an auxiliary item
// ("Item2", Type 4 SubType 21) that raises the chance of success shown in
// "EditSuccessPct" (the scripts give hundredths of a per cent; at most
// 100%), a description from the scripts in "RichEditDesc" with its scroll
// bar (hidden while the text fits), and an equipment refused unless its
// Item row may be refined here (CanRefine). The request is 3:31 "精炼表单2"
// "main" {equipment site, pearl site, auxiliary site or "", attribute
// type}. Opened by "精炼表单2" (bound to the NPC) or "精炼表单2Ex". Game
// thread only; every method logs "File:%s Function:%s Line:%d" on a
// failure and throws on.
#include <cstdint>
#include <list>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Game/Data/Items/ItemGUIDataCL.h"
#include "Game/GUI/Items/ItemWindowBase.h"
#include "Game/GUI/Refine/RefineRules.h"

class RDWnd2DComboBoxCL;

class EquimentEnhance2 : public RDWnd2DBaseCL, public ItemWindowBase {
public:
  static constexpr uint32_t kWindowStyle = 256;
  static constexpr uint32_t kResultTimer = 2;
  static constexpr uint32_t kAutoStepTimer = 3;
  static constexpr int32_t kStepMs = 1000;
  static constexpr const char* kForm = "精炼表单2";
  static constexpr uint32_t kDescTimer = 1;
  static constexpr uint32_t kValueColour = 0xFFD6AA71, kLabelColour = 0xFF957F66;
  static constexpr const char* kPlaceholder = "精炼属性选择";
  static constexpr const char* kLevelPlaceholder = "自动精炼等级";

  explicit EquimentEnhance2(const std::string& name);
  ~EquimentEnhance2() override;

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
  void Desc_OnScroll(EventDataD event);
  void DescBar_OnScroll(EventDataD event);

private:
  RDWnd2DComboBoxCL* Combo(const char* name);
  void EmptySlot(int i);
  void ShowBox(const std::string& text);
  void AddTimerOf(uint32_t id);
  void ShowDescription();

  RefineRules rules_;
  ItemGUIDataCL slots_[3];
  std::string resultAnim_;
  int resultShowing_ = 0;
  int autoMode_ = 0;
  int npcBound_ = 1;
  int pendingLevel_ = 0;
  uint64_t pendingItemId_ = 0;
  int maxLevel_ = 0;
};
