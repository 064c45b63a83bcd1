/*
 * Implements a tagged value: each setter clears all payload fields, then sets the type and the
 * field that goes with it, so getters of another kind find zero or empty. A table sits behind a
 * pointer owned by the value, which is why copying needs code of its own while moving is
 * defaulted.
 */
#include "Game/Lua/CLuaParam.h"

#include <functional>

namespace Script {

CLuaParam::CLuaParam() = default;
CLuaParam::~CLuaParam() = default;

CLuaParam::CLuaParam(const CLuaParam& other)
    : type_(other.type_),
      number_(other.number_),
      pointer_(other.pointer_),
      text_(other.text_),
      table_(other.table_ ? std::make_unique<Table>(*other.table_) : nullptr),
      owner_(other.owner_) {}

CLuaParam& CLuaParam::operator=(const CLuaParam& other) {
  if (this != &other) {
    // The copy is complete before anything is replaced, so a throw while copying leaves this value
    // intact, and assigning from an entry of its own table works.
    CLuaParam copy(other);
    *this = std::move(copy);
  }
  return *this;
}

CLuaParam::CLuaParam(CLuaParam&& other) noexcept = default;
CLuaParam& CLuaParam::operator=(CLuaParam&& other) noexcept = default;

const CLuaParam::Table& CLuaParam::GetTable() const noexcept {
  static const Table empty;
  return table_ ? *table_ : empty;
}

// Leaves type_ and owner_ alone: the setters assign the type themselves, and the owner outlasts a
// change of value.
void CLuaParam::Clear() noexcept {
  number_ = 0;
  pointer_ = nullptr;
  text_.clear();
  text_.shrink_to_fit();
  table_.reset();
}

void CLuaParam::SetNone() {
  Clear();
  type_ = kNone;
}

void CLuaParam::SetNil() {
  Clear();
  type_ = kNil;
}

void CLuaParam::SetBool(bool value) {
  Clear();
  type_ = kBoolean;
  number_ = value ? 1.0 : 0.0;
}

void CLuaParam::SetNumber(double value) {
  Clear();
  type_ = kNumber;
  number_ = value;
}

void CLuaParam::SetPointer(const void* value) {
  Clear();
  type_ = kLightUserData;
  pointer_ = value;
}

void CLuaParam::SetString(std::string value) {
  Clear();
  type_ = kString;
  text_ = std::move(value);
}

void CLuaParam::SetTable(Table value) {
  Clear();
  type_ = kTable;
  table_ = std::make_unique<Table>(std::move(value));
}

bool CLuaParam::operator<(const CLuaParam& other) const noexcept {
  if (type_ != other.type_)
    return type_ < other.type_;
  switch (type_) {
  case kBoolean:
  case kNumber: return number_ < other.number_;
  case kLightUserData: return std::less<const void*>()(pointer_, other.pointer_);
  case kString: return text_ < other.text_;
  // Tables compare by address, so two with equal entries are still different keys.
  case kTable: return std::less<const Table*>()(table_.get(), other.table_.get());
  default: return false;
  }
}

} // namespace Script
