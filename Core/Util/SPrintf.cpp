/*
 * Stamps out printf-style functions from one macro, each handing VFormatBounded its own fixed
 * size; nothing checks the real buffer, so passing one smaller than the name states lets a long
 * text write past its end.
 */
#include "Core/Util/SPrintf.h"

#include <cstdarg>

#define GAME_DEFINE_SPRINTF(name, size)                                       \
  int name(char* buffer, const char* format, ...) {                           \
    va_list args;                                                             \
    va_start(args, format);                                                   \
    const BoundedFormatResult r = VFormatBounded(buffer, size, format, args); \
    va_end(args);                                                             \
    return r.length;                                                          \
  }

GAME_DEFINE_SPRINTF(SPrintf260, 260)
GAME_DEFINE_SPRINTF(SPrintf128, 128)
GAME_DEFINE_SPRINTF(SPrintf64, 64)
GAME_DEFINE_SPRINTF(SPrintf10, 10)
