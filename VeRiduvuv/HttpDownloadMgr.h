#pragma once
// The download manager: callers hand it an address, a target file and an
// optional WaitObject (DownloadFile); it queues the request as a
// DownloadTask, runs it on one of its worker threads (DownloadThread)
// through an HttpClient, retries it after a time-out or an unknown status,
// resumes a body cut short by range, splits a large file into ranges that
// several workers fetch at once, decodes a compressed body in place, syncs
// the file, and finally writes the result code into the caller's WaitObject
// (while its word is still 0) and sets it.
//
// The manager thread handles the clients' events one by one and, between
// them, starts a worker whenever tasks wait and every started worker is
// busy (up to maxWorkers), and retires one idle worker per pass once workers
// have been idle for more than 2 s. It sleeps between passes until an event,
// a task, a worker's change or the next retirement is due, so an idle
// manager costs no wake-ups (while workers run it looks in every 100 ms to
// keep their idle time exact). Stop (StopDownloads) drops what is
// queued, interrupts what runs, joins every thread and signals every request
// it ends with 19; afterwards requests are answered at once with 19.
//
// Threads and locks: callers of DownloadFile and the settings functions are
// on any thread. queueLock guards the task queue, the busy count and the
// accepting flag; eventLock the event queue; workerLock the worker lists;
// rangeLock the range bookkeeping (outstanding, failed) and the completion
// of a request; the settings, the limiter, the progress table and the pool
// have locks of their own. No two are held together, except that code under
// rangeLock takes queueLock, the progress table's lock and the log's lock.
//
// Failures: every method catches all failures and writes the downloader's
// catch line; a request always ends with its WaitObject signalled.
#include "Core/Thread/SyncObject.h"
#include "Core/Thread/ThreadBase.h"
#include "VeRiduvuv/DownloadProgressTable.h"
#include "VeRiduvuv/DownloadTask.h"
#include "VeRiduvuv/HttpClientSetting.h"
#include "VeRiduvuv/SpeedLimiter.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

class ConnectPool;
class DownloadThread;
class HttpClient;

class HttpDownloadMgr : public ThreadBase {
public:
  // What a manager of its own is built with (tests build several).
  struct Options {
    bool startThread = true;          // false: the owner drives Pass itself
    ConnectPool* pool = nullptr;      // the process's pool when null
    std::function<uint32_t()> clock;  // idle-worker timing; the tick when empty
    SpeedLimiter::Clock limiterClock; // the tick when empty
    SpeedLimiter::Sleep limiterSleep; // a real sleep when empty
    uint32_t stageTimeoutMs = 0;      // clients' stage time-out in ms, 0: the setting's
    int stageTimeoutStage = 0;        // the one stage it applies to (HttpClient::Stage), 0: every stage
  };

  // The process's manager, built on first use and never destroyed.
  static HttpDownloadMgr& Instance();

  HttpDownloadMgr();
  explicit HttpDownloadMgr(Options options);
  ~HttpDownloadMgr() override; // stops like Stop
  HttpDownloadMgr(const HttpDownloadMgr&) = delete;
  HttpDownloadMgr& operator=(const HttpDownloadMgr&) = delete;

  // Queues a whole-file request. 2 without address or file, 10 for a target
  // with a ".." segment, 19 after Stop (each answered at once, nothing
  // deleted), else 0. With deleteBeforeDownload the target is deleted first.
  int32_t DownloadFile(const char* url, const char* file, WaitObject* wait);
  // Builds a task without callback and queues it with AddTask.
  int32_t AddDownload(const std::string& url, const std::string& file, int32_t retries, bool isRange, int64_t first,
                      int64_t last, int32_t index, std::shared_ptr<WaitObjectEx> waiter);
  // Queues the task: an empty waiter gets one owning its own WaitObject, a
  // task id 0 gets the next id, in queue order. After Stop the task is not
  // queued and its request ends with 19. Always 0.
  int32_t AddTask(DownloadTask task, std::shared_ptr<WaitObjectEx> waiter);

  // The task queue: first in, first out.
  bool GetTask(DownloadTask* out);
  bool HasTask();
  void ClearTasks();
  // Removes every queued task of the request; the ranges among them (index
  // above 0) are counted in `ranges`. The number removed.
  size_t RemoveTasks(int32_t taskId, int32_t* ranges = nullptr);

  // The event queue.
  void PushEvent(const DownloadEventData& event);
  bool PopEvent(DownloadEventData* out);

