#pragma once
// The stored bytes of a pack image held in the resource loader's cache for
// a texture until the texture is built from them. Dropping the handle gives
// the bytes back to the loader.
#include <cstdint>

class ImageLoadHandle {
public:
  ImageLoadHandle(const uint8_t* bytes, uint32_t id, uint16_t version) noexcept
      : bytes_(bytes), id_(id), version_(version) {}
  ~ImageLoadHandle();
  ImageLoadHandle(const ImageLoadHandle&) = delete;
  ImageLoadHandle& operator=(const ImageLoadHandle&) = delete;

  const uint8_t* Bytes() const noexcept { return bytes_; }
  uint32_t Id() const noexcept { return id_; }

private:
  const uint8_t* bytes_;
  uint32_t id_;
  uint16_t version_;
};
