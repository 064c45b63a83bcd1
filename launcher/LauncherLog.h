#pragma once
// The launcher's log: one line per call appended to "PorticoLog.txt" beside
// the running program, "[hh:mm:ss][0]: <text>" and CR LF. The text is data,
// written as it is: a '%' in it is an ordinary character. Texts longer than
// 1023 bytes are cut there. A log that cannot be written is skipped
// silently. Safe from any thread (the log writer serialises).
#include <string_view>

void WriteLog(std::string_view text);
