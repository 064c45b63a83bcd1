#include "Game/Lua/CustomVarSet.h"

#include "Core/Base/LittleEndian.h"
#include "Game/Lua/ByteStream.h"

namespace {
constexpr size_t kMaxCustomVarPayload = 0xFFFF;

std::string_view TextAt(const uint8_t* at, size_t length) {
  return std::string_view(reinterpret_cast<const char*>(at), length);
}

// A record's key (a u32 length and its bytes) at `at`, four more bytes
// (its value or the value's length) known to follow: the place after the
// key, null when the payload ends first.
inline const uint8_t* TakeKey(const uint8_t* at, const uint8_t* end, std::string_view& key) {
  if (end - at < 4)
    return nullptr;
  const uint32_t length = LoadU32(at);
  const uint8_t* const bytes = at + 4;
  if (size_t(end - bytes) < size_t(length) + 4)
    return nullptr;
  key = TextAt(bytes, length);
  return bytes + length;
}

// The last integer (or text) of the name; false for a payload ReadFrom
// refuses. Each record is checked against what remains once per length it
// holds: its bytes and the next length or value together. The walk's time
// is the chain of its length loads (each record's place follows from the
// one before), so the place is a pointer, loaded from without an index.
bool ScanPayload(const uint8_t* payload, size_t length, std::string_view name, int32_t* intValue,
                 std::string_view* strValue) {
  if (length == 0)
    return true;
  const uint8_t* at = payload;
  const uint8_t* const end = payload + length;
  if (length < 2)
    return false;
  uint32_t count = LoadU16(at);
  std::string_view key;
  for (at += 2; count > 0; --count) {
    at = TakeKey(at, end, key);
    if (at == nullptr)
      return false;
    if (intValue && key == name)
      *intValue = static_cast<int32_t>(LoadU32(at));
    at += 4;
  }
  if (end - at < 2)
    return false;
  count = LoadU16(at);
  for (at += 2; count > 0; --count) {
    at = TakeKey(at, end, key);
    if (at == nullptr)
      return false;
    const uint32_t valueLength = LoadU32(at);
    const uint8_t* const value = at + 4;
    if (size_t(end - value) < valueLength)
      return false;
    at = value + valueLength;
    if (strValue && key == name)
      *strValue = TextAt(value, valueLength);
  }
  return true;
}
} // namespace

bool CustomVarSet::FindIntInPayload(const uint8_t* payload, size_t length, std::string_view name, int32_t& value) {
  value = 0;
  return ScanPayload(payload, length, name, &value, nullptr);
}

bool CustomVarSet::FindStrInPayload(const uint8_t* payload, size_t length, std::string_view name,
                                    std::string_view& value) {
  value = std::string_view();
  std::string_view found;
  if (!ScanPayload(payload, length, name, nullptr, &found))
    return false;
  value = found;
  return true;
}

bool CustomVarSet::FindStrInPayload(const uint8_t* payload, size_t length, std::string_view name, std::string& value) {
  std::string_view found;
  const bool ok = FindStrInPayload(payload, length, name, found);
  value.assign(found);
  return ok;
}

bool CustomVarSet::Unserialize(const uint8_t* blob, size_t size) {
  Clear();
  if (size < 2)
    return false;
  const uint16_t length = LoadU16(blob);
  if (length > size - 2)
    return false;
  return UnserializePayload(blob + 2, length);
}

bool CustomVarSet::UnserializePayload(const uint8_t* payload, size_t length) {
  Clear();
  if (length == 0)
    return true;
  ByteStream stream(payload, length);
  return ReadFrom(stream);
}

bool CustomVarSet::ReadFrom(ByteStream& stream) {
  if (stream.AtEnd())
    return true;
  try {
    std::string name;
    for (uint16_t n = stream.ReadU16(); n > 0; --n) {
      stream.ReadString(name);
      m_ints[name] = static_cast<int32_t>(stream.ReadU32());
    }
    std::string value;
    for (uint16_t n = stream.ReadU16(); n > 0; --n) {
      stream.ReadString(name);
      stream.ReadString(value);
      m_strs[name] = value;
    }
  } catch (const ByteStreamError&) {
    return false;
  }
  return true;
}

bool CustomVarSet::WriteTo(ByteStream& stream) const {
  // Counts are u16: a set with more variables has no form.
  if (m_ints.size() > 0xFFFF || m_strs.size() > 0xFFFF)
    return false;
  try {
    stream.WriteU16(static_cast<uint16_t>(m_ints.size()));
    for (const auto& [name, value] : m_ints) {
      stream.WriteString(name);
      stream.WriteU32(static_cast<uint32_t>(value));
    }
    stream.WriteU16(static_cast<uint16_t>(m_strs.size()));
    for (const auto& [name, value] : m_strs) {
      stream.WriteString(name);
      stream.WriteString(value);
    }
  } catch (const ByteStreamError&) {
    return false;
  }
  return true;
}

bool CustomVarSet::Serialize(std::vector<uint8_t>& blob) const {
  blob.assign(2, 0);
  if (Empty())
    return true;
  ByteStream stream;
  if (!WriteTo(stream) || stream.Bytes().size() > kMaxCustomVarPayload)
    return false;
  const std::vector<uint8_t>& payload = stream.Bytes();
  StoreU16(blob.data(), static_cast<uint16_t>(payload.size()));
  blob.insert(blob.end(), payload.begin(), payload.end());
  return true;
}

int32_t CustomVarSet::GetInt(const std::string& name) const {
  const auto it = m_ints.find(name);
  return it == m_ints.end() ? 0 : it->second;
}

bool CustomVarSet::HasInt(const std::string& name) const { return m_ints.count(name) != 0; }

std::string CustomVarSet::GetStr(const std::string& name) const {
  const auto it = m_strs.find(name);
  return it == m_strs.end() ? std::string() : it->second;
}

bool CustomVarSet::HasStr(const std::string& name) const { return m_strs.count(name) != 0; }

void CustomVarSet::MergeFrom(const CustomVarSet& other) {
  for (const auto& [name, value] : other.m_ints)
    m_ints[name] = value;
  for (const auto& [name, value] : other.m_strs)
    m_strs[name] = value;
}

void CustomVarSet::Clear() {
  m_ints.clear();
  m_strs.clear();
}
