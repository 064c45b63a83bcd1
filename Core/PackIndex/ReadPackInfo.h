#pragma once
// The pack index of the process: the main and the area pack folder, merged
// bucket by bucket (a bucket without area records is the main folder's
// bucket as it is; in a bucket with area records, those replace the main
// folder's records of every group of 100,000 ids in which the area folder
// has any record, so such a group's main records stay found in the buckets
// where the area folder has none), and a cache of the most recently read
// records.
//
// Takes no lock of its own: every caller holds the pack bridge's lock.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/PackIndex/BucketGuide.h"
#include "Core/PackIndex/FileHashRecord.h"
#include "Core/PackIndex/ReadPack.h"
#include "Core/PackIndex/RecordCache.h"

class IImageTableReceiver;
class PackInitLock;
class PackRecord;
class PackUpdater;

class ReadPackInfo {
public:
  static constexpr uint32_t kRecordCacheCapacity = 20000;
  static constexpr int32_t kGroupCount = 99000;

  // The index of the process, made on first use.
  static ReadPackInfo* Instance();

  ReadPackInfo();
  ~ReadPackInfo();
  ReadPackInfo(const ReadPackInfo&) = delete;
  ReadPackInfo& operator=(const ReadPackInfo&) = delete;

  // Start-up build: the area folder (when given, may be null) first, then
  // the main folder, then the merged index.
  void Init(const char* mainFolder, const char* areaFolder);

  // Rebuilds the merged index from both folders' buckets and empties the
  // record cache (its records may come from containers read anew).
  void BuildIndex();

  // The record of `id`, owned by the record cache, or null. Valid until
  // 20,000 further records enter the cache: copy what you need at once.
  const PackRecord* FindRecord(uint32_t id);

  bool Contains(uint32_t id) const;

  // Stored bytes of a record: `size` bytes at an absolute offset of a
  // container of the main or the area folder. False when the container is
  // not open or the bytes cannot all be read.
  bool GetData(uint32_t offset, uint32_t size, uint8_t* dest, uint16_t container, bool secondFolder);

  bool HasPack(uint32_t pack) const { return presentPacks_.count(pack) != 0; }
  void AddPack(uint32_t pack) { presentPacks_.emplace(pack, 0); }

  std::shared_ptr<PackBucketView> GetIndexView() const;
  int32_t GetProgress() const { return main_.GetProgress(); }

  // Run-time update of the main pack folder (not the area folder): merges
  // the waiting packs under the initialisation lock, reads the changed
  // containers anew and hands the receiver (may be null) each changed
  // bucket with its pack numbers. Nothing while updates are not allowed.
  void UpdataMpkFile(const char* mainFolder, IImageTableReceiver* receiver);
  void SetUpdatesAllowed(int32_t allowed) { updatesAllowed_ = allowed; }
  int32_t GetUpdatesAllowed() const { return updatesAllowed_; }

  // The initialisation lock of the program folder, shared by every client
  // started from it. True when taken within `ms` (PackInitLock::kNoTimeLimit:
  // no limit), also after its last holder died; false on a time-out.
  bool WaitInitLock(uint32_t ms);
  void ReleaseInitLock();
  // At the program's orderly end: the lock's file goes unless another
  // client holds it.
  void RemoveInitLock();

  ReadPack& MainPack() { return main_; }
  ReadPack& AreaPack() { return area_; }

  size_t CachedRecordCount() const { return cache_.Size(); }

private:
  void CountAreaRecords();

  std::map<uint32_t, int> presentPacks_;
  int32_t updatesAllowed_ = 0;
  std::unique_ptr<PackInitLock> initLock_;
  std::unique_ptr<PackUpdater> mainUpdater_;
  std::unique_ptr<PackUpdater> areaUpdater_;
  ReadPack main_{false};
  ReadPack area_{true};
  std::vector<int32_t> areaPerGroup_;
  std::vector<int32_t> areaPerBucket_;
  PackBucketView merged_;

  std::array<BucketGuide, kResourceBucketCount> guides_;

  RecordCache cache_{kRecordCacheCapacity};
};
