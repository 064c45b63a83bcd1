/*
 * Supplies two of the bridge's default answers and holds the process-wide pointer through which
 * the toolkit finds its bridge, filled on demand.
 */
#include "GUI/src/GameGUIDataBridge.h"

#include "Core/Base/FileHelpers.h"
#include "GUI/src/RDWnd2DItemCtrl.h"

namespace {

GameGUIDataBridge* g_bridge = nullptr;

} // namespace

RDWndBaseCL* GameGUIDataBridge::CreateCustomCtrl(const std::string& name, RDWndBaseCL* parent, uint32_t imageId,
                                                 uint32_t colour, int32_t x, int32_t y, uint32_t style) {
  // A null parent gives null here too, so it is refused like a parent of another type.
  auto* parent2D = dynamic_cast<RDWnd2DBaseCL*>(parent);
  if (parent2D == nullptr)
    return nullptr;
  return new RDWnd2DItemCtrl(name, parent2D, imageId, static_cast<int32_t>(colour), x, y, style);
}

std::string GameGUIDataBridge::GetLayoutPath() { return GetExePath() + "\\"; }

GameGUIDataBridge* RDGetGUIDataBridge() {
  // Also true after RDSetGUIDataBridge(nullptr); the static then hands back the same default
  // object as before.
  if (g_bridge == nullptr) {
    static GameGUIDataBridge* const fallback = new GameGUIDataBridge();
    g_bridge = fallback;
  }
  return g_bridge;
}

void RDSetGUIDataBridge(GameGUIDataBridge* bridge) { g_bridge = bridge; }
