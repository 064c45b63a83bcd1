#pragma once
// The download manager's records and queues: callers hand it an address, a
// target file and an optional WaitObject (DownloadFile); it queues the
// request as a DownloadTask with a new task id, and keeps the events its
// clients report until they are handled. It owns the downloader's settings.
// Building it switches the downloader log on when "MtDL_Log.txt" lies in the
// current folder.
//
// Threads: callers of DownloadFile and the settings functions may be on any
// thread; the task queue, the event queue and the settings each have their
// own lock, and no two of these locks are ever held together. A request that
// cannot be queued (no address or file, or a target that climbs out of its
// folder) is answered at once: its WaitObject gets the code (while its word
// is still 0) and is set.
#include "Core/Thread/SyncObject.h"
#include "VeRiduvuv/DownloadTask.h"
#include "VeRiduvuv/HttpClientSetting.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <string>

class HttpDownloadMgr {
public:
  // The process's manager, built on first use and never destroyed.
  static HttpDownloadMgr& Instance();

  // A manager of its own (tests build one beside the process's).
  HttpDownloadMgr();
  ~HttpDownloadMgr();
  HttpDownloadMgr(const HttpDownloadMgr&) = delete;
  HttpDownloadMgr& operator=(const HttpDownloadMgr&) = delete;

  // Queues a whole-file request. 2 without address or file, 10 for a target
  // with a ".." segment (both answered at once, nothing deleted), else 0.
  // With deleteBeforeDownload the target is deleted first.
  int32_t DownloadFile(const char* url, const char* file, WaitObject* wait);
  // Builds a task without callback and queues it with AddTask.
  int32_t AddDownload(const std::string& url, const std::string& file, int32_t retries, bool isRange, int64_t first,
                      int64_t last, int32_t index, std::shared_ptr<WaitObjectEx> waiter);
  // Queues the task (dropped once the manager has stopped accepting): an
  // empty waiter gets one owning its own WaitObject, a task id 0 gets the
  // next id, in queue order. Always 0.
  int32_t AddTask(DownloadTask task, std::shared_ptr<WaitObjectEx> waiter);

  // The task queue: first in, first out.
  bool GetTask(DownloadTask* out);
  bool HasTask();
  void ClearTasks();
  // Removes every queued task of the request; the number removed.
  size_t RemoveTasks(int32_t taskId);

  // The event queue.
  void PushEvent(const DownloadEventData& event);
  bool PopEvent(DownloadEventData* out);

  // A copy of the settings, taken under their lock.
  HttpClientSetting GetSetting() const;
  // Copies the record and replaces out-of-range integers by their defaults.
  void ApplySetting(const HttpClientSetting& setting);

private:
  void PushTask(DownloadTask task);

  std::list<DownloadTask> tasks_;
  std::deque<DownloadEventData> events_;
  SyncObject queueLock_;
  SyncObject eventLock_;
  mutable SyncObject settingLock_;
  int32_t nextTaskId_ = 1; // under queueLock_
  std::atomic<bool> stopping_{false};
  std::atomic<bool> accepting_{true};
  HttpClientSetting setting_;
};

// Entry points of the game: the process's manager.
int32_t DownloadFile(const char* url, const char* file, WaitObject* wait);
void GetDownloadSetting(HttpClientSetting* out);
void SetDownloadSetting(const HttpClientSetting& setting);
