/*
 * Advances up to eight MD5 contexts side by side, with each 32-bit lane of a 256-bit vector
 * holding the same word of a different stream. UpdateBlocks gathers the states, fills missing
 * lanes, runs one of two transforms expanded from the same macros, and writes states and bit
 * counts back. The transform is picked by a processor query whose answer is kept after the first
 * call. Without a usable vector unit, or with one stream, the blocks go through MD5::Update
 * instead. The vector path touches only a context's state and count, so bytes pending in a partial
 * block would be left out of order.
 */
#include "Core/Pack/MD5Lanes.h"

#include <algorithm>

#include "Core/Pack/MD5.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// The vector code relies on the GCC and Clang target attribute and CPU builtins, so it is limited
// to them. Elsewhere the macro stays undefined, which #if reads as 0, and only the plain loop is
// built.
#define MD5_LANES_X86 1
#endif

namespace {

#if MD5_LANES_X86

// The 64 steps of the compression function, in order.
#define MD5_LANE_ROUNDS(STEP)             \
  STEP(F, a, b, c, d, 0, 0xd76aa478, 7)   \
  STEP(F, d, a, b, c, 1, 0xe8c7b756, 12)  \
  STEP(F, c, d, a, b, 2, 0x242070db, 17)  \
  STEP(F, b, c, d, a, 3, 0xc1bdceee, 22)  \
  STEP(F, a, b, c, d, 4, 0xf57c0faf, 7)   \
  STEP(F, d, a, b, c, 5, 0x4787c62a, 12)  \
  STEP(F, c, d, a, b, 6, 0xa8304613, 17)  \
  STEP(F, b, c, d, a, 7, 0xfd469501, 22)  \
  STEP(F, a, b, c, d, 8, 0x698098d8, 7)   \
  STEP(F, d, a, b, c, 9, 0x8b44f7af, 12)  \
  STEP(F, c, d, a, b, 10, 0xffff5bb1, 17) \
  STEP(F, b, c, d, a, 11, 0x895cd7be, 22) \
  STEP(F, a, b, c, d, 12, 0x6b901122, 7)  \
  STEP(F, d, a, b, c, 13, 0xfd987193, 12) \
  STEP(F, c, d, a, b, 14, 0xa679438e, 17) \
  STEP(F, b, c, d, a, 15, 0x49b40821, 22) \
  STEP(G, a, b, c, d, 1, 0xf61e2562, 5)   \
  STEP(G, d, a, b, c, 6, 0xc040b340, 9)   \
  STEP(G, c, d, a, b, 11, 0x265e5a51, 14) \
  STEP(G, b, c, d, a, 0, 0xe9b6c7aa, 20)  \
  STEP(G, a, b, c, d, 5, 0xd62f105d, 5)   \
  STEP(G, d, a, b, c, 10, 0x02441453, 9)  \
  STEP(G, c, d, a, b, 15, 0xd8a1e681, 14) \
  STEP(G, b, c, d, a, 4, 0xe7d3fbc8, 20)  \
  STEP(G, a, b, c, d, 9, 0x21e1cde6, 5)   \
  STEP(G, d, a, b, c, 14, 0xc33707d6, 9)  \
  STEP(G, c, d, a, b, 3, 0xf4d50d87, 14)  \
  STEP(G, b, c, d, a, 8, 0x455a14ed, 20)  \
  STEP(G, a, b, c, d, 13, 0xa9e3e905, 5)  \
  STEP(G, d, a, b, c, 2, 0xfcefa3f8, 9)   \
  STEP(G, c, d, a, b, 7, 0x676f02d9, 14)  \
  STEP(G, b, c, d, a, 12, 0x8d2a4c8a, 20) \
  STEP(H, a, b, c, d, 5, 0xfffa3942, 4)   \
  STEP(H, d, a, b, c, 8, 0x8771f681, 11)  \
  STEP(H, c, d, a, b, 11, 0x6d9d6122, 16) \
  STEP(H, b, c, d, a, 14, 0xfde5380c, 23) \
  STEP(H, a, b, c, d, 1, 0xa4beea44, 4)   \
  STEP(H, d, a, b, c, 4, 0x4bdecfa9, 11)  \
  STEP(H, c, d, a, b, 7, 0xf6bb4b60, 16)  \
  STEP(H, b, c, d, a, 10, 0xbebfbc70, 23) \
  STEP(H, a, b, c, d, 13, 0x289b7ec6, 4)  \
  STEP(H, d, a, b, c, 0, 0xeaa127fa, 11)  \
  STEP(H, c, d, a, b, 3, 0xd4ef3085, 16)  \
  STEP(H, b, c, d, a, 6, 0x04881d05, 23)  \
  STEP(H, a, b, c, d, 9, 0xd9d4d039, 4)   \
  STEP(H, d, a, b, c, 12, 0xe6db99e5, 11) \
  STEP(H, c, d, a, b, 15, 0x1fa27cf8, 16) \
  STEP(H, b, c, d, a, 2, 0xc4ac5665, 23)  \
  STEP(I, a, b, c, d, 0, 0xf4292244, 6)   \
  STEP(I, d, a, b, c, 7, 0x432aff97, 10)  \
  STEP(I, c, d, a, b, 14, 0xab9423a7, 15) \
  STEP(I, b, c, d, a, 5, 0xfc93a039, 21)  \
  STEP(I, a, b, c, d, 12, 0x655b59c3, 6)  \
  STEP(I, d, a, b, c, 3, 0x8f0ccc92, 10)  \
  STEP(I, c, d, a, b, 10, 0xffeff47d, 15) \
  STEP(I, b, c, d, a, 1, 0x85845dd1, 21)  \
  STEP(I, a, b, c, d, 8, 0x6fa87e4f, 6)   \
  STEP(I, d, a, b, c, 15, 0xfe2ce6e0, 10) \
  STEP(I, c, d, a, b, 6, 0xa3014314, 15)  \
  STEP(I, b, c, d, a, 13, 0x4e0811a1, 21) \
  STEP(I, a, b, c, d, 4, 0xf7537e82, 6)   \
  STEP(I, d, a, b, c, 11, 0xbd3af235, 10) \
  STEP(I, c, d, a, b, 2, 0x2ad7d2bb, 15)  \
  STEP(I, b, c, d, a, 9, 0xeb86d391, 21)

// The eight streams' words 0-7 (or 8-15) of one block, one vector per
// stream, turned into one vector per word.
#define MD5_TRANSPOSE8(r)                                 \
  do {                                                    \
    const __m256i t0 = _mm256_unpacklo_epi32(r[0], r[1]); \
    const __m256i t1 = _mm256_unpackhi_epi32(r[0], r[1]); \
    const __m256i t2 = _mm256_unpacklo_epi32(r[2], r[3]); \
    const __m256i t3 = _mm256_unpackhi_epi32(r[2], r[3]); \
    const __m256i t4 = _mm256_unpacklo_epi32(r[4], r[5]); \
    const __m256i t5 = _mm256_unpackhi_epi32(r[4], r[5]); \
    const __m256i t6 = _mm256_unpacklo_epi32(r[6], r[7]); \
    const __m256i t7 = _mm256_unpackhi_epi32(r[6], r[7]); \
    const __m256i u0 = _mm256_unpacklo_epi64(t0, t2);     \
    const __m256i u1 = _mm256_unpackhi_epi64(t0, t2);     \
    const __m256i u2 = _mm256_unpacklo_epi64(t1, t3);     \
    const __m256i u3 = _mm256_unpackhi_epi64(t1, t3);     \
    const __m256i u4 = _mm256_unpacklo_epi64(t4, t6);     \
    const __m256i u5 = _mm256_unpackhi_epi64(t4, t6);     \
    const __m256i u6 = _mm256_unpacklo_epi64(t5, t7);     \
    const __m256i u7 = _mm256_unpackhi_epi64(t5, t7);     \
    r[0] = _mm256_permute2x128_si256(u0, u4, 0x20);       \
    r[1] = _mm256_permute2x128_si256(u1, u5, 0x20);       \
    r[2] = _mm256_permute2x128_si256(u2, u6, 0x20);       \
    r[3] = _mm256_permute2x128_si256(u3, u7, 0x20);       \
    r[4] = _mm256_permute2x128_si256(u0, u4, 0x31);       \
    r[5] = _mm256_permute2x128_si256(u1, u5, 0x31);       \
    r[6] = _mm256_permute2x128_si256(u2, u6, 0x31);       \
    r[7] = _mm256_permute2x128_si256(u3, u7, 0x31);       \
  } while (0)

// Loads block `blk` of every stream and transposes it into x[16].
#define MD5_LOAD_BLOCK(x, data, blk)                                           \
  do {                                                                         \
    for (int l = 0; l < 8; ++l) {                                              \
      const uint8_t* p = data[l] + 64 * (blk);                                 \
      x[l] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));          \
      x[8 + l] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)); \
    }                                                                          \
    MD5_TRANSPOSE8(x);                                                         \
    MD5_TRANSPOSE8((x + 8));                                                   \
  } while (0)

