#pragma once
// One fuzz step for a module's generated class: any payload through its
// Dispatch; when a payload decodes, the record re-encodes into no more bytes
// than the payload held and decodes again to the same text form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Game/GameToServer/MessageText.h"

template <class Module>
int FuzzModuleDispatch(const uint8_t* data, size_t size) {
  if (size > (1u << 20))
    return 0;
  static Module handler;
  static const std::unique_ptr<std::byte[]> area(new std::byte[Module::kLargestRecord]);
  static const std::unique_ptr<std::byte[]> again(new std::byte[Module::kLargestRecord]);
  if (!handler.Dispatch(data, int(size), area.get()))
    return 0;
  const std::string text = FormatMessage(Module::Module(), area.get());
  // Exactly the payload's size: re-encoding never needs more.
  const auto out = std::make_unique<uint8_t[]>(size);
  const int length = handler.Encode(area.get(), out.get(), int(size));
  if (length < 0 || !handler.Dispatch(out.get(), length, again.get()) ||
      FormatMessage(Module::Module(), again.get()) != text)
    std::abort();
  return 0;
}
