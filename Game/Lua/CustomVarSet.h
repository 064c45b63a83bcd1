#pragma once
// The named values the game server attaches to items and roles, read from
// and written back to their blob: a u16 payload length, then the payload
// (u16 integer count, records of u32 name length, name, i32 value; u16 text
// count, records of u32 name length, name, u32 value length, value). Names
// and texts are byte strings kept as they arrive. A short-lived value: fill
// it from a blob, read or merge, drop it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class ByteStream;

class CustomVarSet {
public:
  // Empties the set, then reads a blob that begins with its u16 length.
  // True for a length of 0 (an empty set). False when the blob holds fewer
  // bytes than its length names or the payload stops inside a count or a
  // record; the variables read before the fault stay. Bytes after the last
  // text record are ignored.
  bool Unserialize(const uint8_t* blob, size_t size);
  // The same for a payload whose length is carried apart (the records'
  // CustomVarBlob: byteCount, then the bytes).
  bool UnserializePayload(const uint8_t* payload, size_t length);

  // Writes the blob (u16 length, payload; names in ascending byte order).
  // An empty set writes the length 0 only. False, with the blob the length
  // 0 only, when the payload would not fit the u16 length.
  bool Serialize(std::vector<uint8_t>& blob) const;

  // One variable straight from a payload (the records' CustomVarBlob
  // bytes), without building a set: the same answers as
  // UnserializePayload then GetInt or GetStr (0 or the empty text when
  // absent, the last of a repeated name), and false for every payload it
  // refuses. Allocates nothing but the text.
  static bool FindIntInPayload(const uint8_t* payload, size_t length, std::string_view name, int32_t& value);
  static bool FindStrInPayload(const uint8_t* payload, size_t length, std::string_view name, std::string& value);
  // The same text as a view into the payload (no copy): valid while the
  // payload is; empty when absent or refused.
  static bool FindStrInPayload(const uint8_t* payload, size_t length, std::string_view name, std::string_view& value);

  int32_t GetInt(const std::string& name) const;
  bool HasInt(const std::string& name) const;
  std::string GetStr(const std::string& name) const;
  bool HasStr(const std::string& name) const;
  void SetInt(const std::string& name, int32_t value) { m_ints[name] = value; }
  void SetStr(const std::string& name, const std::string& value) { m_strs[name] = value; }

  // Every variable of `other` is added here or overwrites its namesake;
  // variables only here stay.
  void MergeFrom(const CustomVarSet& other);
  void Clear();
  bool Empty() const { return m_ints.empty() && m_strs.empty(); }

  const std::map<std::string, int32_t>& Ints() const { return m_ints; }
  const std::map<std::string, std::string>& Strs() const { return m_strs; }

private:
  bool ReadFrom(ByteStream& stream);
  bool WriteTo(ByteStream& stream) const;

  std::map<std::string, int32_t> m_ints;
  std::map<std::string, std::string> m_strs;
};
