#pragma once
// The process-wide maker of pixel shaders: each kind is compiled once, on
// first request, and kept until the device is lost; then it is made again
// on its next request.
//
// Threads: shaders are made on the thread that draws (the draw thread, or
// the canvas's own thread without one), where the GL context is current.
// Asked from another thread (the game thread recording a shader switch),
// the factory answers with a stand-in of the kind that carries no program:
// recording needs only the kind, and the draw thread looks the shader up by
// kind when it executes the record.
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

#include "Core/Canvas/IRDLostDeviceReceiver.h"
#include "Core/Shader/DXPixelShader.h"

class DXCanvas;
class ICanvas;

// Makes every canvas take its pixel shaders from the factory: the kind a
// shader records, the drawable shader of a kind, and the shaders' end with
// a canvas's device. Init does it too.
void InstallShaderSupport();

class ShaderCodeFactory : public IRDLostDeviceReceiver {
public:
  static constexpr int32_t kKinds = 6;

  static ShaderCodeFactory* Instance();
  ~ShaderCodeFactory() override;

  // Stores the canvas, registers with its lost-device receivers and makes
  // the canvas take its shaders from here. Shaders made for an earlier
  // canvas are dropped.
  void Init(ICanvas* canvas);
  // The shader of the kind; null for a kind outside 0-5 or when it cannot
  // be made now (no device).
  DXPixelShader* GetPixelShader(int32_t kind);
  // The drawable shader of the kind for the canvas's interpreter, null
  // without one or for a canvas other than the factory's (draw thread).
  Gfx::PixelShader* GetDeviceShader(DXCanvas& asking, int32_t kind);
  // The canvas's device objects go: so do the shaders made for them, and
  // the factory forgets the canvas (until the next Init).
  void CanvasDeviceGone(DXCanvas& canvas);

  bool LostDevice() override;
  bool ResetDevice() override { return true; }

  // Number of cached shaders (tests and statistics).
  size_t CachedCount() const;

private:
  ShaderCodeFactory() = default;
  // Whether this thread may make GL programs for the canvas's device.
  bool OnDrawingThread() const;

  mutable std::recursive_mutex mutex_;
  std::list<std::unique_ptr<DXPixelShader>> shaders_;
  // Recording stand-ins, one per kind, kept for the process: callers may
  // hold them across device losses.
  std::array<std::unique_ptr<DXPixelShader>, kKinds> standIns_;
  DXCanvas* canvas_ = nullptr;
};
