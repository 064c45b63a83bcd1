/*
 * Maps image ids to pack numbers and queues absent packs for download.
 */
#include "Game/Shell/ImagePackRule.h"

#include "Core/Canvas/DXCanvasCL.h"
#include "Core/PackIndex/ReadPackInfo.h"
#include "Game/Downloads/ResourceDownloadMgr.h"

// Id 51234567 asks IsAvatarBucket about 5; if it holds, 34567 gives digit 4 and pack 5124,
// otherwise the pack is 5120.
uint32_t PackOfImage(uint32_t id) {
  const uint32_t digit = DXCanvasCL::IsAvatarBucket(id / 10000000u) ? id % 100000u / 1000u % 10u : 0u;
  return 10u * (id / 100000u) + digit;
}

void RequestPackOfImage(uint32_t id) {
  ReadPackInfo* packs = ReadPackInfo::Instance();
  if (!packs->GetUpdatesAllowed())
    return;
  const uint32_t pack = PackOfImage(id);
  ResourceDownloadMgr* downloads = ResourceDownloadMgr::Instance();
  downloads->TouchQueue(pack);
  if (!packs->HasPack(pack) && downloads->GetState(pack) == ResourceDownloadMgr::kUnknown)
    downloads->QueueDownload(pack);
}
