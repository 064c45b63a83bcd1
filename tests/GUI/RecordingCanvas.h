#pragma once
// A game canvas without a window that keeps its draw records for reading
// back, with the fixed-width test font as its "system" font.
#include <cstdint>
#include <vector>

#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "GUI/CanvasTestSupport.h"

class RecordingCanvas : public DXCanvasCL {
public:
  // Without `withFont` the canvas has no font until LoadTestFont, as a game
  // canvas has none while its draw thread still loads them.
  RecordingCanvas(int32_t width, int32_t height, bool withFont = true) : DXCanvasCL(nullptr, 0, width, height, 0, 0) {
    Init(0);
    SetCullEnabled(0); // there is no screen to cull against
    if (withFont)
      LoadTestFont();
  }
  void LoadTestFont() {
    SetCanvasFontLoader([](DXCanvas&, std::vector<RDSmartPtr<IRDFont>>& fonts) {
      fonts.push_back(RDSmartPtr<IRDFont>(new TestFont()));
    });
    LoadFonts();
    SetCanvasFontLoader(nullptr);
  }
  CommandBuffer& Buffer() { return *GetCommandBufferManager()->CurrentBuffer(); }
  std::vector<Record> Records() { return RecordsOf(Buffer()); }
  std::vector<Record> Records(uint32_t op) {
    std::vector<Record> out;
    for (Record& r : Records())
      if (r.op == op)
        out.push_back(std::move(r));
    return out;
  }
  void Clear() { Buffer().Reset(); }
};
