/*
 * Keeps one process-wide font loader in an atomic, null until the setter stores one.
 */
#include "Core/Canvas/CanvasFontSupport.h"

#include <atomic>

namespace {
std::atomic<CanvasFontLoader> g_fontLoader{nullptr};
}

void SetCanvasFontLoader(CanvasFontLoader loader) noexcept { g_fontLoader = loader; }
CanvasFontLoader GetCanvasFontLoader() noexcept { return g_fontLoader.load(); }
