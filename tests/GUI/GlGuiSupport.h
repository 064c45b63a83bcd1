#pragma once
// What the toolkit's GL tests share: the "system" face they draw with
// (WenQuanYi Micro Hei, 12 pixels, through the font settings), a main
// window with a GL canvas handed to the UI manager, and the manager let go
// of the window and canvas before a test destroys them.
//
// A suite opens its hidden main window (SuiteWindow) and its GL screen
// (GlSuiteScreen) once, for all its tests: a GL context costs a quarter of a
// second under the thread sanitizer, a window tens of milliseconds. A suite
// that uses either registers GlSuiteEnvironment, which closes them and SDL's
// video after its last test.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Font/FontLoading.h"
#include "Core/Font/FontSettings.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/PackIndex/FileHashRecord.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Core/Shader/ShaderCodeFactory.h"
#include "Core/Texture/TextureEnvironment.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWndBaseCL.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Render/Device.h"
#include "Platform/Window/MainWindow.h"
#include "tools/GuiImagesWriter.h"

// Colours whose red, green and blue lie within `tolerance` of each other.
inline bool NearRgb(uint32_t got, uint32_t want, int tolerance = 6) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > tolerance)
      return false;
  return true;
}

// One frame of the UI drawn on `gl` and presented; the top left w x h
// pixels read back. With `replayTargets` the render targets the windows
// queued meanwhile are replayed before the frame, as the draw thread
// replays them (these canvases have none).
inline std::vector<uint32_t> PresentUiFrame(DXCanvasCL* gl, int32_t w, int32_t h, bool replayTargets = false) {
  RDGuiUpDatedataM();
  gl->BeginFrame(1, 0xFF000000u);
  gl->SpriteBegin();
  RDGuiRender(gl);
  gl->SpriteEnd();
  gl->EndFrame();
  if (replayTargets) {
    CommandBufferManager* buffers = gl->GetCommandBufferManager();
    while (CommandBuffer* target = buffers->PopTarget()) {
      gl->ExecuteBuffer(target);
      buffers->ReturnTarget(target);
    }
  }
  gl->CommandBufferFlush();
  std::vector<uint32_t> px;
  EXPECT_EQ(gl->Device().GetDevice()->ReadPresentedPixels({0, 0, w, h}, px), Gfx::kOk);
  px.resize(size_t(w) * size_t(h));
  return px;
}

// Presents until every point shows its colour within `tolerance` (pictures
// arrive from their packs on the loader's thread), 20 s at most.
inline std::vector<uint32_t> PresentUiUntil(DXCanvasCL* gl, int32_t w, int32_t h,
                                            const std::vector<std::pair<RDPoint, uint32_t>>& points, int tolerance = 6,
                                            bool replayTargets = false) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    std::vector<uint32_t> px = PresentUiFrame(gl, w, h, replayTargets);
    bool all = true;
    for (const auto& [p, colour] : points)
      all = all && NearRgb(px[size_t(p.y) * size_t(w) + size_t(p.x)] & 0xFFFFFFu, colour, tolerance);
    if (all || std::chrono::steady_clock::now() > deadline)
      return px;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Windows and controls drawn straight, not through their cached images
// (style 0x40), which an offscreen canvas leaves blank.
inline void DrawStraight(RDWndBaseCL* window) {
  window->SetStyleM(window->GetStyleM() & ~0x40u);
  for (RDWndBaseCL* child : window->GetChildListM())
    DrawStraight(child);
}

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

// The suite's hidden main window, made by the first test that asks (later
// ones get the same window, whatever they ask) with its queue emptied for
// every test. Null when it cannot be made (the error is a test failure).
inline std::unique_ptr<Wnd::MainWindow>& SuiteWindowHolder() {
  static std::unique_ptr<Wnd::MainWindow> window;
  return window;
}
inline Wnd::MainWindow* SuiteWindow(const char* title, int32_t w, int32_t h) {
  std::unique_ptr<Wnd::MainWindow>& window = SuiteWindowHolder();
  if (!window) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    window = Wnd::MainWindow::Create({title, w, h, false, true}, &error);
    EXPECT_TRUE(window) << error;
  }
  if (window) {
    window->PumpEvents();
    window->Messages().Clear();
  }
  return window.get();
}

