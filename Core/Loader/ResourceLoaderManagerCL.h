#pragma once
// The way from an image record to its stored bytes: two keyed memory caches
// (128 MiB for records with stored data, 16 MiB for the rest) filled from
// the packs through the pack bridge, and the loader thread that runs the
// texture code's load tasks off the game thread.
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "Core/Loader/CacheBuffer.h"
#include "Core/Pack/PackRecord.h"
#include "Core/Thread/SyncObject.h"
#include "Core/Thread/ThreadBase.h"

class IResourceLoader;
class PackDataGetBridge;

// A queued load: a copy of the record and, in the texture code's subclass,
// the reference to the texture to be filled. Destroying it releases both.
struct LoadRequest {
  PackRecord record;
  virtual ~LoadRequest() = default;
};

class ResourceLoaderManagerCL : public ThreadBase {
public:
  using TaskFn = void (*)(LoadRequest* request);

  static constexpr uint32_t kBigCacheBytes = 134217728;
  static constexpr uint32_t kSmallCacheBytes = 16777216;

  // The manager of the process, made and started on first use.
  static ResourceLoaderManagerCL* Instance();

  // A manager over caches of the given sizes, reading through `bridge`
  // (the process's bridge when null). Not started.
  ResourceLoaderManagerCL(uint32_t bigBytes, uint32_t smallBytes, PackDataGetBridge* bridge = nullptr);
  ~ResourceLoaderManagerCL() override;

  // Picks the loader by the mode, empties the queue and starts the thread.
  void Start();
  // Stops the loader thread and waits for it.
  void Stop();

  // 1: packs; anything else: loose files.
  void SetPackMode(int32_t mode);
  int32_t IsPackMode() const { return packMode_.load(std::memory_order_acquire); }
  IResourceLoader* GetLoader() const { return loader_.load(std::memory_order_acquire); }
  const std::string& GetFolder() const { return folder_; }

  // The block holding the record's stored bytes, held once for the caller
  // until FreeResourceBlock (or FreeResourceData); null when the cache has
  // no room or the bytes could not be read from the pack. A cached block is
  // served only for a request of at most its size whose container was not
  // merged anew since the block was read; otherwise the bytes are read
  // again (the old block stays with its holders).
  uint8_t* GetResourceData(uint32_t id, uint32_t packedSize, uint32_t rawSize, uint8_t compression, bool secondFolder,
                           uint32_t dataOffset, uint32_t container, uint16_t version);
  uint8_t* GetBigBlock(uint32_t rawSize, uint32_t key, uint8_t compression, bool secondFolder, uint32_t dataOffset,
                       uint32_t byteCount, uint32_t container);
  uint8_t* GetSmallBlock(uint32_t rawSize, uint32_t key, uint8_t compression, bool secondFolder, uint32_t dataOffset,
                         uint32_t byteCount, uint32_t container);
  // Gives back the caller's hold on the id's current block; it stays cached.
  void FreeResourceData(uint32_t id, uint16_t version);
  // Gives back a hold on the block GetResourceData handed out, also after
  // the id's bytes were read anew into another block.
  void FreeResourceBlock(const uint8_t* block);

  // The cache key: the id, or for a version 2 record the id of its
  // animation (last two digits cleared), whose frames share stored data.
  static uint32_t CacheKey(uint32_t id, uint16_t version) { return version == 2 ? id - id % 100 : id; }

  // The texture code's loads of a plain and of a tiled texture.
  void SetLoadFunctions(TaskFn plain, TaskFn tiled);
  // Queue a request (owned by the queue from now on). Always true.
  bool PostLoad(LoadRequest* request);
  bool PostTiledLoad(LoadRequest* request);
  bool PostTask(TaskFn fn, LoadRequest* request);

  size_t PendingTasks();
  // No task queued and none being run.
  bool IsIdle();
  // Stored-data reads made from the packs so far.
  uint64_t PackReadCount() const { return packReads_.load(std::memory_order_relaxed); }

protected:
  void Run() override;

private:
  struct Task {
    TaskFn fn;
    LoadRequest* request;
  };
  uint8_t* GetBlock(CacheBuffer& cache, SyncObject& lock, uint32_t key, uint32_t byteCount, uint32_t dataOffset,
                    uint32_t container, bool secondFolder, uint32_t rawSize, uint8_t compression);
  void ClearQueue();

  std::unique_ptr<uint8_t[]> bigArena_;
  std::unique_ptr<uint8_t[]> smallArena_;
  CacheBuffer big_;
  CacheBuffer small_;
  std::atomic<IResourceLoader*> loader_{nullptr};
  std::atomic<int32_t> packMode_{1};
  std::string folder_;
  SyncObject smallLock_;
  SyncObject bigLock_;
  PackDataGetBridge* bridge_;

  SyncObject taskLock_;
  std::list<Task> tasks_;
  bool running_ = false; // under taskLock_
  TaskFn plainLoad_ = nullptr;
  TaskFn tiledLoad_ = nullptr;
  std::atomic<uint64_t> packReads_{0};
};
