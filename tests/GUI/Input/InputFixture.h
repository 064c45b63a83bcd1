#pragma once
// Each input test runs against a fresh UI manager with an 800 x 600 desktop,
// a recording bridge, the logic clock at 1000 and a recording canvas (no
// device): its "system" font measures 6 pixels per ASCII byte and 12 per
// double-byte character (or the width a test gives a character), its images
// are the sizes a test gives them, and the records it writes can be read
// back. Probe is a 2D window that writes what happens to it into one trace.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Pack/PackRecord.h"
#include "Core/Texture/InfoTexture.h"
#include "Core/Util/LogicClock.h"
#include "GUI/CanvasTestSupport.h"
#include "GUI/RecordingBridge.h"
#include "GUI/src/GameGUIDataBridge.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/VirtualKey.h"
#include "Platform/Window/WindowMessage.h"

class TestCanvas : public DXCanvas {
public:
  TestCanvas(int32_t width, int32_t height) : DXCanvas(nullptr, 0, width, height, 0, 0) {
    SetCanvasFontLoader([](DXCanvas&, std::vector<RDSmartPtr<IRDFont>>& fonts) {
      fonts.push_back(RDSmartPtr<IRDFont>(new TestFont()));
    });
    Init(0);
    // There is no screen to cull against.
    SetCullEnabled(0);
    LoadFonts();
    SetCanvasFontLoader(nullptr);
  }

  RDSmartPtr<ITexture> GetImageTexture(uint32_t id) override {
    const auto it = imageSizes.find(id);
    if (it == imageSizes.end())
      return {};
    auto* texture = new InfoTexture(PackRecord{}, this);
    texture->SetId(id);
    texture->SetWidth(uint32_t(it->second.first));
    texture->SetHeight(uint32_t(it->second.second));
    return RDSmartPtr<ITexture>(texture);
  }
  // Notes the id of every target buffer handed over.
  void CommandBufferFlush() override {
    if (GetCommandBufferManager()->TargetMode())
      if (CommandBuffer* b = GetCommandBufferManager()->CurrentBuffer())
        targetFlushes.push_back(b->target);
    DXCanvas::CommandBufferFlush();
  }

  // The frame buffer's records, and a fresh frame buffer.
  std::vector<Record> FrameRecords() { return RecordsOf(*GetCommandBufferManager()->FrameBuffer(0)); }
  void ResetFrame() { GetCommandBufferManager()->FrameBuffer(0)->Reset(); }
  // Records of one kind in the frame buffer.
  std::vector<Record> FrameRecords(uint32_t op) {
    std::vector<Record> out;
    for (Record& r : FrameRecords())
      if (r.op == op)
        out.push_back(std::move(r));
    return out;
  }
  size_t TargetFlushesOf(uint32_t id) const {
    size_t n = 0;
    for (uint32_t t : targetFlushes)
      n += t == id ? 1 : 0;
    return n;
  }

  std::map<uint32_t, std::pair<int32_t, int32_t>> imageSizes;
  std::vector<uint32_t> targetFlushes;
};

class Probe : public RDWnd2DBaseCL {
public:
  Probe(const std::string& name, RDWndBaseCL* parent, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t style = 0)
      : RDWnd2DBaseCL(name, parent, style) {
    SetPosM(x, y);
    SetSizeM(w, h);
  }

  static std::vector<std::string>& TraceLog() {
    static std::vector<std::string> lines;
    return lines;
  }
  void Trace(const std::string& what) { TraceLog().push_back(what + " " + GetNameM()); }

