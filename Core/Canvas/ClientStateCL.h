#pragma once
// The client's run state as the canvas sees it. The game thread writes most
// fields; the draw thread reads the window-active, sprite-flush, day-time
// and day-light fields, so every field is atomic.
#include <atomic>
#include <cstdint>

class ClientStateCL {
public:
  static ClientStateCL& Instance();

  std::atomic<uint16_t> logicWidth{1024};
  std::atomic<uint16_t> logicHeight{768};
  // The client area (windowed) or the screen (full screen) in pixels: the
  // mouse scaling reads it, the main window's creation, the device reset
  // and the video settings write it.
  std::atomic<uint16_t> windowWidth{1024};
  std::atomic<uint16_t> windowHeight{768};
  void SetWindowSize(uint16_t width, uint16_t height) {
    windowWidth = width;
    windowHeight = height;
  }
  void SetFullScreen(int32_t flag) { fullScreen = flag; }
  // 1 while the current map's row has Mask 1: the frame draws the in-water look.
  void SetMapMask(int32_t flag) { mapMask = flag; }
  int32_t GetMapMask() const { return mapMask; }
  std::atomic<int32_t> mapMask{0};
  // 0 while the main window is not active: the draw thread then executes a
  // frame at most every 100 ms of logic time.
  std::atomic<int32_t> windowActive{1};
  // While set, the interpreter flushes the sprite after every frame begin
  // and glow draw.
  std::atomic<int32_t> spriteFlush{0};
  // Day time: time / 100 is the light keyframe, the remainder its fraction.
  std::atomic<int32_t> dayTime{0};
  std::atomic<int32_t> dayLight{1};
  std::atomic<int32_t> fullScreen{0};
  // Draw levels of the avatars of other players and of monsters (1 full, 2
  // reduced); the scene sets them every frame from the crowd in view.
  std::atomic<int32_t> playerAvatarLevel{1};
  std::atomic<int32_t> monsterAvatarLevel{1};
  // While set, walking steps show the run action.
  std::atomic<int32_t> runLook{0};

private:
  ClientStateCL() = default;
};
