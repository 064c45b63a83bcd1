// Any text as either avatar settings file ("AvatarSetting.xml" when the
// first byte is even, "ActionSpeed.xml" when odd), then the look-ups the
// roles and avatars make over every entry read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/Setting/AvatarSetting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1)
    return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  AvatarSetting setting;
  if (data[0] & 1)
    setting.ParseActionSpeed(text);
  else
    setting.ParseAvatarSetting(text);
  int64_t sum = 0;
  for (const AvatarActionDesc& desc : setting.GetActionDescs())
    sum += desc.nIndex + int64_t(desc.strName.size());
  for (const auto& entry : setting.GetActionSpeeds()) {
    const AvatarActionSpeed* first = setting.FindAction(entry->nID);
    const AvatarActionSpeed* last = setting.FindLastAction(entry->nID);
    if (!first || !last)
      __builtin_trap();
    for (int32_t speed : last->vecActionSpeed)
      sum += speed;
    sum += int64_t(first->GetSpeed(6, 0)) + first->nWalk + first->nRun;
  }
  volatile int64_t sink = sum;
  (void)sink;
  return 0;
}
