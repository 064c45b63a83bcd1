#pragma once
// Text log files that lines are appended to ("[hh:mm:ss][id]: message"),
// used for the magic statistics and by the scripts. Safe to call from any
// thread: writers are serialised.
#include "Core/Log/BoundedFormat.h"

#include <string>

// Appends "[hh:mm:ss][id]: message" and, unless the message already ends
// with a line feed (and is two characters or more), CR LF. With append false
// the file is emptied first; with debugOutput the line also goes to the
// debugger output. An empty message writes nothing. Always true.
bool WriteLogFile(std::string* path, int id, bool append, bool debugOutput, const char* format, ...)
    GAME_PRINTF_FORMAT(5, 6);

// Appends the formatted text (at most 1023 bytes) as it is. Always true.
bool AppendLogText(std::string* path, const char* format, ...) GAME_PRINTF_FORMAT(2, 3);

// Appends the text at the end of the file, creating it when missing. True
// when every byte was written.
bool AppendToFile(std::string* path, const std::string& text);
