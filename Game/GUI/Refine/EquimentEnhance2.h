#pragma once
// The second refine window (layout "EquimentEnhance2", item window 14): the
// refining of EnhanceWindowBase.h after the second set of the scripts'
// costs, with a third cell for an auxiliary item ("Item2", Type 4 SubType
// 21) that raises the chance of success shown in "EditSuccessPct" (the
// scripts give hundredths of a per cent; at most 100%), a description from
// the scripts in "RichEditDesc" with its scroll bar (hidden while the text
// fits), and an equipment refused unless its Item row may be refined here
// (CanRefine). The request is 3:31 "精炼表单2" "main" {equipment site, pearl
// site, auxiliary site or "", attribute type}. Opened by "精炼表单2" (bound
// to the NPC) or "精炼表单2Ex". Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "Game/GUI/Refine/EnhanceWindowBase.h"

class EquimentEnhance2 : public EnhanceWindowBase {
public:
  static constexpr const char* kForm = "精炼表单2";
  static constexpr uint32_t kDescTimer = 1;
  static constexpr uint32_t kValueColour = 0xFFD6AA71, kLabelColour = 0xFF957F66;
  static constexpr const char* kPlaceholder = "精炼属性选择";
  static constexpr const char* kLevelPlaceholder = "自动精炼等级";

  explicit EquimentEnhance2(const std::string& name);
  ~EquimentEnhance2() override;

  void OnTimer(uint32_t id) override;
  void Desc_OnScroll(EventDataD event);
  void DescBar_OnScroll(EventDataD event);

private:
  int64_t PearlCost(int level) const override;
  int64_t GoldCost(int level) const override;
  bool Refinable(const ItemRecord& row) const override;
  void ShowCosts(const ItemEntity* equipment) override;
  void CloseThis() override;
  void ShowDescription();
};
