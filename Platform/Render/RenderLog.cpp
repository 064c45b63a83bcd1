/*
 * Passes each diagnostic line to the installed sink, or to the debugger output while none is set.
 */
#include "Platform/Render/RenderLog.h"

#include <string>

#include "Platform/Os/DebugOutput.h"

namespace Gfx {
namespace {
// Built on first use, so logging during static initialisation works.
LogSink& RenderLogSink() {
  static LogSink sink;
  return sink;
}
} // namespace

void SetLogSink(LogSink sink) { RenderLogSink() = std::move(sink); }

void Log(std::string_view line) {
  if (RenderLogSink()) {
    RenderLogSink()(line);
    return;
  }
  std::string text(line);
  text += '\n';
  Os::DebugOutput(text);
}

} // namespace Gfx
