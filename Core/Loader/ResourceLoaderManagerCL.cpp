/*
 * Hands out stored image bytes from two caches and runs queued load tasks on a thread of its own.
 * GetResourceData picks the cache by packed size; both ways end in GetBlock, which serves a
 * current block or allocates one and fills it through the bridge. Each block handed out carries
 * one hold that the caller must give back. Separately, the Post calls append to a queue under
 * taskLock_, and Run takes tasks from its front, calls them and deletes their requests.
 */
#include "Core/Loader/ResourceLoaderManagerCL.h"

#include <exception>

#include "Core/Base/FileHelpers.h"
#include "Core/Loader/IResourceLoader.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/PackIndex/PackLog.h"
#include "Core/Thread/AutoLock.h"
#include "Platform/Os/OsThread.h"

ResourceLoaderManagerCL* ResourceLoaderManagerCL::Instance() {
  // Never destroyed: the loader thread may still be running at exit.
  static ResourceLoaderManagerCL* const instance = [] {
    auto* m = new ResourceLoaderManagerCL(kBigCacheBytes, kSmallCacheBytes);
    m->Start();
    return m;
  }();
  return instance;
}

ResourceLoaderManagerCL::ResourceLoaderManagerCL(uint32_t bigBytes, uint32_t smallBytes, PackDataGetBridge* bridge)
    : bigArena_(new uint8_t[bigBytes]),
      smallArena_(new uint8_t[smallBytes]),
      folder_(GetExePath() + "\\" + "resource2"),
      bridge_(bridge) {
  big_.Init(bigArena_.get(), bigBytes);
  small_.Init(smallArena_.get(), smallBytes);
  loader_ = ResourceLoaderPackCL::Instance();
}

// The thread is stopped first, because Run uses the queue and its lock, and tasks may still use
// the caches.
ResourceLoaderManagerCL::~ResourceLoaderManagerCL() {
  Stop();
  ClearQueue();
}

void ResourceLoaderManagerCL::ClearQueue() {
  std::list<Task> dropped;
  {
    AutoLock guard(&taskLock_);
    dropped.swap(tasks_);
  }
  // Deleted after the lock is gone: a request's destructor is virtual and may release a texture,
  // which should not happen while posters wait.
  for (Task& t : dropped)
    delete t.request;
}

void ResourceLoaderManagerCL::Start() {
  if (packMode_ == 1)
    loader_ = ResourceLoaderPackCL::Instance();
  else
    loader_ = ResourceLoaderFileCL::Instance();
  // Requests left from before are dropped unrun, before the thread can take one.
  ClearQueue();
  ThreadBase::Start();
}

void ResourceLoaderManagerCL::Stop() { ThreadBase::Stop(0xFFFFFFFFu); }

void ResourceLoaderManagerCL::SetPackMode(int32_t mode) {
  if (mode == 1) {
    // The loader is stored before the mode, so a thread that sees the new mode and then asks for
    // the loader gets the matching one.
    loader_ = ResourceLoaderPackCL::Instance();
    packMode_ = 1;
  } else {
    loader_ = ResourceLoaderFileCL::Instance();
    packMode_ = 0;
  }
}

uint8_t* ResourceLoaderManagerCL::GetBlock(CacheBuffer& cache, SyncObject& lock, uint32_t key, uint32_t byteCount,
                                           uint32_t dataOffset, uint32_t container, bool secondFolder, uint32_t rawSize,
                                           uint8_t compression) {
  const bool fromPacks = packMode_ == 1;
  PackDataGetBridge* bridge = bridge_ ? bridge_ : PackDataGetBridge::Instance();
  // Read before the bytes are: a merge in between makes them count as old.
  const uint32_t generation = fromPacks ? bridge->DataGeneration(container, secondFolder) : 0;
  // One lock around lookup and fill, so two threads never fill one key.
  AutoLock guard(&lock);
  // The cache's own lock covers one call at a time, so the outer lock must last from here until
  // the bytes are in. Requests to the same cache wait during a pack read; the other cache stays
  // usable.
  const CacheBlockInfo found = cache.Find(key);
  if (found.address) {
    // Compares the requested size, not the block size: a block filled with 3000 bytes may have
    // room for 3500, but the bytes past 3000 were never read.
    if (found.requestedSize >= byteCount && found.stamp == generation)
      return found.address;
    // The block holds the bytes of an image this id named before its pack
    // was replaced, or fewer bytes than the record asks for: it must never
    // be decoded as this record. Whoever still holds it keeps it.
    cache.Retire(key);
  }

  // Retire took back the hold Find had added, so the caller ends up with just the one hold of the
  // new block.
  uint8_t* block = cache.Alloc(byteCount, key, generation);
  // With loose files, or for a request of zero bytes, the block is returned unfilled.
  if (!block || !fromPacks || byteCount == 0)
    return block;

  // Counted before the read, so failed reads count too.
  packReads_.fetch_add(1, std::memory_order_relaxed);
  // Takes the bridge's lock while the cache's lock is held; code that needs both must keep this
  // order.
  if (!bridge->GetData(dataOffset, byteCount, block, rawSize, container, compression, secondFolder)) {
    // Never serve unread bytes under the key: the next request reads again.
    cache.Discard(key);
    PackLog("image data %u: %u bytes at %u of container %u could not be read", key, byteCount, dataOffset, container);
    return nullptr;
  }
  return block;
}

