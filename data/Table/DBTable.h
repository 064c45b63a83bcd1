#pragma once
// One game table in memory: its records in file order, the primary index
// of the kind its TableSpec names, and, for tables that have one, the name
// index from KeyName to record.
//
// Records are byte records of the table's layout (RecordLayout.h), owned by
// the table: Insert takes one record (an XML row), InsertBlock one block of
// records end to end (a ".db" file). Release frees them, each allocation
// exactly once, the way it was made; the destructor releases what is left.
//
// Index rules: every inserted record stays in the record list, also when its
// key repeats; an index to one record keeps the later of two records with
// the same key; a group keeps every record of its key in file order. Keys
// are taken from the record itself (a text cut to its field width is filed
// cut); text keys compare as byte strings.
//
// Look-ups answer null for an absent key and on a table whose index is of
// another kind; typed twins (FindByKey<ItemRecord>) cast the answer and, in
// debug builds, check that the table holds that record type. Record
// pointers stay valid until Release or the destructor; the table's own
// constness guards only its lists, not the records.
//
// Typical use, with the holders of TableHolders.h:
//   CreateTable(TableId::Item);
//   const ItemRecord* item = GetTable(TableId::Item)->FindByKey<ItemRecord>(id);
//   for (const void* r : GetTable(TableId::SafeRegion)->Records()) ...
//
// Not thread-safe: the game thread owns every table.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/Table/TableCatalogue.h"

class DBTable {
public:
  explicit DBTable(const TableSpec& tableSpec);
  ~DBTable();
  DBTable(const DBTable&) = delete;
  DBTable& operator=(const DBTable&) = delete;

  const TableSpec& Spec() const { return *spec_; }
  const RecordLayout& Layout() const { return *spec_->layout; }

  // Appends one record of Layout().size bytes, owned by the table from now
  // on, and files it in the indexes.
  void Insert(std::unique_ptr<uint8_t[]> record);
  // Takes a block of `count` records lying end to end and inserts each, in
  // order, as Insert does.
  void InsertBlock(std::unique_ptr<uint8_t[]> block, size_t count);

  // The records in the order they were inserted (file order).
  const std::vector<void*>& Records() const { return records_; }
  size_t Size() const { return records_.size(); }
  bool Empty() const { return records_.empty(); }

  // Number-keyed tables: the record filed under the key's low bits (16 for a
  // 16-bit id, so 65537 finds id 1; 32 for a 32-bit id). The hot look-up of
  // items and skills: ids of up to 16 bits index a dense array.
  void* FindByKey(int64_t key) const {
    if (denseKeyMask_ != 0) {
      const size_t id = size_t(uint64_t(key)) & denseKeyMask_;
      return id < byDenseId_.size() ? byDenseId_[id] : nullptr;
    }
    return FindByWideKey(key);
  }
  bool Contains(int64_t key) const;
  // The name index (KeyName -> record).
  void* FindByKeyName(std::string_view name) const;
  const void* FindByNameConst(std::string_view name) const { return FindByKeyName(name); }
  // Text-keyed tables.
  void* FindByText(std::string_view key) const;
  // Grouped tables: the records filed under the text in file order, or null.
  const std::vector<void*>* FindGroup(std::string_view key) const;
  // Two-level tables: (level, job), (shop id, index), (NPC key name, quest).
  void* FindByKeys(int64_t first, int64_t second) const;
  void* FindByKeys(std::string_view first, int64_t second) const;

  // Every record the primary index reaches, in key order (two-level keys by
  // the first, then the second; a group's records in file order).
  std::vector<void*> RecordsByKey() const;

  // Empties the indexes; the records stay in the record list.
  void ClearIndexes();
  // Empties the indexes and the record list and frees every record.
  void Release();

  template <class R>
  R* FindByKey(int64_t key) const {
    return Typed<R>(FindByKey(key));
  }
  template <class R>
  R* FindByKeyName(std::string_view name) const {
    return Typed<R>(FindByKeyName(name));
  }
  template <class R>
  R* FindByText(std::string_view key) const {
    return Typed<R>(FindByText(key));
  }
  template <class R>
  R* FindByKeys(int64_t first, int64_t second) const {
    return Typed<R>(FindByKeys(first, second));
  }
  template <class R>
  R* FindByKeys(std::string_view first, int64_t second) const {
    return Typed<R>(FindByKeys(first, second));
  }
  // index < Size().
  template <class R>
  R* RecordAt(size_t index) const {
    return Typed<R>(records_[index]);
  }

private:
  template <class R>
  R* Typed(void* record) const {
    assert(&LayoutOf(static_cast<const R*>(nullptr)) == spec_->layout);
    return static_cast<R*>(record);
  }

  void* FindByWideKey(int64_t key) const;
  void File(void* record);
  uint32_t NumberKey(int field, const void* record) const;
  std::string_view TextKey(int field, const void* record) const;

  const TableSpec* spec_;
  // The low bits of a key that index byDenseId_ (0xFF or 0xFFFF); 0 when the
  // table has no dense index.
  size_t denseKeyMask_ = 0;
  std::vector<void*> records_;
  std::vector<std::unique_ptr<uint8_t[]>> allocations_;

  // Primary index, by key kind; text keys view the records' own text.
  std::vector<void*> byDenseId_;
  std::map<uint32_t, void*> byId_;
  std::map<std::string_view, void*, std::less<>> byText_;
  std::map<std::string, std::vector<void*>, std::less<>> groups_;
  std::map<uint32_t, std::map<uint32_t, void*>> byNumberPair_;
  std::map<std::string_view, std::map<uint32_t, void*>, std::less<>> byTextPair_;
  // Name index: looked up, never walked in order, so hashed (the biggest
  // tables file tens of thousands of names at every load).
  std::unordered_map<std::string_view, void*> byName_;
};
