#include "VeRiduvuv/HttpDownloadMgr.h"

#include "Core/Thread/AutoLock.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/Tick.h"
#include "VeRiduvuv/ConnectPool.h"
#include "VeRiduvuv/DownloadPath.h"
#include "VeRiduvuv/DownloadThread.h"
#include "VeRiduvuv/DownloaderLog.h"
#include "VeRiduvuv/HttpClient.h"

#include <algorithm>
#include <vector>

namespace {

// Answers a request that is not queued.
int32_t AnswerAtOnce(WaitObject* wait, int32_t code) {
  if (wait) {
    wait->SetResultIfUnset(code);
    wait->Set();
  }
  return code;
}

constexpr uint32_t kIdleRetireMs = 2000;

} // namespace

HttpDownloadMgr& HttpDownloadMgr::Instance() {
  static HttpDownloadMgr* manager = new HttpDownloadMgr; // lives as long as the process
  return *manager;
}

HttpDownloadMgr::HttpDownloadMgr() : HttpDownloadMgr(Options()) {}

HttpDownloadMgr::HttpDownloadMgr(Options options)
    : pool_(options.pool ? options.pool : &ConnectPool::Instance()),
      clock_(options.clock ? std::move(options.clock) : std::function<uint32_t()>([] { return Os::GetTickCount(); })),
      stageTimeoutMs_(options.stageTimeoutMs),
      stageTimeoutStage_(options.stageTimeoutStage),
      limiter_(std::move(options.limiterClock), std::move(options.limiterSleep)) {
  try {
    DownloaderLog::SwitchOnByMarker(GetCurrentFolder());
    if (options.startThread)
      Start();
  } catch (...) {
    DL_CATCH_LINE("HttpDownloadMgr::HttpDownloadMgr");
  }
}

HttpDownloadMgr::~HttpDownloadMgr() {
  try {
    Stop();
  } catch (...) {
    DL_CATCH_LINE("HttpDownloadMgr::~HttpDownloadMgr");
  }
}

// ---- requests and queues ----

int32_t HttpDownloadMgr::DownloadFile(const char* url, const char* file, WaitObject* wait) {
  if (!url || !file)
    return AnswerAtOnce(wait, 2);
  if (HasParentSegment(file)) {
    DownloaderLog::Write(std::string(" DownloadFile: Save File Name: ") + file + " Is Invalid", 128);
    return AnswerAtOnce(wait, 10);
  }
  if (!accepting_.load()) {
    // Stopped: nothing is deleted or queued, and the caller still hears.
    DownloaderLog::Write(std::string(" DownloadFile: Stopped, not queued: ") + url, 128);
    AnswerAtOnce(wait, 19);
    return 0;
  }
  const HttpClientSetting setting = GetSetting();
  if (setting.deleteBeforeDownload && *file)
    Os::RemoveFile(file);
  std::shared_ptr<WaitObjectEx> waiter;
  if (wait)
    waiter = std::make_shared<WaitObjectEx>(wait, false);
  AddDownload(url, file, 0, false, -1, -1, 0, std::move(waiter));
  return 0;
}

int32_t HttpDownloadMgr::AddDownload(const std::string& url, const std::string& file, int32_t retries, bool isRange,
                                     int64_t first, int64_t last, int32_t index, std::shared_ptr<WaitObjectEx> waiter) {
  DownloadTask task;
  task.url = url;
  task.file = file;
  task.retries = retries;
  task.isRange = isRange;
  task.first = first;
  task.last = last;
  task.index = index;
  return AddTask(std::move(task), std::move(waiter));
}

int32_t HttpDownloadMgr::AddTask(DownloadTask task, std::shared_ptr<WaitObjectEx> waiter) {
  try {
    if (!waiter)
      waiter = std::make_shared<WaitObjectEx>(new WaitObject(false), true);
    task.waiter = std::move(waiter);
    PushTask(std::move(task));
  } catch (...) {
    DL_CATCH_LINE("HttpDownloadMgr::AddTask");
  }
  return 0;
}

void HttpDownloadMgr::PushTask(DownloadTask task) {
  bool queued = false;
  {
    AutoLock lock(&queueLock_);
    // Checked under the queue's lock: nothing slips in behind the stop's
    // clearing of the queue.
    if (!(stopping_.load() && !accepting_.load())) {
      // Ids are given under the queue's lock, so they follow the queue's order.
      if (task.taskId == 0)
        task.taskId = nextTaskId_++;
      tasks_.push_back(std::move(task));
      queued = true;
    }
  }
  if (queued)
    WakeWorkers(); // an idle worker takes it, or the manager starts one
  else
    FinishDropped(task, 19);
}

