// Map files: TerrainDataServer::ReadMemory (what Read does with a file's
// bytes) on arbitrary bytes, packed or plain. A map that reads is written
// back as the plain container, which must read again to the same map.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Core/Log/RDLogCL.h"
#include "Core/Pack/RDBufferStream.h"
#include "GameBaseLib/Terrain/TerrainDataServer.h"

namespace {

bool SameCell(const TerrainCell& a, const TerrainCell& b) {
  // The writer leaves out words 6 and 7 of 0 as well as -1: both read back -1.
  const auto absent = [](int32_t v) { return v == 0 ? -1 : v; };
  return a.flags == b.flags && a.layer1 == b.layer1 && a.layer2 == b.layer2 && a.layer3 == b.layer3 &&
         a.objectImage == b.objectImage && a.objectOffsetY == b.objectOffsetY && absent(a.value6) == absent(b.value6) &&
         absent(a.value7) == absent(b.value7) && a.value9 == b.value9 && a.value10 == b.value10;
}

bool SameMap(const TerrainDataServer& a, const TerrainDataServer& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetTextA() != b.GetTextA() ||
      a.GetTextB() != b.GetTextB() || a.GetMoveObjects() != b.GetMoveObjects() ||
      a.GetPackNames() != b.GetPackNames() || a.GetEffects().size() != b.GetEffects().size())
    return false;
  if (!a.GetEffects().empty() && std::memcmp(a.GetEffects().data(), b.GetEffects().data(),
                                             a.GetEffects().size() * sizeof(TerrainEffectRecord)) != 0)
    return false;
  if ((a.GetCellRows() == nullptr) != (b.GetCellRows() == nullptr))
    return false;
  for (int y = 0; a.GetCellRows() && y < a.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth(); ++x) {
      const TerrainCell *ca = a.GetCell(x, y), *cb = b.GetCell(x, y);
      if ((ca == nullptr) != (cb == nullptr) || (ca && !SameCell(*ca, *cb)))
        return false;
    }
  const GuideNode *ga = a.FindGuideTable(), *gb = b.FindGuideTable();
  for (uint32_t i = 0; i < kGuideTableSize; ++i) {
    const bool na = ga && ga[i].row != -1 && ga[i].column != -1;
    const bool nb = gb && gb[i].row != -1 && gb[i].column != -1;
    if (na != nb || (na && std::memcmp(&ga[i], &gb[i], sizeof(GuideNode)) != 0))
      return false;
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TerrainDataServer* map = [] {
    RDLogCL::Instance()->SetEnabled(false); // a refusal per input would only fill the log
    return new TerrainDataServer;
  }();
  static TerrainDataServer* again = new TerrainDataServer;
  // Packed bytes may decode to 1 GiB; a smaller cap keeps every run short.
  if (size > 1u << 20 || !map->ReadMemory(data, size, "fuzz", 16u << 20))
    return 0;
  RDBufferStream plain(0, nullptr);
  if (!map->WriteSections(plain) || !again->ReadMemory(plain.GetWriteBuffer().get(), plain.GetUsed(), "again") ||
      !SameMap(*map, *again))
    std::abort();
  return 0;
}
