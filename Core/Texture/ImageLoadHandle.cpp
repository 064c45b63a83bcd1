/*
 * Gives the held block back on destruction, so the loader must outlive every handle.
 */
#include "Core/Texture/ImageLoadHandle.h"

#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/Texture/TextureEnvironment.h"

ImageLoadHandle::~ImageLoadHandle() { TextureEnvironment::Loader()->FreeResourceBlock(bytes_); }
