#include "Platform/Render/RenderLog.h"

#include <string>

#include "Platform/Os/DebugOutput.h"

namespace Gfx {
namespace {
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
} // namespace

void SetLogSink(LogSink sink) { Sink() = std::move(sink); }

void Log(std::string_view line) {
  if (Sink()) {
    Sink()(line);
    return;
  }
  std::string text(line);
  text += '\n';
  Os::DebugOutput(text);
}

} // namespace Gfx
