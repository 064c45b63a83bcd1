#include "GameBaseLib/particle/ParticleKey.h"

#include <algorithm>

namespace {

// The interpolation from `t` on, with `t` before the last key's time.
int32_t CurveBetweenKeys(std::span<const ParticleKey> keys, int64_t t) {
  if (t <= keys.front().time)
    return keys.front().value;
  // The first key after t; the one before it is at or before t.
  const auto after =
      std::upper_bound(keys.begin(), keys.end(), t, [](int64_t v, const ParticleKey& k) { return v < k.time; });
  const ParticleKey& a = *(after - 1);
  const ParticleKey& b = *after;
  const int64_t along = t - a.time, rise = int64_t(b.value) - a.value, span = int64_t(b.time) - a.time;
  int64_t product = 0, step = 0;
  if (!__builtin_mul_overflow(along, rise, &product))
    step = product / span;
  else // both near 2^32: only 128 bits hold the product
    step = int64_t(__int128(along) * rise / span);
  return int32_t(uint32_t(uint64_t(step + a.value)));
}

} // namespace

int32_t CurveValueAt(std::span<const ParticleKey> keys, int32_t t, bool wrap) {
  if (keys.empty())
    return 0;
  const ParticleKey& first = keys.front();
  const ParticleKey& last = keys.back();
  if (t <= first.time)
    return first.value;
  if (t < last.time)
    return CurveBetweenKeys(keys, t);
  if (!wrap)
    return last.value;
  const int64_t period = int64_t(last.time) - first.time;
  const int64_t wrapped = (period == 0 ? 0 : (int64_t(t) - last.time) % period) + first.time;
  return CurveBetweenKeys(keys, wrapped);
}

void CurveAddKey(ParticleCurve& keys, int32_t t, int32_t value) {
  const auto at =
      std::lower_bound(keys.begin(), keys.end(), t, [](const ParticleKey& k, int32_t v) { return k.time < v; });
  if (at != keys.end() && at->time == t) {
    at->value = value;
    return;
  }
  keys.insert(at, {t, value});
}
