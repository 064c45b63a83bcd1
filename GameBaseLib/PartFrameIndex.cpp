/*
 * Builds, per avatar part, the lists of frames whose pictures the canvas has. Build does the
 * filling for two callers: GetFrameTable runs it when a part is first asked for, and RebuildPart
 * runs it again on the same objects, so handles given out earlier see the new lists.
 * FollowPackUpdates ties the canvas to RebuildPart.
 */
#include "GameBaseLib/PartFrameIndex.h"

#include <algorithm>

#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Canvas/ICanvas.h"
#include "Core/Loader/PackDataGetBridge.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "Core/Pack/PackRecord.h"
#include "Core/Texture/TextureEnvironment.h"
#include "GameBaseLib/AvatarDrawOrder.h"
#include "GameBaseLib/AvatarLookVersion.h"

namespace {

constexpr int kStandAction = 0;
constexpr int kStandDirection = 4;

// The picture frame f of (action, direction) shows; the extra frames repeat
// the last real one (action 6's from action 5).
uint32_t FramePictureId(uint32_t partId, int action, int direction, int frame, int promised) {
  // From part 42950 on the product passes 2^32 and wraps, which unsigned arithmetic defines.
  const uint32_t base = partId * 100000u + uint32_t(direction) * 100u;
  // Part 12, direction 4, 10 promised frames: frames 10 and 11 both give 1200400 + 10 + 6999 =
  // 1207409, the id of frame 9.
  if (frame >= promised && action == 7)
    return base + uint32_t(promised) + 6999u;
  // With the same numbers frame 10 gives 1200400 + 10 + 4999 = 1205409, frame 9 of action 5.
  if (frame >= promised && action == 6)
    return base + uint32_t(promised) + 4999u;
  return base + uint32_t(action) * 1000u + uint32_t(frame);
}

} // namespace

PartFrameIndex* PartFrameIndex::Instance() {
  static PartFrameIndex* const index = new PartFrameIndex();
  return index;
}

// Both vectors get their full size here and never grow, so a part id indexes them directly and
// references to slots stay valid.
PartFrameIndex::PartFrameIndex() : tables_(kPartCount), infos_(kPartCount) {}

RDSmartPtr<PartFrameTable> PartFrameIndex::GetFrameTable(ICanvas* canvas, uint32_t partId) {
  if (partId >= kPartCount)
    return {};
  RDSmartPtr<PartFrameTable>& slot = tables_[partId];
  // The table is built once, whatever the canvas had then: after a first request with a null
  // canvas the lists stay empty until RebuildPart runs.
  if (!slot) {
    slot = new PartFrameTable();
    RDSmartPtr<PartFrameInfo> info = GetFrameInfo(partId);
    Build(canvas, partId, *slot, *info, false);
  }
  return slot;
}

RDSmartPtr<PartFrameInfo> PartFrameIndex::GetFrameInfo(uint32_t partId) {
  if (partId >= kPartCount)
    return {};
  RDSmartPtr<PartFrameInfo>& slot = infos_[partId];
  if (!slot)
    slot = new PartFrameInfo();
  return slot;
}

void PartFrameIndex::RebuildPart(ICanvas* canvas, uint32_t code) {
  // The last digit is dropped: codes 12340 and 12345 both rebuild part 1234.
  const uint32_t partId = code / 10u;
  if (partId >= kPartCount || !tables_[partId])
    return;
  Build(canvas, partId, *tables_[partId], *GetFrameInfo(partId), true);
}

void PartFrameIndex::FollowPackUpdates(DXCanvasCL& canvas) {
  DXCanvasCL* target = &canvas;
  canvas.SetAvatarPackHandler([target](uint32_t pack) { Instance()->RebuildPart(target, pack); });
}

void PartFrameIndex::Build(ICanvas* canvas, uint32_t partId, PartFrameTable& table, PartFrameInfo& info, bool rebuild) {
  // Avatars holding pictures resolved from the old lists resolve again.
  AvatarLookVersion::Changed();
  const bool packMode = TextureEnvironment::Loader()->IsPackMode() == 1;
  for (int a = 0; a < PartFrameTable::kActions; ++a) {
    const int promised = std::max(AvatarDrawOrder::GetActionFrames(int32_t(partId), a), 0);
    int total = promised;
    if (promised > 0 && a == 7)
      total = promised + 2;
    else if (promised > 0 && a == 6)
      total = promised + 1;
    // Action 7 with 29 promised frames makes 31, cut to 30, so one of its two extra frames is
    // lost.
    total = std::min(total, PartFrameTable::kMaxFrames);
    for (int d = 0; d < PartFrameTable::kDirections; ++d) {
      int32_t* list = table.codes[a][d];
      // Clearing the whole list keeps codes of an earlier build from staying behind a shorter new
      // one.
      std::fill(list, list + PartFrameTable::kMaxFrames, 0);
      int32_t count = 0;
      const bool takeBox = packMode && a == kStandAction && d == kStandDirection;
      for (int f = 0; f < total; ++f) {
        const uint32_t id = FramePictureId(partId, a, d, f, promised);
        // Missing frames leave no gap: if frames 0 and 2 of three are there, their codes fill
        // entries 0 and 1 and the count is 2.
        const bool available = canvas && canvas->IsImageAvailable(id) != 0;
        if (available)
          list[count++] = a * 1000 + d * 100 + f;
        // The first build reads the box from the pack record even when the picture is not
        // available yet; a rebuild skips such frames and so keeps the earlier box.
        if (!takeBox || (rebuild && !available))
          continue;
        PackRecord record;
        if (!TextureEnvironment::Bridge()->GetRecord(id, record))
          continue;
        info.size = record.width;
        info.top = record.offsetY;
        info.left = record.offsetX;
        info.bottom = info.top + record.storedHeight;
        info.right = info.left + record.storedWidth;
      }
      info.count[a][d] = count;
    }
  }
}
