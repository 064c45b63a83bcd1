/*
 * Turns consignment figures into text and typed text back into figures, narrowing to 32 bits only
 * in FieldValue.
 */
#include "Game/GUI/Market/ConsignTerms.h"

#include <cstdio>
#include <limits>

#include "GUI/src/RDWndBaseCL.h"

namespace ConsignTerms {

const char* CurrencyCaption(uint8_t currency) { return currency == kYuanbao ? "元宝" : "金币"; }

std::string BatchPriceText(uint32_t batch, uint32_t price, uint8_t currency) {
  char text[64];
  std::snprintf(text, sizeof text, "每%u个%u%s", batch, price, CurrencyCaption(currency));
  return text;
}

// Integer division drops the rest: 25 pieces in batches of 10 make 2.
uint64_t Batches(uint64_t pieces, uint32_t batch) { return batch == 0 ? 0 : pieces / batch; }

std::string AmountText(uint64_t amount) {
  // The largest 64-bit value has 20 digits, so it fits with its NUL.
  char text[24];
  std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(amount));
  return text;
}

uint64_t DigitsOf(RDWndBaseCL* control) {
  if (control == nullptr)
    return 0;
  const std::string text = control->GetTextM();
  // Reading stops at the first character that is no digit: "12a5" gives 12, "a5" gives 0.
  uint64_t value = 0;
  // 19 digits always fit; an edit is never that wide.
  for (size_t i = 0; i < text.size() && i < 19 && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + uint64_t(text[i] - '0');
  return value;
}

uint32_t FieldValue(uint64_t value) {
  return value > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : uint32_t(value);
}

} // namespace ConsignTerms