  // A copy of the settings, taken under their lock.
  HttpClientSetting GetSetting() const;
  // Copies the record, replaces out-of-range integers by their defaults and
  // passes the speed limit to the limiter.
  void ApplySetting(const HttpClientSetting& setting);

  // Workers.
  bool EnterWork(); // false once stopping; otherwise counted busy
  void LeaveWork(); // counted idle again
  void TaskFinish(const std::shared_ptr<HttpClient>& client);
  SpeedLimiter& Limiter() { return limiter_; }
  ConnectPool& Pool() const { return *pool_; }
  uint32_t StageTimeoutMs() const { return stageTimeoutMs_; }
  int StageTimeoutStage() const { return stageTimeoutStage_; }

  // Stops everything (see above) and empties the pool. Returns once every
  // thread has ended.
  void Stop();

  // One pass of the manager thread: one event handled, or else the workers
  // managed (and, when asked, a sleep until there is something to do). False
  // once the manager has stopped and nothing is left to do.
  bool Pass(bool sleepWhenIdle);

  // The events, the range bookkeeping and the completion of a request.
  void EventHandler(const DownloadEventData& event);
  bool BeginRangeTask(int64_t start, const DownloadTask& task, int64_t size);
  void RangeReqBegin(int32_t taskId, int32_t count);
  void RangeReqFinish(const std::shared_ptr<HttpClient>& client, int32_t code);
  bool IsTaskFailed(int32_t taskId);
  DownloadProgressTable& Progress() { return progress_; }

  // State for tests and logs.
  int32_t StartedWorkers() const { return started_.load(); }
  int32_t BusyWorkers() const { return busy_.load(); }
  int32_t WorkersEverStarted() const { return nextWorkerIndex_.load() - 1; }
  size_t RetiredWorkers();
  size_t OutstandingRequests();
  // Rounds of the manager's and the workers' loops so far (each is one
  // wake-up of a thread).
  uint64_t Wakeups() const { return wakeups_.load(std::memory_order_relaxed); }
  void CountWakeup() { wakeups_.fetch_add(1, std::memory_order_relaxed); }

protected:
  void Run() override;

private:
  void PushTask(DownloadTask task);
  void ThreadNumMgr();
  void StartWorker();
  std::shared_ptr<DownloadThread> PopWorker();
  void PurgeRetired();
  void StopWorkers();
  // Wakes every worker (a task came) and the manager thread.
  void WakeWorkers();
  // How long the manager thread may sleep after a pass with nothing to do.
  uint32_t IdleWaitMs();
  // A request that ends without a client to finish it (dropped at the stop
  // or by a failed range): its ranges are taken off and, when nothing of it
  // runs any more, its waiter is signalled with `code`.
  void FinishDropped(const DownloadTask& task, int32_t code);
  void Complete(const DownloadTask& task, int32_t code, const std::shared_ptr<HttpClient>& client);
  bool Resume(const std::shared_ptr<HttpClient>& client);
  std::string Counter(const DownloadTask& task) const;

  std::list<std::shared_ptr<DownloadThread>> workers_;
  std::list<std::shared_ptr<DownloadThread>> retired_;
  std::list<DownloadTask> tasks_;
  std::deque<DownloadEventData> events_;
  SyncObject queueLock_;
  SyncObject eventLock_;
  SyncObject workerLock_;
  SyncObject rangeLock_;
  mutable SyncObject settingLock_;
  std::map<int32_t, int32_t> outstanding_; // parts of a split request still to end, its first part too
  std::map<int32_t, int32_t> failed_;
  std::atomic<int32_t> nextWorkerIndex_{1};
  int32_t nextTaskId_ = 1; // under queueLock_
  std::atomic<int32_t> started_{0};
  std::atomic<int32_t> busy_{0};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> accepting_{true};
  std::atomic<bool> taskPolled_{false};
  std::atomic<bool> stopped_{false}; // Stop has run to its end
  std::atomic<uint64_t> wakeups_{0};
  ConnectPool* pool_;
  std::function<uint32_t()> clock_;
  uint32_t stageTimeoutMs_;
  int stageTimeoutStage_;
  uint32_t lastFullLoad_ = 0; // manager thread only
  bool fullLoadSet_ = false;
  SpeedLimiter limiter_;
  DownloadProgressTable progress_;
  HttpClientSetting setting_;
};

// Entry points of the game: the process's manager.
int32_t DownloadFile(const char* url, const char* file, WaitObject* wait);
void GetDownloadSetting(HttpClientSetting* out);
void SetDownloadSetting(const HttpClientSetting& setting);
void StopDownloads();
