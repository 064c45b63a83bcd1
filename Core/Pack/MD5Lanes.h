#pragma once
// MD5 of several streams at once: up to eight contexts advance together over
// whole 64-byte blocks, one stream per lane of the processor's vector unit
// (AVX2, or AVX-512 where present, chosen at run time), which hashes many
// files several times faster than one stream at a time. Without such a unit
// the streams are hashed one after another; the digests are the same.
//
// Plain functions of their arguments: safe on any thread for contexts that
// thread owns.
#include <cstddef>
#include <cstdint>

struct MD5;

class MD5Lanes {
public:
  static constexpr int kLanes = 8;

  // Adds `blocks` whole 64-byte blocks of data[i] to contexts[i], for i below
  // `lanes` (at most kLanes), exactly as MD5::Update would. Each context must
  // have no partial block pending (its byte count a multiple of 64).
  static void UpdateBlocks(MD5* const* contexts, const uint8_t* const* data, int lanes, size_t blocks);

  // Whether a vector unit does the work.
  static bool Accelerated();
};
