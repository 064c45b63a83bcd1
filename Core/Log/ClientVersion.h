#pragma once
// The client's version text; the program entry hands it to the log, which
// writes it at the head of the exception log.
inline constexpr const char kClientVersionText[] = "0, 9, 2, 349";
