// Tooltip descriptions (JSON from scripts and tip texts) from arbitrary text.
#include <cstddef>
#include <cstdint>
#include <list>
#include <string_view>

#include "GUI/src/TipDescriptionReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Inputs of up to 65536 bytes run; longer ones are skipped.
  if (size > 1u << 16)
    return 0;
  std::list<TipElement> elements;
  const TipDescriptionResult r =
      ReadTipDescription(std::string_view(reinterpret_cast<const char*>(data), size), elements);
  for (const TipElement& e : elements) {
    if (e.kind < kTipAll || e.kind > kTipText)
      __builtin_trap();
    // Flags stay below 0x80, and below 0x4 for kTipAll and kTipLine: 0x5 traps on a kTipLine
    // element but passes on a kTipText one.
    if (e.flags >= 0x80 || ((e.kind == kTipAll || e.kind == kTipLine) && e.flags >= 0x4))
      __builtin_trap();
  }
  if (r.status == TipDescriptionResult::Status::NotJson && (!elements.empty() || r.scriptLogLines.size() != 2))
    __builtin_trap();
  return 0;
}
