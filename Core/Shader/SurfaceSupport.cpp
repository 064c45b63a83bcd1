/*
 * Keeps a canvas's off-screen surfaces by id and forwards drawing to them. Lookups go through
 * Find, while Create, Release and ReleaseAll change the map. Surfaces are built and destroyed with
 * mutex_ unlocked, since it is not recursive and their work reaches into the canvas. A release
 * posted for later is counted by ReleaseRequested and carried out by ReleaseDeferred, and a Create
 * in between voids it.
 */
#include "Core/Shader/SurfaceSupport.h"

#include "Core/Canvas/DXCanvas.h"
#include "Core/Shader/OffScreenSurface.h"
#include "Core/Shader/RDRenderToImageCL.h"
#include "Core/Shader/RenderTargetImage.h"

namespace {
int32_t CountOf(const std::map<uint32_t, int32_t>& counts, uint32_t id) {
  // Looked up with find, so that asking about an id adds no zero entry to the map.
  auto it = counts.find(id);
  return it == counts.end() ? 0 : it->second;
}
} // namespace

SurfaceSupport::~SurfaceSupport() { ReleaseAll(); }

void SurfaceSupport::Create(int32_t width, int32_t height, uint32_t flags, uint32_t id) {
  std::unique_ptr<OffScreenSurface> replaced;
  {
    std::lock_guard lock(mutex_);
    auto it = surfaces_.find(id);
    if (it != surfaces_.end()) {
      // An id keeps its surface, unless its release is only waiting for the
      // end of the pass: then the new surface takes its place now, and that
      // release must not take the new one away.
      if (CountOf(releasesPending_, id) <= CountOf(releasesVoided_, id))
        return;
      // Say one release is pending and none voided: this makes both counts 1. ReleaseDeferred then
      // takes both back to 0 and returns before Release, so the new surface stays.
      ++releasesVoided_[id];
      replaced = std::move(it->second);
      surfaces_.erase(it);
    }
  }
  // The old surface ends here, after the lock and before its successor with the same id is
  // initialised.
  replaced.reset();
  auto surface = std::make_unique<OffScreenSurface>();
  surface->Init(width, height, flags, id, &canvas_);
  // A surface that could not be made is not registered, so the id then has none.
  if (!surface->IsCreated())
    return;
  std::lock_guard lock(mutex_);
  surfaces_[id] = std::move(surface);
}

void SurfaceSupport::Release(uint32_t id) {
  std::unique_ptr<OffScreenSurface> gone;
  {
    std::lock_guard lock(mutex_);
    auto it = surfaces_.find(id);
    if (it == surfaces_.end())
      return;
    gone = std::move(it->second);
    surfaces_.erase(it);
  }
  // Destroyed outside the lock: it leaves the canvas's receivers.
}

void SurfaceSupport::ReleaseAll() {
  std::map<uint32_t, std::unique_ptr<OffScreenSurface>> gone;
  {
    std::lock_guard lock(mutex_);
    // Swapped out under the lock and destroyed when gone leaves scope, after the unlock.
    gone.swap(surfaces_);
  }
}

bool SurfaceSupport::Contains(uint32_t id) {
  std::lock_guard lock(mutex_);
  return surfaces_.count(id) != 0;
}

void SurfaceSupport::ReleaseRequested(uint32_t id) {
  std::lock_guard lock(mutex_);
  ++releasesPending_[id];
}

bool SurfaceSupport::Keeps(uint32_t id) {
  std::lock_guard lock(mutex_);
  const bool releasing = CountOf(releasesPending_, id) > CountOf(releasesVoided_, id);
  return surfaces_.count(id) != 0 && !releasing;
}

void SurfaceSupport::ReleaseDeferred(uint32_t id) {
  {
    std::lock_guard lock(mutex_);
    auto pending = releasesPending_.find(id);
    if (pending != releasesPending_.end()) {
      // Voided releases are used up first. With two pending and one voided, the first call here
      // does nothing and the second really releases.
      const bool voided = CountOf(releasesVoided_, id) > 0;
      if (voided)
        --releasesVoided_[id];
      if (--pending->second <= 0) {
        releasesPending_.erase(pending);
        releasesVoided_.erase(id);
      }
      if (voided)
        return;
    }
  }
  // Release locks mutex_ itself, so the block above must have closed first.
  Release(id);
}

// The pointer is used after the unlock, so it holds only until the id is released or replaced.
OffScreenSurface* SurfaceSupport::Find(uint32_t id) {
  std::lock_guard lock(mutex_);
  auto it = surfaces_.find(id);
  return it == surfaces_.end() ? nullptr : it->second.get();
}

size_t SurfaceSupport::Count() {
  std::lock_guard lock(mutex_);
  return surfaces_.size();
}

RDSmartPtr<ITexture> SurfaceSupport::Texture(uint32_t id) {
  OffScreenSurface* surface = Find(id);
  return surface ? surface->GetTexture() : RDSmartPtr<ITexture>();
}

bool SurfaceSupport::BeginRender(uint32_t id, uint32_t clearColour, const CanvasRect& viewport) {
  OffScreenSurface* surface = Find(id);
  return surface && surface->BeginDraw(&viewport, clearColour) != 0;
}

void SurfaceSupport::EndRender(uint32_t id) {
  if (OffScreenSurface* surface = Find(id))
    surface->EndDraw();
}

void SurfaceSupport::ForegroundChanged(bool foreground) {
  for (uint32_t id = kForegroundFirst; id <= kForegroundLast; ++id) {
    if (OffScreenSurface* surface = Find(id)) {
      if (foreground)
        surface->RemakeTexture();
      else
        surface->DropTexture();
    }
  }
}

IRDRenderToImage* SurfaceSupport::CreateRenderToImage(int32_t width, int32_t height) {
  auto renderer = std::make_unique<RDRenderToImageCL>(canvas_.Device().GetDevice());
  // A renderer whose creation failed is still handed out: the surface is
  // registered and draws nothing.
  renderer->Create(width, height);
  // Ownership passes to the caller.
  return renderer.release();
}

void SurfaceSupport::CreateSceneImage(RenderTargetImage** holder, uint32_t width, uint32_t height) {
  if (!holder)
    return;
  // An existing image object is kept and created anew, so pointers to it stay good.
  if (!*holder)
    *holder = new RenderTargetImage();
  (*holder)->Create(&canvas_, int32_t(width), int32_t(height), 1, kSceneImageId);
}

bool SurfaceSupport::SceneImageLost() {
  if (!Contains(kSceneImageId))
    return false;
  Release(kSceneImageId);
  return true;
}

namespace {
std::unique_ptr<CanvasSurfaceSupport> MakeSupport(DXCanvas& canvas) { return std::make_unique<SurfaceSupport>(canvas); }
} // namespace

void InstallSurfaceSupport() { SetCanvasSurfaceSupportFactory(&MakeSupport); }
