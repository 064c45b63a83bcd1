/*
 * Files raw records under one primary index chosen by key kind, plus an optional name index, and
 * finds them again. Both insert paths take over the allocation, append each record's address and
 * pass it to File, which reads the keys from the record's bytes. The indexes hold plain pointers
 * and text views into those allocations, so key fields must not change while a record is filed.
 */
#include "data/Table/DBTable.h"

#include <cstring>

#include "data/Table/FieldConversion.h"

// Keeps only the spec's address, so the spec must outlive the table.
DBTable::DBTable(const TableSpec& tableSpec) : spec_(&tableSpec) {
  // Number keys of one or two bytes get the dense array, at most 65536 slots; a zero mask sends
  // FindByKey to the map.
  if (tableSpec.keyKind == KeyKind::Number && tableSpec.layout->fields[tableSpec.keyField].size <= 2)
    denseKeyMask_ = tableSpec.layout->fields[tableSpec.keyField].size == 1 ? 0xFF : 0xFFFF;
}

DBTable::~DBTable() { Release(); }

// A 32-bit field holding -1 becomes key 4294967295; FindByWideKey casts its argument the same way,
// so -1 still finds it.
uint32_t DBTable::NumberKey(int field, const void* record) const {
  return uint32_t(ReadNumberField(spec_->layout->fields[field], static_cast<const uint8_t*>(record)));
}

std::string_view DBTable::TextKey(int field, const void* record) const {
  const FieldDesc& desc = spec_->layout->fields[field];
  const char* text = static_cast<const char*>(record) + desc.offset;
  // Bounded by the field: a record taken as raw bytes may lack its NUL.
  return {text, strnlen(text, desc.size)};
}

void DBTable::Insert(std::unique_ptr<uint8_t[]> record) {
  // The address is read first, because the move leaves the pointer null.
  void* at = record.get();
  allocations_.push_back(std::move(record));
  records_.push_back(at);
  File(at);
}

void DBTable::InsertBlock(std::unique_ptr<uint8_t[]> block, size_t count) {
  uint8_t* first = block.get();
  allocations_.push_back(std::move(block));
  records_.reserve(records_.size() + count);
  if (spec_->nameField >= 0)
    byName_.reserve(byName_.size() + count);
  for (size_t i = 0; i < count; ++i) {
    void* at = first + i * spec_->layout->size;
    records_.push_back(at);
    File(at);
  }
}

void DBTable::File(void* record) {
  const TableSpec& tableSpec = *spec_;
  switch (tableSpec.keyKind) {
  case KeyKind::None: break;
  case KeyKind::Number: {
    const uint32_t key = NumberKey(tableSpec.keyField, record);
    if (denseKeyMask_ != 0) {
      // Grows just far enough: key 500 on an empty array makes 501 slots, the gaps null. A
      // repeated key overwrites its slot.
      if (key >= byDenseId_.size())
        byDenseId_.resize(size_t(key) + 1);
      byDenseId_[key] = record;
    } else {
      byId_[key] = record;
    }
    break;
  }
  // On a repeated key the map keeps its first view, into the earlier record, and only the value
  // changes. That view stays valid because the replaced record is not freed before Release.
  case KeyKind::Text: byText_[TextKey(tableSpec.keyField, record)] = record; break;
  case KeyKind::Group: {
    // An owned string, since a joined key lies in no record: "a" and "b" file under "a_b", the
    // form FindGroup must be given.
    std::string key(TextKey(tableSpec.keyField, record));
    if (tableSpec.secondKeyField >= 0) {
      key += '_';
      key += TextKey(tableSpec.secondKeyField, record);
    }
    groups_[std::move(key)].push_back(record);
    break;
  }
  case KeyKind::NumberPair:
    byNumberPair_[NumberKey(tableSpec.keyField, record)][NumberKey(tableSpec.secondKeyField, record)] = record;
    break;
  case KeyKind::TextNumberPair:
    byTextPair_[TextKey(tableSpec.keyField, record)][NumberKey(tableSpec.secondKeyField, record)] = record;
    break;
  }
  if (tableSpec.nameField >= 0)
    byName_[TextKey(tableSpec.nameField, record)] = record;
}

void* DBTable::FindByWideKey(int64_t key) const {
  if (spec_->keyKind != KeyKind::Number)
    return nullptr;
  const auto found = byId_.find(uint32_t(key));
  return found == byId_.end() ? nullptr : found->second;
}

bool DBTable::Contains(int64_t key) const { return FindByKey(key) != nullptr; }

void* DBTable::FindByKeyName(std::string_view name) const {
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

void* DBTable::FindByText(std::string_view key) const {
  const auto found = byText_.find(key);
  return found == byText_.end() ? nullptr : found->second;
}

// The pointer leads into the index itself, so ClearIndexes and Release invalidate it.
const std::vector<void*>* DBTable::FindGroup(std::string_view key) const {
  const auto found = groups_.find(key);
  return found == groups_.end() ? nullptr : &found->second;
}

namespace {

// The second level keeps the second key field's width.
uint32_t SecondKey(const TableSpec& tableSpec, int64_t key) {
  switch (tableSpec.layout->fields[tableSpec.secondKeyField].size) {
  case 1: return uint8_t(key);
  case 2: return uint16_t(key);
  default: return uint32_t(key);
  }
}

void* FindIn(const std::map<uint32_t, void*>& level, uint32_t key) {
  const auto found = level.find(key);
  return found == level.end() ? nullptr : found->second;
}

} // namespace

void* DBTable::FindByKeys(int64_t first, int64_t second) const {
  if (spec_->keyKind != KeyKind::NumberPair)
    return nullptr;
  const uint32_t firstKey = spec_->layout->fields[spec_->keyField].size == 2 ? uint16_t(first) : uint32_t(first);
  const auto level = byNumberPair_.find(firstKey);
  return level == byNumberPair_.end() ? nullptr : FindIn(level->second, SecondKey(*spec_, second));
}

void* DBTable::FindByKeys(std::string_view first, int64_t second) const {
  if (spec_->keyKind != KeyKind::TextNumberPair)
    return nullptr;
  const auto level = byTextPair_.find(first);
  return level == byTextPair_.end() ? nullptr : FindIn(level->second, SecondKey(*spec_, second));
}

// File fills only the index of the table's key kind, so at most one of these loops yields records.
// Records replaced by a later duplicate are left out, and number keys sort unsigned, negative ids
// last.
std::vector<void*> DBTable::RecordsByKey() const {
  std::vector<void*> out;
  for (void* record : byDenseId_)
    if (record)
      out.push_back(record);
  for (const auto& [key, record] : byId_)
    out.push_back(record);
  for (const auto& [key, record] : byText_)
    out.push_back(record);
  for (const auto& [key, group] : groups_)
    out.insert(out.end(), group.begin(), group.end());
  for (const auto& [key, level] : byNumberPair_)
    for (const auto& [second, record] : level)
      out.push_back(record);
  for (const auto& [key, level] : byTextPair_)
    for (const auto& [second, record] : level)
      out.push_back(record);
  return out;
}

void DBTable::ClearIndexes() {
  // Swapping with a temporary gives the memory back; clear() would keep the capacity.
  std::vector<void*>().swap(byDenseId_);
  byId_.clear();
  byText_.clear();
  groups_.clear();
  byNumberPair_.clear();
  byTextPair_.clear();
  byName_.clear();
}

void DBTable::Release() {
  // The text indexes view the records: they go first.
  ClearIndexes();
  std::vector<void*>().swap(records_);
  allocations_.clear();
}
