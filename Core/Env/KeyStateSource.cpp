#include "Core/Env/KeyStateSource.h"

namespace {

constexpr uint32_t kVkShiftKey = 0x10;
IKeyStateSource* g_keyStateSource = nullptr;

} // namespace

void InstallKeyStateSource(IKeyStateSource* source) { g_keyStateSource = source; }

IKeyStateSource* GetKeyStateSource() { return g_keyStateSource; }

int16_t GetKeyStateOf(uint32_t vk) { return g_keyStateSource ? g_keyStateSource->GetKeyState(vk) : int16_t(0); }

bool IsShiftDown() { return (static_cast<uint16_t>(GetKeyStateOf(kVkShiftKey)) & 0x8000u) != 0; }
