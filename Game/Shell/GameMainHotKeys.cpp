// The hot keys' side of the game's key messages.
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "Game/Input/HotKeyManager.h"
#include "Game/Shell/GameMain.h"
#include "Platform/Os/Tick.h"

namespace {
constexpr uint32_t kFunctionKeyGuardMs = 1000;
}

// While the client is inactive the key state is reset instead of polled.
void GameMain::OnHotKeyDown(uint32_t key, intptr_t lparam) {
  RD_TRY(void) key;
  (void)lparam;
  HotKeyManager* hotKeys = HotKeyManager::GetInstance();
  if (ClientEnvCL::Instance().IsActive())
    hotKeys->PollKeyboard();
  else
    hotKeys->ResetKeyState();
  RD_CATCH("GameMain::OnHotKeyDown")
}

// A result of 1 makes GameMessageProc stop there, so OnKeyUp doesn't see that release.
int GameMain::OnHotKeyUp(uint32_t key, intptr_t lparam) {
  RD_TRY(void) key;
  (void)lparam;
  HotKeyManager* hotKeys = HotKeyManager::GetInstance();
  if (ClientEnvCL::Instance().IsActive())
    return hotKeys->OnKeyUp() ? 1 : 0;
  hotKeys->ResetKeyState();
  return 0;
  RD_CATCH("GameMain::OnHotKeyUp")
}

void GameMain::FunctionKeyDown(uint32_t key) {
  const uint32_t now = Os::GetTickCount();
  // Only a dispatch stores the time, so a held key repeats once a second: after one at 5000, 5900
  // is dropped and 6000 passes. OnKeyUp zeroes lastFunctionKey_, which lets the next press through
  // at once. The unsigned difference survives the tick counter's wrap.
  if (lastFunctionKey_ == uint8_t(key) && now - lastFunctionKeyTime_ < kFunctionKeyGuardMs)
    return;
  HotKeyManager::GetInstance()->Dispatch(1, HotKeyManager::KeyToCombination(key), HotKeyManager::kEventDown, 1);
  lastFunctionKey_ = uint8_t(key);
  lastFunctionKeyTime_ = now;
}
