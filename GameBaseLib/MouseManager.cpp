/*
 * Holds the pointer to the registered mouse manager and the base handlers, which record the
 * buttons and the cursor and answer 0, so the message counts as not consumed. The world polls that
 * state, and GetWorldPos adds the camera to the cursor at the moment of the call.
 */
#include "GameBaseLib/MouseManager.h"

#include "Core/Canvas/ClientStateCL.h"
#include "GameBaseLib/IGameSence.h"
#include "GameBaseLib/ViewCamera.h"

namespace {
MouseManager* g_mouseManager = nullptr;
} // namespace

void SetMouseManager(MouseManager* manager) { g_mouseManager = manager; }

MouseManager* GetMouseManager() { return g_mouseManager; }

// Registration has to come after construction, since making another manager drops it.
MouseManager::MouseManager() { g_mouseManager = nullptr; }

MouseManager::~MouseManager() {
  // A manager that is not the registered one can die without removing the one that is.
  if (g_mouseManager == this)
    g_mouseManager = nullptr;
}

int MouseManager::SetMousePos(int32_t x, int32_t y) {
  m_nCursorX = x;
  m_nCursorY = y;
  return 0;
}

int MouseManager::OnLButtonDown(int32_t, int32_t) {
  m_nLButton = 1;
  return 0;
}

int MouseManager::OnLButtonUp(int32_t, int32_t) {
  m_nLButton = 0;
  return 0;
}

int MouseManager::OnRButtonDown(int32_t, int32_t) {
  m_nRButton = 1;
  return 0;
}

int MouseManager::OnRButtonUp(int32_t, int32_t) {
  m_nRButton = 0;
  return 0;
}

void MouseManager::OnMouseIdle(int32_t, int32_t) {}

int MouseManager::DropMouseItem() { return 0; }

int MouseManager::HasMouseItem() { return 0; }

void MouseManager::GetWorldPos(int32_t& x, int32_t& y) const {
  IGameSence* scene = GetGameSence();
  if (!scene || !scene->HasPlayerSelf()) {
    x = -1;
    y = -1;
    return;
  }
  const ViewCamera& camera = ViewCamera::Instance();
  const ClientStateCL& state = ClientStateCL::Instance();
  // Wide sums: a centre near the ends of the range wraps like the 32-bit
  // sum instead of overflowing.
  x = int32_t(int64_t(m_nCursorX) + camera.GetX() - state.logicWidth / 2);
  // With cursor y 100, camera y 1000 and a logical height of 768 this gives 100 + 1000 - 384 =
  // 716.
  y = int32_t(int64_t(m_nCursorY) + camera.GetY() - state.logicHeight / 2);
}
