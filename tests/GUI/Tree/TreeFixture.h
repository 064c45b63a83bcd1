#pragma once
// Each tree test runs against a fresh UI manager and a recording bridge, with
// the logic clock at 1000. ProbeWnd is a window that counts what the tree
// does to it: updates, invalidations, activation hooks, and its own end.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Core/Util/LogicClock.h"
#include "GUI/RecordingBridge.h"
#include "GUI/src/GameGUIDataBridge.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/RDWndBaseCL.h"

class ProbeWnd : public RDWndBaseCL {
public:
  ProbeWnd(const std::string& name, RDWndBaseCL* parent, uint32_t style = 0) : RDWndBaseCL(name, parent, style) {}
  ~ProbeWnd() override { Destroyed().push_back(GetNameM()); }

  void UpDatedataM() override {
    ++updates;
    if (onUpdate)
      onUpdate();
    RDWndBaseCL::UpDatedataM();
  }
  void Invalidate() override { ++invalidates; }
  bool OnActiveM(bool active) override {
    activeHooks.push_back(active);
    return false;
  }

  // Walk hooks write "<what> <name>" into the shared trace.
  bool DrawM(ICanvas* canvas) override {
    Trace("draw");
    RDWndBaseCL::DrawM(canvas);
    return drawChildren;
  }
  void DrawPostM(ICanvas* canvas) override {
    Trace("post");
    RDWndBaseCL::DrawPostM(canvas);
  }
  bool PostMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) override {
    Trace("msg");
    return consume ? false : RDWndBaseCL::PostMessageM(hwnd, msg, wparam, lparam);
  }
  bool OnMovedM() override {
    Trace("moved");
    return false;
  }
  bool OnParentSizeChangeM(RDWndBaseCL* wnd) override {
    Trace("size");
    return acceptSize;
  }
  bool OnLostDeviceM() override {
    Trace("lost");
    return true;
  }
  bool OnResetDeviceM() override {
    Trace("reset");
    return true;
  }

  std::map<std::string, std::string>& Properties() { return properties_; }

  static std::vector<std::string>& TraceLog() {
    static std::vector<std::string> lines;
    return lines;
  }

  // Names of the probes destroyed since the test began, in order.
  static std::vector<std::string>& Destroyed() {
    static std::vector<std::string> names;
    return names;
  }

  void Trace(const char* what) { TraceLog().push_back(std::string(what) + " " + GetNameM()); }

  bool drawChildren = true;
  bool consume = false;
  bool acceptSize = true;
  int updates = 0;
  int invalidates = 0;
  std::vector<bool> activeHooks;
  std::function<void()> onUpdate;
};

class GuiTreeTest : public ::testing::Test {
protected:
  void SetUp() override {
    RDUIManagerCL::ResetForTest();
    RDSetGUIDataBridge(&bridge_);
    SetLogicClock(1000);
    ProbeWnd::Destroyed().clear();
    ProbeWnd::TraceLog().clear();
  }
  void TearDown() override {
    RDUIManagerCL::ResetForTest();
    RDSetGUIDataBridge(nullptr);
  }

  static RDUIManagerCL* Manager() { return RDGetUIManager(); }
  static RDWndBaseCL* Desktop() { return RDGetUIManager()->GetDeskTopM(); }
  // One logic step of the whole tree.
  static void Step() {
    SetLogicClock(GetLogicClock() + 17);
    Desktop()->UpDatedataM();
  }
  static std::vector<std::string> Names(const std::vector<RDWndBaseCL*>& list) {
    std::vector<std::string> names;
    for (RDWndBaseCL* w : list)
      names.push_back(w->GetNameM());
    return names;
  }
  static std::vector<std::string> TakeTrace() { return std::exchange(ProbeWnd::TraceLog(), {}); }
  static bool Destroyed(const std::string& name) {
    for (const std::string& n : ProbeWnd::Destroyed())
      if (n == name)
        return true;
    return false;
  }

  RecordingBridge bridge_;
};
