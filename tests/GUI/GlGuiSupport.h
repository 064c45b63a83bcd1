#pragma once
// What the toolkit's GL tests share: the "system" face they draw with
// (WenQuanYi Micro Hei, 12 pixels, through the font settings), a main
// window with a GL canvas handed to the UI manager, and the manager let go
// of the window and canvas before a test destroys them.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Font/FontLoading.h"
#include "Core/Font/FontSettings.h"
#include "Core/Shader/ShaderCodeFactory.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Platform/Window/MainWindow.h"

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

// Opens a main window of w x h pixels and a GL canvas on it with the
// shaders, lets `installBuckets` give the canvas its images, hands the canvas
// to the UI manager and tells the interface the window's size.
template <typename InstallBuckets>
void OpenGlScreen(const char* title, int32_t w, int32_t h, std::unique_ptr<Wnd::MainWindow>& window,
                  std::unique_ptr<DXCanvasCL>& gl, InstallBuckets&& installBuckets) {
  std::string error;
  window = Wnd::MainWindow::Create({title, w, h, false, true}, &error);
  ASSERT_TRUE(window) << error;
  gl = std::make_unique<DXCanvasCL>(window.get(), 0, w, h, 0, 0);
  gl->Init(0);
  ASSERT_TRUE(gl->Device().GetDevice());
  ShaderCodeFactory::Instance()->Init(gl.get());
  installBuckets(*gl);
  RDGetUIManager()->SetCanvas(gl.get());
  window->PumpEvents();
  window->Messages().Clear();
  RDPostMessageGUI(window.get(), Wnd::kMsgSize, 0, 0);
}
