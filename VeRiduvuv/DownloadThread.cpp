/*
 * Turns queued tasks into finished clients on one thread: Run sleeps until woken and drains the
 * manager's queue, and RunTask builds, runs and hands back a client for each task. RunTask
 * publishes that client in client_ under the worker's lock, which is how Interrupt, coming from
 * another thread, reaches a request in progress. Client events go to the manager through a static
 * function that needs no worker.
 */
#include "VeRiduvuv/DownloadThread.h"

#include "Core/Thread/AutoLock.h"
#include "Platform/Os/Tick.h"
#include "VeRiduvuv/DownloaderLog.h"
#include "VeRiduvuv/HttpClient.h"
#include "VeRiduvuv/HttpDownloadMgr.h"

DownloadThread::DownloadThread(HttpDownloadMgr& manager, int32_t index) : manager_(manager), index_(index) {}

DownloadThread::~DownloadThread() {
  // The thread uses this object's members: it ends before they go.
  ThreadBase::Stop(kWaitInfinite);
  AutoLock lock(this);
  client_.reset();
}

void DownloadThread::Interrupt() {
  std::shared_ptr<HttpClient> client;
  {
    // Flag and client are exchanged under one lock: RunTask stores its client and reads the flag
    // in one locked step, so an interrupt that misses the new client here is seen there.
    AutoLock lock(this);
    interrupted_.store(true, std::memory_order_release);
    client = client_;
  }
  if (client)
    client->Interrupt();
}

void DownloadThread::EventPreHandler(HttpDownloadMgr& manager, DownloadEventData& event) {
  try {
    if (event.code == ((kEventInfo << 16) | 17))
      manager.Limiter().Add(event.value);
    manager.PushEvent(event);
  } catch (...) {
    DL_CATCH_LINE("DownloadThread::EventPreHandler");
  }
}

void DownloadThread::RunTask(const DownloadTask& task) {
  std::shared_ptr<HttpClient> client = HttpClient::Create();
  client->SetSetting(manager_.GetSetting());
  client->SetConnectPool(&manager_.Pool());
  if (manager_.StageTimeoutMs())
    client->SetStageTimeoutMs(manager_.StageTimeoutMs(), manager_.StageTimeoutStage());
  // The callback holds the manager and not this worker, because an event's shared_ptr can keep the
  // client, and so its callback, beyond the worker's life.
  HttpDownloadMgr* manager = &manager_;
  client->SetEventCallback([manager](DownloadEventData& event) { EventPreHandler(*manager, event); });
  client->SetThreadIdx(index_);
  client->SetTask(task);
  {
    AutoLock lock(this);
    client_ = client;
    if (interrupted_.load(std::memory_order_acquire))
      client->Interrupt();
  }
  // Only starts the request; its handlers execute inside Run, which returns at once if a check
  // refused the task.
  client->GetRemoteFile();
  client->Run();
  manager_.TaskFinish(client);
}

void DownloadThread::Run() {
  try {
    while (!StopFlag()) {
      manager_.CountWakeup();
      if (manager_.EnterWork()) {
        // Counted idle again however the loop is left.
        struct LeaveWork {
          HttpDownloadMgr& manager;
          ~LeaveWork() { manager.LeaveWork(); }
        } leave{manager_};
        DownloadTask task;
        while (!StopFlag() && manager_.GetTask(&task))
          RunTask(task);
      }
      // Until a task is queued (the manager wakes every worker) or the stop.
      WaitStopEvent(kWaitInfinite);
    }
  } catch (...) {
    DL_CATCH_LINE("DownloadThread::Run");
  }
}
