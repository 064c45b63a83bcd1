#include "GUI/src/GameGUIDataBridge.h"

#include "Core/Base/FileHelpers.h"

namespace {

GameGUIDataBridge* g_bridge = nullptr;

} // namespace

RDWndBaseCL* GameGUIDataBridge::CreateCustomCtrl(const std::string& name, RDWndBaseCL* parent, uint32_t imageId,
                                                 uint32_t colour, int32_t x, int32_t y, uint32_t style) {
  return nullptr;
}

std::string GameGUIDataBridge::GetLayoutPath() { return GetExePath() + "\\"; }

GameGUIDataBridge* RDGetGUIDataBridge() {
  if (g_bridge == nullptr) {
    static GameGUIDataBridge* const fallback = new GameGUIDataBridge();
    g_bridge = fallback;
  }
  return g_bridge;
}

void RDSetGUIDataBridge(GameGUIDataBridge* bridge) { g_bridge = bridge; }