// Shared body of both transforms; it expects states, data, blocks and a STEP macro in scope where
// it is expanded. As a macro it compiles under the target attribute of the enclosing function,
// which the intrinsics need. The states are turned from one row per stream into one vector per
// word, so a holds word 0 of all eight streams. Each block ends by adding the state it began with
// (aa to dd), and the next block starts from that sum, so a stream's blocks must run in order.
#define MD5_LANE_BODY                                                   \
  __m256i a, b, c, d;                                                   \
  {                                                                     \
    alignas(32) uint32_t column[4][8];                                  \
    for (int l = 0; l < 8; ++l)                                         \
      for (int w = 0; w < 4; ++w)                                       \
        column[w][l] = states[l][w];                                    \
    a = _mm256_load_si256(reinterpret_cast<const __m256i*>(column[0])); \
    b = _mm256_load_si256(reinterpret_cast<const __m256i*>(column[1])); \
    c = _mm256_load_si256(reinterpret_cast<const __m256i*>(column[2])); \
    d = _mm256_load_si256(reinterpret_cast<const __m256i*>(column[3])); \
  }                                                                     \
  for (size_t blk = 0; blk < blocks; ++blk) {                           \
    __m256i x[16];                                                      \
    MD5_LOAD_BLOCK(x, data, blk);                                       \
    const __m256i aa = a, bb = b, cc = c, dd = d;                       \
    MD5_LANE_ROUNDS(STEP)                                               \
    a = _mm256_add_epi32(a, aa);                                        \
    b = _mm256_add_epi32(b, bb);                                        \
    c = _mm256_add_epi32(c, cc);                                        \
    d = _mm256_add_epi32(d, dd);                                        \
  }                                                                     \
  {                                                                     \
    alignas(32) uint32_t column[4][8];                                  \
    _mm256_store_si256(reinterpret_cast<__m256i*>(column[0]), a);       \
    _mm256_store_si256(reinterpret_cast<__m256i*>(column[1]), b);       \
    _mm256_store_si256(reinterpret_cast<__m256i*>(column[2]), c);       \
    _mm256_store_si256(reinterpret_cast<__m256i*>(column[3]), d);       \
    for (int l = 0; l < 8; ++l)                                         \
      for (int w = 0; w < 4; ++w)                                       \
        states[l][w] = column[w][l];                                    \
  }

