#pragma once
// The game canvas without a screen, as the loading-screen tests use it: a
// program folder with the loading pictures, fonts "SIMLI18" and "system" of
// fixed widths on both sides of the canvas, a scripted random source and
// the draw records read back as short lines of text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Core/Canvas/CanvasDraw.h"
#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Texture/TextureSupport.h"
#include "Core/Util/LogicClock.h"
#include "GUI/CanvasTestSupport.h"
#include "Game/Shell/Canvas/LoadingArtTemplate.h"
#include "Platform/Render/RenderStates.h"
#include "TestProgramFolder.h"

// Fixed-width glyphs under one name.
class NamedTestFont : public TestFont {
public:
  explicit NamedTestFont(std::string name) : name_(std::move(name)) {}
  bool IsName(const char* name) override { return name != nullptr && name_ == name; }
  std::string GetName() override { return name_; }

private:
  std::string name_;
};

class RecordingGameCanvas : public DXCanvasCL {
public:
  RecordingGameCanvas(int32_t width, int32_t height) : DXCanvasCL(nullptr, 0, width, height, 0, 0) {
    SetCanvasFontLoader([](DXCanvas& canvas, std::vector<RDSmartPtr<IRDFont>>& fonts) {
      for (const char* name : {"SIMLI18", "system"}) {
        fonts.push_back(RDSmartPtr<IRDFont>(new NamedTestFont(name)));
        canvas.GetCanvasDraw()->AddFont(RDSmartPtr<IRDFont>(new NamedTestFont(name)));
      }
    });
    Init(0);
    LoadFonts();
    SetCanvasFontLoader(nullptr);
    SelectFont("system");
  }
  CommandBuffer& Buffer() { return *GetCommandBufferManager()->CurrentBuffer(); }
};

// One record as a line: "file StartBack2.jpg @512,384 w1024 ff", "scale
// 1.25 0.9375", "text <bytes> @x,y ff0000ff", "push 19 5", "pop 19",
// "grow 0", "font SIMLI18", "begin 1 ffffffff", "centre 16 16".
inline std::vector<std::string> Describe(const CommandBuffer& b) {
  std::vector<std::string> out;
  char line[512];
  for (const Record& r : RecordsOf(b)) {
    const char* text = reinterpret_cast<const char*>(r.payload.data());
    switch (r.op) {
    case kOpDrawImageFile: {
      std::string path(text + 32);
      path = path.substr(path.rfind('\\') + 1);
      std::snprintf(line, sizeof line, "file %s @%d,%d w%d %02x", path.c_str(), r.Int(0), r.Int(1), r.Int(5) - r.Int(3),
                    r.Word(2) >> 24);
      break;
    }
    case kOpSetTransform: std::snprintf(line, sizeof line, "scale %g %g", r.Float(0), r.Float(5)); break;
    case kOpSetSpriteCenter: std::snprintf(line, sizeof line, "centre %g %g", r.Float(0), r.Float(1)); break;
    case kOpDrawText:
      std::snprintf(line, sizeof line, "text %s @%d,%d %08x", text + 36, r.Int(1), r.Int(2), r.Word(8));
      break;
    case kOpSelectFont: std::snprintf(line, sizeof line, "font %s", text); break;
    case kOpPushRenderState: std::snprintf(line, sizeof line, "push %u %u", r.Word(0), r.Word(1)); break;
    case kOpPopRenderState: std::snprintf(line, sizeof line, "pop %u", r.Word(0)); break;
    case kOpSetFontGrow: std::snprintf(line, sizeof line, "grow %u", r.Word(0)); break;
    case kOpBeginFrame: std::snprintf(line, sizeof line, "begin %u %08x", r.Word(0), r.Word(1)); break;
    case kOpEndFrame: std::snprintf(line, sizeof line, "end"); break;
    case kOpSpriteFlush: std::snprintf(line, sizeof line, "flush"); break;
    default: continue;
    }
    out.emplace_back(line);
  }
  return out;
}

// Lines that start with `prefix`.
inline std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.compare(0, prefix.size(), prefix) == 0)
      out.push_back(l);
  return out;
}

class LoadingCanvasTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetLogicClock(1000);
    TestFont::Widths().clear();
    InstallTextureSupport();
    ASSERT_TRUE(LoadingArtTemplate::CopyInto(folder_.Path()));
  }
  void TearDown() override {
    canvas.reset();
    SetCanvasImageSupportFactory(nullptr);
  }
  // The canvas at that size, with the loading source of this fixture.
  void Open(int32_t width, int32_t height) {
    canvas = std::make_unique<RecordingGameCanvas>(width, height);
    DXCanvasCL::LoadingSource source;
    source.preparation = [this] { return preparation; };
    source.random = [this](int32_t n) {
      const int32_t v = randoms.empty() ? 0 : randoms[next++ % randoms.size()];
      return n == 0 ? v : v % n;
    };
    canvas->SetLoadingSource(source);
  }
  // The loading hook's frame.
  std::vector<std::string> Hook() {
    EXPECT_TRUE(canvas->DrawLoadingHook());
    return Describe(*canvas->GetLoadingBuffer());
  }

  TestProgramFolder folder_;
  std::unique_ptr<RecordingGameCanvas> canvas;
  int32_t preparation = 0;
  std::vector<int32_t> randoms{1, 3};
  size_t next = 0;
};
