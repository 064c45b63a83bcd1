#pragma once
// The figures the consignment house and its dialogs show and send: the
// currency's caption, a batch's terms ("每%u个%u%s"), batches of a stack and
// totals. Prices and counts travel as u32; every product of them is taken
// in 64 bits and printed unsigned, so a total near 2^32 × 999 stays exact.
// A batch size of 0 (the server never means it) makes 0 batches rather
// than a division fault.
#include <cstdint>
#include <string>

class RDWndBaseCL;

namespace ConsignTerms {

constexpr uint8_t kGold = 0;
constexpr uint8_t kYuanbao = 1;

// "元宝" for 1, "金币" for anything else.
const char* CurrencyCaption(uint8_t currency);
// "每<batch>个<price><currency>".
std::string BatchPriceText(uint32_t batch, uint32_t price, uint8_t currency);
// Whole batches in `pieces`; 0 when the batch size is 0.
uint64_t Batches(uint64_t pieces, uint32_t batch);
// The amount in decimal ("%llu").
std::string AmountText(uint64_t amount);
// The leading digits of a control's text as a number (0 for none, for a
// null control, or digits past 19); a value a u32 field cannot hold is cut
// to UINT32_MAX by FieldValue.
uint64_t DigitsOf(RDWndBaseCL* control);
uint32_t FieldValue(uint64_t value);

} // namespace ConsignTerms
