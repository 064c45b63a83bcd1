// The timer frame: pack moves and sound fetches, the logic steps and the
// drawing of one frame.
#include "Game/Shell/GameMain.h"

#include <algorithm>

#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Core/Shader/RenderTargetImage.h"
#include "Core/Shader/ShaderCodeFactory.h"
#include "Core/Texture/RenderStatistics.h"
#include "Core/Thread/WaitObject.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Downloads/PackInstallQueue.h"
#include "Game/Downloads/ResourceDownloadMgr.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/GameToServer/SessionScreens.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Lua/LuaHelp.h"
#include "Game/Seams/StateSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Audio/GameSound.h"
#include "Platform/Os/FileReplace.h"
#include "Platform/Os/Tick.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

constexpr uint32_t kLogicStep = 17;
constexpr uint32_t kStallLimit = 100;
constexpr uint32_t kPackMoveInterval = 2000;
constexpr uint32_t kKeepAliveInterval = 1000;
// Retries of a pack copy that failed, on the following passes.
constexpr int kPackCopyRetries = 5;
constexpr uint32_t kRenderStateColourWrite = 168;
constexpr int32_t kShaderDeath = 4;
constexpr int32_t kShaderInWater = 5;

// "0%d.mpk" below 100000, "%d.mpk" from there.
std::string PackFileName(uint32_t id) {
  char name[32];
  FormatBounded(name, sizeof name, id < 100000 ? "0%u.mpk" : "%u.mpk", id);
  return name;
}

} // namespace

void GameMain::OnTimmer() {
  RD_TRY
  if (packInstalls_)
    packInstalls_->Drain();
  const uint32_t now = Os::GetTickCount();
  if (ReadPackInfo::Instance()->GetUpdatesAllowed() && now - lastPackMove_ > kPackMoveInterval) {
    lastPackMove_ = now;
    MovePacksAndFetchSound();
  }
  // A device or window-mode change in the middle: wait for its end.
  if (canvas_)
    if (WaitObject* reset = canvas_->GetPendingReset())
      reset->Wait(kWaitInfinite);
  if (mouse_)
    mouse_->CursorIdleCheck();
  RenderProcess();
  const uint32_t after = Os::GetTickCount();
  if (after - lastKeepAlive_ > kKeepAliveInterval) {
    CNetMgr::GetInstance()->SendKeepAlive();
    lastKeepAlive_ = after;
  }
  RD_CATCH("GameMain::OnTimmer")
}

void GameMain::MovePacksAndFetchSound() {
  ResourceDownloadMgr* downloads = ResourceDownloadMgr::Instance();
  std::vector<uint32_t> ids;
  downloads->TakeFinished(ids);
  // Copies that failed before come again.
  for (const auto& [id, failures] : pendingCopies_)
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
      ids.push_back(id);
  const std::string destination = ResourceLoaderManagerCL::Instance()->GetFolder();
  const std::string source = GetExePath() + "\\DownloadData";
  for (const uint32_t id : ids) {
    const std::string name = PackFileName(id);
    if (Os::CopyFile(source + "\\" + name, destination + "\\" + name, true)) {
      pendingCopies_.erase(id);
      UpdataResource();
      continue;
    }
    const int failures = ++pendingCopies_[id];
    if (failures > kPackCopyRetries) {
      RDLogCL::Instance()->LogF("Copy MPK File Failed, given up:%u", id);
      pendingCopies_.erase(id);
    } else {
      RDLogCL::Instance()->LogF("Copy MPK File Failed:%u (%d)", id, failures);
    }
  }

  // At most one missing sound file per pass, while no pack is queued and
  // the game-data download is idle.
  if (downloads->GetQueuedCount() != 0 || soundList_.empty() || downloads->IsGameDataBusy())
    return;
  const std::string soundFolder = GetExePath() + "\\sound";
  if (!IsDirectory(soundFolder.c_str()))
    CreateDirectoryTree(soundFolder.c_str());
  std::string base = downloads->GetBaseUrl();
  if (base.empty() || base.back() != '/')
    base += '/';
  while (!soundList_.empty()) {
    const std::string name = soundList_.front();
    soundList_.pop_front();
    // The name becomes a file of the sound folder and part of an address:
    // one plain name only.
    if (!IsSafePathComponent(name)) {
      RDLogCL::Instance()->LogF("Sound name refused:%s", name.c_str());
      continue;
    }
    const std::string path = soundFolder + "\\" + name;
    if (IsArchiveFile(path.c_str()))
      continue;
    downloads->QueueGameData({base + "sound/" + name, path, nullptr});
    break;
  }
}

