#include "Game/Lua/CustomVarSet.h"

#include "Core/Base/LittleEndian.h"
#include "Game/Lua/ByteStream.h"

namespace {
constexpr size_t kMaxCustomVarPayload = 0xFFFF;

// Walks a payload as ReadFrom reads it, without copying it: every count,
// length and record checked against what remains.
class PayloadScan {
public:
  PayloadScan(const uint8_t* payload, size_t length) : at_(payload), end_(payload + length) {}
  bool AtEnd() const { return at_ >= end_; }
  bool U16(uint16_t& value) { return Take(2) && (value = LoadU16(at_ - 2), true); }
  bool U32(uint32_t& value) { return Take(4) && (value = LoadU32(at_ - 4), true); }
  // A u32 length and that many bytes.
  bool Text(std::string_view& text) {
    uint32_t length = 0;
    if (!U32(length) || !Take(length))
      return false;
    text = std::string_view(reinterpret_cast<const char*>(at_ - length), length);
    return true;
  }

private:
  bool Take(size_t n) {
    if (size_t(end_ - at_) < n)
      return false;
    at_ += n;
    return true;
  }
  const uint8_t* at_;
  const uint8_t* end_;
};

// The last integer (or text) of the name; false for a payload ReadFrom
// refuses.
bool ScanPayload(const uint8_t* payload, size_t length, std::string_view name, int32_t* intValue,
                 std::string_view* strValue) {
  PayloadScan scan(payload, length);
  if (scan.AtEnd())
    return true;
  uint16_t count = 0;
  if (!scan.U16(count))
    return false;
  for (std::string_view key; count > 0; --count) {
    uint32_t value = 0;
    if (!scan.Text(key) || !scan.U32(value))
      return false;
    if (intValue && key == name)
      *intValue = static_cast<int32_t>(value);
  }
  if (!scan.U16(count))
    return false;
  for (std::string_view key, value; count > 0; --count) {
    if (!scan.Text(key) || !scan.Text(value))
      return false;
    if (strValue && key == name)
      *strValue = value;
  }
  return true;
}
} // namespace

bool CustomVarSet::FindIntInPayload(const uint8_t* payload, size_t length, std::string_view name, int32_t& value) {
  value = 0;
  return length == 0 || ScanPayload(payload, length, name, &value, nullptr);
}

bool CustomVarSet::FindStrInPayload(const uint8_t* payload, size_t length, std::string_view name, std::string& value) {
  std::string_view found;
  const bool ok = length == 0 || ScanPayload(payload, length, name, nullptr, &found);
  value.assign(ok ? found : std::string_view());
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