// Lanes wrap modulo 2^32 independently, as MD5 addition requires; no carry crosses from one stream
// into its neighbour.
#define ADD _mm256_add_epi32
// The intrinsic takes a signed int, while many step constants exceed 0x7fffffff; the cast keeps
// their bit pattern.
#define K(t) _mm256_set1_epi32(static_cast<int>(t))

// AVX2: the logic functions and rotations in two or three instructions.
#define F2(x, y, z) _mm256_xor_si256(z, _mm256_and_si256(x, _mm256_xor_si256(y, z)))
// F2 takes y where x is set and z elsewhere; G2 takes x where z is set and y elsewhere. With x=1,
// y=0, z=1 it gives 0 ^ (1 & 1) = 1, the bit of x.
#define G2(x, y, z) _mm256_xor_si256(y, _mm256_and_si256(z, _mm256_xor_si256(x, y)))
#define H2(x, y, z) _mm256_xor_si256(_mm256_xor_si256(x, y), z)
// AVX2 has no bitwise NOT, so z is inverted by an XOR with all ones.
#define I2(x, y, z) _mm256_xor_si256(y, _mm256_or_si256(x, _mm256_xor_si256(z, _mm256_set1_epi32(-1))))
// The step table uses shifts from 4 to 23, so both shift counts stay between 1 and 31. For s = 7
// the top 7 bits come back through a right shift by 25.
#define ROT2(v, s) _mm256_or_si256(_mm256_slli_epi32(v, s), _mm256_srli_epi32(v, 32 - (s)))
// Only the first named variable changes; the table permutes the names from step to step instead of
// moving values between vectors. The suffix pasted to fn selects this instruction set's functions,
// so F becomes F2. The first step is a = b + rotate(a + F2(b, c, d) + x[0] + 0xd76aa478, 7).
#define STEP(fn, a, b, c, d, k, t, s) a = ADD(b, ROT2(ADD(ADD(a, fn##2(b, c, d)), ADD(x[k], K(t))), s));

// May run only after the processor has reported AVX2, since the instructions fault elsewhere. It
// reads all eight entries of states and data, however many streams are real.
__attribute__((target("avx2"))) void TransformAvx2(uint32_t (*states)[4], const uint8_t* const* data, size_t blocks) {
  MD5_LANE_BODY
}
#undef STEP

