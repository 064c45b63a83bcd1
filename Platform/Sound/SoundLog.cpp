/*
 * Hands each diagnostic line to the installed sink as it is, or to the debugger output with a
 * newline added while none is installed.
 */
#include "Platform/Sound/SoundLog.h"

#include <string>
#include <utility>

#include "Platform/Os/DebugOutput.h"

namespace Sound {
namespace {
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
} // namespace

LogSink SetLogSink(LogSink sink) { return std::exchange(Sink(), std::move(sink)); }

void Log(std::string_view line) {
  if (Sink()) {
    Sink()(line);
    return;
  }
  std::string text(line);
  text += '\n';
  Os::DebugOutput(text);
}

} // namespace Sound
