#pragma once
// The NPC's mount consecration window (layout "HorseIdentify", item window
// 10): a mount ("Item0", consecrated or not) and a consecration seal
// ("Item1"). "Identify" checks the items and the gold against the scripts'
// price and sends 3:31 "开光表单" "main" {mount site, seal site}, all text,
// then waits with "Identify" disabled; a mount consecrated already asks
// first and sends "main2" on OK. The server's form answer (3:242) plays
// "TX1" (success) or "TX0" (failure); "Identify" comes back at the
// animation's last frame, and stays disabled while the server says nothing
// (reopening the window ends it). On success the form "开光成功表单" names
// the consecrated mount's new site, which goes back into slot 0, so that
// the next press asks.
//
// Opened by the server's form "开光表单" (bound to the NPC: it closes once
// the player walked away) or "开光表单Ex" (not bound). Its boxes are named
// "HorseIdentify_MessageBox" and close by Escape. Game thread only.
#include <cstdint>
#include <list>
#include <string>

#include "Game/GUI/Refine/HorseWindowBase.h"

class HorseIdentify : public HorseWindowBase {
public:
  static constexpr int32_t kKind = 10;
  static constexpr const char* kForm = "开光表单";
  static constexpr const char* kBoxName = "HorseIdentify_MessageBox";

  explicit HorseIdentify(const std::string& name);
  ~HorseIdentify() override;

  void UpDatedataM() override;

  void EnableButton(bool enable);
  void Identify_OnLButtonUp(EventDataD event);
  // The confirmation's OK: the repeated consecration, unless an item left
  // the stores meanwhile (then only a refresh).
  void OnReIdentifyConfirm(EventDataD event);
  // The server's answer to the request.
  void OnIdentifyResult(bool success);
  // The consecrated mount now lies in bag cell `cell` (0 to 199; any other
  // does nothing).
  void OnIdentifySuccess(int32_t cell);
  // The items in the slots, in slot order (the bag locks them).
  void GetItemGUID(std::list<uint64_t>& ids);
  // The form "开光表单Ex": not bound to the NPC.
  void ClearModeFlag() { npcBound_ = 0; }
  bool Consecrated() const { return consecrated_; }

protected:
  bool TakeMount(MountKind kind) override;
  bool IsMaterial(const ItemRecord& row) const override;
  const char* WrongMountText() const override { return "请放入坐骑！"; }
  void ShowBox(const std::string& text) override;
  int32_t Cost() const override;
  std::string PriceText(int32_t gold) const override;
  bool UsesPlaceholderIcon() const override { return true; }

private:
  bool consecrated_ = false;
  int npcBound_ = 1;
};