uint8_t* ResourceLoaderManagerCL::GetBigBlock(uint32_t rawSize, uint32_t key, uint8_t compression, bool secondFolder,
                                              uint32_t dataOffset, uint32_t byteCount, uint32_t container) {
  return GetBlock(big_, bigLock_, key, byteCount, dataOffset, container, secondFolder, rawSize, compression);
}

uint8_t* ResourceLoaderManagerCL::GetSmallBlock(uint32_t rawSize, uint32_t key, uint8_t compression, bool secondFolder,
                                                uint32_t dataOffset, uint32_t byteCount, uint32_t container) {
  return GetBlock(small_, smallLock_, key, byteCount, dataOffset, container, secondFolder, rawSize, compression);
}

uint8_t* ResourceLoaderManagerCL::GetResourceData(uint32_t id, uint32_t packedSize, uint32_t rawSize,
                                                  uint8_t compression, bool secondFolder, uint32_t dataOffset,
                                                  uint32_t container, uint16_t version) {
  // For version 2, id 512345678 gives key 512345600, so the frames 512345600 to 512345699 share
  // one block.
  const uint32_t key = CacheKey(id, version);
  // A record without packed bytes gets a small block requested with size 0, and nothing is read
  // for it.
  if (packedSize != 0)
    return GetBigBlock(rawSize, key, compression, secondFolder, dataOffset, packedSize, container);
  return GetSmallBlock(rawSize, key, compression, secondFolder, dataOffset, 0, container);
}

// Takes the locks GetBlock holds while reading, so giving a block back can wait for a pack read to
// finish.
void ResourceLoaderManagerCL::FreeResourceBlock(const uint8_t* block) {
  if (!block)
    return;
  // The block lies in one of the two arenas; the other ignores the address.
  {
    AutoLock guard(&bigLock_);
    big_.ReleaseBlock(block);
  }
  AutoLock guard(&smallLock_);
  small_.ReleaseBlock(block);
}

// Works on whichever block answers to the key now. A caller whose block may have been retired must
// use FreeResourceBlock, or it gives back a hold on the newer block.
void ResourceLoaderManagerCL::FreeResourceData(uint32_t id, uint16_t version) {
  const uint32_t key = CacheKey(id, version);
  {
    AutoLock guard(&bigLock_);
    big_.Release(key);
  }
  AutoLock guard(&smallLock_);
  small_.Release(key);
}

void ResourceLoaderManagerCL::SetLoadFunctions(TaskFn plain, TaskFn tiled) {
  AutoLock guard(&taskLock_);
  plainLoad_ = plain;
  tiledLoad_ = tiled;
}

bool ResourceLoaderManagerCL::PostTask(TaskFn fn, LoadRequest* request) {
  AutoLock guard(&taskLock_);
  tasks_.push_back({fn, request});
  return true;
}

// Copies the function under the lock and lets go before PostTask locks again. The choice is fixed
// at posting time: a later SetLoadFunctions does not change queued tasks. With no function set,
// Run only deletes the request.
bool ResourceLoaderManagerCL::PostLoad(LoadRequest* request) {
  TaskFn fn;
  {
    AutoLock guard(&taskLock_);
    fn = plainLoad_;
  }
  return PostTask(fn, request);
}

bool ResourceLoaderManagerCL::PostTiledLoad(LoadRequest* request) {
  TaskFn fn;
  {
    AutoLock guard(&taskLock_);
    fn = tiledLoad_;
  }
  return PostTask(fn, request);
}

size_t ResourceLoaderManagerCL::PendingTasks() {
  AutoLock guard(&taskLock_);
  return tasks_.size();
}

bool ResourceLoaderManagerCL::IsIdle() {
  AutoLock guard(&taskLock_);
  return tasks_.empty() && !running_;
}

void ResourceLoaderManagerCL::Run() {
  Os::SetCurrentThreadPriority(Os::ThreadPriority::AboveNormal);
  while (StopFlag() == 0) {
    Task task{nullptr, nullptr};
    bool more = false;
    {
      AutoLock guard(&taskLock_);
      if (!tasks_.empty()) {
        task = tasks_.front();
        tasks_.pop_front();
        // Set in the same locked step as the pop, so IsIdle cannot see an empty queue while the
        // task is still to run.
        running_ = true;
      }
      more = !tasks_.empty();
    }
    // A request without a function still comes in here, because it has to be deleted.
    if (task.request || task.fn) {
      // One failing load must not end the thread: later loads still run.
      try {
        // The task must not delete its request: the handlers below read its record, and Run
        // deletes it afterwards.
        if (task.fn)
          task.fn(task.request);
      } catch (const std::exception& e) {
        PackLog("loader task of image %u failed: %s", task.request ? task.request->record.id : 0u, e.what());
      } catch (...) {
        PackLog("loader task of image %u failed", task.request ? task.request->record.id : 0u);
      }
      // Deleted before running_ is cleared, so once IsIdle reports true the request's references
      // are released as well.
      delete task.request;
      AutoLock guard(&taskLock_);
      running_ = false;
    }
    // Waits only when the queue was empty after the pop: three queued tasks run back to back.
    // Waiting on the stop event lets Stop cut the pause short.
    if (!more)
      WaitStopEvent(10);
  }
}
