#pragma once
// One worker of a download manager: while its stop flag is clear it asks the
// manager for queued tasks and runs one HttpClient per task on its own
// thread, then hands the finished client back (TaskFinish). Every event the
// client fires goes through EventPreHandler: received bytes pass the
// manager's speed limiter first (which may sleep this thread), then the
// event is queued for the manager thread.
//
// The manager starts and retires workers; a worker whose stop flag is set
// finishes the request it runs (at once when it was also interrupted) and
// its thread ends. While it runs tasks it is counted busy by the manager,
// and counted idle again however its loop ends.
//
// Threads: Run is the worker's own thread; Interrupt and the stop come from
// the manager's threads. The current client is handed over under the
// worker's own lock. The manager must outlive the worker.
#include "Core/Thread/ThreadBase.h"
#include "VeRiduvuv/DownloadTask.h"

#include <atomic>
#include <cstdint>
#include <memory>

class HttpClient;
class HttpDownloadMgr;

class DownloadThread : public ThreadBase {
public:
  DownloadThread(HttpDownloadMgr& manager, int32_t index);
  ~DownloadThread() override; // stops and joins the thread
  DownloadThread(const DownloadThread&) = delete;
  DownloadThread& operator=(const DownloadThread&) = delete;

  int32_t Index() const { return index_; }
  // Interrupts the client it runs now and every one it would start later.
  void Interrupt();
  // Sets the stop flag without waiting for the thread.
  void RequestStop() { ThreadBase::Stop(0); }

  // Called by a client on this worker's thread for every event.
  static void EventPreHandler(HttpDownloadMgr& manager, DownloadEventData& event);

protected:
  void Run() override;

private:
  void RunTask(const DownloadTask& task);

  HttpDownloadMgr& manager_;
  const int32_t index_;
  std::shared_ptr<HttpClient> client_; // under the worker's own lock
  std::atomic<bool> interrupted_{false};
};
