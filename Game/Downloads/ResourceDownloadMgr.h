#pragma once
// The background download of missing packs and game data, as the game
// thread sees it: prioritised request queues of pack numbers, the state of
// every requested pack, the list of packs the game waits for now, the packs
// whose download has finished and the game-data requests waiting to be
// fetched.
//
// Queues: six rings (0 to 5) of 1024 entries {pack, request time}. A pack n
// goes to the queue of n / 10000: 19 -> 0, 0-3 -> 1, 4 -> 2, 5-6 -> 4,
// 10 -> 5, any other -> 3; the download takes the oldest entry of the
// first queue that is not empty. A full queue refuses the next request (it
// is logged and the pack stays unknown, state 0, so it is asked for again),
// never overwriting one not yet read.
//
// States: 0 unknown, 1 queued, 2 being downloaded or downloaded, 3 failed.
//
// Locks: the manager's own (SyncObject) guards the rings; the state lock
// the state map (QueueDownload takes it while holding the manager's); the
// finished list and the game-data list have a lock each. The wait list
// and its total belong to the game thread. The busy flag of the game-data
// download is atomic. The download threads that pop requests and fill the
// finished list run from Start on: the pack side (PopRequest, AddFinished)
// and the game-data side (TakeGameData, SetGameDataBusy) are what those
// threads call.
//
// One manager for the process, made by the program before its entry runs
// (GlobalObjects) or on first use, and never deleted.
#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Thread/SyncObject.h"
#include "Core/Thread/WaitObject.h"

class GameDataDownloadThread;
class ResourceDownLoadThread;

// One file to fetch: where from, where to, and what to signal when done
// (may be null).
struct DownloadRequest {
  std::string url;
  std::string path; // program path
  WaitObject* done = nullptr;
};

class ResourceDownloadMgr : public SyncObject {
public:
  static constexpr int kQueueCount = 6;
  static constexpr uint32_t kRingSize = 1024;

  enum State : uint32_t { kUnknown = 0, kQueued = 1, kDownloading = 2, kFailed = 3 };

  struct Request {
    uint32_t pack = 0;
    uint32_t time = 0; // tick of the request or its last renewal
  };

  static ResourceDownloadMgr* Instance();
  ResourceDownloadMgr();
  ~ResourceDownloadMgr() override;

  // Start-up (game thread): the download folder (program folder +
  // "\DownloadData", made when missing) and the base address (the server
  // list's m_MiniClientUrl when there is one, else the built-in default);
  // starts the pack and game-data download threads; then fetches
  // "resource2\AvatarPartData.xml" and "resource2\MPKFileData.xml" of the
  // program folder when missing, waiting up to 3 s for each. When the first
  // does not arrive in time a box says "下载AvatarPartData.xml文件失败" (the
  // second is logged); the start-up goes on either way, and a fetch that
  // ends later still puts its file in place.
  void Start();
  static constexpr uint32_t kListWaitMs = 3000;
  // The two threads (started once; Start calls it) and their end (the
  // program's end and tests; a fetch in flight is waited for).
  void StartThreads();
  void StopThreads();
  // Rounds of both threads' loops so far: each is one wake-up. A thread
  // sleeps while its queue is empty, until a request or the stop wakes it.
  uint64_t ThreadRounds() const;

  static int QueueOf(uint32_t pack);
  // Appends {pack, now} to the pack's queue and sets state 1; false (logged,
  // nothing changed) when that queue is full.
  bool QueueDownload(uint32_t pack);
  // Renews the request time of every entry of the pack's queue.
  void TouchQueue(uint32_t pack);
  // The oldest entry of the first queue that is not empty; {0, 0} when all
  // are. Logs "Pop One ID:%d".
  // The oldest request of the first queue that is not empty ({0, 0}: none).
  // A request popped counts as in flight until EndRequest.
  Request PopRequest();
  void EndRequest();
  // Nothing queued, in flight, finished and not yet taken, nor any game
  // data waiting or being fetched; the game thread's wait list empty.
  bool IsIdle();
  uint32_t GetState(uint32_t pack);
  void SetState(uint32_t pack, uint32_t state);
  int GetQueuedCount();
  int GetQueueCount(int queue);

  // Game thread: the packs the game waits for now. A pack is queued unless
  // it is queued, being downloaded or downloaded already.
  void AddWait(uint32_t pack);
  void SetWaitTotal(int total) { waitTotal_ = total; }
  int GetWaitTotal() const { return waitTotal_; }
  int GetWaitCount() const { return static_cast<int>(waitList_.size()); }
  const std::list<uint32_t>& GetWaitList() const { return waitList_; }
  // Drops the packs now present, counts a failed one as present from the
  // next visit on, queues again one in state 0 (refused by a full queue or
  // expired), renews the queues of the others.
  void RevisitWaitList();

  // Finished pack downloads: the pack download adds, the frame takes.
  void AddFinished(uint32_t pack);
  void TakeFinished(std::vector<uint32_t>& out);

  // Game-data requests: the game queues, the game-data download takes.
  void QueueGameData(const DownloadRequest& request);
  // The oldest request; the busy flag is set with it (the taker clears it
  // when the fetch is done).
  bool TakeGameData(DownloadRequest& out);
  // Requests are pending or one is being fetched.
  bool IsGameDataBusy();
  void SetGameDataBusy(bool busy) { gameDataBusy_ = busy; }

  std::string GetBaseUrl();
  void SetBaseUrl(const std::string& url);
  std::string GetDownloadDir();
  void SetDownloadDir(const std::string& folder);
  // The base address and a path below it, joined by one "/".
  static std::string JoinUrl(const std::string& base, const std::string& path);

  // Stops the threads and empties queues, states, lists and flags (tests;
  // the game never calls it).
  void ResetForTest();

private:
  struct Ring {
    Request entries[kRingSize];
    uint32_t read = 0;
    uint32_t write = 0;
    uint32_t count = 0;
  };

  Ring rings_[kQueueCount];
  SyncObject stateLock_;
  std::map<uint32_t, uint32_t> states_;
  std::list<uint32_t> waitList_;
  int waitTotal_ = 0;
  SyncObject finishedLock_;
  std::vector<uint32_t> finished_;
  SyncObject gameDataLock_;
  std::deque<DownloadRequest> gameData_;
  std::atomic<bool> gameDataBusy_{false};
  std::atomic<int32_t> inFlight_{0};
  SyncObject textLock_; // base address and download folder
  std::string baseUrl_;
  std::string downloadDir_;
  // Made with the manager and never replaced.
  const std::unique_ptr<ResourceDownLoadThread> packThread_;
  const std::unique_ptr<GameDataDownloadThread> dataThread_;
  // Signalled by the start-up's two list fetches. They live as long as the
  // manager: a fetch that outlasts the 3 s wait still signals its object.
  WaitObject listDone_[2] = {WaitObject(true), WaitObject(true)};
  bool listQueued_[2] = {false, false};
};
