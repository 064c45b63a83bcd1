/*
 * Formats the numbers in a small fixed buffer and joins them to the function text in a growing
 * string, so the function's length never meets the buffer's limit.
 */
#include "GUI/src/UIEventStatement.h"

#include <cstdio>

#include "GUI/src/RDWndBaseCL.h"

std::string MakeUIEventStatement(std::string_view function, const EventDataD& event) {
  const unsigned sender = event.sender != nullptr ? event.sender->GetHandle() : 0u;
  // Four numbers of at most 11 characters each, three commas, two brackets.
  char numbers[64];
  // Nothing is cut, so n is the exact length appended below.
  const int n = std::snprintf(numbers, sizeof numbers, "(%u,%d,%d,%d)", sender, event.p1, event.p2, event.p3);
  std::string statement;
  statement.reserve(function.size() + static_cast<size_t>(n));
  statement.append(function);
  statement.append(numbers, static_cast<size_t>(n));
  return statement;
}
