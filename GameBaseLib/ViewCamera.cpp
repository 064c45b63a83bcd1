/*
 * Keeps the shared view centre, which an unforced move can set only from (0, 0).
 */
#include "GameBaseLib/ViewCamera.h"

ViewCamera& ViewCamera::Instance() {
  static ViewCamera camera;
  return camera;
}

void ViewCamera::MoveTo(int32_t x, int32_t y, int32_t follow) {
  if (follow == 0 && (m_nX != 0 || m_nY != 0))
    return;
  m_nX = x;
  m_nY = y;
}
