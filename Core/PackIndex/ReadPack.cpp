/*
 * Turns the container files of one folder into buckets of records sorted by id, and reads single
 * records and raw data back out of the mapped files. ReadContainer does the indexing: it swaps in
 * the newly opened file, drops the container's old records, checks and merges the pack
 * directories, then merges the result into the buckets. Init and LoadPacks decide which containers
 * it runs on. Lookups get an index from the bucket's guide and decode the bytes that the record
 * points at. A bucket is replaced as a whole, not edited in place, so arrays shared through
 * GetBucketView keep their contents.
 */
#include "Core/PackIndex/ReadPack.h"

#include <algorithm>
#include <cstring>
#include <queue>

#include "Core/Log/CatchAll.h"
#include "Core/Pack/PackRecord.h"
#include "Core/PackIndex/PackLayout.h"
#include "Core/PackIndex/PackLog.h"

namespace {

using namespace PackLayout;

// One directory entry of a pack, made absolute.
struct DirRecord {
  uint32_t id;
  uint32_t recordOffset;
  uint32_t recordSize;
};

// The accepted records of one pack, in ascending id order by the time they reach the merge. The
// base offset and version apply to all of them and are copied beside each record later.
struct PackDir {
  std::vector<DirRecord> records;
  uint32_t baseOffset = 0;
  uint16_t version = 0;
};

} // namespace

bool ReadPack::ContainerFile::Open(const std::string& path) {
  if (!mapping_.Open(path))
    return false;
  // Offsets in a container are 32-bit: nothing past 4 GiB is reachable.
  size_ = std::min<uint64_t>(mapping_.Size(), 0xFFFFFFFFu);
  // The cast loses nothing because the size was capped just above. An empty file opens
  // successfully with a null mapping; ReadContainer then refuses it when the header read fails.
  data_ = size_ != 0 ? mapping_.MapWindow(0, static_cast<uint32_t>(size_)) : nullptr;
  if (size_ != 0 && !data_)
    return false;
  return true;
}

bool ReadPack::ContainerFile::ReadAt(uint64_t offset, void* dest, size_t count) const {
  const uint8_t* p = At(offset, count);
  if (!p)
    return false;
  // memcpy needs valid pointers even for zero bytes, so an empty read skips it and dest may be
  // null.
  if (count != 0)
    std::memcpy(dest, p, count);
  return true;
}

ReadPack::ReadPack(bool secondFolder) : secondFolder_(secondFolder) {}

ReadPack::~ReadPack() = default;

void ReadPack::CloseAll() {
  for (auto& f : files_)
    f.reset();
}

// Only the file goes: the container's records stay indexed, so Contains still finds them, but
// reading them fails until ReadContainer opens the file again.
void ReadPack::CloseContainer(uint32_t n) {
  if (n < files_.size())
    files_[n].reset();
}

void ReadPack::Init(const std::string& folder) {
  progress_ = 0;
  if (updatePass_)
    updatePass_(folder, progress_);
  progress_ = 100;
  CloseAll();
  // Buckets and the per-container bucket marks are cleared together, since a mark only has meaning
  // for records that are in the buckets.
  for (auto& b : buckets_)
    b = Bucket{};
  for (auto& c : containerBuckets_)
    c.reset();
  // Container 0 is not read here. Progress climbs from 100 at half a step per container: container
  // 50 gives 125 and container 199 gives 199, which leaves 200 to mean finished.
  for (uint32_t i = 1; i < kResourceBucketCount; ++i) {
    ReadContainer(folder, i);
    progress_ = static_cast<int32_t>(i / 2 + 100);
  }
  progress_ = 200;
}

