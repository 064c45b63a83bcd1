// The manager's decisions: what each client event leads to, retries and
// resumes, the split into ranges, the counting of ranges back together and
// the end of a request.
#include "VeRiduvuv/HttpDownloadMgr.h"

#include "Core/Thread/AutoLock.h"
#include "VeRiduvuv/DownloaderLog.h"
#include "VeRiduvuv/HttpClient.h"
#include "VeRiduvuv/TargetFile.h"

#include <algorithm>

namespace {

void Log(const std::string& text, uint32_t level) {
  if (DownloaderLog::Wants(level))
    DownloaderLog::Write(text, level);
}

} // namespace

std::string HttpDownloadMgr::Counter(const DownloadTask& task) const {
  return "(" + std::to_string(task.retries) + "/" + std::to_string(GetSetting().maxRetries) + ")";
}

bool HttpDownloadMgr::IsTaskFailed(int32_t taskId) {
  AutoLock lock(&rangeLock_);
  return failed_.count(taskId) != 0;
}

size_t HttpDownloadMgr::OutstandingRequests() {
  AutoLock lock(&rangeLock_);
  return outstanding_.size();
}

void HttpDownloadMgr::EventHandler(const DownloadEventData& event) {
  const std::shared_ptr<HttpClient>& client = event.client;
  const uint32_t kind = event.Kind(), detail = event.Detail();
  try {
    if (!client)
      return;
    const DownloadTask& task = client->Task();
    // Another range of the request failed: this one stops too.
    if (IsTaskFailed(task.taskId) && !client->IsInterrupted())
      client->Interrupt();
    if (kind == kEventEnded) {
      RangeReqFinish(client, static_cast<int32_t>(detail));
    } else if (kind == kEventError) {
      const HttpClientSetting setting = GetSetting();
      if (detail == 7 || detail == 8) {
        const char* what = detail == 7 ? "未知HTTP状态码,已重试" : "超时,已重试";
        if (!client->IsInterrupted() && task.retries < setting.maxRetries) {
          Log(" TaskThread: " + client->LogPrefix() + what + Counter(task) + "次,准备重下", 4);
          DownloadTask again = task;
          ++again.retries;
          AddTask(again, again.waiter);
          return;
        }
        Log(" TaskThread: " + client->LogPrefix() + (detail == 7 ? what : "超时失败,已重试") + Counter(task) +
                "次,取消下载",
            8);
      } else if (detail == 9 && Resume(client)) {
        return;
      }
      Log(client->LogPrefix() + "DownloadError: HttpDownloadMgr::EventHandler", 128);
      RangeReqFinish(client, static_cast<int32_t>(detail));
    } else if (kind == kEventInfo) {
      const bool keepProgress = GetSetting().keepProgress;
      if (detail == 15) {
        if (keepProgress)
          progress_.Add(task.taskId, task.url, event.value);
        if (task.callback)
          task.callback(task.callbackUser, 1, 15, &task, event.value, "");
      } else if (detail == 16) {
        const int64_t size = client->FileSize();
        const int64_t start = client->Received();
        Log("RangeReq: FileSetSize: " + std::to_string(size), 256);
        if (!client->SavePath().empty())
          SetTargetSize(client->SavePath(), size);
        Log(" TaskThread: " + client->LogPrefix() + "用多任务下载此文件", 64);
        if (!BeginRangeTask(start, task, size)) {
          Log(" TaskThread: " + client->LogPrefix() + "分配任务出错", 64);
          // The part at hand is not the whole file: the request must not end
          // as a success.
          AutoLock lock(&rangeLock_);
          failed_[task.taskId] = 1;
        }
      } else if (detail == 17) {
        if (keepProgress)
          progress_.Progress(task.taskId, event.value);
      }
    }
  } catch (...) {
    DL_CATCH_LINE("HttpDownloadMgr::EventHandler");
    RangeReqFinish(client, static_cast<int32_t>(detail));
  }
}

bool HttpDownloadMgr::Resume(const std::shared_ptr<HttpClient>& client) {
  // A counted body of known size that the server cut short: the bytes that
  // arrived stay, the rest is asked for by range, counted as a retry.
  if (!client->BodyCut() || client->IsInterrupted())
    return false;
  const DownloadTask& task = client->Task();
  if (task.retries >= GetSetting().maxRetries)
    return false;
  const int64_t received = client->Received(), size = client->FileSize();
  DownloadTask rest = task;
  ++rest.retries;
  if (task.isRange) {
    rest.first = task.first + received;
  } else {
    rest.isRange = true;
    rest.first = received;
    rest.last = size - 1;
    rest.index = 0;
    rest.total = size;
  }
  if (rest.first > rest.last || received <= 0)
    return false;
  if (!task.isRange && !client->SavePath().empty())
    SetTargetSize(client->SavePath(), size); // sized as for a split
  Log(" TaskThread: " + client->LogPrefix() + "Body cut short, resumed from byte " + std::to_string(rest.first) +
          Counter(task),
      4);
  AddTask(rest, rest.waiter);
  return true;
}

