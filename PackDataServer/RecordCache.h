#pragma once
// The records the pack index read last, first in, first out: a hit does not
// change the order, so when the cache is full the record that entered
// `capacity` insertions ago is the one pushed out. A record handed out stays
// valid until `capacity` further records have entered (or Clear).
//
// Built for the lookup path: records live in slots that are reused in place
// and ids lead to slots through one open-addressing table, so that once the
// cache has filled, neither a hit nor a miss allocates (only a record's
// own tile or part table does).
//
// Takes no lock: the pack index's callers hold the pack bridge's lock.
#include <cstdint>
#include <memory>
#include <vector>

class PackRecord;

class RecordCache {
public:
  explicit RecordCache(uint32_t capacity);
  ~RecordCache();
  RecordCache(const RecordCache&) = delete;
  RecordCache& operator=(const RecordCache&) = delete;

  // The cached record of `id`, or null.
  const PackRecord* Find(uint32_t id) const;
  // The record object the next record is read into. Its content is
  // undefined; reading into it changes nothing the cache holds.
  PackRecord& Scratch() { return *scratch_; }
  // Enters the scratch record under `id` (which must not be cached),
  // pushing out the oldest record when full, and returns it.
  const PackRecord* Commit(uint32_t id);
  void Clear();

  size_t Size() const { return size_; }
  uint32_t Capacity() const { return capacity_; }

private:
  struct Entry {
    uint32_t id = 0;
    int32_t slot = -1; // -1: empty
  };
  uint32_t Home(uint32_t id) const { return (id * 2654435761u) >> shift_; }
  void Erase(uint32_t id);

  uint32_t capacity_;
  uint32_t shift_;
  std::vector<Entry> table_; // made on first Commit
  std::vector<std::unique_ptr<PackRecord>> slots_;
  std::vector<uint32_t> slotIds_;
  size_t size_ = 0;
  size_t head_ = 0; // oldest slot once full
  std::unique_ptr<PackRecord> scratch_;
};
