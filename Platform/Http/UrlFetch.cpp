/*
 * Streams a web answer through a libcurl write callback into a temporary sibling file, and lets
 * that file replace the target only after transfer, status, writes and close have all succeeded.
 */
#include "Platform/Http/UrlFetch.h"

#include "Platform/Http/CurlSetup.h"
#include "Platform/Os/FileReplace.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"

#include <cstdio>
#include <string>

namespace Http {
namespace {

struct Sink {
  std::FILE* file = nullptr;
  bool failed = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  // A count other than n makes libcurl stop with a write error, so a full disk ends as Failed, not
  // TimedOut.
  if (std::fwrite(data, 1, n, sink->file) != n) {
    sink->failed = true;
    return 0; // ends the transfer
  }
  return n;
}

} // namespace

FetchResult FetchUrlToFile(std::string_view url, std::string_view targetProgramPath, uint32_t totalLimitMs) {
  if (!EnsureCurl() || targetProgramPath.empty())
    return FetchResult::Failed;
  const std::string temporary = Os::TemporarySiblingPath(targetProgramPath);
  Sink sink;
  sink.file = Os::OpenFile(temporary, "wb");
  if (!sink.file)
    return FetchResult::Failed;
  CURL* easy = curl_easy_init();
  // Stands if no handle can be made, so the temporary is still closed and removed below.
  CURLcode rc = CURLE_OUT_OF_MEMORY;
  long status = 0;
  if (easy) {
    const std::string address(url);
    ApplyCommonOptions(easy);
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    // libcurl takes 0 as no total limit, not as an immediate timeout.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(totalLimitMs));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    rc = curl_easy_perform(easy);
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
  }
  // Closing flushes buffered bytes, so a late write error may show only here, before the commit.
  const bool closed = std::fclose(sink.file) == 0;
  // A 404 also gives CURLE_OK, hence the separate status range.
  const bool whole = rc == CURLE_OK && status >= 200 && status < 300 && !sink.failed && closed;
  if (whole && Os::CommitReplacement(temporary, targetProgramPath, true))
    return FetchResult::Done;
  Os::RemoveFile(temporary);
  return rc == CURLE_OPERATION_TIMEDOUT ? FetchResult::TimedOut : FetchResult::Failed;
}

} // namespace Http
