/*
 * Computes MD5 digests of data that may arrive in pieces of any length. Update counts the bits,
 * keeps an incomplete 64-byte block in the context's buffer and passes whole blocks to Transform.
 * Final sends the padding and the bit count through Update as well, then writes out the state. The
 * digests of a buffer, a file and mapped windows each run a local context through these two steps,
 * so they share no state.
 */
#include "Core/Pack/MD5.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Core/Base/LittleEndian.h"
#include "Core/Base/MappedFileReader.h"
#include "Platform/Os/SystemPath.h"

namespace {

// n must lie between 1 and 31, since 0 would shift right by 32, which is undefined for a 32-bit
// value. The steps below use 4 to 23.
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Expands to two statements, so it cannot be the body of an unbraced if or loop. Only the first of
// the four state words changes.
#define MD5_STEP(f, a, b, c, d, x, t, s) \
  (a) += f((b), (c), (d)) + (x) + (t);   \
  (a) = Rotl((a), (s)) + (b)

// Takes the bits of y where x is 1 and those of z where x is 0. With x = 1100, y = 1010 and z =
// 0110 the result is 1010.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
// The same choice, made by z: bits of x where it is 1, bits of y where it is 0.
#define MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))

// Runs the compression function over `blocks` whole 64-byte blocks.
void Transform(uint32_t state[4], const uint8_t* p, size_t blocks) {
  // The state stays in locals across the blocks and is stored once at the end.
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (; blocks != 0; --blocks, p += 64) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
      x[i] = LoadU32(p + 4 * i);
    // The values from before the block are needed again after the last step, when a to d have been
    // overwritten.
    const uint32_t aa = a, bb = b, cc = c, dd = d;

    // Four rounds of 16 steps follow. The letters move one place per step, so each state word is
    // updated in turn from values the previous steps have just made, and the lines cannot be
    // reordered. This round takes the message words in order.
    MD5_STEP(MD5_F, a, b, c, d, x[0], 0xd76aa478, 7);
    MD5_STEP(MD5_F, d, a, b, c, x[1], 0xe8c7b756, 12);
    MD5_STEP(MD5_F, c, d, a, b, x[2], 0x242070db, 17);
    MD5_STEP(MD5_F, b, c, d, a, x[3], 0xc1bdceee, 22);
    MD5_STEP(MD5_F, a, b, c, d, x[4], 0xf57c0faf, 7);
    MD5_STEP(MD5_F, d, a, b, c, x[5], 0x4787c62a, 12);
    MD5_STEP(MD5_F, c, d, a, b, x[6], 0xa8304613, 17);
    MD5_STEP(MD5_F, b, c, d, a, x[7], 0xfd469501, 22);
    MD5_STEP(MD5_F, a, b, c, d, x[8], 0x698098d8, 7);
    MD5_STEP(MD5_F, d, a, b, c, x[9], 0x8b44f7af, 12);
    MD5_STEP(MD5_F, c, d, a, b, x[10], 0xffff5bb1, 17);
    MD5_STEP(MD5_F, b, c, d, a, x[11], 0x895cd7be, 22);
    MD5_STEP(MD5_F, a, b, c, d, x[12], 0x6b901122, 7);
    MD5_STEP(MD5_F, d, a, b, c, x[13], 0xfd987193, 12);
    MD5_STEP(MD5_F, c, d, a, b, x[14], 0xa679438e, 17);
    MD5_STEP(MD5_F, b, c, d, a, x[15], 0x49b40821, 22);

    // The word index starts at 1 and advances by 5 modulo 16: 1, 6, 11, 0.
    MD5_STEP(MD5_G, a, b, c, d, x[1], 0xf61e2562, 5);
    MD5_STEP(MD5_G, d, a, b, c, x[6], 0xc040b340, 9);
    MD5_STEP(MD5_G, c, d, a, b, x[11], 0x265e5a51, 14);
    MD5_STEP(MD5_G, b, c, d, a, x[0], 0xe9b6c7aa, 20);
    MD5_STEP(MD5_G, a, b, c, d, x[5], 0xd62f105d, 5);
    MD5_STEP(MD5_G, d, a, b, c, x[10], 0x02441453, 9);
    MD5_STEP(MD5_G, c, d, a, b, x[15], 0xd8a1e681, 14);
    MD5_STEP(MD5_G, b, c, d, a, x[4], 0xe7d3fbc8, 20);
    MD5_STEP(MD5_G, a, b, c, d, x[9], 0x21e1cde6, 5);
    MD5_STEP(MD5_G, d, a, b, c, x[14], 0xc33707d6, 9);
    MD5_STEP(MD5_G, c, d, a, b, x[3], 0xf4d50d87, 14);
    MD5_STEP(MD5_G, b, c, d, a, x[8], 0x455a14ed, 20);
    MD5_STEP(MD5_G, a, b, c, d, x[13], 0xa9e3e905, 5);
    MD5_STEP(MD5_G, d, a, b, c, x[2], 0xfcefa3f8, 9);
    MD5_STEP(MD5_G, c, d, a, b, x[7], 0x676f02d9, 14);
    MD5_STEP(MD5_G, b, c, d, a, x[12], 0x8d2a4c8a, 20);

    // The index starts at 5 and advances by 3 modulo 16: 5, 8, 11, 14, 1.
    MD5_STEP(MD5_H, a, b, c, d, x[5], 0xfffa3942, 4);
    MD5_STEP(MD5_H, d, a, b, c, x[8], 0x8771f681, 11);
    MD5_STEP(MD5_H, c, d, a, b, x[11], 0x6d9d6122, 16);
    MD5_STEP(MD5_H, b, c, d, a, x[14], 0xfde5380c, 23);
    MD5_STEP(MD5_H, a, b, c, d, x[1], 0xa4beea44, 4);
    MD5_STEP(MD5_H, d, a, b, c, x[4], 0x4bdecfa9, 11);
    MD5_STEP(MD5_H, c, d, a, b, x[7], 0xf6bb4b60, 16);
    MD5_STEP(MD5_H, b, c, d, a, x[10], 0xbebfbc70, 23);
    MD5_STEP(MD5_H, a, b, c, d, x[13], 0x289b7ec6, 4);
    MD5_STEP(MD5_H, d, a, b, c, x[0], 0xeaa127fa, 11);
    MD5_STEP(MD5_H, c, d, a, b, x[3], 0xd4ef3085, 16);
    MD5_STEP(MD5_H, b, c, d, a, x[6], 0x04881d05, 23);
    MD5_STEP(MD5_H, a, b, c, d, x[9], 0xd9d4d039, 4);
    MD5_STEP(MD5_H, d, a, b, c, x[12], 0xe6db99e5, 11);
    MD5_STEP(MD5_H, c, d, a, b, x[15], 0x1fa27cf8, 16);
    MD5_STEP(MD5_H, b, c, d, a, x[2], 0xc4ac5665, 23);

    // The index starts at 0 and advances by 7 modulo 16: 0, 7, 14, 5.
    MD5_STEP(MD5_I, a, b, c, d, x[0], 0xf4292244, 6);
    MD5_STEP(MD5_I, d, a, b, c, x[7], 0x432aff97, 10);
    MD5_STEP(MD5_I, c, d, a, b, x[14], 0xab9423a7, 15);
    MD5_STEP(MD5_I, b, c, d, a, x[5], 0xfc93a039, 21);
    MD5_STEP(MD5_I, a, b, c, d, x[12], 0x655b59c3, 6);
    MD5_STEP(MD5_I, d, a, b, c, x[3], 0x8f0ccc92, 10);
    MD5_STEP(MD5_I, c, d, a, b, x[10], 0xffeff47d, 15);
    MD5_STEP(MD5_I, b, c, d, a, x[1], 0x85845dd1, 21);
    MD5_STEP(MD5_I, a, b, c, d, x[8], 0x6fa87e4f, 6);
    MD5_STEP(MD5_I, d, a, b, c, x[15], 0xfe2ce6e0, 10);
    MD5_STEP(MD5_I, c, d, a, b, x[6], 0xa3014314, 15);
    MD5_STEP(MD5_I, b, c, d, a, x[13], 0x4e0811a1, 21);
    MD5_STEP(MD5_I, a, b, c, d, x[4], 0xf7537e82, 6);
    MD5_STEP(MD5_I, d, a, b, c, x[11], 0xbd3af235, 10);
    MD5_STEP(MD5_I, c, d, a, b, x[2], 0x2ad7d2bb, 15);
    MD5_STEP(MD5_I, b, c, d, a, x[9], 0xeb86d391, 21);

    // Adding the earlier values chains this block to those before it; without the addition the
    // steps could be undone from the result.
    a += aa;
    b += bb;
    c += cc;
    d += dd;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
}

#undef MD5_STEP
#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I

} // namespace

