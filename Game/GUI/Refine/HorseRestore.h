#pragma once
// The NPC's window that undoes a consecration (layout "HorseRestore", item
// window 11): a consecrated mount ("Item0") and a restore pill ("Item1").
// "Restore" checks the items and the gold against the scripts' price and
// sends 3:31 "归元表单" "main" {mount site, pill site}, all text; it stays
// enabled and awaits no answer (the item update shows the result).
//
// Opened by the server's form "归元表单" and always bound to the NPC: it
// closes once the player walked away. Activating it does not bring it to
// the front of the item windows, and the bag does not lock what lies in
// it. Game thread only.
#include <cstdint>
#include <string>

#include "Game/GUI/Refine/HorseWindowBase.h"

class HorseRestore : public HorseWindowBase {
public:
  static constexpr int32_t kKind = 11;
  static constexpr const char* kForm = "归元表单";

  explicit HorseRestore(const std::string& name);
  ~HorseRestore() override;

  void UpDatedataM() override;

  void Restore_OnLButtonUp(EventDataD event);

protected:
  bool TakeMount(MountKind kind) override { return kind == MountKind::Consecrated; }
  bool IsMaterial(const ItemRecord& row) const override { return IsRestorePill(row); }
  const char* WrongMountText() const override { return "请放入已开光坐骑！"; }
  void ShowBox(const std::string& text) override;
  int32_t Cost() const override;
  std::string PriceText(int32_t gold) const override { return std::to_string(gold); }
};
