#pragma once
// The pack download: takes the most urgent request of the download
// manager's queues, drops it when nobody renewed it for 10 s, else fetches
// the pack from the resource server ("<base>resource/01234.mpk?<r>", the
// number from 100000 on without the leading 0; r below 900000 keeps caches
// from serving an old copy) into the download folder, one at a time. An
// expired request puts the pack back to state 0. The pack is written as
// "01234.mpk.tmp" and renamed to "01234.mpk" only when whole. A
// fetched pack goes to the manager's finished list (state stays 2); a
// failed one gets state 3 and a log line "Error Code:%d MPK File:%d".
//
// Threads: Run is the thread's body; the manager locks what it shares with
// the game thread. The random numbers come from a generator this thread
// owns (the game's generator belongs to the game thread).
#include <atomic>
#include <cstdint>
#include <string>

#include "Core/Thread/ThreadBase.h"
#include "GameBaseLib/GameRandom.h"

class ResourceDownloadMgr;

class ResourceDownLoadThread : public ThreadBase {
public:
  static constexpr uint32_t kExpireMs = 10000;
  // The result of a fetch whose wait could not be waited for.
  static constexpr int32_t kWaitFailed = -1;
  // The result of a whole download that could not take its final name.
  static constexpr int32_t kMoveFailed = -2;

  explicit ResourceDownLoadThread(ResourceDownloadMgr* manager);
  ~ResourceDownLoadThread() override;

  // One round: true when a pack was taken and fetched (whatever the
  // result), false when there was none or it had expired.
  bool RunOnce();
  // The downloader's result (0 success), kWaitFailed when the wait failed,
  // kMoveFailed when the whole file could not be renamed into place.
  int32_t DownloadPack(uint32_t pack);

  // "<base>resource/01234.mpk?<r>" and "<folder>\01234.mpk" (a base
  // without its closing "/" gets one).
  static std::string PackUrl(const std::string& base, uint32_t pack, int32_t random);
  static std::string PackTarget(const std::string& folder, uint32_t pack);

  // Rounds of the thread's loop so far.
  uint64_t Rounds() const { return rounds_.load(std::memory_order_relaxed); }

protected:
  void Run() override;

private:
  ResourceDownloadMgr* manager_;
  std::atomic<uint64_t> rounds_{0};
  GameRandom random_;
};
