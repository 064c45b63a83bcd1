#pragma once
// The device parameter record the canvas fills at construction and hands to
// CreateDevice (copied into the draw thread's create-device message).
#include <cstdint>

namespace Wnd {
class MainWindow;
}

// Back-buffer formats the canvas asks for.
constexpr uint32_t kBackBufferR5G6B5 = 23;
constexpr uint32_t kBackBufferA8R8G8B8 = 21;

struct DXDeviceParam {
  uint16_t height = 768;
  uint16_t width = 1024;
  uint32_t format = kBackBufferR5G6B5;
  uint32_t windowed = 1;
  Wnd::MainWindow* window = nullptr;
  uint32_t multithreaded = 0;
};
