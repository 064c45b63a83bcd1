#pragma once
// The seam through which the tooltip library serves the 2D windows: it makes
// the tooltip a window shows when the mouse enters it (from the window's tip
// function or tip info) and draws a tooltip on top of the interface. The
// toolkit's own tooltips (GUITip::Support) serve from the start; a test may
// install another, and with an empty one no tooltip is made and windows show
// their hints. Game thread only.
#include <memory>

class GUITip;
class ICanvas;
class RDWnd2DBaseCL;

struct TooltipSupport {
  // The tooltip of the window, built with the canvas; null for none.
  std::shared_ptr<GUITip> (*make)(RDWnd2DBaseCL& owner, ICanvas* canvas) = nullptr;
  void (*draw)(GUITip& tip, ICanvas* canvas) = nullptr;
};

// Replaces the support for every later tooltip.
void SetTooltipSupport(const TooltipSupport& support) noexcept;
const TooltipSupport& GetTooltipSupport() noexcept;
