#pragma once
// A whole GET into a file within a total time limit: the launcher's fetch
// of its update description. The request follows UrlStream's rules
// (no proxy, redirects to http/https, certificates checked).
//
// The body is written to a temporary file beside the target and takes the
// target's name only when the whole answer arrived, with a 2xx status, in
// time: a fetch that fails or runs late leaves the target as it was and no
// temporary behind, so nothing can change the file after the caller has
// given up on it. The limit counts everything: resolving, connecting,
// redirects and the body.
//
// Blocking; safe from any thread.
#include <cstdint>
#include <string_view>

namespace Http {

enum class FetchResult {
  Done,     // the target holds the body
  Failed,   // no answer, a status outside 2xx, a cut transfer, or the file could not be written
  TimedOut, // not complete within the limit
};

FetchResult FetchUrlToFile(std::string_view url, std::string_view targetProgramPath, uint32_t totalLimitMs);

} // namespace Http
