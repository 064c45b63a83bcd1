#pragma once
// The index of one pack folder: the directories of every pack of its ".res"
// containers, sorted by image id and split into 200 buckets, with the
// container files held open for record and data reads.
//
// Takes no lock of its own: every caller goes through the pack bridge.
#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Log/CatchAll.h"
#include "Core/PackIndex/BucketGuide.h"
#include "Core/PackIndex/FileHashRecord.h"
#include "Platform/Os/FileMapping.h"

class PackRecord;

class ReadPack {
public:
  // Records larger than this are refused.
  static constexpr uint32_t kRecordBufferSize = 81920;

  // Runs on a folder before its containers are read: merges waiting packs
  // into the containers, moving the progress from 0 up to 100.
  using UpdatePass = std::function<void(const std::string& folder, std::atomic<int32_t>& progress)>;
  // Told of every pack number found in a used container entry.
  using PackSeen = std::function<void(uint32_t pack)>;

  explicit ReadPack(bool secondFolder);
  ~ReadPack();
  ReadPack(const ReadPack&) = delete;
  ReadPack& operator=(const ReadPack&) = delete;

  void SetUpdatePass(UpdatePass pass) { updatePass_ = std::move(pass); }
  // The run-time update of a folder: merges the packs waiting in it and
  // answers their numbers, in listing order, as found before merging.
  using RuntimePass = std::function<std::vector<uint32_t>(const std::string& folder, std::atomic<int32_t>& progress)>;
  void SetRuntimePass(RuntimePass pass) { runtimePass_ = std::move(pass); }
  void SetPackSeen(PackSeen seen) { packSeen_ = std::move(seen); }

  // Start-up: the update pass, then containers 1 to 199 from scratch.
  void Init(const std::string& folder);

  // (Re)reads container n of the folder and replaces the buckets its
  // records fall into. The file is opened anew by name each time, so a
  // container that an update replaced on disk is read from its new file;
  // when it cannot be opened the index keeps what it had.
  void ReadContainer(const std::string& folder, uint32_t n);

  // Run-time update: the runtime pass, then every container that a
  // waiting pack belongs to is read anew (from its new file when the pass
  // replaced it). Out: one container number per waiting pack, and the
  // pack numbers of each container.
  void LoadPacks(const std::string& folder, std::vector<uint32_t>& containers,
                 std::array<std::vector<uint32_t>, kResourceBucketCount>& packs);

  // Closes the held file of container n (an update is about to replace it).
  void CloseContainer(uint32_t n);

  // The record of `id`, read from its container, or null (not indexed,
  // unreadable or malformed; the last two are logged).
  std::unique_ptr<PackRecord> FindPackRecord(uint32_t id);
  // The same for the record at `index` of bucket b, found by the caller.
  std::unique_ptr<PackRecord> FindPackRecordAt(uint32_t b, int32_t index);
  // The same read into a record object of the caller's; false (the object
  // then holds no valid record) where the others give null. `entry` is the
  // record at `index` of bucket b, or a copy of it.
  bool ReadRecordAt(uint32_t b, int32_t index, const FileHashRecord& entry, PackRecord& out);
  // The same for the record a guide slot describes (a slot of this folder's
  // records, from its own or the merged index). Inline: this is the record
  // lookup's path past the cache; anything unusual goes to ReadRecordSlow.
  bool ReadRecord(const BucketGuide::Slot& slot, PackRecord& out) {
    RD_TRY
    const ContainerFile* f = slot.container < files_.size() ? files_[slot.container].get() : nullptr;
    const uint8_t* bytes =
        f != nullptr && slot.recordSize <= kRecordBufferSize ? f->At(slot.recordOffset, slot.recordSize) : nullptr;
    if (bytes == nullptr || !Decode(slot, bytes, out))
      return ReadRecordSlow(slot, out);
    return true;
    RD_CATCH("ReadPack::FindPackRecord")
  }

  bool Contains(uint32_t id) const;

  // Reads `size` stored bytes at an absolute offset of container n into
  // `dest`. False when the container is not open or the bytes are not all
  // there.
  bool GetData(uint32_t offset, uint32_t size, uint8_t* dest, uint32_t n);

  std::shared_ptr<PackBucketView> GetBucketView() const;
  const boost::shared_array<FileHashRecord>& BucketRecords(uint32_t b) const { return buckets_[b].records; }
  int32_t BucketCount(uint32_t b) const { return buckets_[b].count; }
  const BucketGuide& Guide(uint32_t b) const { return buckets_[b].guide; }
  // Base offset and version of the pack of each record of bucket b.
  const uint32_t* BucketBaseOffsets(uint32_t b) const { return buckets_[b].baseOffsets.data(); }
  const uint16_t* BucketVersions(uint32_t b) const { return buckets_[b].versions.data(); }
  // Index of `id` in bucket b (its own bucket), or -1.
  int32_t IndexOf(uint32_t b, uint32_t id) const {
    return buckets_[b].guide.Find(id, buckets_[b].records.get(), buckets_[b].count);
  }

  int32_t GetProgress() const { return progress_.load(std::memory_order_relaxed); }
  bool IsSecondFolder() const { return secondFolder_; }

private:
  struct Bucket {
    boost::shared_array<FileHashRecord> records;
    int32_t count = 0;
    std::vector<uint32_t> baseOffsets; // position of each record's pack
    std::vector<uint16_t> versions;
    BucketGuide guide;
  };
  // A container file, mapped whole: record and data reads are copies out
  // of the mapping, bounded by the file's size.
  class ContainerFile {
  public:
    bool Open(const std::string& path);
    uint64_t Size() const { return size_; }
    // False when [offset, offset + count) is not all inside the file.
    bool ReadAt(uint64_t offset, void* dest, size_t count) const;
    const uint8_t* At(uint64_t offset, size_t count) const {
      if (offset > size_ || count > size_ - offset)
        return nullptr;
      return data_ + offset;
    }

  private:
    Os::FileMapping mapping_;
    const uint8_t* data_ = nullptr;
    uint64_t size_ = 0;
  };

  // Fills `out` from a record's stored bytes; false when they are malformed.
  bool Decode(const BucketGuide::Slot& slot, const uint8_t* bytes, PackRecord& out) const;
  // ReadRecord where the fast path fails: checks again in order and
  // refuses with the log line that says why.
  bool ReadRecordSlow(const BucketGuide::Slot& slot, PackRecord& out);
  void CloseAll();
  // Takes every record of container n out of the buckets.
  void DropContainer(uint32_t n);

  std::array<Bucket, kResourceBucketCount> buckets_;
  // Buckets holding records of each container, so that re-reading a
  // container replaces exactly its own records wherever they lie.
  std::array<std::bitset<kResourceBucketCount>, kResourceBucketCount> containerBuckets_;
  std::array<std::unique_ptr<ContainerFile>, kResourceBucketCount> files_;
  std::atomic<int32_t> progress_{0};
  bool secondFolder_;
  UpdatePass updatePass_;
  RuntimePass runtimePass_;
  PackSeen packSeen_;
};
