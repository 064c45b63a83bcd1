#pragma once
// One value read from Lua into C++: nil, a boolean, a light or full
// userdata's address, a number, a string (with its length, zero bytes
// included) or a table, kept as an ordered map of such values. Copies are
// deep. Keys order by type code first, then by value (numbers and booleans
// numerically, addresses by address, strings bytewise).
//
// The owner is the state object that produced the value; type mismatch
// reports name its location. Plain data: any thread may hold one.
#include <map>
#include <memory>
#include <string>

namespace Script {

class CLuaState;

class CLuaParam {
public:
  using Table = std::map<CLuaParam, CLuaParam>;

  // Type codes and their names in reports (CLuaParamHelper::GetTypeName).
  static constexpr int kNone = -1;
  static constexpr int kNil = 0;
  static constexpr int kBoolean = 1;
  static constexpr int kLightUserData = 2;
  static constexpr int kNumber = 3;
  static constexpr int kString = 4;
  static constexpr int kTable = 5;

  CLuaParam();
  ~CLuaParam();
  CLuaParam(const CLuaParam& other);
  CLuaParam& operator=(const CLuaParam& other);
  CLuaParam(CLuaParam&& other) noexcept;
  CLuaParam& operator=(CLuaParam&& other) noexcept;

  int GetType() const noexcept { return type_; }
  // A number, or a boolean as 1 / 0; 0 for anything else.
  double GetNumber() const noexcept { return number_; }
  bool GetBool() const noexcept { return type_ == kBoolean && number_ != 0; }
  const void* GetPointer() const noexcept { return pointer_; }
  // The text of a string; empty for anything else.
  const std::string& GetString() const noexcept { return text_; }
  // The entries of a table; empty for anything else.
  const Table& GetTable() const noexcept;

  // Each setter drops what the value held before.
  void SetNone();
  void SetNil();
  void SetBool(bool value);
  void SetNumber(double value);
  void SetPointer(const void* value);
  void SetString(std::string value);
  void SetTable(Table value);

  CLuaState* GetOwner() const noexcept { return owner_; }
  void SetOwner(CLuaState* owner) noexcept { owner_ = owner; }

  bool operator<(const CLuaParam& other) const noexcept;

private:
  void Clear() noexcept;

  int type_ = kNone;
  double number_ = 0;
  const void* pointer_ = nullptr;
  std::string text_;
  std::unique_ptr<Table> table_;
  CLuaState* owner_ = nullptr;
};

} // namespace Script
