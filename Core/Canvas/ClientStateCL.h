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
