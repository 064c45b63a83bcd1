// The scene's side of the frame: the view, the scene pass, the local
// player's position and state, the developers' position display.
#include "Game/Shell/GameMain.h"

#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Game/Player/CPlayerSelfCL.h"
#include "Game/Shell/GameSenceCL.h"
#include "GameBaseLib/ViewCamera.h"

namespace {

RDSmartPtr<CPlayerSelf> LocalPlayer(GameSenceCL* scene) {
  return scene ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
}

} // namespace

// With no scene or no player the result is false and both coordinates are 0.
bool GameMain::LocalPlayerPosition(float& x, float& y) const {
  x = 0.0f;
  y = 0.0f;
  RDSmartPtr<CPlayerSelf> player = LocalPlayer(scene_);
  if (!player)
    return false;
  player->GetMoveTrack()->GetCurPos(x, y);
  return true;
}

bool GameMain::HasLocalPlayer() const { return bool(LocalPlayer(scene_)); }

// False also when there is no local player, so it doesn't prove that one is alive.
bool GameMain::IsLocalPlayerDead() const {
  RDSmartPtr<CPlayerSelf> player = LocalPlayer(scene_);
  return player && !player->IsAlive();
}

void GameMain::UseShortcut(uint16_t skillId) {
  // The local player uses the skill on what it aims at.
  if (RDSmartPtr<CPlayerSelf> player = LocalPlayer(scene_))
    player->UseSkill(skillId, {}, 0);
}

// The view offset counts cells of 64 by 32 pixels: a player at (6400, 3200) with offset (2, 1)
// puts the camera at (6272, 3168). Without a player it goes to (0, 0).
void GameMain::UpdateView() {
  float x = 0.0f, y = 0.0f;
  int32_t cx = 0, cy = 0;
  if (LocalPlayerPosition(x, y)) {
    // A true LocalPlayerPosition implies scene_ is set, so it needs no test here.
    cx = int32_t(x) - 64 * scene_->GetViewOffsetX();
    cy = int32_t(y) - 32 * scene_->GetViewOffsetY();
  }
  ViewCamera::Instance().MoveTo(cx, cy, 1);
}

void GameMain::DrawPositionDisplay() {
  // Bit 0 is the flag OnKeyDown toggles with Ctrl, Shift, Alt and F1.
  if (!scene_ || !(scene_->GetFlags() & 1) || !HasLocalPlayer())
    return;
  char text[64];
  FormatBounded(text, sizeof text, "位置: %d %d", scene_->GetPlayerSelfGridX(), scene_->GetPlayerSelfGridY());
  canvas_->DrawText(5, 5, text, 0xFFFF0000u);
  canvas_->SpriteFlush();
}

void GameMain::GameSenceRender() {
  RD_TRY
  const ViewCamera& camera = ViewCamera::Instance();
  // Brings the camera's point to the canvas centre: at width 1024 and camera x 6272, dx is -5760,
  // so world x 6272 lands on 512. ScreenToCell inverts this, so change both together.
  const int32_t dx = canvas_->GetLogicWidth() / 2 - camera.GetX();
  const int32_t dy = canvas_->GetLogicHeight() / 2 - camera.GetY();
  canvas_->MoveOrigin(dx, dy);
  if (scene_)
    scene_->Render(camera.GetX(), camera.GetY());
  canvas_->MoveOrigin(-dx, -dy);
  RD_CATCH("GameMain::GameSenceRender")
}