// The suite's GL canvas on its window, with the pack folder it draws its
// images from: the images given by the first test that opens it (every GL
// test of a suite names the same set), written once beside the test
// program, read through an index, bridge and loader of the screen's own.
// Attach hands it to a test: the texture environment, the UI manager's
// canvas and the window's size, as a screen opened afresh would have them.
class GlSuiteScreen {
public:
  static GlSuiteScreen* Open(const char* title, int32_t w, int32_t h, const std::vector<GameTools::GuiImage>& images) {
    std::unique_ptr<GlSuiteScreen>& screen = Holder();
    if (!screen) {
      auto made = std::unique_ptr<GlSuiteScreen>(new GlSuiteScreen());
      if (!made->Make(title, w, h, images))
        return nullptr;
      screen = std::move(made);
    }
    screen->Attach();
    return screen.get();
  }
  static void Close() { Holder().reset(); }

  ~GlSuiteScreen() {
    // Asking the environment for its loader would make the process's own.
    TextureEnvironment::SetLoader(nullptr);
    TextureEnvironment::SetBridge(nullptr);
    gl_.reset(); // before the loader it reads through
    loader_.reset();
    std::error_code ec;
    std::filesystem::remove_all(Os::ToSystemPath(folder_), ec);
  }

  Wnd::MainWindow* Window() const { return window_; }
  DXCanvasCL* Canvas() const { return gl_.get(); }

private:
  GlSuiteScreen() = default;
  static std::unique_ptr<GlSuiteScreen>& Holder() {
    static std::unique_ptr<GlSuiteScreen> screen;
    return screen;
  }

  bool Make(const char* title, int32_t w, int32_t h, const std::vector<GameTools::GuiImage>& images) {
    folder_ = Os::ExecutableDirectory() + "\\gl-suite-packs";
    std::error_code ec;
    std::filesystem::remove_all(Os::ToSystemPath(folder_), ec);
    EXPECT_TRUE(GameTools::WriteGuiImageFolder(folder_, images));
    bridge_.InitFolders(folder_, nullptr);
    loader_ = std::make_unique<ResourceLoaderManagerCL>(8u << 20, 1u << 20, &bridge_);
    view_ = index_.GetIndexView();
    EXPECT_TRUE(view_);
    window_ = SuiteWindow(title, w, h);
    if (!view_ || !window_)
      return false;
    TextureEnvironment::SetLoader(loader_.get());
    TextureEnvironment::SetBridge(&bridge_);
    gl_ = std::make_unique<DXCanvasCL>(window_, 0, w, h, 0, 0);
    gl_->Init(0);
    EXPECT_TRUE(gl_->Device().GetDevice());
    if (!gl_->Device().GetDevice())
      return false;
    ShaderCodeFactory::Instance()->Init(gl_.get());
    for (uint32_t b = 0; b < uint32_t(kResourceBucketCount); ++b)
      if (view_->counts[b] > 0)
        gl_->UpdataImageHashTable(b, view_->buckets[b].get(), uint32_t(view_->counts[b]));
    return true;
  }

  void Attach() {
    TextureEnvironment::SetLoader(loader_.get());
    TextureEnvironment::SetBridge(&bridge_);
    RDGetUIManager()->SetCanvas(gl_.get());
    window_->PumpEvents();
    window_->Messages().Clear();
    RDPostMessageGUI(window_, Wnd::kMsgSize, 0, 0);
  }

  std::string folder_;
  ReadPackInfo index_;
  PackDataGetBridge bridge_{&index_};
  std::unique_ptr<ResourceLoaderManagerCL> loader_;
  std::shared_ptr<PackBucketView> view_;
  Wnd::MainWindow* window_ = nullptr;
  std::unique_ptr<DXCanvasCL> gl_;
};

// Closes the suite's GL screen, its window and SDL's video once every test
// has run.
class GlSuiteEnvironment : public ::testing::Environment {
public:
  void TearDown() override {
    GlSuiteScreen::Close();
    SuiteWindowHolder().reset();
    Wnd::ShutdownVideo();
  }
};