void ReadPack::LoadPacks(const std::string& folder, std::vector<uint32_t>& containers,
                         std::array<std::vector<uint32_t>, kResourceBucketCount>& packs) {
  containers.clear();
  for (auto& list : packs)
    list.clear();
  if (!runtimePass_)
    return;
  const std::vector<uint32_t> waiting = runtimePass_(folder, progress_);
  // Remembers which containers were read in this call. The pass has merged all waiting packs by
  // now, so one read per container picks them all up: packs in containers 7, 7 and 12 list 7 twice
  // in the output but read it once.
  std::bitset<kResourceBucketCount> read;
  for (uint32_t pack : waiting) {
    const uint32_t c = PackLayout::ContainerOfPack(pack);
    containers.push_back(c);
    if (c >= kResourceBucketCount)
      continue; // never indexed
    packs[c].push_back(pack);
    if (!read.test(c)) {
      read.set(c);
      ReadContainer(folder, c);
    }
  }
}

void ReadPack::ReadContainer(const std::string& folder, uint32_t n) {
  if (n >= kResourceBucketCount)
    return;
  // The new file is opened into a local object first, so a failed open leaves both the held file
  // and the index untouched.
  const std::string path = ContainerFileName(folder, n);
  auto file = std::make_unique<ContainerFile>();
  if (!file->Open(path))
    return; // missing: the index keeps what it had

  const uint64_t length = file->Size();
  files_[n] = std::move(file);
  const ContainerFile& f = *files_[n];

  // From here the held file is the new one: whatever pointed into the old
  // file goes, also when the new one turns out unreadable.
  DropContainer(n);

  uint8_t header[kContainerHeaderSize];
  if (!f.ReadAt(0, header, sizeof header)) {
    PackLog("pack container %s: header cut short, container refused", path.c_str());
    return;
  }
  uint32_t entryCount = LoadU16(header + kEntryCountOffset);
  // Cannot wrap below zero: the header read above succeeded, so the file is at least as long as
  // the header.
  const uint64_t tableRoom = length - kContainerHeaderSize;
  if (uint64_t{entryCount} * kEntrySize > tableRoom) {
    PackLog("pack container %s: entry table of %u entries runs past the end, %u kept", path.c_str(), entryCount,
            static_cast<uint32_t>(tableRoom / kEntrySize));
    entryCount = static_cast<uint32_t>(tableRoom / kEntrySize);
  }
  std::vector<uint8_t> table(size_t{entryCount} * kEntrySize);
  if (!table.empty() && !f.ReadAt(kContainerHeaderSize, table.data(), table.size())) {
    PackLog("pack container %s: entry table unreadable, container refused", path.c_str());
    return;
  }

  std::vector<ContainerEntry> used;
  for (uint32_t i = 0; i < entryCount; ++i) {
    const ContainerEntry e = DecodeEntry(table.data() + size_t{i} * kEntrySize);
    if (!e.IsUsed())
      continue;
    // Summed in 64 bits, because a 32-bit sum could wrap and pass: offset 0xFFFFFFF0 plus size
    // 0x20 would become 0x10.
    if (uint64_t{e.offset} + e.size > length) {
      PackLog("pack container %s: pack %u lies outside the file, refused", path.c_str(), e.pack);
      continue;
    }
    // Reported before the pack's own header is looked at, so a pack refused further down still
    // counts as seen.
    if (packSeen_)
      packSeen_(e.pack);
    used.push_back(e);
  }

  std::vector<PackDir> packs;
  for (const ContainerEntry& e : used) {
    uint8_t ph[kPackHeaderSize];
    if (e.size < kPackHeaderSize || !f.ReadAt(e.offset, ph, sizeof ph)) {
      PackLog("pack %u in %s: header cut short, pack refused", e.pack, path.c_str());
      continue;
    }
    const PackHeader h = DecodePackHeader(ph);
    if (h.recordCount == 0)
      continue;
    const uint64_t dirBytes = uint64_t{h.recordCount} * kDirectoryEntrySize;
    // The directory offset counts from the start of the pack, so it is checked against the pack's
    // size rather than the file's.
    if (uint64_t{h.directoryOffset} + dirBytes > e.size) {
      PackLog("pack %u in %s: directory of %u records lies outside the pack, pack refused", e.pack, path.c_str(),
              h.recordCount);
      continue;
    }
    std::vector<uint8_t> dir(static_cast<size_t>(dirBytes));
    if (!f.ReadAt(uint64_t{e.offset} + h.directoryOffset, dir.data(), dir.size())) {
      PackLog("pack %u in %s: directory cut short, pack refused", e.pack, path.c_str());
      continue;
    }
    PackDir pd;
    pd.baseOffset = e.offset;
    pd.version = h.Version();
    pd.records.reserve(h.recordCount);
    uint32_t outside = 0;
    for (uint32_t r = 0; r < h.recordCount; ++r) {
      const uint8_t* d = dir.data() + size_t{r} * kDirectoryEntrySize;
      const DirRecord rec{LoadU32(d), LoadU32(d + 4), LoadU32(d + 8)};
      // One bad record is left out and counted; the rest of the pack is still indexed, and a
      // single log line gives the number.
      if (uint64_t{rec.recordOffset} + rec.recordSize > e.size) {
        ++outside;
        continue;
      }
      // The offset becomes absolute here: a record at 200 in a pack at 4096 is stored as 4296. The
      // 32-bit sum cannot overflow, since record lies within pack, pack within file, and the file
      // size is capped at 32 bits.
      pd.records.push_back({rec.id, rec.recordOffset + e.offset, rec.recordSize});
    }
    if (outside != 0)
      PackLog("pack %u in %s: %u records lie outside the pack, refused", e.pack, path.c_str(), outside);
    auto byId = [](const DirRecord& a, const DirRecord& b) { return a.id < b.id; };
    if (!std::is_sorted(pd.records.begin(), pd.records.end(), byId)) {
      // The merge and the searches need ascending ids.
      PackLog("pack %u in %s: directory not sorted, sorted on reading", e.pack, path.c_str());
      // Stable, so records with the same id keep their directory order.
      std::stable_sort(pd.records.begin(), pd.records.end(), byId);
    }
    // A pack without accepted records is left out, because the merge below takes the first record
    // of every pack without checking.
    if (!pd.records.empty())
      packs.push_back(std::move(pd));
  }

  // Merge the sorted directories; equal ids keep entry-table order.
  struct Head {
    uint32_t id;
    uint32_t pack;
    uint32_t pos;
  };
  // priority_queue puts its largest element on top, so the comparison is reversed to bring up the
  // smallest id, and on a tie the earlier pack. Directories {5, 9} and {5, 7} come out as 5 of the
  // first, 5 of the second, 7, 9.
  auto later = [](const Head& a, const Head& b) { return a.id != b.id ? a.id > b.id : a.pack > b.pack; };
  std::priority_queue<Head, std::vector<Head>, decltype(later)> heads(later);
  size_t total = 0;
  for (uint32_t p = 0; p < packs.size(); ++p) {
    heads.push({packs[p].records[0].id, p, 0});
    total += packs[p].records.size();
  }

  struct Merged {
    FileHashRecord rec;
    uint32_t base;
    uint16_t version;
  };
  std::vector<Merged> merged;
  merged.reserve(total);
  while (!heads.empty()) {
    Head h = heads.top();
    heads.pop();
    const PackDir& pd = packs[h.pack];
    const DirRecord& d = pd.records[h.pos];
    // The container number fits a byte because n was checked against the bucket count of 200 on
    // entry.
    merged.push_back(
        {{d.id, d.recordOffset, d.recordSize, static_cast<uint8_t>(n), static_cast<uint8_t>(secondFolder_ ? 1 : 0)},
         pd.baseOffset,
         pd.version});
    // Each pack has at most one head in the queue; its next record enters only once the previous
    // one is taken, which is enough because each directory is sorted.
    if (++h.pos < pd.records.size())
      heads.push({pd.records[h.pos].id, h.pack, h.pos});
  }

  // Add this container's records to the buckets they fall into (the
  // container's old records are gone already).
  std::array<int32_t, kResourceBucketCount> perBucket{};
  for (const Merged& m : merged) {
    const uint32_t b = GetResourceBucket(m.rec.id);
    if (b < kResourceBucketCount)
      ++perBucket[b];
  }
  // Buckets that get nothing from this container are skipped and keep their arrays and guide.
  for (uint32_t b = 0; b < kResourceBucketCount; ++b) {
    if (perBucket[b] == 0)
      continue;
    std::vector<Merged> mine;
    mine.reserve(static_cast<size_t>(perBucket[b]));
    for (const Merged& m : merged)
      if (GetResourceBucket(m.rec.id) == b)
        mine.push_back(m);

    const Bucket& old = buckets_[b];
    Bucket nb;
    const size_t total = static_cast<size_t>(old.count) + mine.size();
    // A fresh array is filled instead of growing the old one, which a view or the merged index may
    // still share.
    nb.records = boost::shared_array<FileHashRecord>(new FileHashRecord[total]);
    nb.baseOffsets.reserve(total);
    nb.versions.reserve(total);
    size_t i = 0;
    size_t j = 0;
    while (i < static_cast<size_t>(old.count) || j < mine.size()) {
      // On equal ids the record already in the bucket goes first: old 10, 20 and new 20, 30 give
      // 10, old 20, new 20, 30. The three parallel arrays must advance together, as one index
      // serves them all.
      const bool takeOld =
          j >= mine.size() || (i < static_cast<size_t>(old.count) && old.records[i].id <= mine[j].rec.id);
      if (takeOld) {
        nb.records[static_cast<size_t>(nb.count++)] = old.records[i];
        nb.baseOffsets.push_back(old.baseOffsets[i]);
        nb.versions.push_back(old.versions[i]);
        ++i;
      } else {
        nb.records[static_cast<size_t>(nb.count++)] = mine[j].rec;
        nb.baseOffsets.push_back(mine[j].base);
        nb.versions.push_back(mine[j].version);
        ++j;
      }
    }
    // The guide is built from the finished arrays and has to be rebuilt with them, because its
    // slots carry record indexes and offsets.
    nb.guide.Build(nb.records.get(), nb.count, nb.baseOffsets.data(), nb.versions.data());
    buckets_[b] = std::move(nb);
    // Without this mark, DropContainer would miss these records at the next read and leave them
    // pointing into a replaced file.
    containerBuckets_[n].set(b);
  }
}

