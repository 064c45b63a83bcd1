/*
 * Joins the main and the area folder into one lookup index for the process and serves records
 * through a cache. The constructor wires both ReadPack objects to their updaters and to one shared
 * set of present packs. Init reads the folders and BuildIndex merges their buckets; a run-time
 * update repeats this for the changed main containers. BuildIndex must follow any re-read, because
 * merged buckets, guides and cached records still describe the earlier state until then.
 * FindRecord tries the cache, then the guide, then a binary search, and reads from the folder the
 * entry names.
 */
#include "Core/PackIndex/ReadPackInfo.h"

#include "Core/Base/FileHelpers.h"
#include "Core/Log/CatchAll.h"
#include "Core/Pack/PackRecord.h"
#include "Core/PackIndex/IImageTableReceiver.h"
#include "Core/PackIndex/PackInitLock.h"
#include "Core/PackIndex/PackUpdater.h"

ReadPackInfo* ReadPackInfo::Instance() {
  static ReadPackInfo* const instance = new ReadPackInfo(); // lives for the process
  return instance;
}

ReadPackInfo::ReadPackInfo() : areaPerGroup_(kGroupCount, 0), areaPerBucket_(kResourceBucketCount, 0) {
  auto seen = [this](uint32_t pack) { AddPack(pack); };
  main_.SetPackSeen(seen);
  area_.SetPackSeen(seen);

  // Both updaters and both folders report into the same set, so HasPack does not tell the folders
  // apart.
  initLock_ = std::make_unique<PackInitLock>(GetExePath());
  // An invalid pack file is deleted and counted as present, so that the
  // pack download does not fetch it again during this run.
  mainUpdater_ = std::make_unique<PackUpdater>(seen);
  areaUpdater_ = std::make_unique<PackUpdater>(seen);
  // The passes hold plain pointers to the updaters. These stay valid because the updaters are
  // declared before the two ReadPack members and so are destroyed after them.
  auto startup = [](PackUpdater* u) {
    return [u](const std::string& folder, std::atomic<int32_t>& progress) { u->StartupPass(folder, progress); };
  };
  main_.SetUpdatePass(startup(mainUpdater_.get()));
  area_.SetUpdatePass(startup(areaUpdater_.get()));
  // Only the main folder gets a run-time pass; LoadPacks on the area folder would return with
  // empty lists.
  main_.SetRuntimePass([u = mainUpdater_.get()](const std::string& folder, std::atomic<int32_t>& progress) {
    return u->RuntimePass(folder, progress);
  });
}

// Defined here, where PackInitLock and PackUpdater are complete types, as unique_ptr needs in
// order to delete them.
ReadPackInfo::~ReadPackInfo() = default;

bool ReadPackInfo::WaitInitLock(uint32_t ms) { return initLock_->Wait(ms); }

void ReadPackInfo::ReleaseInitLock() { initLock_->Release(); }

void ReadPackInfo::RemoveInitLock() { initLock_->Remove(); }

void ReadPackInfo::UpdataMpkFile(const char* mainFolder, IImageTableReceiver* receiver) {
  RD_TRY
  if (updatesAllowed_ == 0)
    return;
  if (!WaitInitLock(PackInitLock::kNoTimeLimit))
    return;
  // Created only after the lock was taken, so it never releases a lock that was not obtained, and
  // it covers each later return.
  struct Release {
    ReadPackInfo* self;
    ~Release() { self->ReleaseInitLock(); }
  } release{this};

  std::vector<uint32_t> containers;
  std::array<std::vector<uint32_t>, kResourceBucketCount> packs;
  main_.LoadPacks(mainFolder ? mainFolder : "", containers, packs);
  if (containers.empty())
    return; // nothing was waiting: the index is as it was
  BuildIndex();
  if (!receiver)
    return;
  // The range check is needed because LoadPacks also lists containers beyond the last bucket,
  // which have no merged bucket or pack list.
  for (uint32_t c : containers)
    if (c < kResourceBucketCount)
      receiver->UpdataImageHashTable(c, merged_.buckets[c], merged_.counts[c], packs[c]);
  RD_CATCH("ReadPackInfo::UpdataMpkFile")
}

void ReadPackInfo::Init(const char* mainFolder, const char* areaFolder) {
  if (areaFolder)
    area_.Init(areaFolder);
  main_.Init(mainFolder ? mainFolder : "");
  BuildIndex();
}

void ReadPackInfo::CountAreaRecords() {
  std::fill(areaPerGroup_.begin(), areaPerGroup_.end(), 0);
  std::fill(areaPerBucket_.begin(), areaPerBucket_.end(), 0);
  for (uint32_t b = 0; b < kResourceBucketCount; ++b) {
    const FileHashRecord* recs = area_.BucketRecords(b).get();
    for (int32_t i = 0; i < area_.BucketCount(b); ++i) {
      // Integer division: id 1234567 falls into group 12. The largest 32-bit id gives group 42949,
      // well inside the table.
      const uint32_t group = recs[i].id / 100000u;
      if (group < areaPerGroup_.size())
        ++areaPerGroup_[group];
      ++areaPerBucket_[b];
    }
  }
}

