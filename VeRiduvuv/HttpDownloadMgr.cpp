#include "VeRiduvuv/HttpDownloadMgr.h"

#include "Core/Thread/AutoLock.h"
#include "Platform/Os/FileSystem.h"
#include "VeRiduvuv/DownloadPath.h"
#include "VeRiduvuv/DownloaderLog.h"

namespace {

// Answers a request that is not queued.
int32_t AnswerAtOnce(WaitObject* wait, int32_t code) {
  if (wait) {
    wait->SetResultIfUnset(code);
    wait->Set();
  }
  return code;
}

} // namespace

HttpDownloadMgr& HttpDownloadMgr::Instance() {
  static HttpDownloadMgr* manager = new HttpDownloadMgr; // lives as long as the process
  return *manager;
}

HttpDownloadMgr::HttpDownloadMgr() {
  try {
    DownloaderLog::SwitchOnByMarker(GetCurrentFolder());
  } catch (...) {
    DL_CATCH_LINE("HttpDownloadMgr::HttpDownloadMgr");
  }
}

HttpDownloadMgr::~HttpDownloadMgr() = default;

int32_t HttpDownloadMgr::DownloadFile(const char* url, const char* file, WaitObject* wait) {
  if (!url || !file)
    return AnswerAtOnce(wait, 2);
  if (HasParentSegment(file)) {
    DownloaderLog::Write(std::string(" DownloadFile: Save File Name: ") + file + " Is Invalid", 128);
    return AnswerAtOnce(wait, 10);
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
    if (stopping_.load() && !accepting_.load())
      return 0;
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
  AutoLock lock(&queueLock_);
  // Ids are given under the queue's lock, so they follow the queue's order.
  if (task.taskId == 0)
    task.taskId = nextTaskId_++;
  tasks_.push_back(std::move(task));
}

bool HttpDownloadMgr::GetTask(DownloadTask* out) {
  AutoLock lock(&queueLock_);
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
  AutoLock lock(&queueLock_);
  dropped.swap(tasks_);
}

size_t HttpDownloadMgr::RemoveTasks(int32_t taskId) {
  AutoLock lock(&queueLock_);
  return tasks_.remove_if([taskId](const DownloadTask& t) { return t.taskId == taskId; });
}

void HttpDownloadMgr::PushEvent(const DownloadEventData& event) {
  AutoLock lock(&eventLock_);
  events_.push_back(event);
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
  AutoLock lock(&settingLock_);
  setting_ = std::move(checked);
}

int32_t DownloadFile(const char* url, const char* file, WaitObject* wait) {
  return HttpDownloadMgr::Instance().DownloadFile(url, file, wait);
}

void GetDownloadSetting(HttpClientSetting* out) {
  if (out)
    *out = HttpDownloadMgr::Instance().GetSetting();
}

void SetDownloadSetting(const HttpClientSetting& setting) { HttpDownloadMgr::Instance().ApplySetting(setting); }
