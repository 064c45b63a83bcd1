// Compressed response bodies: gzip and deflate decoding read only the body
// they are given and never produce more than the limit they are given.
#include "VeRiduvuv/BodyDecoders.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kLimit = 1 << 20;
  std::string out;
  GzipDecode(data, size, out, kLimit);
  if (out.size() > kLimit)
    std::abort();
  DeflateDecode(data, size, out, kLimit);
  if (out.size() > kLimit)
    std::abort();
  return 0;
}
