/*
 * Splits a dialogue page into tokens in a single pass. Parse gathers bytes in one pending buffer;
 * outside a colour block an opening bracket flushes it as text and a closing one sends it through
 * MakeLink. The list owns each token separately, so a pointer from GetToken survives later Parse
 * calls and ends with Clear.
 */
#include "Game/Data/CNPCScript.h"

#include <cctype>
#include <climits>

namespace {

// The decimal number at the start of `text` as the C run time reads it:
// leading white space and a sign allowed, reading stops at the first
// non-digit, no digits is 0; held at the s32 limits.
int32_t LeadingNumber(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
    ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    negative = text[at++] == '-';
  int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    // Held at 2147483648, one past INT32_MAX, so that long digit runs cannot overflow the 64-bit
    // value while a minus sign still reaches INT32_MIN.
    if (value > int64_t(INT32_MAX) + 1)
      value = int64_t(INT32_MAX) + 1;
  }
  if (negative)
    return int32_t(-value);
  return value > INT32_MAX ? INT32_MAX : int32_t(value);
}

} // namespace

CNPCScript::~CNPCScript() = default;

// For "buy@shop 1*7*Open" the target is "shop" (four characters from index 4), the number 7 and
// the shown text "Open".
CNPCScript::Token CNPCScript::MakeLink(std::string_view content) {
  Token token;
  token.kind = kLink;
  const size_t at = content.find('@');
  const size_t space = content.find(' ');
  if (at != std::string_view::npos && space != std::string_view::npos)
    token.target = space > at ? content.substr(at + 1, space - at - 1) : content.substr(at + 1);
  const size_t firstStar = content.find('*');
  const size_t lastStar = content.rfind('*');
  // Without a star both searches give npos, with one star the same index, so a single comparison
  // covers both cases.
  token.number = firstStar != lastStar ? LeadingNumber(content.substr(firstStar + 1)) : -1;
  if (lastStar != std::string_view::npos)
    token.text = content.substr(lastStar + 1);
  return token;
}

void CNPCScript::Parse(std::string_view text) {
  std::string pending;
  bool inColour = false;
  bool inLink = false;
  auto emitText = [&] {
    if (pending.empty())
      return;
    auto token = std::make_unique<Token>();
    token->text = std::move(pending);
    tokens_.push_back(std::move(token));
    // A moved-from string has unspecified contents; clearing makes it surely empty for the next
    // run.
    pending.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) & 0x80) {
      pending += c;
      if (i + 1 < text.size())
        pending += text[++i];
    } else if (c == '#' && !inLink) {
      // A "#" inside a link must not switch inColour, or the closing ">" would be taken as a plain
      // character and the link would stay open.
      inColour = !inColour;
      pending += c;
    } else if (c == '<' && !inColour) {
      inLink = true;
      emitText();
    } else if (c == '>' && !inColour) {
      inLink = false;
      tokens_.push_back(std::make_unique<Token>(MakeLink(pending)));
      pending.clear();
    } else {
      pending += c;
    }
  }
  emitText();
}

void CNPCScript::Clear() { tokens_.clear(); }

const CNPCScript::Token* CNPCScript::GetToken(int32_t index) const {
  if (index < 0 || size_t(index) >= tokens_.size())
    return nullptr;
  return tokens_[size_t(index)].get();
}
