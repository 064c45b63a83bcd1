/*
 * Merges the bucket indexes of a main and an area folder into one, and finds pack records through
 * it. Init loads the folders, then BuildIndex makes merged_ and a guide for each bucket, with
 * positions that must match that bucket's array. FindRecord goes from the cache to the guide, then
 * to the folder the index record names, and keeps what it read in a first-in, first-out cache.
 */
#include "PackDataServer/ReadPackInfo.h"

#include "Core/Pack/PackRecord.h"

ReadPackInfo* ReadPackInfo::Instance()
{
    static ReadPackInfo* const instance = new ReadPackInfo();   // lives for the process
    return instance;
}

ReadPackInfo::ReadPackInfo()
    : areaPerGroup_(kGroupCount, 0), areaPerBucket_(kResourceBucketCount, 0)
{
    cache_.reserve(kRecordCacheCapacity + 1);
    auto seen = [this](uint32_t pack) { AddPack(pack); };
    main_.SetPackSeen(seen);
    area_.SetPackSeen(seen);
}

ReadPackInfo::~ReadPackInfo() = default;

void ReadPackInfo::Init(const char* mainFolder, const char* areaFolder)
{
    // A null area folder leaves area_ as it is. BuildIndex comes last because it merges what both
    // folders hold.
    if (areaFolder) area_.Init(areaFolder);
    main_.Init(mainFolder ? mainFolder : "");
    BuildIndex();
}

void ReadPackInfo::CountAreaRecords()
{
    std::fill(areaPerGroup_.begin(), areaPerGroup_.end(), 0);
    std::fill(areaPerBucket_.begin(), areaPerBucket_.end(), 0);
    for (uint32_t b = 0; b < kResourceBucketCount; ++b) {
        const FileHashRecord* recs = area_.BucketRecords(b).get();
        for (int32_t i = 0; i < area_.BucketCount(b); ++i) {
            // Id 1234567 belongs to group 12. An id whose group lies past the table still counts
            // for its bucket.
            const uint32_t group = recs[i].id / 100000u;
            if (group < areaPerGroup_.size()) ++areaPerGroup_[group];
            ++areaPerBucket_[b];
        }
    }
}

void ReadPackInfo::BuildIndex()
{
    // Cached records may describe containers that were just read anew.
    cache_.clear();
    cacheRing_.clear();
    cacheHead_ = 0;
    // Must precede the loop: the choice between sharing and merging a bucket, and the test for
    // kept main records, both read these counts.
    CountAreaRecords();
    for (uint32_t b = 0; b < kResourceBucketCount; ++b) {
        const auto& mainRecs = main_.BucketRecords(b);
        const int32_t mainCount = main_.BucketCount(b);
        if (areaPerBucket_[b] == 0) {
            merged_.buckets[b] = mainRecs;   // shared, no copy
            merged_.counts[b] = mainCount;
            guides_[b] = main_.Guide(b);
            continue;
        }
        const FileHashRecord* area = area_.BucketRecords(b).get();
        const int32_t areaCount = area_.BucketCount(b);
        std::vector<FileHashRecord> out;
        out.reserve(static_cast<size_t>(areaCount + mainCount));
        int32_t i = 0;
        int32_t j = 0;
        // In a merged bucket, one area record hides the main folder's whole group: area id 1200005
        // drops main ids 1200000 to 1299999. Groups past the table are not hidden.
        auto mainKept = [&](const FileHashRecord& r) {
            const uint32_t group = r.id / 100000u;
            return group >= areaPerGroup_.size() || areaPerGroup_[group] == 0;
        };
        while (i < areaCount || j < mainCount) {
            if (j < mainCount && !mainKept(mainRecs[static_cast<size_t>(j)])) {
                ++j;
                continue;
            }
            // The main record compared here is a kept one, since dropped ones were skipped above.
            // On equal ids the area record goes first, and a lookup returns the first of a
            // repeated id.
            if (j >= mainCount || (i < areaCount && area[i].id <= mainRecs[static_cast<size_t>(j)].id))
                out.push_back(area[i++]);
            else
                out.push_back(mainRecs[static_cast<size_t>(j++)]);
        }
        boost::shared_array<FileHashRecord> arr(new FileHashRecord[out.size() ? out.size() : 1]);
        std::copy(out.begin(), out.end(), arr.get());
        merged_.buckets[b] = arr;
        merged_.counts[b] = static_cast<int32_t>(out.size());
        guides_[b].Build(arr.get(), merged_.counts[b]);
    }
}

// The cache owns the record returned: the pointer holds until kRecordCacheCapacity further records
// have entered or BuildIndex runs.
const PackRecord* ReadPackInfo::FindRecord(uint32_t id)
{
    if (auto it = cache_.find(id); it != cache_.end()) return it->second.get();

    const uint32_t b = GetResourceBucket(id);
    if (b >= kResourceBucketCount) return nullptr;
    const FileHashRecord* records = merged_.buckets[b].get();
    const int32_t idx = guides_[b].Find(id, records, merged_.counts[b]);
    if (idx < 0) return nullptr;
    ReadPack& pack = records[idx].secondFolder ? area_ : main_;
    // Where the merged bucket is the folder's own array the index is known.
    std::unique_ptr<PackRecord> rec = pack.BucketRecords(b).get() == records
                                          ? pack.FindPackRecordAt(b, idx)
                                          : pack.FindPackRecord(id);
    // A failed read is not cached, so the next call tries again.
    if (!rec) return nullptr;

    if (cache_.empty()) cacheRing_.reserve(kRecordCacheCapacity);
    if (cacheRing_.size() < kRecordCacheCapacity) {
        cacheRing_.push_back(id);
    } else {
        // The ring is full and cacheHead_ marks the oldest id. With room for three and 1, 2, 3
        // entered, 4 overwrites 1 and the head moves on to 2.
        cache_.erase(cacheRing_[cacheHead_]);
        cacheRing_[cacheHead_] = id;
        cacheHead_ = (cacheHead_ + 1) % kRecordCacheCapacity;
    }
    const PackRecord* result = rec.get();
    cache_.emplace(id, std::move(rec));
    return result;
}

bool ReadPackInfo::Contains(uint32_t id) const
{
    // Asks the folders rather than the merged index, so the group rule of BuildIndex plays no
    // part.
    return area_.Contains(id) || main_.Contains(id);
}

bool ReadPackInfo::GetData(uint32_t offset, uint32_t size, uint8_t* dest, uint16_t container, bool secondFolder)
{
    return (secondFolder ? area_ : main_).GetData(offset, size, dest, container);
}

std::shared_ptr<PackBucketView> ReadPackInfo::GetIndexView() const
{
    // The view is a copy, so a later BuildIndex, which puts other arrays into merged_, leaves it
    // as it was.
    return std::make_shared<PackBucketView>(merged_);
}
