/*
 * Passes download work from the game thread to two worker threads and collects what they finish. A
 * wanted pack goes from the wait list into a ring, is popped for the pack worker and comes back
 * through the finished list, while the state map records how far it got; game data goes through a
 * list of its own. The rings, states, finished packs, game data and texts each have a lock. The
 * wait list has none, so AddWait, RevisitWaitList and IsIdle must stay on the one thread that owns
 * it.
 */
#include "Game/Downloads/ResourceDownloadMgr.h"

#include "Core/Base/FileHelpers.h"
#include "Core/Log/RDLogCL.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Core/Thread/AutoLock.h"
#include "Game/Downloads/GameDataDownloadThread.h"
#include "Game/Downloads/ResourceDownLoadThread.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/MessageBox.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

// A deployment value; the server list normally gives the address.
constexpr char kDefaultBaseUrl[] = "http://127.0.0.1/";

} // namespace

ResourceDownloadMgr* ResourceDownloadMgr::Instance() {
  // Never deleted: the download threads may still ask it while the process ends.
  static ResourceDownloadMgr* const manager = new ResourceDownloadMgr();
  return manager;
}

// The threads are made here, not started: the queues wake them from any
// thread without a race on the pointers.
ResourceDownloadMgr::ResourceDownloadMgr()
    : baseUrl_(kDefaultBaseUrl),
      packThread_(std::make_unique<ResourceDownLoadThread>(this)),
      dataThread_(std::make_unique<GameDataDownloadThread>(this)) {}

// The threads hold a pointer to this manager, so they have to end before any member is destroyed;
// the destructor's body runs ahead of that.
ResourceDownloadMgr::~ResourceDownloadMgr() { StopThreads(); }

void ResourceDownloadMgr::Start() {
  const std::string folder = GetExePath() + "\\DownloadData";
  if (!IsDirectory(folder.c_str()))
    CreateDirectoryTree(folder.c_str());
  std::string base = kDefaultBaseUrl;
  GameServerList* list = CGameSettingMgr::Instance()->GetServerList();
  if (list && !list->m_MiniClientUrl.empty())
    base = list->m_MiniClientUrl;
  {
    // Set before StartThreads, so that a thread started here can read the folder and the address
    // from its first round.
    AutoLock lock(&textLock_);
    downloadDir_ = folder;
    baseUrl_ = base;
  }
  StartThreads();

  // The two lists the start-up reads, when the program folder lacks them.
  const std::string local = GetExePath() + "\\" + "resource2" + "\\";
  const char* const names[2] = {"AvatarPartData.xml", "MPKFileData.xml"};
  for (int i = 0; i < 2; ++i) {
    const std::string path = local + names[i];
    if (IsArchiveFile(path.c_str()))
      continue;
    WaitObject& done = listDone_[i];
    // Wait(0) only polls. A fetch that has not signalled yet still holds a pointer to this object,
    // so the object must not be reset and the same path must not be queued a second time.
    if (listQueued_[i] && !done.Wait(0))
      continue; // an earlier start-up's fetch of it is still running
    // Reset comes before the request is queued. Done afterwards, it could wipe out the signal of a
    // fetch that had already ended, and the wait below would run its full time.
    done.Reset();
    done.SetResult(0);
    listQueued_[i] = true;
    QueueGameData({JoinUrl(base, std::string("resource/") + names[i]), path, &done});
    // Each file has its own wait: with both missing and neither fetch ending, the start-up is held
    // for about 2 x 3000 ms = 6 s.
    if (done.Wait(kListWaitMs))
      continue;
    if (i == 0)
      Wnd::ShowMessageBox("下载AvatarPartData.xml文件失败", std::string_view());
    else
      RDLogCL::Instance()->LogF("下载MPKFileData.xml文件失败");
  }
}

// Both "a/" with "b" and "a" with "b" give "a/b". Only the base is looked at, so a path must not
// begin with a slash or the result has two.
std::string ResourceDownloadMgr::JoinUrl(const std::string& base, const std::string& path) {
  if (!base.empty() && base.back() == '/')
    return base + path;
  return base + "/" + path;
}

void ResourceDownloadMgr::StartThreads() {
  packThread_->Start();
  dataThread_->Start();
}