void GameMain::RenderProcess() {
  RD_TRY
  const uint32_t now = Os::GetTickCount();
  // Signed differences of the wrapping tick: the clock may be ahead of now
  // (a move track that starts in a frame lagging the tick pulls the clock
  // up to the tick of that moment, later than this pass's now). Then no
  // step is due; an unsigned difference would wrap and never end the pass.
  const auto lag = [now] { return static_cast<int32_t>(now - GetLogicClock()); };
  if (clockHeld_) {
    if (static_cast<int32_t>(now - heldStepTick_) >= static_cast<int32_t>(kLogicStep)) {
      heldStepTick_ = now;
      LogicStep(false);
    }
  } else {
    if (lag() > static_cast<int32_t>(kStallLimit))
      SetLogicClock(now - kLogicStep);
    AutoUseShortcut();
    while (lag() >= static_cast<int32_t>(kLogicStep))
      LogicStep(true);
  }
  // The flags the scripts changed in this pass reach the disk once.
  LuaHelp::SaveGameEventFlags();
  RD_CATCH("GameMain::RenderProcess")
}

void GameMain::LogicStep(bool advanceClock) {
  UpdateCheckBox();
  if (advanceClock)
    SetLogicClock(GetLogicClock() + kLogicStep);
  IncrementLogicFrame();
  RDGuiUpDatedataM();
  if (canvas_ && !canvas_->IsResetting()) {
    Render();
    canvas_->CommandBufferFlush();
  }
  UpdataGameSound();
  UpdataMouseStatus();
}

void GameMain::HoldClock(bool held) {
  clockHeld_ = held;
  heldStepTick_ = Os::GetTickCount();
}

void GameMain::UpdateCheckBox() {
  CNetMgr* net = CNetMgr::GetInstance();
  WindowManagerSeam& windows = Seams::WindowManager();
  const int inGame = ClientEnvCL::Instance().inGame;
  MessageBoxCL* box = net->GetMessageBox();
  if (net->IsTesting()) {
    // The box is set up when it is new, when the in-game flag changed its
    // text, or when another part changed its type.
    if (box && box == checkBox_ && inGame == checkBoxInGame_ &&
        windows.MessageBoxCL_GetBoxType(box) == kSessionBoxChecking)
      return;
    if (!box) {
      box = windows.MessageBoxCL_MessageBoxCL("MessageBox", kSessionBoxChecking, 2);
      net->SetMessageBox(box);
    }
    windows.MessageBoxCL_SetCheckState(kSessionBoxChecking, 0);
    windows.MessageBoxCL_SetBoxType(box, kSessionBoxChecking);
    windows.MessageBoxCL_SetButtonStyle(box, 2);
    windows.MessageBoxCL_SetMessageText(
        box, inGame ? "检测网络情况异常中，正在自动选择最好网络。请稍等片刻，不要退出游戏。完成后游戏可继续进行。"
                    : "正在检查网络");
    checkBox_ = box;
    checkBoxInGame_ = inGame;
    return;
  }
  checkBox_ = nullptr;
  if (box && windows.MessageBoxCL_GetBoxType(box) == kSessionBoxChecking) {
    windows.MessageBoxCL_CloseM(box);
    net->SetMessageBox(nullptr);
  }
}

void GameMain::AutoUseShortcut() {
  if (!HasLocalPlayer())
    return;
  GameBattleSettingData* battle = CGameSettingMgr::Instance()->GetBattleSetting();
  if (!battle)
    return;
  const std::vector<bool>& options = battle->m_BattleSettingData;
  if (options.size() <= 6 || !options[6])
    return;
  uint32_t interval = 1000;
  if (options.size() > 7 && options[7])
    interval = static_cast<uint32_t>(std::max<int32_t>(battle->m_DelayTime, 1000));
  const uint32_t clock = GetLogicClock();
  if (clock - lastAutoUseTime_ <= interval)
    return;
  const uint16_t key = Seams::State().ItemGUIDataStore_GetShortcutData(battle->m_SelectIndex);
  if (key != 0)
    UseShortcut(key);
  lastAutoUseTime_ = clock;
}

