#pragma once
// printf into caller buffers of fixed sizes. The buffer must hold at least
// the size in the name; a text that does not fit is cut (never split inside
// a double-byte character) and always NUL-terminated.
#include "Core/Log/BoundedFormat.h"

// Each returns the number of characters stored (without the NUL).
int SPrintf260(char* buffer, const char* format, ...) GAME_PRINTF_FORMAT(2, 3);
int SPrintf128(char* buffer, const char* format, ...) GAME_PRINTF_FORMAT(2, 3);
int SPrintf64(char* buffer, const char* format, ...) GAME_PRINTF_FORMAT(2, 3);
int SPrintf10(char* buffer, const char* format, ...) GAME_PRINTF_FORMAT(2, 3);