void MD5::Init(MD5& context) { context = MD5{}; }

void MD5::Update(MD5& context, const uint8_t* data, uint32_t length) {
  if (length == 0)
    return;
  // Bytes waiting in the buffer, derived from the bit count, so this must be read before the count
  // grows.
  const uint32_t used = (context.count[0] >> 3) & 63;
  // The shift drops the top three bits of the length, which go into the high word below. A length
  // of 0x20000000 adds 0 to the low word and 1 to the high one. A low word smaller than what was
  // added has wrapped, hence the carry.
  const uint32_t addBits = length << 3;
  context.count[0] += addBits;
  if (context.count[0] < addBits)
    ++context.count[1];
  context.count[1] += length >> 29;

  uint32_t offset = 0;
  // With 60 bytes waiting and 100 new ones, 4 complete the buffered block, 64 are hashed straight
  // from the input and the last 32 are stored for the next call.
  if (used != 0) {
    const uint32_t room = 64 - used;
    if (length < room) {
      std::memcpy(context.buffer + used, data, length);
      return;
    }
    std::memcpy(context.buffer + used, data, room);
    Transform(context.state, context.buffer, 1);
    offset = room;
  }
  const uint32_t blocks = (length - offset) / 64;
  if (blocks != 0) {
    Transform(context.state, data + offset, blocks);
    offset += blocks * 64;
  }
  if (offset < length)
    std::memcpy(context.buffer, data + offset, length - offset);
}

