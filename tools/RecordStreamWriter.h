#pragma once
// Builds record streams: records of a 12-byte header (id, extra, size; u32
// little-endian) and their data, back to back. AddWithDeclaredSize writes a
// header whose size field differs from the data that follows, for streams
// that must be malformed on purpose.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace GameTools {

class RecordStreamWriter {
public:
  RecordStreamWriter& Add(uint32_t id, uint32_t extra, std::span<const uint8_t> data);
  RecordStreamWriter& AddWithDeclaredSize(uint32_t id, uint32_t extra, uint32_t declaredSize,
                                          std::span<const uint8_t> data);
  // Raw bytes appended as they are (a cut header, trailing bytes).
  RecordStreamWriter& AddBytes(std::span<const uint8_t> bytes);

  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  // Writes the stream to a program-form path; false when it cannot.
  bool WriteFile(const std::string& path) const;

private:
  std::vector<uint8_t> m_bytes;
};

} // namespace GameTools
