// GameWindowSeam: the VIP panel as the handlers of the VIP state (3:231),
// the level prices (3:240) and the server's call to ask again (3:238) reach
// it. A window the form manager no longer holds is left alone.
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Seams/GameWindowSeam.h"
#include "Game/GUI/Social/VipWnd.h"

namespace {

VipWnd* VipHeld(VipWnd* window) {
  return window != nullptr && window == GUIFormManager::GetInstance()->GetVipWnd() ? window : nullptr;
}

} // namespace

void GameWindowSeam::VipWnd_SetEntry(VipWnd* window, uint16_t key, bool on, int32_t value, uint32_t count) {
  if (VipWnd* vip = VipHeld(window))
    vip->SetFunctionState(key, VipFunctionState{on, value, int32_t(count)});
}

void GameWindowSeam::VipWnd_SetTableEntry(VipWnd* window, uint16_t key, uint32_t first, uint32_t second) {
  if (VipWnd* vip = VipHeld(window))
    vip->SetLevelPrice(key, VipLevelPrice{int32_t(first), second});
}

void GameWindowSeam::VipWnd_SetLevel(VipWnd* window, uint16_t level) {
  if (VipWnd* vip = VipHeld(window))
    vip->SetVipLevel(level);
}

void GameWindowSeam::VipWnd_SetValue(VipWnd* window, uint32_t value) {
  if (VipWnd* vip = VipHeld(window))
    vip->SetRemainTime(value);
}

void GameWindowSeam::VipWnd_Refresh(VipWnd* window) {
  if (VipWnd* vip = VipHeld(window))
    vip->Refresh();
}

void GameWindowSeam::VipWnd_Reload(VipWnd* window) {
  if (VipWnd* vip = VipHeld(window))
    vip->RequestVipInfo();
}
