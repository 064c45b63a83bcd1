/*
 * Progress is kept by task id, with a second map leading from an address to its id. Every method
 * takes the table's lock, and look-ups copy their result out, so no caller reads the maps
 * unguarded.
 */
#include "VeRiduvuv/DownloadProgressTable.h"

#include "Core/Thread/AutoLock.h"

#include <algorithm>

void DownloadProgressTable::Add(int32_t taskId, const std::string& url, int64_t total) {
  AutoLock lock(this);
  // An id already present keeps its counts, while the address is mapped anew.
  entries_.emplace(taskId, Entry{0, total});
  urls_[url] = taskId;
}

void DownloadProgressTable::Progress(int32_t taskId, int64_t n) {
  AutoLock lock(this);
  const auto it = entries_.find(taskId);
  // Capped at the total: 90 of 100 plus 20 gives 100.
  if (it != entries_.end())
    it->second.received = std::min(it->second.received + n, it->second.total);
}

void DownloadProgressTable::Remove(int32_t taskId) {
  AutoLock lock(this);
  entries_.erase(taskId);
  for (auto it = urls_.begin(); it != urls_.end(); ++it)
    if (it->second == taskId) {
      urls_.erase(it);
      break;
    }
}

bool DownloadProgressTable::Find(int32_t taskId, Entry* out) {
  AutoLock lock(this);
  const auto it = entries_.find(taskId);
  if (it == entries_.end())
    return false;
  if (out)
    *out = it->second;
  return true;
}

int32_t DownloadProgressTable::FindUrl(const std::string& url) {
  AutoLock lock(this);
  const auto it = urls_.find(url);
  return it == urls_.end() ? 0 : it->second;
}
