#pragma once
// Decoding of a pack image's stored bytes (`UnZipBuffer`) and the loads the
// loader thread runs for textures.
#include <cstdint>

#include "Core/Canvas/ITexture.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/Thread/RDSmartPtr.h"

class ByteBuffer;
class ImageLoadHandle;
class PackRecord;

// A queued load of a texture's stored bytes.
struct TextureLoadRequest : LoadRequest {
  RDSmartPtr<ITexture> texture;
};

namespace PackImageData {

// Decodes the stored bytes by the record's compression into `buffer`
// (raw size bytes; raw size 0 is empty data, not an error). Null without
// stored bytes or when the data does not decode to the raw size. Stored
// data (no compression) shorter than the raw size is padded with 0.
const uint8_t* UnZip(ByteBuffer& buffer, const PackRecord& record, const uint8_t* stored);

// Reads the record's stored bytes through the loader: a handle, or null
// when they cannot be had.
ImageLoadHandle* Read(const PackRecord& record);

// Queues the load of `texture`'s bytes (plain or tiled) or, without
// asynchronous loading, reads them at once into the texture.
void RequestLoad(ITexture* texture, const PackRecord& record, bool tiled);

// The load functions of the loader thread; installed once.
void InstallLoadFunctions();

} // namespace PackImageData
