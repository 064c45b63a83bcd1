/*
 * Finds what a texture needs through its canvas and falls back to process-wide objects where it
 * can. The pool, loader and bridge set here are atomic raw pointers that nothing in this code
 * owns, so whoever sets one must set it back to null before destroying the object.
 */
#include "Core/Texture/TextureEnvironment.h"

#include <atomic>
#include <memory>
#include <vector>

#include "Core/Canvas/CanvasDraw.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/ITexture.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/Texture/ByteBuffer.h"
#include "Core/Texture/TextureTilePool.h"
#include "Platform/Render/Device.h"

namespace TextureEnvironment {
namespace {
std::atomic<TextureTilePool*> g_pool{nullptr};
std::atomic<ResourceLoaderManagerCL*> g_loader{nullptr};
std::atomic<PackDataGetBridge*> g_bridge{nullptr};
} // namespace

Gfx::Device* OfflineDevice() {
  // The first caller creates the device while concurrent callers wait; it then lives until the
  // process exits.
  static const std::unique_ptr<Gfx::Device> device = Gfx::Device::CreateOffline(Gfx::PresentParams{});
  return device.get();
}

Gfx::Device* DeviceOf(ICanvas* canvas) {
  if (auto* c = dynamic_cast<DXCanvas*>(canvas)) {
    // The canvas draw's device wins over the canvas's own. A null canvas or one of another type
    // fails the cast and gets the offline device.
    if (CanvasDraw* draw = c->GetCanvasDraw(); draw && draw->GetDevice())
      return draw->GetDevice();
    if (Gfx::Device* device = c->Device().GetDevice())
      return device;
  }
  return OfflineDevice();
}

Gfx::Sprite* SpriteOf(ICanvas* canvas) {
  if (auto* c = dynamic_cast<DXCanvas*>(canvas)) {
    if (CanvasDraw* draw = c->GetCanvasDraw(); draw && draw->GetSprite())
      return draw->GetSprite();
    return c->Device().GetSprite();
  }
  // Unlike the device, the sprite has no offline fallback, so callers must handle null.
  return nullptr;
}

bool CullEnabled(ICanvas* canvas) {
  auto* c = dynamic_cast<DXCanvas*>(canvas);
  return c && c->IsCullEnabled() != 0;
}

Gfx::TexturePtr Borrow(ICanvas* canvas, int32_t width, int32_t height) {
  if (canvas)
    return canvas->GetPooledTexture(width, height);
  TextureTilePool* pool = g_pool.load();
  return pool ? pool->Borrow(width, height) : Gfx::TexturePtr();
}

// Pass the same canvas as to Borrow: it alone picks the route, and a different one would send the
// texture to another pool. With neither a canvas nor a stand-alone pool this does nothing.
void GiveBack(ICanvas* canvas, const Gfx::TexturePtr& texture, int32_t width, int32_t height) {
  if (canvas) {
    canvas->ReleasePooledTexture(texture, width, height);
    return;
  }
  if (TextureTilePool* pool = g_pool.load())
    pool->GiveBack(texture, width, height);
}

void SetStandalonePool(TextureTilePool* pool) noexcept { g_pool = pool; }

ResourceLoaderManagerCL* Loader() {
  ResourceLoaderManagerCL* loader = g_loader.load();
  return loader ? loader : ResourceLoaderManagerCL::Instance();
}

PackDataGetBridge* Bridge() {
  PackDataGetBridge* bridge = g_bridge.load();
  return bridge ? bridge : PackDataGetBridge::Instance();
}

void SetLoader(ResourceLoaderManagerCL* loader) noexcept { g_loader = loader; }
void SetBridge(PackDataGetBridge* bridge) noexcept { g_bridge = bridge; }

bool CreateFromFileBytes(ITexture& texture, int32_t size, uint32_t format, ByteBuffer* buffer,
                         const std::function<bool(uint8_t* bytes, uint32_t size)>& read) {
  if (size <= 0)
    return false;
  std::vector<uint8_t> own;
  // The comma expression sizes the local vector before taking its address. Those bytes are freed
  // on return, while bytes read into the caller's buffer stay there.
  uint8_t* bytes = buffer ? buffer->Reserve(uint32_t(size)) : (own.resize(size_t(size)), own.data());
  if (!read(bytes, uint32_t(size)))
    return false;
  texture.CreateFromMemory(bytes, uint32_t(size), format);
  return true;
}

} // namespace TextureEnvironment