void ReadPackInfo::BuildIndex() {
  // Cached records may describe containers that were just read anew.
  cache_.Clear();
  CountAreaRecords();
  for (uint32_t b = 0; b < kResourceBucketCount; ++b) {
    const auto& mainRecs = main_.BucketRecords(b);
    const int32_t mainCount = main_.BucketCount(b);
    if (areaPerBucket_[b] == 0) {
      merged_.buckets[b] = mainRecs; // shared, no copy
      merged_.counts[b] = mainCount;
      // The main guide fits as it is, because its indexes refer to the very array that is shared
      // here.
      guides_[b] = main_.Guide(b);
      continue;
    }
    const FileHashRecord* area = area_.BucketRecords(b).get();
    const int32_t areaCount = area_.BucketCount(b);
    const uint32_t* areaBase = area_.BucketBaseOffsets(b);
    const uint16_t* areaVersion = area_.BucketVersions(b);
    const uint32_t* mainBase = main_.BucketBaseOffsets(b);
    const uint16_t* mainVersion = main_.BucketVersions(b);
    std::vector<FileHashRecord> out;
    std::vector<uint32_t> bases;
    std::vector<uint16_t> versions;
    out.reserve(static_cast<size_t>(areaCount + mainCount));
    bases.reserve(out.capacity());
    versions.reserve(out.capacity());
    int32_t i = 0;
    int32_t j = 0;
    // Decides by the area folder's count over all buckets, not just this one. With area id 1200005
    // present, main id 1250000 is dropped from this bucket, while 1300001 stays.
    auto mainKept = [&](const FileHashRecord& r) {
      const uint32_t group = r.id / 100000u;
      return group >= areaPerGroup_.size() || areaPerGroup_[group] == 0;
    };
    while (i < areaCount || j < mainCount) {
      // Dropped main records are skipped before comparing, so the comparison below sees only
      // records that stay. The same id in both folders shares a group, so its main copy is gone by
      // then.
      if (j < mainCount && !mainKept(mainRecs[static_cast<size_t>(j)])) {
        ++j;
        continue;
      }
      if (j >= mainCount || (i < areaCount && area[i].id <= mainRecs[static_cast<size_t>(j)].id)) {
        bases.push_back(areaBase[i]);
        versions.push_back(areaVersion[i]);
        out.push_back(area[i++]);
      } else {
        bases.push_back(mainBase[j]);
        versions.push_back(mainVersion[j]);
        out.push_back(mainRecs[static_cast<size_t>(j++)]);
      }
    }
    boost::shared_array<FileHashRecord> arr(new FileHashRecord[out.size() ? out.size() : 1]);
    std::copy(out.begin(), out.end(), arr.get());
    // Replaces the array instead of overwriting it, so views handed out earlier keep the old one.
    merged_.buckets[b] = arr;
    merged_.counts[b] = static_cast<int32_t>(out.size());
    guides_[b].Build(arr.get(), merged_.counts[b], bases.data(), versions.data());
  }
}

const PackRecord* ReadPackInfo::FindRecord(uint32_t id) {
  if (const PackRecord* hit = cache_.Find(id))
    return hit;

  const uint32_t b = GetResourceBucket(id);
  if (b >= kResourceBucketCount)
    return nullptr;
  const int32_t count = merged_.counts[b];
  // Read straight into the cache's spare record: a miss allocates nothing.
  // The guide's slot carries all the read needs but the record's bytes.
  if (const BucketGuide::Slot* slot = guides_[b].FindSlot(id, count)) {
    // Container numbers repeat between the folders, so the slot's folder flag has to pick the
    // right set of files.
    ReadPack& pack = slot->secondFolder ? area_ : main_;
    if (!pack.ReadRecord(*slot, cache_.Scratch()))
      return nullptr;
    // Reached only after a successful read, so a refused record is not entered under this id and
    // the next lookup tries again.
    return cache_.Commit(id);
  }
  // A guide with slots has already given the full answer: no slot means the id is not indexed.
  if (guides_[b].HasSlots())
    return nullptr;
  // A small bucket: binary search over the merged array.
  const FileHashRecord* records = merged_.buckets[b].get();
  const int32_t idx = BinarySearch(id, records, count);
  if (idx < 0)
    return nullptr;
  const FileHashRecord& entry = records[idx];
  ReadPack& pack = entry.secondFolder ? area_ : main_;
  // Where the merged bucket is the folder's own array the index is known.
  const int32_t own = pack.BucketRecords(b).get() == records ? idx : pack.IndexOf(b, id);
  // In a bucket merged from both folders, positions differ from the folder's own, so the folder's
  // index is needed to reach the matching base offset and version.
  if (own < 0 || !pack.ReadRecordAt(b, own, entry, cache_.Scratch()))
    return nullptr;
  return cache_.Commit(id);
}

// Asks the folders' own buckets rather than the merged index, so a main record whose group the
// area folder replaces still counts as contained.
bool ReadPackInfo::Contains(uint32_t id) const { return area_.Contains(id) || main_.Contains(id); }

bool ReadPackInfo::GetData(uint32_t offset, uint32_t size, uint8_t* dest, uint16_t container, bool secondFolder) {
  return (secondFolder ? area_ : main_).GetData(offset, size, dest, container);
}

// Copies the counts but shares the record arrays, so the view is cheap and does not change when
// the index is rebuilt.
std::shared_ptr<PackBucketView> ReadPackInfo::GetIndexView() const { return std::make_shared<PackBucketView>(merged_); }