void HttpDownloadMgr::WakeWorkers() {
  {
    AutoLock lock(&workerLock_);
    for (const auto& worker : workers_)
      worker->Wake();
  }
  Wake();
}

bool HttpDownloadMgr::GetTask(DownloadTask* out) {
  AutoLock lock(&queueLock_);
  taskPolled_.store(true);
  if (tasks_.empty())
    return false;
  if (out)
    *out = std::move(tasks_.front());
  tasks_.pop_front();
  return true;
}

bool HttpDownloadMgr::HasTask() {
  AutoLock lock(&queueLock_);
  return !tasks_.empty();
}

void HttpDownloadMgr::ClearTasks() {
  std::list<DownloadTask> dropped;
  {
    AutoLock lock(&queueLock_);
    dropped.swap(tasks_);
  }
  // Dropped requests still end: their callers hear 19.
  for (const DownloadTask& task : dropped)
    FinishDropped(task, 19);
}

size_t HttpDownloadMgr::RemoveTasks(int32_t taskId, int32_t* ranges) {
  AutoLock lock(&queueLock_);
  size_t removed = 0;
  int32_t counted = 0;
  for (auto it = tasks_.begin(); it != tasks_.end();) {
    if (it->taskId == taskId) {
      if (it->isRange && it->index > 0)
        ++counted;
      it = tasks_.erase(it);
      ++removed;
    } else {
      ++it;
    }
  }
  if (ranges)
    *ranges = counted;
  return removed;
}

void HttpDownloadMgr::PushEvent(const DownloadEventData& event) {
  {
    AutoLock lock(&eventLock_);
    events_.push_back(event);
  }
  Wake();
}

bool HttpDownloadMgr::PopEvent(DownloadEventData* out) {
  AutoLock lock(&eventLock_);
  if (events_.empty())
    return false;
  if (out)
    *out = std::move(events_.front());
  events_.pop_front();
  return true;
}

HttpClientSetting HttpDownloadMgr::GetSetting() const {
  AutoLock lock(&settingLock_);
  return setting_;
}

void HttpDownloadMgr::ApplySetting(const HttpClientSetting& setting) {
  HttpClientSetting checked = setting;
  ClampHttpClientSetting(checked);
  const int32_t limit = checked.speedLimit;
  {
    AutoLock lock(&settingLock_);
    setting_ = std::move(checked);
  }
  limiter_.SetLimit(limit);
}

// ---- workers ----

bool HttpDownloadMgr::EnterWork() {
  AutoLock lock(&queueLock_);
  if (stopping_.load() && (!accepting_.load() || tasks_.empty()))
    return false;
  ++busy_;
  return true;
}

void HttpDownloadMgr::LeaveWork() {
  {
    AutoLock lock(&queueLock_);
    --busy_;
  }
  Wake(); // the worker's idle time starts now
}

void HttpDownloadMgr::StartWorker() {
  const int32_t most = GetSetting().maxWorkers;
  AutoLock lock(&workerLock_);
  if (stopping_.load() || started_.load() >= most)
    return;
  auto worker = std::make_shared<DownloadThread>(*this, nextWorkerIndex_++);
  ++started_;
  worker->Start();
  workers_.push_back(std::move(worker));
}

std::shared_ptr<DownloadThread> HttpDownloadMgr::PopWorker() {
  AutoLock lock(&workerLock_);
  if (workers_.empty())
    return nullptr;
  std::shared_ptr<DownloadThread> worker = std::move(workers_.front());
  workers_.pop_front();
  --started_;
  worker->RequestStop();
  return worker;
}