bool HttpDownloadMgr::BeginRangeTask(int64_t start, const DownloadTask& task, int64_t size) {
  try {
    if (start < 0 || size <= 0 || start >= size)
      return false;
    // Never more ranges than bytes: each range holds at least one.
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(GetSetting().rangeCount, size - start));
    const int64_t chunk = (size - start) / n;
    // The first part counts too: its own end may be handled after every
    // range's, and the request ends once, after its last part.
    RangeReqBegin(task.taskId, n + 1);
    for (int32_t i = 1; i <= n; ++i) {
      const int64_t last = i == n ? size - 1 : start + chunk - 1;
      DownloadTask range;
      range.callback = task.callback;
      range.callbackUser = task.callbackUser;
      range.taskId = task.taskId;
      range.url = task.url;
      range.file = task.file;
      range.retries = 0;
      range.isRange = true;
      range.first = start;
      range.last = last;
      range.index = i;
      range.total = size;
      AddTask(range, task.waiter);
      start = last + 1;
    }
    return true;
  } catch (...) {
    DL_CATCH_LINE("HttpDownloadMgr::BeginRangeTask");
    return false;
  }
}

void HttpDownloadMgr::RangeReqBegin(int32_t taskId, int32_t count) {
  try {
    AutoLock lock(&rangeLock_);
    outstanding_[taskId] = count;
  } catch (...) {
    DL_CATCH_LINE("HttpDownloadMgr::RangeReqBegin");
  }
}

void HttpDownloadMgr::TaskFinish(const std::shared_ptr<HttpClient>& client) {
  try {
    if (client && client->ResultCode() == -1) {
      Log(client->LogPrefix() + "Error_NotSet: HttpDownloadMgr::TaskFinish", 128);
      RangeReqFinish(client, 1);
    }
  } catch (...) {
    DL_CATCH_LINE("HttpDownloadMgr::TaskFinish");
  }
}

void HttpDownloadMgr::RangeReqFinish(const std::shared_ptr<HttpClient>& client, int32_t code) {
  try {
    if (!client)
      return;
    AutoLock lock(&rangeLock_);
    const DownloadTask& task = client->Task();
    const int32_t id = task.taskId;
    auto it = outstanding_.find(id);
    if (it != outstanding_.end() && --it->second < 1) {
      outstanding_.erase(it);
      it = outstanding_.end();
    }
    if (it != outstanding_.end()) {
      // Other parts of the request still run or wait.
      if (code == 0 || code == 19)
        return;
      // A failed range: the queued ones are dropped and no longer awaited.
      int32_t dropped = 0;
      RemoveTasks(id, &dropped);
      failed_[id] = code;
      it->second -= dropped;
      if (it->second >= 1)
        return;
      outstanding_.erase(it);
    }
    Complete(task, code, client);
  } catch (...) {
    DL_CATCH_LINE("HttpDownloadMgr::RangeReqFinish");
  }
}

void HttpDownloadMgr::FinishDropped(const DownloadTask& task, int32_t code) {
  try {
    AutoLock lock(&rangeLock_);
    const auto it = outstanding_.find(task.taskId);
    if (it != outstanding_.end()) {
      // The part that never runs must not let the request end as a success.
      failed_.emplace(task.taskId, code);
      if (task.isRange && task.index > 0)
        --it->second;
      if (it->second >= 1)
        return;
      outstanding_.erase(it);
    }
    Complete(task, code, nullptr);
  } catch (...) {
    DL_CATCH_LINE("HttpDownloadMgr::FinishDropped");
  }
}

void HttpDownloadMgr::Complete(const DownloadTask& task, int32_t code, const std::shared_ptr<HttpClient>& client) {
  // Under rangeLock_: one request is completed once.
  const auto failed = failed_.find(task.taskId);
  if (failed != failed_.end()) {
    if (code == 0 || code == 1 || code == 19)
      code = failed->second;
    failed_.erase(failed);
  }
  Log("TaskFinish: Err: " + std::to_string(code), 256);
  if (code == 0 && client) {
    const int64_t size = client->FileSize();
    const std::string& path = client->SavePath();
    Log("TaskFinish: FileSetSize: " + std::to_string(size), 256);
    if (!path.empty()) {
      const std::string& encoding = client->ContentEncoding();
      bool synced = false;
      if (size > 0 && IsDecodedEncoding(encoding)) {
        SetTargetSize(path, size);
        synced = DecodeTargetInPlace(path, size, encoding);
        if (!synced) {
          // The file keeps the bytes as they came.
          Log(client->LogPrefix() + "Decode Failed: " + encoding, 8);
          code = 12;
        }
      }
      if (!synced)
        FinishTarget(path, size);
    }
  }
  if (task.callback)
    task.callback(task.callbackUser, 3, code, &task, 0, "");
  if (task.waiter && task.waiter->wait) {
    Log("TaskFinish: Notify, Err: " + std::to_string(code), 256);
    task.waiter->wait->SetResultIfUnset(code);
    ++task.waiter->notifyCount;
    task.waiter->wait->Set();
  }
  if (GetSetting().keepProgress)
    progress_.Remove(task.taskId);
}
