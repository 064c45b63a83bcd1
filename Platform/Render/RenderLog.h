#pragma once
// Where the render layer's diagnostics go. The engine points this at its log
// once it exists; until then lines go to the debugger output.
#include <functional>
#include <string_view>

namespace Gfx {

using LogSink = std::function<void(std::string_view line)>;

// Not meant to be switched while other threads draw.
void SetLogSink(LogSink sink);
void Log(std::string_view line);

} // namespace Gfx
