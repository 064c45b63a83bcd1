#include "Game/Downloads/ResourceDownLoadThread.h"

#include <cstdlib>

#include "Core/Log/RDLogCL.h"
#include "Game/Downloads/ResourceDownloadMgr.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/Tick.h"
#include "VeRiduvuv/HttpDownloadMgr.h"

ResourceDownLoadThread::ResourceDownLoadThread(ResourceDownloadMgr* manager) : manager_(manager) {}

ResourceDownLoadThread::~ResourceDownLoadThread() { Stop(kWaitInfinite); }

std::string ResourceDownLoadThread::PackUrl(const std::string& base, uint32_t pack, int32_t random) {
  std::string url = base;
  if (url.empty() || url.back() != '/')
    url += '/';
  url += "resource/";
  if (pack < 100000)
    url += '0';
  return url + std::to_string(pack) + ".mpk?" + std::to_string(random);
}

std::string ResourceDownLoadThread::PackTarget(const std::string& folder, uint32_t pack) {
  return folder + (pack < 100000 ? "\\0" : "\\") + std::to_string(pack) + ".mpk";
}

int32_t ResourceDownLoadThread::DownloadPack(uint32_t pack) {
  const int32_t r = std::abs(random_.Next(900000));
  const std::string url = PackUrl(manager_->GetBaseUrl(), pack, r);
  const std::string target = PackTarget(manager_->GetDownloadDir(), pack);
  // The pack is written under a name of its own and takes its real name only
  // when whole: the frame copies by the real name whatever it finds there.
  const std::string partial = target + ".tmp";
  RDLogCL* log = RDLogCL::Instance();
  WaitObject done(true);
  log->LogF("Start HttpDownloadFile");
  const int32_t queued = ::DownloadFile(url.c_str(), partial.c_str(), &done);
  log->LogF("End HttpDownloadFile");
  if (queued != 0) // nothing was queued: nothing will signal the wait
    return queued;
  if (!done.Wait(kWaitInfinite)) {
    // Never success: the pack's state must not stay "downloaded".
    log->LogF("HttpDownloadFile Wait Failed");
    Os::RemoveFile(partial);
    return kWaitFailed;
  }
  const int32_t code = done.Result();
  log->LogF("HttpDownloadFile Wait Success:%d", code);
  if (code != 0) {
    Os::RemoveFile(partial);
    return code;
  }
  if (!Os::RenamePath(partial, target)) {
    log->LogF("Move MPK File Failed:%d", int(pack));
    Os::RemoveFile(partial);
    return kMoveFailed;
  }
  return 0;
}

bool ResourceDownLoadThread::RunOnce() {
  const ResourceDownloadMgr::Request request = manager_->PopRequest();
  const uint32_t now = Os::GetTickCount();
  RDLogCL* log = RDLogCL::Instance();
  if (request.pack != 0)
    log->LogF("Get Pop One ID:%d  Tick:%d", int(request.pack), int(now - request.time));
  if (request.pack == 0)
    return false;
  struct InFlight {
    ResourceDownloadMgr* manager;
    ~InFlight() { manager->EndRequest(); }
  } inFlight{manager_};
  if (now - request.time >= kExpireMs) {
    // Expired unfetched: unknown again, so that the next one who misses the
    // pack asks for it anew.
    if (manager_->GetState(request.pack) == ResourceDownloadMgr::kQueued)
      manager_->SetState(request.pack, ResourceDownloadMgr::kUnknown);
    return false;
  }
  log->LogF("Get Pop One ID:%d", int(request.pack));
  manager_->SetState(request.pack, ResourceDownloadMgr::kDownloading);
  log->LogF("Start Down Load MPK File:%d", int(request.pack));
  const int32_t code = DownloadPack(request.pack);
  log->LogF("End Down Load MPK File:%d", int(request.pack));
  if (code != 0) {
    manager_->SetState(request.pack, ResourceDownloadMgr::kFailed);
    log->LogF("Error Code:%d MPK File:%d", int(code), int(request.pack));
  } else {
    manager_->AddFinished(request.pack);
  }
  return true;
}

void ResourceDownLoadThread::Run() {
  while (!StopFlag()) {
    rounds_.fetch_add(1, std::memory_order_relaxed);
    // An expired request is no fetch either: only an empty queue sleeps,
    // until the next request (QueueDownload wakes it) or the stop.
    if (!RunOnce() && manager_->GetQueuedCount() == 0)
      WaitStopEvent(kWaitInfinite);
  }
}
