/*
 * Collects data blocks and encoded records in memory and lays them out as one pack. Records name
 * their block by the index AddData returned, so the block has to be added first. Build turns those
 * indices into file offsets and leaves the collected state unchanged, so it can be called again
 * after more additions. WriteFile is independent of that state and writes whatever bytes it is
 * given.
 */
#include "tools/MpkWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "Core/PackIndex/PackLayout.h"
#include "Platform/Os/SystemPath.h"

namespace GameTools {

using namespace PackLayout;

uint32_t MpkWriter::AddData(std::vector<uint8_t> stored) {
  data_.push_back(std::move(stored));
  return static_cast<uint32_t>(data_.size() - 1);
}

void MpkWriter::AddRecord(uint32_t id, std::vector<uint8_t> record, uint32_t data) {
  // Build overwrites bytes 24 to 27 of each record, so a shorter one would be patched past its
  // end.
  if (record.size() < 28)
    throw std::invalid_argument("record shorter than its header");
  if (data >= data_.size())
    throw std::invalid_argument("no such data block");
  records_.push_back({id, std::move(record), data});
}

std::vector<uint8_t> MpkWriter::Build() const {
  // Reserves the header, which is encoded last because the directory offset and total size are
  // known only then.
  std::vector<uint8_t> out(kPackHeaderSize);
  std::vector<uint32_t> dataAt;
  for (const auto& d : data_) {
    dataAt.push_back(static_cast<uint32_t>(out.size()));
    out.insert(out.end(), d.begin(), d.end());
  }
  std::vector<Record> sorted = records_;
  // Records with equal ids are all kept, in the order they were added.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Record& a, const Record& b) { return a.id < b.id; });
  std::vector<uint32_t> recordAt;
  for (const Record& r : sorted) {
    recordAt.push_back(static_cast<uint32_t>(out.size()));
    const size_t at = out.size();
    out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    // With a 24-byte header and a first block of 100 bytes, records of the second block get 124
    // here, whatever their field held.
    StoreU32(out.data() + at + 24, dataAt[r.data]); // relative data offset
  }
  const uint32_t dirOffset = static_cast<uint32_t>(out.size());
  for (size_t i = 0; i < sorted.size(); ++i) {
    uint8_t e[kDirectoryEntrySize];
    StoreU32(e, sorted[i].id);
    StoreU32(e + 4, recordAt[i]);
    StoreU32(e + 8, static_cast<uint32_t>(sorted[i].bytes.size()));
    out.insert(out.end(), e, e + sizeof e);
  }
  PackHeader h;
  h.directoryOffset = dirOffset;
  h.flags = static_cast<uint32_t>(version_ & kVersionMask) << kVersionShift;
  h.recordCount = static_cast<uint32_t>(sorted.size());
  h.field20 = static_cast<uint32_t>(out.size());
  EncodePackHeader(h, out.data());
  return out;
}

std::string MpkWriter::FileName(const std::string& folder, uint32_t pack) {
  char name[32];
  // The zero is a fixed prefix, not padding: pack 7 becomes "\07.mpk".
  std::snprintf(name, sizeof name, pack > 99999 ? "\\%u.mpk" : "\\0%u.mpk", pack);
  return folder + name;
}

bool MpkWriter::WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path sys(Os::ToSystemPath(path));
  std::error_code ec;
  if (sys.has_parent_path())
    std::filesystem::create_directories(sys.parent_path(), ec);
  std::FILE* f = std::fopen(sys.c_str(), "wb");
  if (!f)
    return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing flushes buffered bytes and can fail itself; it comes first so that the file is closed
  // after a short write too.
  return std::fclose(f) == 0 && ok;
}

} // namespace GameTools