  bool DrawM(ICanvas* canvas) override {
    Trace("draw");
    return RDWnd2DBaseCL::DrawM(canvas);
  }
  void RenderHintM(ICanvas* canvas) override {
    Trace("hint");
    RDWnd2DBaseCL::RenderHintM(canvas);
  }
  void DrawDebugInfoM(ICanvas* canvas, uint32_t colour) override {
    Trace("debug");
    RDWnd2DBaseCL::DrawDebugInfoM(canvas, colour);
  }
  bool OnLostDeviceM() override {
    ++lost;
    lastDeviceEvent = 'L';
    return RDWnd2DBaseCL::OnLostDeviceM();
  }
  bool OnResetDeviceM() override {
    ++reset;
    lastDeviceEvent = 'R';
    return RDWnd2DBaseCL::OnResetDeviceM();
  }
  bool OnKeyDownM(uintptr_t key, intptr_t) override {
    Trace("key " + std::to_string(key));
    return keyUsed;
  }
  bool OnKeyUpM(uintptr_t key, intptr_t) override {
    Trace("keyup " + std::to_string(key));
    return keyUsed;
  }
  bool MouseWheelM(uintptr_t wparam, RDPoint* point) override {
    Trace("wheel " + std::to_string(Wnd::WheelDelta(wparam)));
    return false;
  }
  bool IsShowCursor() override { return showCursor; }
  void Invalidate() override {
    ++invalidates;
    RDWnd2DBaseCL::Invalidate();
  }

  int lost = 0;
  int reset = 0;
  char lastDeviceEvent = 0;
  int invalidates = 0;
  bool keyUsed = false;
  bool showCursor = false;
};

class GuiInputTest : public ::testing::Test {
protected:
  void SetUp() override {
    RDUIManagerCL::ResetForTest();
    RDSetGUIDataBridge(&bridge_);
    SetLogicClock(1000);
    Probe::TraceLog().clear();
    TestFont::Widths().clear();
    canvas_ = std::make_unique<TestCanvas>(kDeskWidth, kDeskHeight);
    Manager()->SetCanvas(canvas_.get());
    Post(Wnd::kMsgSize, 0, Wnd::MakePointParam(kDeskWidth, kDeskHeight));
  }
  void TearDown() override {
    // Images and the lost-device registration go before their canvas.
    Manager()->SetCanvas(nullptr);
    RDUIManagerCL::ResetForTest();
    canvas_.reset();
    RDSetGUIDataBridge(nullptr);
  }

  static constexpr int32_t kDeskWidth = 800;
  static constexpr int32_t kDeskHeight = 600;

  static RDUIManagerCL* Manager() { return RDGetUIManager(); }
  static RDWnd2DBaseCL* Desktop() { return RDGetDeskTop(); }
  // A message without a main window; the answer of the interface.
  static bool Post(uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    return RDPostMessageGUI(nullptr, msg, wparam, lparam);
  }
  static bool Mouse(uint32_t msg, int32_t x, int32_t y, uintptr_t wparam = 0) {
    return Post(msg, wparam, Wnd::MakePointParam(x, y));
  }
  // Down and up at the point; the answer of the up.
  static bool Click(int32_t x, int32_t y) {
    Mouse(Wnd::kMsgLButtonDown, x, y, Wnd::kMkLButton);
    return Mouse(Wnd::kMsgLButtonUp, x, y);
  }
  // One logic step of the interface.
  static void Step() {
    SetLogicClock(GetLogicClock() + 17);
    RDGuiUpDatedataM();
  }

  // Every event of these ids raised on the window, as "<window> <id>".
  void Watch(RDWndBaseCL* wnd, std::initializer_list<int32_t> ids) {
    for (const int32_t id : ids)
      wnd->RegistEventM(id, [this, id](const EventDataD& e) {
        events_.push_back(e.sender->GetNameM() + " " + std::to_string(id));
        eventData_.push_back(e);
      });
  }
  std::vector<std::string> TakeEvents() {
    eventData_.clear();
    return std::exchange(events_, {});
  }
  static std::vector<std::string> TakeTrace() { return std::exchange(Probe::TraceLog(), {}); }

  RecordingBridge bridge_;
  std::unique_ptr<TestCanvas> canvas_;
  std::vector<std::string> events_;
  std::vector<EventDataD> eventData_;
};
