// The scene's side of the frame: the view, the scene pass, the local
// player's position and state, the developers' position display.
#include "Game/GameMain.h"

#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Log/CatchAll.h"
#include "GameBaseLib/ViewCamera.h"

bool GameMain::LocalPlayerPosition(float& x, float& y) const {
  x = 0.0f;
  y = 0.0f;
  return false;
}

bool GameMain::HasLocalPlayer() const { return false; }

bool GameMain::IsLocalPlayerDead() const { return false; }

void GameMain::UseShortcut(uint16_t) {}

void GameMain::UpdateView() {
  // Without a local player the view stays at (0, 0).
  ViewCamera::Instance().MoveTo(0, 0, 1);
}

void GameMain::DrawPositionDisplay() {}

void GameMain::GameSenceRender() {
  RD_TRY
  const ViewCamera& camera = ViewCamera::Instance();
  const int32_t dx = canvas_->GetLogicWidth() / 2 - camera.GetX();
  const int32_t dy = canvas_->GetLogicHeight() / 2 - camera.GetY();
  canvas_->MoveOrigin(dx, dy);
  canvas_->MoveOrigin(-dx, -dy);
  RD_CATCH("GameMain::GameSenceRender")
}
