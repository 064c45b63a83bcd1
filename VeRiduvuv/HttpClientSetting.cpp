/*
 * Repairs the caller's settings record in place, each number on its own, before the manager stores
 * it.
 */
#include "VeRiduvuv/HttpClientSetting.h"

namespace {

void Clamp(int32_t& value, int32_t low, int32_t high, int32_t fallback) {
  // Both bounds pass; 16 workers become the default 10, not the nearest bound 15.
  if (value < low || value > high)
    value = fallback;
}

} // namespace

void ClampHttpClientSetting(HttpClientSetting& s) {
  const HttpClientSetting defaults;
  Clamp(s.maxWorkers, 1, 15, defaults.maxWorkers);
  Clamp(s.timeoutSeconds, 10, 100, defaults.timeoutSeconds);
  Clamp(s.maxRetries, 0, 100, defaults.maxRetries);
  Clamp(s.splitThreshold, 512, 0x7D000000, defaults.splitThreshold);
  Clamp(s.rangeCount, 1, 20, defaults.rangeCount);
  // No upper bound: any positive limit stands.
  if (s.speedLimit < 0)
    s.speedLimit = 0;
  Clamp(s.maxRedirects, 1, 10, defaults.maxRedirects);
}