// AVX-512 on 256-bit vectors: each logic function and rotation is one
// instruction (ternary logic table, rotate).
#define F5(x, y, z) _mm256_ternarylogic_epi32(x, y, z, 0xCA)
// Bit number 4x + 2y + z of the table byte is the result for those three input bits. G is 1 at 2,
// 5, 6 and 7, which gives 0xE4; a changed argument order needs a new table.
#define G5(x, y, z) _mm256_ternarylogic_epi32(x, y, z, 0xE4)
// Set where an odd number of inputs is 1: positions 1, 2, 4 and 7.
#define H5(x, y, z) _mm256_ternarylogic_epi32(x, y, z, 0x96)
// y ^ (x | ~z) is 1 at positions 0, 3, 4 and 5: 1 + 8 + 16 + 32 = 0x39.
#define I5(x, y, z) _mm256_ternarylogic_epi32(x, y, z, 0x39)
#define STEP(fn, a, b, c, d, k, t, s) a = ADD(b, _mm256_rol_epi32(ADD(ADD(a, fn##5(b, c, d)), ADD(x[k], K(t))), s));

// The 256-bit forms of the ternary logic and rotate instructions belong to AVX-512VL, so avx512f
// alone is not enough.
__attribute__((target("avx2,avx512f,avx512vl"))) void TransformAvx512(uint32_t (*states)[4], const uint8_t* const* data,
                                                                      size_t blocks) {
  MD5_LANE_BODY
}
#undef STEP

enum class Unit { Unknown, Plain, Avx2, Avx512 };

// The init call matters when the first query comes from a static initializer, before the runtime
// has filled in its processor data.
Unit Detect() {
  __builtin_cpu_init();
  // Asked before AVX2, because a processor with these features normally reports AVX2 too and would
  // otherwise get the slower transform.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl"))
    return Unit::Avx512;
  if (__builtin_cpu_supports("avx2"))
    return Unit::Avx2;
  return Unit::Plain;
}

// Initialization of a local static runs once even when several threads arrive together, so later
// calls only read the result.
Unit VectorUnit() {
  static const Unit unit = Detect();
  return unit;
}

#endif

// The bit count of `blocks` whole blocks, as an update of them adds it.
void AddBlockBits(MD5& context, size_t blocks) {
  // The count is a 64-bit number of bits split into a low and a high word, joined here so that the
  // carry is kept. A low word of 0xFFFFFE00 plus one block (512 bits) becomes 0 with the high word
  // raised by 1.
  const uint64_t bits = (uint64_t{context.count[1]} << 32 | context.count[0]) + uint64_t{blocks} * 512u;
  context.count[0] = static_cast<uint32_t>(bits);
  context.count[1] = static_cast<uint32_t>(bits >> 32);
}

} // namespace

bool MD5Lanes::Accelerated() {
#if MD5_LANES_X86
  // Describes the processor, not a particular call: UpdateBlocks still takes the plain loop for a
  // single stream.
  return VectorUnit() != Unit::Plain;
#else
  return false;
#endif
}

// Each context may appear only once in a call, because the vector lanes work on separate copies of
// the state and are written back one after another.
void MD5Lanes::UpdateBlocks(MD5* const* contexts, const uint8_t* const* data, int lanes, size_t blocks) {
  if (lanes <= 0 || blocks == 0)
    return;
  // The local arrays and the vectors have room for kLanes streams; contexts beyond that are not
  // advanced.
  lanes = std::min(lanes, kLanes);
#if MD5_LANES_X86
  const Unit unit = VectorUnit();
  // A lone stream would share the vectors with seven repeats of itself, so it goes to the plain
  // loop below.
  if (unit != Unit::Plain && lanes > 1) {
    // Unused lanes repeat the first stream into a state that is dropped.
    uint32_t states[kLanes][4];
    const uint8_t* from[kLanes];
    for (int l = 0; l < kLanes; ++l) {
      const int src = l < lanes ? l : 0;
      std::copy(contexts[src]->state, contexts[src]->state + 4, states[l]);
      // The transform loads from all eight pointers, so a spare lane needs readable data of full
      // length. With three streams, lanes 3 to 7 read data[0] again.
      from[l] = data[src];
    }
    if (unit == Unit::Avx512)
      TransformAvx512(states, from, blocks);
    else
      TransformAvx2(states, from, blocks);
    // Stops at the real streams: context 0 receives lane 0, and the repeats are never written
    // back.
    for (int l = 0; l < lanes; ++l) {
      std::copy(states[l], states[l] + 4, contexts[l]->state);
      AddBlockBits(*contexts[l], blocks);
    }
    return;
  }
#endif
  for (int l = 0; l < lanes; ++l)
    for (size_t done = 0; done < blocks;) {
      // In pieces that keep the bit count of one update within 32 bits.
      const size_t piece = std::min<size_t>(blocks - done, 1u << 20);
      // A full piece is 2^20 blocks, or 2^26 bytes and 2^29 bits. For 2,500,000 blocks the pieces
      // are 1,048,576, 1,048,576 and 402,848.
      MD5::Update(*contexts[l], data[l] + 64 * done, static_cast<uint32_t>(piece * 64));
      done += piece;
    }
}
