#pragma once
// What textures need around them: the canvas's device, sprite and culling
// switch, the tile pool, the resource loader and the pack bridge. Textures
// made without a canvas (tools, tests, hit-test images) live on a
// process-wide device without a GL context: CPU copies only.
#include <cstdint>
#include <functional>

#include "Platform/Render/Texture.h"

class ByteBuffer;
class ICanvas;
class ITexture;
class PackDataGetBridge;
class ResourceLoaderManagerCL;
class TextureTilePool;
namespace Gfx {
class Device;
class Sprite;
} // namespace Gfx

namespace TextureEnvironment {

// The device textures of `canvas` are made on; the CPU-only device for a
// null canvas or a canvas without a device yet.
Gfx::Device* DeviceOf(ICanvas* canvas);
// The CPU-only device of the process (any thread).
Gfx::Device* OfflineDevice();
Gfx::Sprite* SpriteOf(ICanvas* canvas);
bool CullEnabled(ICanvas* canvas);

// Pooled textures: through the canvas, or the stand-alone pool for a null
// canvas (none unless set).
Gfx::TexturePtr Borrow(ICanvas* canvas, int32_t width, int32_t height);
void GiveBack(ICanvas* canvas, const Gfx::TexturePtr& texture, int32_t width, int32_t height);
void SetStandalonePool(TextureTilePool* pool) noexcept;

// The loader and bridge the textures read through (the process's own unless
// replaced, e.g. by tests over their own packs).
ResourceLoaderManagerCL* Loader();
PackDataGetBridge* Bridge();
void SetLoader(ResourceLoaderManagerCL* loader) noexcept;
void SetBridge(PackDataGetBridge* bridge) noexcept;

// Makes `texture` in `format` from a loose image file of `size` bytes that
// `read` fills, read into `buffer` (or storage of its own without one).
// False, with the texture untouched, when there is nothing to read.
bool CreateFromFileBytes(ITexture& texture, int32_t size, uint32_t format, ByteBuffer* buffer,
                         const std::function<bool(uint8_t* bytes, uint32_t size)>& read);

} // namespace TextureEnvironment
