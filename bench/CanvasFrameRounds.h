#pragma once
// How the frame benchmarks time a frame of the game: the game thread
// records the frame's drawing into the canvas's command buffer and hands it
// to the draw thread, which replays it. Recording is timed while the draw
// thread is idle (the rasterizer's threads would otherwise take the cores
// from under the game thread), right after the replay of the previous
// frame, as a frame of the game meets it; a second figure records the same
// frame twice and times the second pass, with the caches warm. The frames
// per second come from frames recorded while the previous one is drawn.
#include <atomic>
#include <chrono>

#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Util/LogicClock.h"
#include "Platform/Os/Tick.h"

// The game's canvas, counting the frames its draw thread has replayed.
class FrameBenchCanvas : public DXCanvasCL {
public:
  using DXCanvasCL::DXCanvasCL;
  ~FrameBenchCanvas() override { StopDrawThread(); }
  void ExecuteBuffer(CommandBuffer* buffer) override {
    DXCanvasCL::ExecuteBuffer(buffer);
    executed.fetch_add(1);
  }
  std::atomic<int> executed{0};
};

struct FrameRound {
  double recordPerFrame = 0; // seconds
  double framesPerSecond = 0;
  double warmRecordPerFrame = 0; // seconds, the second pass of a frame
};

// Work of a frame that is not timed (what the rest of the game does around
// the measured part); none by default.
struct NoFramePreparation {
  void operator()() const {}
};

// Records one frame (a logic step of 17 ms first) and hands it to the draw
// thread. With `idle` the draw thread has finished every earlier frame
// before the recording starts; otherwise at most one frame waits behind the
// one being drawn. With `warm` the body is recorded once untimed before the
// timed pass. `prepare` runs first, untimed. Returns the recording time in
// seconds.
template <class Body, class Prepare = NoFramePreparation>
double RecordBenchFrame(FrameBenchCanvas& canvas, int& submitted, bool idle, Body body, bool warm = false,
                        Prepare prepare = {}) {
  using Clock = std::chrono::steady_clock;
  while (canvas.executed.load() < submitted - (idle ? 0 : 1))
    Os::SleepMs(1);
  SetLogicClock(GetLogicClock() + 17);
  IncrementLogicFrame();
  prepare();
  auto t0 = Clock::now();
  canvas.BeginFrame(1, 0xFF000000u);
  canvas.SpriteBegin();
  if (warm) {
    body();
    t0 = Clock::now();
  }
  body();
  canvas.SpriteEnd();
  canvas.EndFrame();
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  canvas.CommandBufferFlush();
  ++submitted;
  return seconds;
}

// One round of `frames` frames of each kind; `prepare` runs before each
// frame's body, untimed (and, for the frames per second, timed with it).
template <class Body, class Prepare = NoFramePreparation>
FrameRound RunBenchFrames(FrameBenchCanvas& canvas, int frames, Body body, Prepare prepare = {}) {
  using Clock = std::chrono::steady_clock;
  int submitted = canvas.executed.load();
  for (int i = 0; i < 3; ++i)
    RecordBenchFrame(canvas, submitted, false, body, false, prepare);
  double recording = 0;
  for (int i = 0; i < frames; ++i)
    recording += RecordBenchFrame(canvas, submitted, true, body, false, prepare);
  double warmRecording = 0;
  for (int i = 0; i < frames; ++i)
    warmRecording += RecordBenchFrame(canvas, submitted, true, body, true, prepare);
  while (canvas.executed.load() < submitted)
    Os::SleepMs(1);
  const auto start = Clock::now();
  for (int i = 0; i < frames; ++i)
    RecordBenchFrame(canvas, submitted, false, body, false, prepare);
  while (canvas.executed.load() < submitted)
    Os::SleepMs(1);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return {recording / frames, frames / seconds, warmRecording / frames};
}
