/*
 * Converts one moving-object record between its struct and the bytes of a map section. Read and
 * Write must go through the same fields in the same order, since nothing in the bytes names a
 * field. Way-points are copied as raw structs, so the layout of TerrainMovePoint is part of the
 * format.
 */
#include "GameBaseLib/Terrain/TerrainMoveObjectRecord.h"

#include <cstring>

#include "GameBaseLib/Terrain/MapSectionWriter.h"

int32_t TerrainMoveObjectRecord::GetFrameMs(int action) const {
  int32_t ms = 0;
  // Action 0 uses bytes 0-3, any other action bytes 4-7; memcpy avoids an aligned or typed access
  // to the byte array.
  std::memcpy(&ms, frameBlock.data() + 4 * (action != 0), sizeof ms);
  return ms;
}

void TerrainMoveObjectRecord::SetFrameMs(int action, int32_t ms) {
  std::memcpy(frameBlock.data() + 4 * (action != 0), &ms, sizeof ms);
}

bool TerrainMoveObjectRecord::Read(MapSectionReader& in) {
  in.Text(name, kTextLimit);
  in.U32(partId);
  in.Bytes(frameBlock.data(), static_cast<uint32_t>(frameBlock.size()));
  uint32_t count = 0;
  // The vector is resized only once the reader accepts the count for this element size.
  if (in.Count(count, sizeof(TerrainMovePoint), "way-points")) {
    wayPoints.resize(count);
    in.Bytes(wayPoints.data(), count * static_cast<uint32_t>(sizeof(TerrainMovePoint)));
  }
  in.I32(speed);
  in.I32(moveBase);
  in.I32(moveRandom);
  in.I32(standBase);
  in.I32(standRandom);
  if (in.Count(count, 4, "texts")) {
    texts.resize(count);
    for (std::string& text : texts)
      if (!in.Text(text, kTextLimit))
        break;
  }
  in.U32(valueA);
  in.U32(valueB);
  // Results of single reads are mostly ignored above; the reader's overall state decides.
  return in.Ok();
}

void TerrainMoveObjectRecord::Write(std::vector<uint8_t>& out) const {
  PutText(out, name);
  PutU32(out, partId);
  PutBytes(out, frameBlock.data(), frameBlock.size());
  PutU32(out, static_cast<uint32_t>(wayPoints.size()));
  PutBytes(out, wayPoints.data(), wayPoints.size() * sizeof(TerrainMovePoint));
  PutI32(out, speed);
  PutI32(out, moveBase);
  PutI32(out, moveRandom);
  PutI32(out, standBase);
  PutI32(out, standRandom);
  PutU32(out, static_cast<uint32_t>(texts.size()));
  for (const std::string& text : texts)
    PutText(out, text);
  PutU32(out, valueA);
  PutU32(out, valueB);
}
