#pragma once
// The one record that configures the downloader: workers, the time-out of
// each request stage, retries, splitting into ranges, the speed limit,
// redirects, connection reuse, the user agent and the Referer. The manager
// owns the current copy (read and replaced through GetDownloadSetting and
// SetDownloadSetting); every HTTP client works on a copy of its own, so a
// change reaches requests started after it. A plain value: copying it copies
// every field.
#include <cstdint>
#include <string>

struct HttpClientSetting {
  int32_t maxWorkers = 10;           // 1..15
  int32_t timeoutSeconds = 20;       // 10..100, per request stage
  int32_t maxRetries = 3;            // 0..100, after a time-out or an unknown status
  int32_t splitLargeFiles = 1;       // non-zero: large whole files continue as ranges
  int32_t splitThreshold = 0x300000; // 512..0x7D000000 bytes
  int32_t rangeCount = 4;            // 1..20
  int32_t speedLimit = 0;            // bytes per second for all downloads, 0 none
  int32_t maxRedirects = 3;          // 1..10
  bool allowNoFile = false;          // a request may run without a target file
  bool useHostCache = true;          // look host names up in the host-name cache
  bool useConnectionPool = true;     // keep-alive connections are pooled
  bool drainErrorBody = false;       // read an error body before acting on its status
  bool deleteBeforeDownload = true;  // DownloadFile deletes the target first
  bool keepProgress = true;          // the manager keeps its progress table
  std::string userAgent = "ZHttpClient";
  std::string extraHeaders; // put before the empty line as it stands (CR LF ended)
  std::string referer;      // when not empty, the Referer of every request
};

// Replaces each integer outside its range by its default, in field order
// (a negative speed limit becomes 0). The flags and texts are kept.
void ClampHttpClientSetting(HttpClientSetting& setting);
