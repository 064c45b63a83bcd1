#pragma once
// The debugger output sink: text written here goes to stderr while the sink
// is switched on (off by default, or on when GAME_DEBUG_OUTPUT=1 is set).
#include <string_view>

namespace Os {

void SetDebugOutputEnabled(bool on) noexcept;
bool IsDebugOutputEnabled() noexcept;
void DebugOutput(std::string_view text) noexcept;

} // namespace Os
