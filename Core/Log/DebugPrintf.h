#pragma once
// Text for the debugger (on this system: the debugger output sink of the Os
// layer, standard error while switched on).
#include "Core/Log/BoundedFormat.h"

// Formats into 256 bytes and sends the text; false, sending nothing, when
// it needs more than 255 characters.
bool DebugPrintf(const char* format, ...) GAME_PRINTF_FORMAT(1, 2);

// Sends GB2312 text to the debugger output.
void OutputDebugText(const char* text);
