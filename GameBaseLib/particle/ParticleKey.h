#pragma once
// Keyframe curves of the particle properties: {time, value} keys in
// ascending time, no two at one time, read by integer linear interpolation.
// The unit of time is the reader's (16 ms steps for an emitter's sizes,
// percent of life for a particle's changes).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct ParticleKey {
  int32_t time = 0;
  int32_t value = 0;
  friend bool operator==(const ParticleKey&, const ParticleKey&) = default;
};

using ParticleCurve = std::vector<ParticleKey>;

// The curve's value at `t`: 0 without keys; the first value up to the first
// key; between two keys the interpolation (quotient truncated toward zero);
// at or past the last key its value, or with `wrap` the curve repeated with
// period last.time - first.time (a time on the last key reads the first).
// Sums and products that would leave 32 bits are taken in 64 and the result
// cut to 32 bits, so no key values can make it undefined.
int32_t CurveValueAt(std::span<const ParticleKey> keys, int32_t t, bool wrap);

// Sets the value at time `t`: an existing key of that time changes its value
// only; otherwise a key is put in its place in time order.
void CurveAddKey(ParticleCurve& keys, int32_t t, int32_t value);