void ReadPack::DropContainer(uint32_t n) {
  containerBuckets_[n].set(n); // bucket n is always emptied of container n
  for (uint32_t b = 0; b < kResourceBucketCount; ++b) {
    if (!containerBuckets_[n].test(b))
      continue;
    const Bucket& old = buckets_[b];
    Bucket nb;
    int32_t keep = 0;
    // Counted first so that the new array gets its exact size. When nothing stays, the bucket ends
    // up with a null array and a count of 0.
    for (int32_t i = 0; i < old.count; ++i)
      if (old.records[static_cast<size_t>(i)].container != n)
        ++keep;
    if (keep != 0) {
      nb.records = boost::shared_array<FileHashRecord>(new FileHashRecord[static_cast<size_t>(keep)]);
      for (int32_t i = 0; i < old.count; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (old.records[k].container == n)
          continue;
        nb.records[static_cast<size_t>(nb.count++)] = old.records[k];
        nb.baseOffsets.push_back(old.baseOffsets[k]);
        nb.versions.push_back(old.versions[k]);
      }
    }
    nb.guide.Build(nb.records.get(), nb.count, nb.baseOffsets.data(), nb.versions.data());
    buckets_[b] = std::move(nb);
  }
  // The marks start empty again; ReadContainer sets them anew for the buckets it fills.
  containerBuckets_[n].reset();
}

