#pragma once
// The NPC's refine window (layout "EquimentEnhance", item window 7): the
// refining of EnhanceWindowBase.h with the first set of the scripts' costs,
// an equipment and its pearls; the pearls and gold it costs shown in
// "PearNum" and "Money". The request is 3:31 "精炼表单" "main" {equipment
// site, pearl site, attribute type}. Opened by the server's form "精炼表单"
// (bound to the NPC) or "精炼表单Ex" (not bound). Game thread only.
#include <cstdint>
#include <string>

#include "Game/GUI/Refine/EnhanceWindowBase.h"

class EquimentEnhance : public EnhanceWindowBase {
public:
  static constexpr const char* kForm = "精炼表单";
  static constexpr const char* kPlaceholder = "请选择";

  explicit EquimentEnhance(const std::string& name);
  ~EquimentEnhance() override;

private:
  int64_t PearlCost(int level) const override;
  int64_t GoldCost(int level) const override;
  void ShowCosts(const ItemEntity* equipment) override;
  void CloseThis() override;
};
