#pragma once
// What the two refine windows (EquimentEnhance.h, EquimentEnhance2.h) share:
// one equipment ("Item0"), a stack of refine pearls ("Item1", Type 4
// SubType 10) and, where the layout has it, an auxiliary item ("Item2",
// Type 4 SubType 21); a refine attribute ("EnhanceType") and, for automatic
// refining, a target level ("EnhanceLevel"). "Enhance" asks the server once,
// "AutoEnhance" again a second after each result until the target level;
// the request is 3:31 {form} "main" {equipment site, pearl site, [auxiliary
// site or ""], attribute type}, all text. The window checks the pearls and
// the gold against the scripts' costs for the equipment's level; the server
// refines and charges. An attribute other than the one the equipment has
// asks first; the box owns the prepared request and finds the window again
// through the form manager on its answer.
//
// The result: the item update of the equipment asked about shows
// "EnhanceOK" (its level rose) or "EnhanceFail"; the buttons come back at
// the animation's end or after a second. A window opened by the NPC's form
// closes once the player walked away; the "Ex" form's is not bound. Game
// thread only; every method logs "File:%s Function:%s Line:%d" on a failure
// and throws on.
#include <cstdint>
#include <list>
#include <string>

#include "GUI/src/EventDataD.h"
#include "Game/GUI/Refine/RefineRules.h"
#include "Game/GUI/Refine/RefineWindowBase.h"

class RDWnd2DComboBoxCL;
struct ItemEntity;
struct ItemRecord;

class EnhanceWindowBase : public RefineWindowBase {
public:
  static constexpr uint32_t kResultTimer = 2;
  static constexpr uint32_t kAutoStepTimer = 3;
  static constexpr int32_t kStepMs = 1000;

  // A record for slot `record->AuxCode` (the drop rules); an invalid one
  // empties that slot.
  void Item_MoveIn(ItemGUIDataCL* record);
  void ItemEnhanceReq(bool autoStep);
  // The server sent the equipment asked about back.
  void OnUpdataItem();
  void UpdataProperty() override;
  void UpdateEnhanceTypeList();
  void EnableButton(bool enable);
  // Whether the item is the one asked about.
  bool HoldsItem(uint64_t itemId) const { return itemId != 0 && itemId == pendingItemId_; }
  int GetEnhanceRuleIndex(uint16_t templateId) const { return rules_.RuleIndexOf(templateId); }
  int MaxLevel() const { return maxLevel_; }
  bool AutoMode() const { return autoMode_ != 0; }

  virtual void OnTimer(uint32_t id);
  void Enhance_OnLButtonUp(EventDataD event);
  void AutoEnhance_OnLButtonUp(EventDataD event);
  void Close_OnLButtonUp(EventDataD event);
  void BuyGeam_OnLButtonUp(EventDataD event);

protected:
  // How one window differs: its form, cells and combo boxes' look.
  struct Look {
    const char* form;             // the request's form name
    int slotCount;                // 2, or 3 with the auxiliary cell
    const char* typePlaceholder;  // row 0 of "EnhanceType"
    const char* levelPlaceholder; // row 0 of "EnhanceLevel"; null for none
    uint32_t rowColour;           // the combo boxes' rows; 0 for their own
    int maxLevel;                 // the scripts' refine levels
  };
  // The window the form manager holds now (null when none): a box's answer
  // comes after its window may have gone.
  using LiveWindow = EnhanceWindowBase* (*)();

  // Builds the common window: the layout, buttons, combo boxes and cells.
  // The deriving window finishes its own children, then calls Opened().
  EnhanceWindowBase(const std::string& name, int32_t kind, const Look& look, LiveWindow live);

  // The scripts' costs of refining from `level`.
  virtual int64_t PearlCost(int level) const = 0;
  virtual int64_t GoldCost(int level) const = 0;
  // Whether the Item row lets the equipment be refined in this window.
  virtual bool Refinable(const ItemRecord& row) const;
  // Shows the costs for the equipment (null: no equipment).
  virtual void ShowCosts(const ItemEntity* equipment) = 0;
  void DropOnCell(ItemGUIDataCL* record) override { Item_MoveIn(record); }
  void ClearCell(int cell) override;
  void FrameStep() override;
  // Slot 0 forgets the request asked about with its equipment.
  void EmptySlot(int i) override;
  void AddTimerOf(uint32_t id);

  RefineRules rules_;
  const Look look_;
  int maxLevel_ = 0;

private:
  LiveWindow live_;
  std::string resultAnim_;
  int resultShowing_ = 0;
  int autoMode_ = 0;
  int pendingLevel_ = 0;
  uint64_t pendingItemId_ = 0;
};