bool ReadPack::Contains(uint32_t id) const {
  const uint32_t b = GetResourceBucket(id);
  if (b >= kResourceBucketCount)
    return false;
  return IndexOf(b, id) >= 0;
}

std::unique_ptr<PackRecord> ReadPack::FindPackRecord(uint32_t id) {
  const uint32_t b = GetResourceBucket(id);
  // The bucket number is used as an array index, so an id without a valid bucket has to stop here.
  if (b >= kResourceBucketCount)
    return nullptr;
  const int32_t idx = IndexOf(b, id);
  if (idx < 0)
    return nullptr;
  return FindPackRecordAt(b, idx);
}

std::unique_ptr<PackRecord> ReadPack::FindPackRecordAt(uint32_t b, int32_t idx) {
  if (b >= kResourceBucketCount || idx < 0 || idx >= buckets_[b].count)
    return nullptr;
  auto rec = std::make_unique<PackRecord>();
  if (!ReadRecordAt(b, idx, buckets_[b].records[static_cast<size_t>(idx)], *rec))
    return nullptr;
  return rec;
}

bool ReadPack::ReadRecordAt(uint32_t b, int32_t idx, const FileHashRecord& e, PackRecord& out) {
  if (b >= kResourceBucketCount || idx < 0 || idx >= buckets_[b].count)
    return false;
  const Bucket& bk = buckets_[b];
  const size_t i = static_cast<size_t>(idx);
  // Combines the record's own fields with the base offset and version kept at the same index,
  // giving ReadRecord the same kind of slot a guide supplies.
  BucketGuide::Slot slot{e.id,           idx,         e.recordOffset, e.recordSize, bk.baseOffsets[i],
                         bk.versions[i], e.container, e.secondFolder};
  return ReadRecord(slot, out);
}

