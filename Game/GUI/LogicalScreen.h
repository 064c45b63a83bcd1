#pragma once
// The logical canvas size the screens and boxes of the login road lay
// themselves out on: the UI manager's canvas, else the run state's size
// (1024 x 768 until the canvas says otherwise). Game thread only.
#include <cstdint>

#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/ICanvas.h"
#include "GUI/src/RDUIManagerCL.h"

struct LogicalScreen {
  int32_t width = 1024;
  int32_t height = 768;

  static LogicalScreen Get() {
    if (ICanvas* canvas = RDGetUICanvas())
      return {canvas->GetLogicWidth(), canvas->GetLogicHeight()};
    const ClientStateCL& state = ClientStateCL::Instance();
    return {int32_t(state.logicWidth.load()), int32_t(state.logicHeight.load())};
  }
};
