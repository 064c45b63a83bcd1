#pragma once
// How a panel of the heads-up display loads its layout: the layout of the
// name, and the size of its visible children when the layout gives the
// window none; its background picture "GUI_2" takes no mouse, as in every
// game window. A missing layout throws (int 0, as LoadLayout does).
#include <string>

class RDWnd2DBaseCL;

void LoadHudPanelLayout(RDWnd2DBaseCL* panel, const std::string& layout);
