#include "Game/Downloads/GameDataDownloadThread.h"

#include "Core/Log/RDLogCL.h"
#include "Game/Downloads/ResourceDownloadMgr.h"
#include "Platform/Os/FileSystem.h"
#include "VeRiduvuv/HttpDownloadMgr.h"

GameDataDownloadThread::GameDataDownloadThread(ResourceDownloadMgr* manager) : manager_(manager) {}

GameDataDownloadThread::~GameDataDownloadThread() { Stop(kWaitInfinite); }

int32_t GameDataDownloadThread::Fetch(const DownloadRequest& request, const std::string& downloadFolder) {
  const size_t slash = request.path.rfind('\\');
  if (slash == std::string::npos || slash + 1 >= request.path.size())
    return 0;
  const std::string temporary = downloadFolder + "\\" + request.path.substr(slash + 1) + ".tmp";
  RDLogCL* log = RDLogCL::Instance();
  WaitObject done(true);
  log->LogF("Start HttpDownload File: %s", request.url.c_str());
  const int32_t queued = ::DownloadFile(request.url.c_str(), temporary.c_str(), &done);
  log->LogF("End HttpDownloadFile");
  if (queued != 0) // nothing was queued: nothing will signal the wait
    return queued;
  if (!done.Wait(kWaitInfinite)) {
    log->LogF("HttpDownloadFile Wait Failed");
    Os::RemoveFile(temporary);
    return kWaitFailed;
  }
  const int32_t code = done.Result();
  log->LogF("HttpDownloadFile Wait Success:%d", code);
  // Only a whole download replaces the target: an error body must never
  // become the file the game reads.
  if (code != 0) {
    Os::RemoveFile(temporary);
    return code;
  }
  if (!Os::RenamePath(temporary, request.path)) {
    // A file that never reached its place is no success.
    log->LogF("Move File Failed: %s", request.path.c_str());
    Os::RemoveFile(temporary);
    return kMoveFailed;
  }
  return 0;
}

bool GameDataDownloadThread::RunOnce() {
  DownloadRequest request;
  if (!manager_->TakeGameData(request)) // sets the busy flag
    return false;
  const int32_t code = Fetch(request, manager_->GetDownloadDir());
  if (request.done) {
    request.done->SetResult(code);
    request.done->Set();
  }
  manager_->SetGameDataBusy(false);
  return true;
}

void GameDataDownloadThread::Run() {
  while (!StopFlag()) {
    rounds_.fetch_add(1, std::memory_order_relaxed);
    if (!RunOnce()) // sleeps until QueueGameData wakes it, or the stop
      WaitStopEvent(kWaitInfinite);
  }
}
