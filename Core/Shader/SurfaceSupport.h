#pragma once
// The render-target library's side of a canvas: its map of off-screen
// surfaces by id, and their installation into the canvas.
//
// Threads: surfaces are made, drawn, reset and destroyed on the draw thread;
// the game thread only asks whether an id has a surface (Contains), so the
// map is guarded for that one question.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "Core/Canvas/CanvasSurfaceSupport.h"
#include "Core/Canvas/ImageIds.h"
#include "Core/Shader/OffScreenSurface.h"

class SurfaceSupport : public CanvasSurfaceSupport {
public:
  static constexpr uint32_t kSceneImageId = kFirstRunTimeImageId;
  // Surfaces whose textures live only while the window is in front.
  static constexpr uint32_t kForegroundFirst = 2000000001u;
  static constexpr uint32_t kForegroundLast = 2000000004u;

  explicit SurfaceSupport(DXCanvas& canvas) : canvas_(canvas) {}
  ~SurfaceSupport() override;

  void Create(int32_t width, int32_t height, uint32_t flags, uint32_t id) override;
  void Release(uint32_t id) override;
  RDSmartPtr<ITexture> Texture(uint32_t id) override;
  bool BeginRender(uint32_t id, uint32_t clearColour, const CanvasRect& viewport) override;
  void EndRender(uint32_t id) override;
  void ForegroundChanged(bool foreground) override;

  bool Contains(uint32_t id) override;
  void ReleaseRequested(uint32_t id) override;
  bool Keeps(uint32_t id) override;
  void ReleaseDeferred(uint32_t id) override;
  OffScreenSurface* Find(uint32_t id) override;
  IRDRenderToImage* CreateRenderToImage(int32_t width, int32_t height) override;
  void ReleaseAll() override;
  void CreateSceneImage(RenderTargetImage** holder, uint32_t width, uint32_t height) override;
  bool SceneImageLost() override;

  size_t Count();

private:
  DXCanvas& canvas_;
  std::mutex mutex_;
  std::map<uint32_t, std::unique_ptr<OffScreenSurface>> surfaces_;
  // Posted releases not carried out yet, and how many of them a later
  // creation of the same id has voided.
  std::map<uint32_t, int32_t> releasesPending_;
  std::map<uint32_t, int32_t> releasesVoided_;
};

// Makes every canvas made from now on have off-screen surfaces.
void InstallSurfaceSupport();
