#pragma once
// The text of a mail's fixed field (sender, body) as the centre filled it:
// up to its NUL, at most N - 1 bytes (a field filled to its end holds no
// NUL), cut at a whole character.
#include <cstddef>
#include <cstring>
#include <string>

#include "Core/Log/BoundedFormat.h"

template <size_t N>
std::string MailFieldText(const char (&field)[N]) {
  return std::string(field, SafeCutLength(field, strnlen(field, N - 1)));
}
