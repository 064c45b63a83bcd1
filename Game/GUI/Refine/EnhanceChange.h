#pragma once
// The refine attribute change window (layout "EnhanceChange", item window
// 12): changes the refine attribute of a refined equipment ("Item0") for a
// refine essence ("Item1") of the grade its level needs (grade (level - 1)
// / 3, at most 3, or higher; kChangeMaterialNames, its index the grade).
// A dropped item goes to the slot of its Type whatever the cell; an
// essence is taken by its Item row's KeyName and checked again by its Name
// when asked. "ChangeBtn" checks the price "Money" shows and the new
// attribute ("EnhanceType"), always asks, and sends 3:31 "精炼改变表单"
// "main" {equipment site, essence site, attribute type}, all text. The
// server's form answer (3:242) shows "EnhanceOK" for an empty result and
// "EnhanceFail" otherwise, for its animation or at most a second; the
// button is enabled in every frame without a result showing. The window's
// own picture, when the canvas has it, is drawn under its children and
// gives its size. Opened by "精炼改变表单" (bound to the NPC) or
// "精炼改变表单Ex", and by the hot key "精炼修改". Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "Game/GUI/Refine/RefineRules.h"
#include "Game/GUI/Refine/RefineWindowBase.h"

class ICanvas;
class MessageBoxCL;

class EnhanceChange : public RefineWindowBase {
public:
  static constexpr const char* kForm = "精炼改变表单";
  static constexpr const char* kPlaceholder = "请选择";
  static constexpr uint32_t kResultTimer = 2;
  static constexpr int32_t kResultMs = 1000;
  static const char* const kChangeMaterialNames[kGrades];

  // The grade of an essence's name; -1 when it is none.
  static int FindChangeMaterial(const std::string& name);

  explicit EnhanceChange(const std::string& name);
  ~EnhanceChange() override;

  void SetImageID(uint32_t id) override;
  bool DrawM(ICanvas* canvas) override;

  // A record for the slot of its item's Type; an invalid one empties the
  // slot of its second slot index.
  void Item_MoveIn(ItemGUIDataCL* record);
  void UpdataProperty() override;
  void UpdateEnhanceTypeList();
  int GetEnhanceRuleIndex(uint16_t templateId) const { return rules_.RuleIndexOf(templateId); }
  void EnableButton(bool enable);
  // The confirmation's answer: OK sends the request the box holds.
  void OnChangeConfirm(MessageBoxCL* box, bool ok);
  // The server's form answer.
  void OnChangeResult(bool success);
  void OnTimer(uint32_t id);
  uint32_t BackgroundImage() const { return bgImageId_; }

  void ChangeBtn_OnLButtonUp(EventDataD event);
  void Close_OnLButtonUp(EventDataD event);
  void ToShopMall_OnLButtonUp(EventDataD event);

private:
  void DropOnCell(ItemGUIDataCL* record) override { Item_MoveIn(record); }
  void ClearCell(int cell) override;
  void FrameStep() override;
  void CloseThis() override;
  void HideResults();

  RefineRules rules_;
  int resultShowing_ = 0;
  uint32_t bgImageId_ = 0;
};