bool ReadPack::Decode(const BucketGuide::Slot& e, const uint8_t* bytes, PackRecord& out) const {
  out.baseOffset = e.baseOffset;
  // Versions 0, 1 and 2 pass through; a higher one, such as 3, is handed on as 0.
  out.version = e.version > 2 ? 0 : e.version;
  out.containerNumber = e.container;
  if (!out.ReadFromBuffer(bytes, e.recordSize))
    return false;
  out.secondFolder = secondFolder_;
  return true;
}

bool ReadPack::ReadRecordSlow(const BucketGuide::Slot& e, PackRecord& out) {
  RD_TRY
  const uint32_t id = e.id;
  // Null when the container was closed or never opened. This refusal is not logged, unlike those
  // below.
  const ContainerFile* f = e.container < files_.size() ? files_[e.container].get() : nullptr;
  if (!f)
    return false;

  if (e.recordSize > kRecordBufferSize) {
    PackLog("image %u: record of %u bytes is larger than the %u-byte record buffer, refused", id, e.recordSize,
            kRecordBufferSize);
    return false;
  }
  const uint8_t* bytes = f->At(e.recordOffset, e.recordSize);
  if (!bytes) {
    PackLog("image %u: record cut short in container %u, refused", id, static_cast<uint32_t>(e.container));
    return false;
  }
  if (!Decode(e, bytes, out)) {
    PackLog("image %u: record of %u bytes is malformed (tables past its end), refused", id, e.recordSize);
    return false;
  }
  return true;
  RD_CATCH("ReadPack::FindPackRecord")
}

bool ReadPack::GetData(uint32_t offset, uint32_t size, uint8_t* dest, uint32_t n) {
  if (n >= files_.size() || !files_[n])
    return false;
  // The bounds check covers the whole range, so a request running past the end fails without
  // copying a part of it.
  if (!files_[n]->ReadAt(offset, dest, size)) {
    PackLog("container %u: data of %u bytes at %u lies outside the file", n, size, offset);
    return false;
  }
  return true;
}

std::shared_ptr<PackBucketView> ReadPack::GetBucketView() const {
  auto view = std::make_shared<PackBucketView>();
  for (size_t b = 0; b < buckets_.size(); ++b) {
    // Shares the array instead of copying it. A later re-read puts a new array in the bucket, so
    // the view stays as it was taken.
    view->buckets[b] = buckets_[b].records;
    view->counts[b] = buckets_[b].count;
  }
  return view;
}