void ResourceDownloadMgr::StopThreads() {
  packThread_->Stop(kWaitInfinite);
  dataThread_->Stop(kWaitInfinite);
}

uint64_t ResourceDownloadMgr::ThreadRounds() const { return packThread_->Rounds() + dataThread_->Rounds(); }

void ResourceDownloadMgr::SetDownloadDir(const std::string& folder) {
  AutoLock lock(&textLock_);
  downloadDir_ = folder;
}

// The division drops the last four digits: 195000 gives 19 and queue 0, 45678 gives 4 and queue 2,
// 70000 gives 7 and the default queue 3. PopRequest scans from queue 0 up, so changing a case here
// changes a pack's priority.
int ResourceDownloadMgr::QueueOf(uint32_t pack) {
  switch (pack / 10000) {
  case 19: return 0;
  case 0:
  case 1:
  case 2:
  case 3: return 1;
  case 4: return 2;
  case 5:
  case 6: return 4;
  case 10: return 5;
  default: return 3;
  }
}

// Does not look for duplicates: a second call for the same pack adds a second entry. AddWait and
// RevisitWaitList therefore check the state first.
bool ResourceDownloadMgr::QueueDownload(uint32_t pack) {
  AutoLock lock(this);
  Ring& ring = rings_[QueueOf(pack)];
  if (ring.count >= kRingSize) {
    // The ring is full: taking it would overwrite a request not yet read.
    RDLogCL::Instance()->LogF("Download Queue Full, MPK ID:%u", pack);
    return false;
  }
  ring.entries[ring.write] = {pack, Os::GetTickCount()};
  // After entry 1023 the position wraps to 0. The count tells a full ring from an empty one, since
  // read equals write in both.
  ring.write = (ring.write + 1) % kRingSize;
  ++ring.count;
  {
    // Written while the manager's lock is still held. PopRequest needs that lock, so the worker
    // cannot take the entry first and then have its newer state overwritten by kQueued.
    AutoLock states(&stateLock_);
    states_[pack] = kQueued;
  }
  packThread_->Wake();
  return true;
}

// Waiting for one pack keeps its whole ring from expiring, not just its own entry. The walk
// follows the wrap: with read 1022 and count 4 it visits 1022, 1023, 0 and 1.
void ResourceDownloadMgr::TouchQueue(uint32_t pack) {
  AutoLock lock(this);
  Ring& ring = rings_[QueueOf(pack)];
  const uint32_t now = Os::GetTickCount();
  for (uint32_t i = 0; i < ring.count; ++i)
    ring.entries[(ring.read + i) % kRingSize].time = now;
}

ResourceDownloadMgr::Request ResourceDownloadMgr::PopRequest() {
  Request out;
  {
    AutoLock lock(this);
    for (Ring& ring : rings_) {
      if (ring.count == 0)
        continue;
      out = ring.entries[ring.read];
      // Raised under the lock that also shrinks the ring. IsIdle counts the rings first and reads
      // inFlight_ after, so a request popped between the two checks is still seen.
      inFlight_.fetch_add(1, std::memory_order_relaxed);
      ring.read = (ring.read + 1) % kRingSize;
      if (--ring.count == 0)
        ring.read = ring.write = 0;
      break;
    }
  }
  if (out.pack != 0)
    RDLogCL::Instance()->LogF("Pop One ID:%d", static_cast<int>(out.pack));
  return out;
}

void ResourceDownloadMgr::EndRequest() { inFlight_.fetch_sub(1, std::memory_order_relaxed); }

bool ResourceDownloadMgr::IsIdle() {
  if (!waitList_.empty() || gameDataBusy_.load() || GetQueuedCount() != 0 || inFlight_.load() != 0)
    return false;
  {
    AutoLock lock(&finishedLock_);
    if (!finished_.empty())
      return false;
  }
  AutoLock lock(&gameDataLock_);
  return gameData_.empty();
}

uint32_t ResourceDownloadMgr::GetState(uint32_t pack) {
  AutoLock lock(&stateLock_);
  const auto it = states_.find(pack);
  return it == states_.end() ? kUnknown : it->second;
}

