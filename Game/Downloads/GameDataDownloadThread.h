#pragma once
// The game-data download: fetches the single files the game asks for (the
// pack list, the avatar part list, sound files), one at a time in the order
// asked, into "<download folder>\<name>.tmp", and moves the file onto its
// target only when the download succeeded; a failed download's file (an
// error page, a cut body) is deleted, so the target keeps what it had.
// Each request's wait object, when it has one, is signalled with the
// downloader's result when the request is done.
//
// Threads: Run is the thread's body; the manager locks the request list and
// keeps the busy flag atomic.
#include <atomic>
#include <cstdint>
#include <string>

#include "Core/Thread/ThreadBase.h"

class ResourceDownloadMgr;
struct DownloadRequest;

class GameDataDownloadThread : public ThreadBase {
public:
  // The result of a fetch whose wait could not be waited for.
  static constexpr int32_t kWaitFailed = -1;
  // The result of a whole download that could not be moved onto its target
  // (its temporary file is removed).
  static constexpr int32_t kMoveFailed = -2;

  explicit GameDataDownloadThread(ResourceDownloadMgr* manager);
  ~GameDataDownloadThread() override;

  // One round: true when a request was taken and fetched.
  bool RunOnce();
  // The downloader's result (0 success; 0 also for a path without a file
  // name, which fetches nothing), kWaitFailed when the wait failed,
  // kMoveFailed when the move onto the target failed.
  static int32_t Fetch(const DownloadRequest& request, const std::string& downloadFolder);

  // Rounds of the thread's loop so far.
  uint64_t Rounds() const { return rounds_.load(std::memory_order_relaxed); }

protected:
  void Run() override;

private:
  ResourceDownloadMgr* manager_;
  std::atomic<uint64_t> rounds_{0};
};
