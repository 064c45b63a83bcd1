/*
 * Turns a server result code into what the player sees and, for some codes, into a change of local
 * state. The handler tests the special codes one after another; a branch that has dealt with its
 * code completely returns, and whatever falls through reaches the plain numbered message at the
 * end. Item codes also mark the item data for update, and the charge codes adjust counters on the
 * local player, looked up afresh for each message.
 */
#include "Game/GameToServer/ErrorImp.h"

#include <string>

#include "Game/GameToServer/ResultCodeText.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace {

constexpr int32_t kErrorSilent = 3502;
constexpr int32_t kErrorOwnOrOther = 1001;
constexpr int32_t kErrorFlameSlashReady = 1116;
constexpr int32_t kErrorFlameSlashGone = 1117;
constexpr int32_t kErrorSecondStateUp = 1120;
constexpr int32_t kErrorSecondStateDown = 1121;
constexpr int32_t kErrorSecondStateClear = 1124;
constexpr int32_t kRechargeBoxType = 6;
constexpr uint32_t kFlameSlashColour = 0xFF85B152;

bool RefreshesItems(int32_t code) {
  return code == 1000 || (code >= 1002 && code <= 1007) || code == 1021 || code == 1025 || code == 1029;
}

bool AsksToRecharge(int32_t code) { return code == 3001 || code == 3002; }

// The counts belong to the local player; before it enters the scene there is
// nothing to count and the code is only shown.
RDSmartPtr<CPlayerSelf> ErrorNtfSelf() {
  GameSence* scene = GameSence::Instance();
  return scene ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
}

} // namespace

void ErrorImp::OnRecv_ErrorNtf(const ErrorNtf* m) {
  WindowManagerSeam& windows = Seams::WindowManager();
  const int32_t code = m->code;
  if (code == kErrorSilent)
    return;
  if (RefreshesItems(code)) {
    windows.Tools_ShowMessage(code, nullptr);
    Seams::State().GameItemData_SetNeedUpdate();
    return;
  }
  if (code == kErrorOwnOrOther) {
    // The ids decide the wording: if the message's role id equals the local player's, a text "X"
    // is shown as "您的X", for any other role as "对方X".
    std::string text = m->roleId == windows.Tools_GetPlayerSelfGUID() ? "您的" : "对方";
    text += m->text;
    windows.Tools_ShowMessage(code, text.c_str());
    Seams::State().GameItemData_SetNeedUpdate();
    return;
  }
  // With the box turned off the condition fails and the code falls through to the numbered
  // message; with it on, the return below skips that message even if no box could be made.
  if (AsksToRecharge(code) && windows.MessageBoxCL_GetCheckState(kRechargeBoxType)) {
    if (MessageBoxCL* box = windows.MessageBoxCL_MessageBoxCL("MessageBox", kRechargeBoxType, 1)) {
      windows.MessageBoxCL_SetBoxType(box, kRechargeBoxType);
      windows.MessageBoxCL_SetMessageText(box, std::string(GetResultCodeText(code)) + "，是否立即充值？");
    }
    return;
  }
  if (code == kErrorFlameSlashReady) {
    windows.Tools_AddTempSystemInfo("[烈焰斩准备就绪！]", kFlameSlashColour, 0);
    if (RDSmartPtr<CPlayerSelf> self = ErrorNtfSelf())
      self->IncCharge59();
    return;
  }
  if (code == kErrorFlameSlashGone) {
    windows.Tools_AddTempSystemInfo("[烈焰斩消失]", kFlameSlashColour, 0);
    if (RDSmartPtr<CPlayerSelf> self = ErrorNtfSelf())
      self->DecCharge59();
    return;
  }
  // No return here, unlike the branches above: the count changes first, then the numbered message
  // is shown too, with or without a local player.
  if (code == kErrorSecondStateUp || code == kErrorSecondStateDown || code == kErrorSecondStateClear) {
    if (RDSmartPtr<CPlayerSelf> self = ErrorNtfSelf()) {
      if (code == kErrorSecondStateUp)
        self->IncCharge56();
      else if (code == kErrorSecondStateDown)
        self->DecCharge56();
      else
        self->ClearCharge56();
    }
  }
  windows.Tools_ShowMessage(code, nullptr);
}
