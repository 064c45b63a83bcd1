#pragma once
// The manager's table of how far each request has come: received and total
// bytes per task id, and the task id of each address. Kept only while the
// setting keepProgress is on; received never passes total.
//
// Threads: its own lock guards both maps; the manager thread fills it (under
// the manager's range lock at the end of a request), any thread may ask.
#include "Core/Thread/SyncObject.h"

#include <cstdint>
#include <map>
#include <string>

class DownloadProgressTable : public SyncObject {
public:
  struct Entry {
    int64_t received = 0;
    int64_t total = 0;
  };

  // A new id starts at {0, total}; the address then maps to the id.
  void Add(int32_t taskId, const std::string& url, int64_t total);
  // Adds n received bytes to a known id, at most up to its total.
  void Progress(int32_t taskId, int64_t n);
  // Forgets the id and the first address that maps to it.
  void Remove(int32_t taskId);

  bool Find(int32_t taskId, Entry* out);
  // The task id of an address, 0 when none.
  int32_t FindUrl(const std::string& url);

private:
  std::map<int32_t, Entry> entries_;
  std::map<std::string, int32_t> urls_;
};
