/*
 * Lays packs out into one container image in memory and writes it. WriteResourceFolder sorts the
 * packs by container number and has WriteContainer store each group, which gets its bytes from
 * BuildContainer.
 */
#include "tools/ResContainerWriter.h"

#include <map>
#include <stdexcept>

#include "Core/Pack/MD5.h"
#include "Core/PackIndex/PackLayout.h"
#include "tools/MpkWriter.h"

namespace GameTools {

using namespace PackLayout;

std::vector<uint8_t> BuildContainer(const std::vector<ContainerPack>& packs, uint32_t freeEntries) {
  const size_t entries = packs.size() + freeEntries;
  if (entries > 0xFFFF)
    throw std::invalid_argument("too many container entries");
  // The whole table is reserved first, so pack data can be appended behind it while entries are
  // filled in place.
  std::vector<uint8_t> out(kContainerHeaderSize + entries * kEntrySize);
  StoreU16(out.data() + kEntryCountOffset, static_cast<uint16_t>(entries));
  out[kLayoutFlagOffset] = kCurrentLayout;
  size_t slot = 0;
  for (const ContainerPack& p : packs) {
    ContainerEntry e;
    e.pack = p.pack;
    e.size = static_cast<uint32_t>(p.bytes.size());
    // Taken before the append below, so it is where this pack will start. out.data() is fetched
    // anew for each entry because the insert may move the buffer.
    e.offset = static_cast<uint32_t>(out.size());
    MD5::DigestBuffer(p.bytes.data(), e.size, e.md5);
    EncodeEntry(e, out.data() + kContainerHeaderSize + slot++ * kEntrySize);
    out.insert(out.end(), p.bytes.begin(), p.bytes.end());
  }
  for (uint32_t i = 0; i < freeEntries; ++i)
    EncodeEntry(ContainerEntry{}, out.data() + kContainerHeaderSize + slot++ * kEntrySize);
  return out;
}

bool WriteContainer(const std::string& folder, uint32_t container, const std::vector<ContainerPack>& packs,
                    uint32_t freeEntries) {
  return MpkWriter::WriteFile(ContainerFileName(folder, container), BuildContainer(packs, freeEntries));
}

std::vector<uint32_t> WriteResourceFolder(const std::string& folder, const std::vector<ContainerPack>& packs) {
  std::map<uint32_t, std::vector<ContainerPack>> byContainer;
  for (const ContainerPack& p : packs)
    byContainer[ContainerOfPack(p.pack)].push_back(p);
  std::vector<uint32_t> written;
  for (const auto& [n, list] : byContainer) {
    // Containers already written stay on disk when a later one fails. An empty pack list also
    // returns an empty result.
    if (!WriteContainer(folder, n, list))
      return {};
    written.push_back(n);
  }
  return written;
}

} // namespace GameTools
