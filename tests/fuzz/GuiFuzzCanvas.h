#pragma once
// What the toolkit's fuzz targets draw and measure on: a recording canvas
// without a device whose "system" font advances 6 pixels per ASCII byte and
// 12 per double-byte character (12 high), and whose images 1 to 40 exist,
// id x 2 wide and id + 4 high. Installed once as the UI manager's canvas;
// Drawn() empties the recorded commands so that runs do not pile them up.
// FuzzCheckFailed reports a broken rule of a target.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Pack/PackRecord.h"
#include "Core/Texture/InfoTexture.h"
#include "GUI/src/RDUIManagerCL.h"
#include "tests/GUI/CanvasTestSupport.h"

class GuiFuzzCanvas : public DXCanvas {
public:
  GuiFuzzCanvas() : DXCanvas(nullptr, 0, 800, 600, 0, 0) {
    SetCanvasFontLoader([](DXCanvas&, std::vector<RDSmartPtr<IRDFont>>& fonts) {
      fonts.push_back(RDSmartPtr<IRDFont>(new TestFont()));
    });
    Init(0);
    SetCullEnabled(0);
    LoadFonts();
    SetCanvasFontLoader(nullptr);
  }
  RDSmartPtr<ITexture> GetImageTexture(uint32_t id) override {
    if (id == 0 || id > 40)
      return {};
    auto* texture = new InfoTexture(PackRecord{}, this);
    texture->SetId(id);
    texture->SetWidth(id * 2);
    texture->SetHeight(id + 4);
    return RDSmartPtr<ITexture>(texture);
  }
  void Drawn() {
    if (CommandBuffer* b = GetCommandBufferManager()->CurrentBuffer())
      b->Reset();
  }

  // The process's canvas, the UI manager's from the first call on.
  static GuiFuzzCanvas& Instance() {
    static GuiFuzzCanvas* const canvas = [] {
      auto* c = new GuiFuzzCanvas();
      RDGetUIManager()->SetCanvas(c);
      return c;
    }();
    return *canvas;
  }
};

// Names the broken rule; libFuzzer saves the input that broke it.
[[noreturn]] inline void FuzzCheckFailed(const char* rule) {
  std::fprintf(stderr, "fuzz check failed: %s\n", rule);
  __builtin_trap();
}
