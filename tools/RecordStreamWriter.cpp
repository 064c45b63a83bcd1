/*
 * Appends records to one growing byte vector and can save it; the adding methods return the writer
 * for chaining. Add with three data bytes appends 12 + 3 = 15 bytes.
 */
#include "tools/RecordStreamWriter.h"

#include <cstdio>

#include "Core/Base/LittleEndian.h"
#include "Platform/Os/SystemPath.h"

namespace GameTools {

RecordStreamWriter& RecordStreamWriter::Add(uint32_t id, uint32_t extra, std::span<const uint8_t> data) {
  return AddWithDeclaredSize(id, extra, static_cast<uint32_t>(data.size()), data);
}

RecordStreamWriter& RecordStreamWriter::AddWithDeclaredSize(uint32_t id, uint32_t extra, uint32_t declaredSize,
                                                            std::span<const uint8_t> data) {
  AppendU32(m_bytes, id);
  AppendU32(m_bytes, extra);
  AppendU32(m_bytes, declaredSize);
  m_bytes.insert(m_bytes.end(), data.begin(), data.end());
  return *this;
}

RecordStreamWriter& RecordStreamWriter::AddBytes(std::span<const uint8_t> bytes) {
  m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
  return *this;
}

// The file is closed even after a short write, and the close result counts too, because buffered
// bytes may fail only then. An empty stream succeeds and leaves an empty file.
bool RecordStreamWriter::WriteFile(const std::string& path) const {
  FILE* file = Os::OpenFile(path, "wb");
  if (file == nullptr)
    return false;
  const bool ok = std::fwrite(m_bytes.data(), 1, m_bytes.size(), file) == m_bytes.size();
  return std::fclose(file) == 0 && ok;
}

} // namespace GameTools
