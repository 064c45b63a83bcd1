#pragma once
// What the toolkit's GL tests share: the "system" face they draw with
// (WenQuanYi Micro Hei, 12 pixels, through the font settings), and the UI
// manager let go of the main window and canvas before a test destroys them.
#include "Core/Font/FontLoading.h"
#include "Core/Font/FontSettings.h"
#include "GUI/src/RDUIManagerCL.h"

inline void InstallGlTestFont() {
  FontSettings::Instance().Clear();
  FontSetting system;
  system.FontUseName = "system";
  system.FontName = "wqy-microhei.ttc";
  system.FontType = 1;
  system.FontHeight = 12;
  FontSettings::Instance().Add(system);
  InstallFontSupport();
}

inline void DetachUiManagerFromGl() {
  RDGetUIManager()->SetMainWindowM(nullptr);
  RDGetUIManager()->SetCanvas(nullptr);
  RDUIManagerCL::ResetForTest();
}

inline void RemoveGlTestFont() {
  SetCanvasFontLoader(nullptr);
  FontSettings::Instance().Clear();
}
