#pragma once
// Where the sound layer's diagnostics go (a manifest entry left out, a file
// that would not decode). The engine points this at its log; until then
// lines go to the debugger output. Game thread only, like the layer.
#include <functional>
#include <string_view>

namespace Sound {

using LogSink = std::function<void(std::string_view line)>;

// Installs a sink (an empty one restores the debugger output) and returns
// the one it replaces.
LogSink SetLogSink(LogSink sink);
void Log(std::string_view line);

} // namespace Sound
