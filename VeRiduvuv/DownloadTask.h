#pragma once
// The download manager's records: one request as queued and as copied into
// the client that runs it (DownloadTask), the completion handle all copies of
// one request share (WaitObjectEx), and one report of a client
// (DownloadEventData). Plain values; the manager's locks guard them while
// they sit in its queues.
#include "Core/Thread/WaitObject.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class HttpClient;
struct DownloadTask;

// Notification hook of a request: (user word, kind, code, task, value, text).
using DownloadCallback = void (*)(int32_t user, int32_t kind, int32_t code, const DownloadTask* task, int64_t value,
                                  const char* text);

// Shared by a request, its retries and all its ranges; signalled once the
// request is complete.
struct WaitObjectEx {
  WaitObjectEx(WaitObject* callerWait, bool ownsWait) : wait(callerWait), owned(ownsWait) {}
  ~WaitObjectEx() {
    if (owned)
      delete wait;
  }
  WaitObjectEx(const WaitObjectEx&) = delete;
  WaitObjectEx& operator=(const WaitObjectEx&) = delete;

  std::atomic<int32_t> notifyCount{0}; // times completion was signalled
  WaitObject* wait;                    // the caller's, or one made by the manager
  const bool owned;                    // the manager made `wait` and deletes it here
};

struct DownloadTask {
  DownloadCallback callback = nullptr; // never set by the game
  int32_t callbackUser = 0;
  int32_t taskId = 0; // shared by a request, its retries and ranges; 0 until queued
  std::shared_ptr<WaitObjectEx> waiter;
  int32_t retries = 0;
  std::string url;
  std::string file;
  bool isRange = false;
  int64_t first = -1; // first byte of the range, -1 for a whole file
  int64_t last = -1;  // last byte, inclusive, -1 for a whole file
  int32_t index = 0;  // 0 for a whole file, 1..rangeCount for the ranges of a split
  int64_t total = -1; // a range's whole file as the split or resume planned it, -1 unknown
};

// Kinds in the high 16 bits of `code`; the detail is in the low 16 bits.
enum DownloadEventKind : uint32_t { kEventEnded = 0, kEventError = 1, kEventInfo = 2 };

struct DownloadEventData {
  std::shared_ptr<HttpClient> client; // keeps the client alive until the event is handled
  uint32_t code = 0;
  std::string text;
  int64_t value = 0; // a size, a byte count or a status code

  uint32_t Kind() const noexcept { return code >> 16; }
  uint32_t Detail() const noexcept { return code & 0xFFFF; }
};
