#pragma once
// The seam through which the tooltip library serves the 2D windows: it makes
// the tooltip a window shows when the mouse enters it (from the window's tip
// function or tip info) and draws a tooltip on top of the interface. Without
// an installed support no tooltip is made and windows show their hints.
// Game thread only.
#include <memory>

class GUITip;
class ICanvas;
class RDWnd2DBaseCL;

struct TooltipSupport {
  // The tooltip of the window, built with the canvas; null for none.
  std::shared_ptr<GUITip> (*make)(RDWnd2DBaseCL& owner, ICanvas* canvas) = nullptr;
  void (*draw)(GUITip& tip, ICanvas* canvas) = nullptr;
};

// Installed once by the tooltip library's start-up; an empty support takes
// it out again.
void SetTooltipSupport(const TooltipSupport& support) noexcept;
const TooltipSupport& GetTooltipSupport() noexcept;