void GameMain::Render() {
  RD_TRY
  ClientEnvCL& env = ClientEnvCL::Instance();
  WindowManagerSeam& windows = Seams::WindowManager();
  // 1. The start gate, until every required pack is there.
  if (!canvas_->IsSceneReady()) {
    if (!CheckResourceData())
      return;
    canvas_->SetSceneReady(1);
    windows.GUIFormManager_ShowServerSelect();
  }
  // 2. Packs the scene needs now.
  ResourceDownloadMgr* downloads = ResourceDownloadMgr::Instance();
  // Whatever the total says, a list that is not empty is revisited: the
  // world's input waits for it to empty.
  const int pending = downloads->GetWaitCount();
  if (pending >= 1) {
    const int total = std::max(downloads->GetWaitTotal(), pending);
    downloads->RevisitWaitList();
    canvas_->DrawSceneInitScreen((total - pending) * 100 / total);
    return;
  }
  ++frameCount_;
  EnsureSceneImage();
  // 3. The view follows the local player.
  UpdateView();
  // 4.
  GameItemData::GetInstance()->UpdataItemToUI();
  // 5. A held skill key repeats its shortcut once a second.
  RepeatHeldSkillKeys();
  // 6.
  GetRenderStatistics().CountLogicStep();
  canvas_->SetAlphaBlend(1);
  // 7. The scene pass into the scene image, colour only.
  if (!env.entering) {
    if (env.inGame) {
      if (!windows.GUIFormManager_GetGameMainInterface())
        windows.GUIFormManager_ShowMainInterface();
      if (sceneImage_) {
        sceneImage_->BeginRender(nullptr, 0xFF000000u);
        canvas_->PushRenderState(kRenderStateColourWrite, 7);
        GameSenceRender();
        sceneImage_->EndRender();
        canvas_->PopRenderState(kRenderStateColourWrite);
        sceneImageDrawn_ = true;
      }
      canvas_->SpriteFlush();
      canvas_->SpriteFlush();
    } else {
      canvas_->SpriteFlush();
    }
  }
  // 8.
  canvas_->BeginFrame(1, 0);
  canvas_->SpriteBegin();
  canvas_->SetAlphaBlend(0);
  // 9. The whole scene's look: grey after death, the in-water colours.
  DrawSceneShader();
  // 10. Fade-in.
  if (fadeState_ == 1) {
    canvas_->SetAlphaBlend(1);
    fadeAlpha_ += fadeStep_;
    if (fadeAlpha_ >= 255) {
      fadeAlpha_ = 255;
      fadeState_ = 0;
    }
  }
  // 11-12. An image no scene was ever drawn into holds the clear colour of
  // the frame itself: drawing it would change no pixel.
  if (sceneImage_ && sceneImageDrawn_)
    sceneImage_->Draw(0, 0, (uint32_t(fadeAlpha_ & 0xFF) << 24) | 0x00FFFFFFu);
  canvas_->SpriteFlush();
  canvas_->SetPixelShader(nullptr);
  canvas_->SetAlphaBlend(1);
  // 13. The full-screen particles sit between the scene and the interface.
  if (screenEffects_)
    screenEffects_(canvas_.get());
  // 14-15. The interface, then what the mouse carries.
  GameGUIRender();
  if (mouse_)
    mouse_->DrawMouseItem(canvas_.get());
  // 16. The developers' position display.
  DrawPositionDisplay();
  // 17.
  canvas_->SetFontGrow(0);
  GetRenderStatistics().DrawOverlay(*canvas_, nullptr);
  canvas_->SetFontGrow(1);
  // 18.
  canvas_->SpriteEnd();
  canvas_->EndFrame();
  RD_CATCH("GameMain::Render")
}

void GameMain::DrawSceneShader() {
  ShaderCodeFactory* shaders = ShaderCodeFactory::Instance();
  if (IsLocalPlayerDead()) {
    canvas_->SetPixelShader(shaders->GetPixelShader(kShaderDeath));
    grayRate_ = std::min(grayRate_ + 0.03f, 1.0f);
    canvas_->SetShaderFloat("GrayRate", grayRate_);
  } else if (ClientStateCL::Instance().GetMapMask() == 1) {
    canvas_->SetPixelShader(shaders->GetPixelShader(kShaderInWater));
    const float colour[4] = {0.1645f, 0.3028f, 0.3926f, 1.0f};
    const float colour1[4] = {0.1826f, 0.1869f, 0.0339f, 1.0f};
    canvas_->SetShaderVector("ImageColor", colour);
    canvas_->SetShaderVector("ImageColor1", colour1);
  } else {
    grayRate_ = 0.0f;
  }
}

void GameMain::GameGUIRender() {
  RD_TRY
  RDGuiRender(canvas_.get());
  RD_CATCH("GameMain::GameGUIRender")
}

void GameMain::UpdataGameSound() {
  RD_TRY
  float x = 0.0f, y = 0.0f;
  LocalPlayerPosition(x, y);
  UpdateGameSound(x, y);
  RD_CATCH("GameMain::UpdataGameSound")
}

void GameMain::SetFadeIn(int on) {
  fadeStep_ = fadeState_ == -1 ? 3 : 7;
  fadeState_ = on;
  if (on != 0)
    fadeAlpha_ = 0;
}
