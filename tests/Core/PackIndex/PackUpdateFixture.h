#pragma once
// Helpers of the pack update tests: ids that fall into a container's
// bucket, packs that tell their versions apart, and the entry table of a
// container as it lies on disk.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Core/Pack/MD5.h"
#include "Core/Pack/PackRecord.h"
#include "Core/PackIndex/PackLayout.h"
#include "Core/PackIndex/PackUpdater.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "PackFixture.h"

namespace packupdate {

using namespace packfixture;

// Image id number k of bucket `container` (a bucket of the image classes 5
// to 9, 11, 12 or 15, or a plain bucket 10, 20, ...).
inline uint32_t Id(uint32_t container, uint32_t k) {
  return (container / 10) * 100000000u + (container % 10) * 1000u + k;
}

// A pack of pack number `pack` holding the given ids; the stored bytes of
// each record are `dataSize` long.
struct TestPack {
  uint32_t pack;
  std::vector<uint32_t> ids;
  size_t dataSize = 64;

  std::vector<uint8_t> Bytes() const { return SimplePack(ids, 0, dataSize); }
};

inline void PutWaiting(const std::string& folder, const TestPack& p) {
  GameTools::MpkWriter::WriteFile(PackUpdater::PackFileName(folder, p.pack), p.Bytes());
}

inline void PutContainer(const std::string& folder, uint32_t n, const std::vector<TestPack>& packs,
                         uint32_t freeEntries = 0) {
  std::vector<GameTools::ContainerPack> list;
  for (const TestPack& p : packs)
    list.push_back({p.pack, p.Bytes()});
  GameTools::WriteContainer(folder, n, list, freeEntries);
}

struct DiskTable {
  bool exists = false;
  uint16_t count = 0;
  uint8_t layout = 0;
  std::vector<PackLayout::ContainerEntry> entries;
  std::vector<uint8_t> bytes;

  std::vector<uint32_t> UsedPacks() const {
    std::vector<uint32_t> out;
    for (const auto& e : entries)
      if (e.IsUsed())
        out.push_back(e.pack);
    return out;
  }
  size_t FreeCount() const {
    size_t n = 0;
    for (const auto& e : entries)
      n += e.IsFree() ? 1 : 0;
    return n;
  }
  // The bytes of a used entry, and whether its MD5 is theirs.
  std::vector<uint8_t> PackBytes(const PackLayout::ContainerEntry& e) const {
    if (uint64_t{e.offset} + e.size > bytes.size())
      return {};
    return {bytes.begin() + e.offset, bytes.begin() + e.offset + e.size};
  }
  bool DigestMatches(const PackLayout::ContainerEntry& e) const {
    const auto b = PackBytes(e);
    uint8_t d[16];
    MD5::DigestBuffer(b.data(), static_cast<uint32_t>(b.size()), d);
    return std::equal(d, d + 16, e.md5);
  }
};

inline DiskTable ReadDiskTable(const std::string& path) {
  DiskTable t;
  const auto sys = Os::ToSystemPath(path);
  if (!std::filesystem::exists(sys))
    return t;
  t.exists = true;
  t.bytes = ReadAll(sys);
  if (t.bytes.size() < 8)
    return t;
  t.count = PackLayout::LoadU16(t.bytes.data() + 4);
  t.layout = t.bytes[6];
  for (uint32_t i = 0; i < t.count && 8 + (i + 1) * 28 <= t.bytes.size(); ++i)
    t.entries.push_back(PackLayout::DecodeEntry(t.bytes.data() + 8 + i * 28));
  return t;
}

inline bool Exists(const std::string& programPath) { return std::filesystem::exists(Os::ToSystemPath(programPath)); }

// Names of the files of a folder ending in `tail`.
inline std::vector<std::string> FilesEndingWith(const TempFolder& tmp, const std::string& sub,
                                                const std::string& tail) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(tmp.System() / sub, ec)) {
    const std::string n = e.path().filename().string();
    if (n.size() >= tail.size() && n.compare(n.size() - tail.size(), tail.size(), tail) == 0)
      out.push_back(n);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Looks every id up through a fresh index of the folder; returns the ids
// that are missing or whose stored bytes are not those of `dataSize`.
inline std::vector<uint32_t> Unreadable(const std::string& folder, const std::map<uint32_t, size_t>& expected) {
  ReadPackInfo index;
  index.Init(folder.c_str(), nullptr);
  std::vector<uint32_t> bad;
  for (const auto& [id, size] : expected) {
    const PackRecord* r = index.FindRecord(id);
    std::vector<uint8_t> data(r ? r->packedSize : 0);
    if (!r || !index.GetData(r->dataOffset, r->packedSize, data.data(), r->containerNumber, r->secondFolder) ||
        data != StoredBytes(id, size))
      bad.push_back(id);
  }
  return bad;
}

} // namespace packupdate
