/*
 * Stores a texture's offset and last-use time and owns its load handle.
 */
#include "Core/Texture/TextureCommon.h"

#include "Core/Texture/ImageLoadHandle.h"
#include "Core/Util/LogicClock.h"

void TextureCommon::SetOffset(int32_t x, int32_t y) {
  offsetX_ = x;
  offsetY_ = y;
}

void TextureCommon::GetOffset(int32_t* x, int32_t* y) {
  if (x)
    *x = offsetX_;
  if (y)
    *y = offsetY_;
}

void TextureCommon::Touch() { lastUse_ = GetLogicClock(); }

LoadableTexture::~LoadableTexture() { DropLoadHandle(); }

// The exchange leaves each old handle to one caller to delete. Passing the handle already held
// would delete the one just stored.
void LoadableTexture::SetLoadHandle(ImageLoadHandle* handle) { delete loadHandle_.exchange(handle); }

void LoadableTexture::DropLoadHandle() { delete loadHandle_.exchange(nullptr); }
