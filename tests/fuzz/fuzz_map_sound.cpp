// Any text as a map's sound file: CMapSoundMgr::ReadMapSoundText, then the
// preload and a few frames of music and environment sounds at player
// positions taken from the input. There is no event system, so every play
// answers 0, as on a machine whose sound could not start.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/Log/RDLogCL.h"
#include "GameBaseLib/Audio/MapSoundMgr.h"
#include "Platform/Os/Tick.h"

namespace {

uint32_t g_tick = 0;
uint32_t FakeTick() { return g_tick; }

void Check(bool ok) {
  if (!ok)
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CMapSoundMgr* maps = [] {
    RDLogCL::Instance()->SetEnabled(false); // a refusal per input would only fill the log
    Os::SetTickSource(&FakeTick);
    return CMapSoundMgr::Instance();
  }();
  // The first 8 bytes place the player; the rest is the file.
  int32_t xy[2] = {0, 0};
  const size_t head = size < sizeof xy ? size : sizeof xy;
  std::memcpy(xy, data, head);
  const std::string text(reinterpret_cast<const char*>(data) + head, size - head);
  maps->Clear();
  if (!maps->ReadMapSoundText("fuzz.map", text))
    return 0;
  maps->PreloadMapSound();
  Check(maps->GetMusicStates().size() == maps->GetMusic().size());
  Check(maps->GetAmbientStates().size() == maps->GetAmbient().size());
  for (const auto& [id, entry] : maps->GetMusic())
    Check(id == entry.id && entry.kind == 1 && id >= 1);
  for (const auto& [id, entry] : maps->GetAmbient())
    Check(id == entry.id && entry.kind == 2 && id >= 1);
  for (int frame = 0; frame < 3; ++frame) {
    g_tick += 30000;
    maps->UpdateMapSndBGM(xy[0], xy[1]);
    maps->UpdateMapSndESE(xy[0], xy[1]);
    maps->UpdateMapSndESE(xy[1], xy[0]);
  }
  for (const MapSoundState& s : maps->GetAmbientStates())
    Check(!s.playing && s.handle == 0);
  return 0;
}
