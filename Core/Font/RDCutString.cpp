#include "Core/Font/RDCutString.h"

#include <cstring>

#include "Core/Canvas/IRDFont.h"
#include "Core/Log/CatchAll.h"

namespace {

// Bytes of the character at text[i]: a lead byte takes the next byte with
// it unless the text ends there.
size_t CharLength(const std::string& text, size_t i) {
  return static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size() ? 2 : 1;
}

} // namespace

void RDCutString(IRDFont* font, const char* text, int32_t maxWidth, std::string& head, std::string& rest) {
  RD_TRY
  if (!font)
    return;
  head.clear();
  rest.clear();
  const std::string whole = text ? text : "";
  font->PrepareText(whole.c_str());
  std::string prefix;
  int32_t sum = 0;
  bool stopped = false;
  for (size_t i = 0; i < whole.size();) {
    const size_t n = CharLength(whole, i);
    const std::string one = whole.substr(i, n);
    const int32_t w = font->GetTextWidth(one.c_str());
    if (sum + w > maxWidth) {
      stopped = true;
      break;
    }
    prefix += one;
    sum += w;
    i += n;
  }
  if (prefix.empty()) {
    rest = whole;
  } else if (stopped) {
    head = prefix;
    if (prefix.size() < whole.size())
      rest = whole.substr(prefix.size());
  } else {
    head = whole;
  }
  RD_CATCH("RDCutString")
}

std::vector<std::string> RDWrapText(IRDFont* font, const char* text, int32_t maxWidth) {
  std::vector<std::string> lines;
  if (!font)
    return lines;
  std::string rest = text ? text : "";
  while (!rest.empty()) {
    std::string head, next;
    RDCutString(font, rest.c_str(), maxWidth, head, next);
    if (head.empty()) {
      // Too wide for any line: it stands alone, and the wrap moves on.
      const size_t n = CharLength(rest, 0);
      head = rest.substr(0, n);
      next = rest.substr(n);
    }
    lines.push_back(std::move(head));
    rest = std::move(next);
  }
  return lines;
}
