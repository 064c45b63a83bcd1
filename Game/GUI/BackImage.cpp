/*
 * Fits a window to its back picture and draws that picture. A window keeps the id ApplyBackImage
 * returns and passes it to DrawBackImage, where 0 draws nothing.
 */
#include "Game/GUI/BackImage.h"

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/ITexture.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"

uint32_t ApplyBackImage(RDWnd2DBaseCL& window, uint32_t id) {
  ICanvas* canvas = RDGetUICanvas();
  if (id == 0 || canvas == nullptr || canvas->IsImageAvailable(id) == 0)
    return 0;
  RDSmartPtr<ITexture> texture = canvas->GetTexture(id);
  if (!texture)
    return 0;
  window.SetSizeM(texture->GetWidth(), texture->GetHeight());
  return id;
}

void DrawBackImage(ICanvas* canvas, uint32_t id) {
  if (canvas != nullptr && id != 0)
    canvas->DrawImage(0, 0, id, 0);
}
