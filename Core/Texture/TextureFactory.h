#pragma once
// The texture factory: an image id becomes a texture object (not loaded
// yet) from its pack record, or from its loose file when the client runs
// without packs. Empty when the image does not exist.
#include <cstdint>
#include <string>

#include "Core/Canvas/ITexture.h"
#include "Core/Thread/RDSmartPtr.h"

class ICanvas;

// `proxy` asks for the game thread's proxy image instead of a device
// texture.
RDSmartPtr<ITexture> CreateTextureById(uint32_t id, ICanvas* canvas, bool proxy);

// The loose file of an id under `imageFolder`: "<folder>\12\003\1200345678.tga".
std::string LooseImagePath(const char* imageFolder, uint32_t id);
