/*
 * Holds copies of the sale texts in one function-local list; GetStallSaleLog's reference follows
 * later additions and clears.
 */
#include "Game/Data/Stores/StallSaleLog.h"

namespace {

std::vector<std::string>& SaleLines() {
  static std::vector<std::string> lines;
  return lines;
}

} // namespace

const std::vector<std::string>& GetStallSaleLog() { return SaleLines(); }

void StallSaleLog::AddLine(const char* text) {
  if (text)
    SaleLines().emplace_back(text);
}

void StallSaleLog::Clear() { SaleLines().clear(); }