void HttpDownloadMgr::PurgeRetired() {
  std::list<std::shared_ptr<DownloadThread>> ended;
  {
    AutoLock lock(&workerLock_);
    for (auto it = retired_.begin(); it != retired_.end();) {
      if (!(*it)->IsRunning()) {
        ended.push_back(std::move(*it));
        it = retired_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Released (and joined) outside the lock.
}

size_t HttpDownloadMgr::RetiredWorkers() {
  AutoLock lock(&workerLock_);
  return retired_.size();
}

void HttpDownloadMgr::ThreadNumMgr() {
  PurgeRetired();
  const uint32_t now = clock_();
  if (!fullLoadSet_) {
    lastFullLoad_ = now;
    fullLoadSet_ = true;
  }
  const int32_t busy = busy_.load(), started = started_.load();
  if (busy < started) {
    // Idle workers for more than 2 s: one retires per pass until every
    // remaining one is busy.
    if (static_cast<uint32_t>(now - lastFullLoad_) > kIdleRetireMs) {
      if (DownloaderLog::Wants(32))
        DownloaderLog::Write(" ThreadNumMgr: " + std::to_string(busy) + "/" + std::to_string(started), 32);
      // Taken and kept under one hold of the lock, so a stop never misses it.
      AutoLock lock(&workerLock_);
      if (std::shared_ptr<DownloadThread> worker = PopWorker())
        retired_.push_back(std::move(worker));
    }
  } else {
    lastFullLoad_ = now;
    if (HasTask())
      StartWorker();
  }
}

uint32_t HttpDownloadMgr::IdleWaitMs() {
  constexpr uint32_t kWhileRunningMs = 100;
  constexpr uint32_t kWhileEndingMs = 20;
  if (stopping_.load())
    return 1; // the stop's last events and joins come quickly
  {
    AutoLock lock(&workerLock_);
    if (!retired_.empty())
      return kWhileEndingMs; // their threads are about to end and be joined
  }
  const int32_t busy = busy_.load(), started = started_.load();
  if (started == 0)
    return kWaitInfinite; // a task, an event or the stop wakes it
  if (busy >= started)    // looked in on to keep the start of the idle time exact
    return kWhileRunningMs;
  const uint32_t idle = static_cast<uint32_t>(clock_() - lastFullLoad_);
  if (idle > kIdleRetireMs)
    return 0;
  // The clock may be another than the tick: never sleep long on its word.
  return std::min<uint32_t>(kIdleRetireMs - idle + 1, 500);
}

bool HttpDownloadMgr::Pass(bool sleepWhenIdle) {
  DownloadEventData event;
  if (PopEvent(&event)) {
    EventHandler(event);
  } else {
    ThreadNumMgr();
    if (sleepWhenIdle) {
      const uint32_t wait = IdleWaitMs();
      if (wait != 0)
        WaitStopEvent(wait);
    }
  }
  if (!stopping_.load() || started_.load() != 0)
    return true;
  {
    AutoLock lock(&workerLock_);
    if (!retired_.empty())
      return true;
  }
  // The last events of interrupted requests are still handled: their
  // callers must hear.
  AutoLock lock(&eventLock_);
  return !events_.empty();
}

void HttpDownloadMgr::Run() {
  try {
    do
      CountWakeup();
    while (Pass(true));
  } catch (...) {
    DL_CATCH_LINE("HttpDownloadMgr::Run");
  }
}

void HttpDownloadMgr::StopWorkers() {
  std::vector<std::shared_ptr<DownloadThread>> popped;
  while (std::shared_ptr<DownloadThread> worker = PopWorker()) {
    worker->Interrupt();
    popped.push_back(std::move(worker));
  }
  // Every worker was told at once; releasing them now joins them one by one.
  popped.clear();
}

void HttpDownloadMgr::Stop() {
  try {
    if (stopped_.load())
      return;
    for (int i = 0; i < 9 && !taskPolled_.load(); ++i)
      Os::SleepMs(1);
    {
      AutoLock lock(&queueLock_);
      stopping_.store(true);
      accepting_.store(false);
    }
    ClearTasks();
    StopWorkers();
    // Retired workers finish at once too: their requests are interrupted.
    for (;;) {
      std::vector<std::shared_ptr<DownloadThread>> running;
      {
        AutoLock lock(&workerLock_);
        running.assign(retired_.begin(), retired_.end());
      }
      for (const auto& worker : running)
        worker->Interrupt();
      running.clear();
      PurgeRetired();
      if (RetiredWorkers() == 0)
        break;
      Os::SleepMs(1);
    }
    ThreadBase::Stop(kWaitInfinite);
    // Without a manager thread (or after it), the last events are handled here.
    DownloadEventData event;
    while (PopEvent(&event))
      EventHandler(event);
    pool_->Clear();
    stopped_.store(true);
  } catch (...) {
    DL_CATCH_LINE("HttpDownloadMgr::Stop");
  }
}

int32_t DownloadFile(const char* url, const char* file, WaitObject* wait) {
  return HttpDownloadMgr::Instance().DownloadFile(url, file, wait);
}

void GetDownloadSetting(HttpClientSetting* out) {
  if (out)
    *out = HttpDownloadMgr::Instance().GetSetting();
}

void SetDownloadSetting(const HttpClientSetting& setting) { HttpDownloadMgr::Instance().ApplySetting(setting); }

void StopDownloads() { HttpDownloadMgr::Instance().Stop(); }
