#pragma once
// The stored bytes of a pack image held in the resource loader's cache for
// a texture until the texture is built from them. Dropping the handle gives
// the block back to the loader by its address, so the hold goes to these
// bytes even when the id's bytes were read anew meanwhile (a replaced pack).
#include <cstdint>

class ImageLoadHandle {
public:
  ImageLoadHandle(const uint8_t* bytes, uint32_t id) noexcept : bytes_(bytes), id_(id) {}
  ~ImageLoadHandle();
  ImageLoadHandle(const ImageLoadHandle&) = delete;
  ImageLoadHandle& operator=(const ImageLoadHandle&) = delete;

  const uint8_t* Bytes() const noexcept { return bytes_; }
  uint32_t Id() const noexcept { return id_; }

private:
  const uint8_t* bytes_;
  uint32_t id_;
};
