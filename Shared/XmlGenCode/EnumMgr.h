#pragma once
// The enumeration tables of the generated data classes: named values
// ("enum") and named flag bits ("cmob") read from enum XML files, so that
// class members can be written as item names and read back from them.
//
// An enum file:
//   <anyroot enumfile=".." desc="..">
//     <enum type="enum" name="eKind" desc="..">
//       <data name="A" desc=".." value=""/>    value empty: one more than the
//       <data name="B" desc=".." value="10"/>  item before (the first gets 0);
//     </enum>                                   else its leading decimal number
//     <enum type="cmob" name="eFlags" desc="..">
//       <data name="X" desc=".."/>              the n-th flag is 1 << (n % 32)
//     </enum>
//   </anyroot>
// Other elements are ignored; a missing attribute reads as the empty text; a
// later item of the same value replaces the earlier one.
//
// Files are cached for the life of the manager under their key: the file
// name with its extension, without folders, lower-cased. Loading a key that
// is cached answers from the cache without reading the disk (unless asked
// to reload). A file that cannot be read or parsed, or holds no element,
// leaves no entry. The cache only grows.
//
// Look-ups walk the files in key order (byte order) and their types in
// document order; the first type of the name decides. A failed look-up
// gives -1 (value) or "Enum_Not_Found" (text) and writes nothing.
//
// Every method runs under the debugger-output catch-all (DebugCatchAll.h).
// Not thread-safe: the game thread owns the tables.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct EnumItem {
  std::string strName;
  int32_t nValue = 0;
  std::string strDesc;
};

struct EnumTypeInfo {
  std::string strType; // "enum", "cmob", or anything else (a type without items)
  std::string strName;
  std::string strDesc;
  std::map<int32_t, EnumItem> mapItems; // by value, ascending
};

struct EnumFileInfo {
  std::string strEnumFile;
  std::string strDesc;
  std::string strKey;
  std::vector<EnumTypeInfo> vecTypes; // document order
};

// The text of a value that has no name.
inline constexpr const char* kEnumNotFound = "Enum_Not_Found";

class CEnumMgr {
public:
  // The process-wide tables every class description converts through; made
  // on first use, freed at process exit.
  static CEnumMgr& Instance();

  CEnumMgr() = default;
  CEnumMgr(const CEnumMgr&) = delete;
  CEnumMgr& operator=(const CEnumMgr&) = delete;

  // The file's tables, from the cache when its key is there and reload is
  // false; null for an empty path or a file that does not load (with reload,
  // the earlier entry of the key is gone then too). The pointer stays valid
  // until the key is reloaded.
  EnumFileInfo* LoadXML(std::string path, bool reload);

  // The value the text names in the type: for "enum" the item of that name
  // (or desc); for "cmob" the items named in a "|"-separated list, spaces
  // dropped, OR-ed, where a part that names no item (an empty part too) sets
  // every bit. -1 for an unknown type, another kind, or an unknown name.
  int32_t GetEnumValueFromNameOrDesc(std::string typeName, std::string text, bool byDesc);
  // The first item of that name (or desc) in ascending value order; -1.
  int32_t GetSingleEnumValueFromNameOrDesc(const std::map<int32_t, EnumItem>& items, const std::string& text,
                                           bool byDesc);
  // The name (or desc) of the value: for "enum" the item's (negative values
  // have none); for "cmob" the set flags in ascending bit order joined by "|"
  // (0, negative values and values of bits beyond the flags have none).
  // "Enum_Not_Found" when there is none.
  std::string GetEnumNameOrDescFromValue(std::string typeName, int32_t value, bool byDesc);

  const std::map<std::string, EnumFileInfo>& Files() const { return m_mapFiles; }

private:
  std::map<std::string, EnumFileInfo> m_mapFiles;
};