void ResourceDownloadMgr::SetState(uint32_t pack, uint32_t state) {
  AutoLock lock(&stateLock_);
  states_[pack] = state;
}

int ResourceDownloadMgr::GetQueuedCount() {
  AutoLock lock(this);
  int total = 0;
  for (const Ring& ring : rings_)
    total += static_cast<int>(ring.count);
  return total;
}

int ResourceDownloadMgr::GetQueueCount(int queue) {
  if (queue < 0 || queue >= kQueueCount)
    return 0;
  AutoLock lock(this);
  return static_cast<int>(rings_[queue].count);
}

// The pack is appended even when it is already listed, so it then counts twice in GetWaitCount
// until RevisitWaitList drops both.
void ResourceDownloadMgr::AddWait(uint32_t pack) {
  waitList_.push_back(pack);
  // A pack already queued or on its way is not fetched again: a second
  // download would write over the first's file while the frame copies it.
  const uint32_t state = GetState(pack);
  if (state == kUnknown || state == kFailed)
    QueueDownload(pack);
}

void ResourceDownloadMgr::RevisitWaitList() {
  ReadPackInfo* packs = ReadPackInfo::Instance();
  for (auto it = waitList_.begin(); it != waitList_.end();) {
    if (packs->HasPack(*it)) {
      it = waitList_.erase(it);
      continue;
    }
    // A pack in state kDownloading may be finished already; it stays listed, and its queue is
    // renewed, until HasPack answers true.
    const uint32_t state = GetState(*it);
    if (state == kFailed)
      packs->AddPack(*it); // the wait ends without it at the next visit
    else if (state == kUnknown)
      QueueDownload(*it); // refused by a full queue, or its request expired
    else
      TouchQueue(*it);
    ++it;
  }
}

void ResourceDownloadMgr::AddFinished(uint32_t pack) {
  AutoLock lock(&finishedLock_);
  finished_.push_back(pack);
}

// Appends to what out already holds. Copying and clearing under one lock means that a pack added
// meanwhile is kept for the next call.
void ResourceDownloadMgr::TakeFinished(std::vector<uint32_t>& out) {
  AutoLock lock(&finishedLock_);
  out.insert(out.end(), finished_.begin(), finished_.end());
  finished_.clear();
}

void ResourceDownloadMgr::QueueGameData(const DownloadRequest& request) {
  {
    AutoLock lock(&gameDataLock_);
    gameData_.push_back(request);
  }
  dataThread_->Wake();
}

// When the list is empty, out and the busy flag are left as they were.
bool ResourceDownloadMgr::TakeGameData(DownloadRequest& out) {
  AutoLock lock(&gameDataLock_);
  if (gameData_.empty())
    return false;
  out = gameData_.front();
  gameData_.pop_front();
  // Busy from the moment it leaves the list: the game never sees neither.
  gameDataBusy_ = true;
  return true;
}

bool ResourceDownloadMgr::IsGameDataBusy() {
  AutoLock lock(&gameDataLock_);
  return !gameData_.empty() || gameDataBusy_.load();
}

std::string ResourceDownloadMgr::GetBaseUrl() {
  AutoLock lock(&textLock_);
  return baseUrl_;
}

void ResourceDownloadMgr::SetBaseUrl(const std::string& url) {
  AutoLock lock(&textLock_);
  baseUrl_ = url;
}

std::string ResourceDownloadMgr::GetDownloadDir() {
  AutoLock lock(&textLock_);
  return downloadDir_;
}

// The threads end first, so neither can pop or add while the parts are emptied one lock at a time.
// Nothing here starts them again.
void ResourceDownloadMgr::ResetForTest() {
  StopThreads();
  {
    AutoLock lock(this);
    for (Ring& ring : rings_)
      ring = Ring();
  }
  {
    AutoLock lock(&stateLock_);
    states_.clear();
  }
  waitList_.clear();
  waitTotal_ = 0;
  {
    AutoLock lock(&finishedLock_);
    finished_.clear();
  }
  {
    AutoLock lock(&gameDataLock_);
    gameData_.clear();
  }
  gameDataBusy_ = false;
  AutoLock lock(&textLock_);
  baseUrl_ = kDefaultBaseUrl;
  downloadDir_.clear();
}
