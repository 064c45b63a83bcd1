#pragma once
// Process-wide holder through which every subsystem reaches the game's
// canvas. The game's start-up stores the canvas; before that it is null.
#include <atomic>

class ICanvas;

class CoreGlobal {
public:
  static CoreGlobal& Instance();

  ICanvas* GetCanvas() const noexcept { return canvas_.load(); }
  // Not owning: the game's start-up makes the canvas and destroys it.
  void SetCanvas(ICanvas* canvas) noexcept { canvas_.store(canvas); }

private:
  CoreGlobal() = default;
  std::atomic<ICanvas*> canvas_{nullptr};
};