void MD5::Final(MD5& context, uint8_t digest[16]) {
  uint8_t bits[8];
  // The bit count is saved before the padding goes in, because Update counts padding too.
  StoreU32(bits, context.count[0]);
  StoreU32(bits + 4, context.count[1]);

  static const uint8_t padding[64] = {0x80};
  const uint32_t used = (context.count[0] >> 3) & 63;
  // Fills up to 56 bytes modulo 64, leaving 8 for the bit count. At least the 0x80 byte must fit,
  // so 55 waiting bytes take 1 byte of padding, while 56 take 64 and the message ends at 128.
  const uint32_t padLength = used < 56 ? 56 - used : 120 - used;
  Update(context, padding, padLength);
  Update(context, bits, 8);

  for (int i = 0; i < 4; ++i)
    StoreU32(digest + 4 * i, context.state[i]);
  std::memset(static_cast<void*>(&context), 0, sizeof context);
}

void MD5::DigestBuffer(const uint8_t* data, uint32_t length, uint8_t digest[16]) {
  MD5 context;
  Update(context, data, length);
  Final(context, digest);
}

bool MD5::DigestFile(const char* path, uint8_t digest[16]) {
  FILE* file = Os::OpenFile(path, "rb");
  if (file == nullptr) {
    std::printf("%s can't be opened\n", path);
    return false;
  }
  // Larger chunks than the C runtime's own buffer go straight from the
  // system into ours, saving a copy per byte.
  constexpr size_t kChunk = 64 * 1024;
  std::unique_ptr<uint8_t[]> chunk(new uint8_t[kChunk]);
  MD5 context;
  size_t got;
  while ((got = std::fread(chunk.get(), 1, kChunk, file)) != 0)
    Update(context, chunk.get(), static_cast<uint32_t>(got));
  // A read error must not pass for the end of the file: the digest would be
  // that of a prefix.
  const bool failed = std::ferror(file) != 0;
  // The error flag had to be read first, since the stream cannot be used once closed.
  std::fclose(file);
  if (failed)
    return false;
  Final(context, digest);
  return true;
}

// A null reader is no error here: the result is the digest of empty input, and true.
bool MD5::DigestMapped(MappedFileReader* reader, uint32_t skip, uint8_t digest[16]) {
  MD5 context;
  if (reader != nullptr) {
    const uint8_t* view = nullptr;
    uint32_t length;
    while ((length = reader->Next(0x400000, &view)) != 0) {
      // The skip lies inside the first window; never step past its end.
      const uint32_t from = skip < length ? skip : length;
      Update(context, view + from, length - from);
      // Later windows are hashed from their first byte.
      skip = 0;
    }
  }
  Final(context, digest);
  return true;
}

// The high half of each byte comes first, so 0xAF becomes "af" or "AF".
void MD5::ToHexString(char out[33], const uint8_t digest[16], bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  for (int i = 0; i < 16; ++i) {
    out[2 * i] = digits[digest[i] >> 4];
    out[2 * i + 1] = digits[digest[i] & 15];
  }
  out[32] = '\0';
}
