/*
 * Packs the held keys into one number and runs what is tied to it: a named binding's callback
 * first, then the functions that scripts attached. The constructor fills the key names and
 * bindings, and GetInstance then loads the player's keys into them. Input runs from PollKeyboard
 * through GetKeyCombination and OnKeyDown to Dispatch, and OnKeyUp ends the press. last_ is the
 * combination polled last and times the repeats, while pressed_ is one whose down event was
 * handled and which is still owed an up event. Key texts become combinations in TextToCombination,
 * so both sides must use the same byte order to match.
 */
#include "Game/Input/HotKeyManager.h"

#include <lua.hpp>

#include "Core/Base/FileHelpers.h"
#include "Core/Base/SafeSave.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Env/KeyStateSource.h"
#include "Core/Log/CatchAll.h"
#include "Game/Input/HotKeyDefaults.h"
#include "Game/Lua/CLuaScript.h"
#include "Game/Lua/LuaCallPath.h"
#include "Game/Lua/LuaScriptManager.h"
#include "GameBaseLib/WorldXmlFile.h"
#include "Platform/Os/Tick.h"

namespace {

constexpr uint8_t kHkTab = 9, kHkEnter = 13, kHkShift = 16, kHkCtrl = 17, kHkAlt = 18, kHkPause = 19;
constexpr uint8_t kHkEsc = 27, kHkSpace = 32, kHkSlash = 191, kHkTilde = 192, kHkF1 = 112, kHkF12 = 123;

// The key-name rows in table order.
std::vector<std::pair<uint32_t, std::string>> HotKeyNameRows() {
  std::vector<std::pair<uint32_t, std::string>> rows;
  // Code 0 has a name too, so the key text "无" reads as combination 0, which Dispatch refuses: the
  // action then has no key. CombinationToText skips zero bytes and so never prints this name.
  rows.emplace_back(0, "无");
  // For digits and capital letters the virtual-key code equals the ASCII code, so one number
  // serves as both code and name.
  for (uint32_t c = '0'; c <= '9'; ++c)
    rows.emplace_back(c, std::string(1, char(c)));
  for (uint32_t c = 'A'; c <= 'Z'; ++c)
    rows.emplace_back(c, std::string(1, char(c)));
  rows.emplace_back(kHkSlash, "/");
  rows.emplace_back(kHkTilde, "~");
  rows.emplace_back(kHkShift, "SHIFT");
  rows.emplace_back(kHkCtrl, "CTRL");
  rows.emplace_back(kHkAlt, "ALT");
  for (uint32_t n = 1; n <= 12; ++n)
    rows.emplace_back(kHkF1 + n - 1, "F" + std::to_string(n));
  rows.emplace_back(kHkSpace, "SPACE");
  rows.emplace_back(kHkEsc, "ESC");
  rows.emplace_back(kHkPause, "PAUSE");
  rows.emplace_back(kHkEnter, "ENTER");
  rows.emplace_back(kHkTab, "TAB");
  return rows;
}

std::unique_ptr<HotKeyManager>& HotKeyManagerSlot() {
  static std::unique_ptr<HotKeyManager> manager;
  return manager;
}
int32_t g_bindingOrder = 0;

std::string HotKeyUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z')
      c = char(c - 'a' + 'A');
  return text;
}

bool IsHotFunctionKey(uint32_t code) { return code >= kHkF1 && code <= kHkF12; }

const char* HotKeyAttribute(const TiXmlElement& element, const char* name, const char* fallback) {
  const char* value = element.Attribute(name);
  return value ? value : fallback;
}

} // namespace

// While no load has succeeded, each call reads the settings file again. The manager is returned
// even when that fails, with its bindings in place but without keys from the file.
HotKeyManager* HotKeyManager::GetInstance() {
  std::unique_ptr<HotKeyManager>& slot = HotKeyManagerSlot();
  if (!slot)
    slot = std::make_unique<HotKeyManager>();
  if (!slot->loaded_)
    slot->EnsureLoaded();
  return slot.get();
}

// Destroys the manager, so pointers from an earlier GetInstance or FindByName must not be used
// afterwards.
void HotKeyManager::ResetForTest() {
  g_bindingOrder = 0;
  HotKeyManagerSlot().reset();
}

HotKeyManager::HotKeyManager() : keyRows_(HotKeyNameRows()) {
  for (const auto& [code, name] : keyRows_)
    keyNames_.emplace(name, code);
  size_t count = 0;
  const DefaultHotKeyEntry* rows = GetDefaultHotKeys(count);
  for (size_t i = 0; i < count; ++i) {
    HotKeyBinding binding;
    binding.name = rows[i].name;
    binding.order = ++g_bindingOrder;
    binding.callback = rows[i].action;
    binding.eventMask = rows[i].eventMask;
    binding.group = rows[i].group;
    binding.argument = rows[i].argument;
    // emplace keeps the first row when a name occurs twice. The map key is built before the
    // binding is moved, because a pair initializes its first member first.
    bindings_.emplace(binding.name, std::move(binding));
  }
}

bool HotKeyManager::EnsureLoaded() {
  std::vector<HotKeyRecord> records;
  loaded_ = Load(records, true);
  return loaded_;
}

// ---- keys -------------------------------------------------------------------

KeyCombination HotKeyManager::GetKeyCombination() const {
  // The high bit of a key's byte means it is held. Modifiers fill the low bytes and the main key
  // takes the next free one: CTRL (0x11) with B (0x42) gives 0x4211, and all three modifiers plus
  // a main key fill exactly four bytes.
  uint8_t keys[256];
  GetKeyboardStateOf(keys);
  auto down = [&](uint32_t vk) { return (keys[vk] & 0x80) != 0; };
  if (down(kHkEsc))
    return kHkEsc;
  if (down(kHkEnter))
    return kHkEnter;
  KeyCombination c = 0;
  int shift = 0, modifiers = 0;
  for (const uint8_t modifier : {kHkShift, kHkCtrl, kHkAlt}) {
    if (!down(modifier))
      continue;
    c |= KeyCombination(modifier) << shift;
    shift += 8;
    ++modifiers;
  }
  uint32_t main = 0;
  // Once main is set, later scans do nothing, so the order of the calls below is the priority:
  // with 1 and A both held, 1 wins.
  auto scan = [&](uint32_t from, uint32_t to) {
    for (uint32_t vk = from; main == 0 && vk <= to; ++vk)
      if (down(vk))
        main = vk;
  };
  scan(kHkTab, kHkTab);
  scan('0', '9');
  scan('A', 'Z');
  scan(kHkSlash, kHkSlash);
  scan(kHkTilde, kHkTilde);
  scan(kHkF1, kHkF12);
  scan(kHkSpace, kHkSpace);
  if (main != 0)
    return c | (KeyCombination(main) << shift);
  // Two or three modifiers without a main key count as nothing, so building up CTRL + SHIFT + A
  // sends no event for the pair on the way.
  return modifiers == 1 ? c : 0;
}

std::string HotKeyManager::GetPressedKeyText() const { return CombinationToText(GetKeyCombination()); }

bool HotKeyManager::PollKeyboard() {
  const KeyCombination c = GetKeyCombination();
  if (c == 0)
    return false;
  const uint32_t now = Os::GetTickCount();
  // Unsigned subtraction keeps the interval right when the tick counter wraps. A different
  // combination is not held back by the wait.
  if (c == last_ && now - lastTick_ < kRepeatMs)
    return false;
  // Must run before last_ is updated, since comparing c with last_ tells a repeat from a fresh
  // down. The new values are stored whether or not the event was handled.
  OnKeyDown(c, c == last_);
  lastTick_ = now;
  last_ = c;
  return true;
}

bool HotKeyManager::OnKeyDown(KeyCombination c, bool repeat) {
  // The up event goes to the old combination before the new one starts: moving from CTRL + B to
  // CTRL + A sends up for 0x4211, then down for 0x4111. pressed_ is cleared before the call, so a
  // callback that gets back here cannot send the same up event twice.
  if (pressed_ != 0) {
    const KeyCombination owed = pressed_;
    pressed_ = 0;
    Dispatch(0, owed, kEventUp, 0);
  }
  const bool handled = Dispatch(1, c, repeat ? kEventRepeat : kEventDown, 0);
  if (handled)
    pressed_ = c;
  return handled;
}

// Sends the up event even if the down was not handled. With nothing polled, last_ is 0 and
// Dispatch returns false. The state is cleared first, so the callback already sees the keys as
// released.
bool HotKeyManager::OnKeyUp() {
  const KeyCombination taken = last_;
  pressed_ = 0;
  last_ = 0;
  return Dispatch(0, taken, kEventUp, 0);
}

void HotKeyManager::ResetKeyState() {
  const uint8_t keys[256] = {};
  SetKeyboardStateOf(keys);
  last_ = 0;
  lastTick_ = 0;
  pressed_ = 0;
}

// The masks are compared case by case, not with a bit test: kEventRepeat (6) shares a bit with
// kEventDown (2), so 2 & 6 would let a down-only action run on repeats.
bool HotKeyManager::MaskTakes(int32_t mask, int32_t event) {
  switch (mask) {
  case 1: return event == kEventUp;
  case 2: return event == kEventDown;
  case 3: return event == kEventUp || event == kEventDown;
  case 6: return event == kEventDown || event == kEventRepeat;
  default: return false;
  }
}

bool HotKeyManager::Dispatch(int32_t pressed, KeyCombination c, int32_t event, int32_t allowFunctionKeys) {
  if (c == 0)
    return false;
  // Only the low byte is tested, and it holds the function key only when no modifier is held: F1
  // alone is 0x70 and stops here, while CTRL + F1 is 0x7011, whose low byte 0x11 passes.
  if (allowFunctionKeys == 0 && IsHotFunctionKey(c & 0xFFu))
    return false;
  bool bindingResult = false;
  for (auto& [name, binding] : bindings_) {
    if (binding.combination != c)
      continue;
    if (binding.callback && MaskTakes(binding.eventMask, event))
      bindingResult = binding.callback(pressed, binding.eventMask, binding.argument);
    // The first binding with this combination ends the search even if its mask refused the event,
    // so a second one sharing the keys does not run. It also means the map is not walked further
    // after a callback.
    break;
  }
  bool luaResult = false;
  const auto actions = luaActions_.find(c);
  if (actions != luaActions_.end()) {
    // A script function may change the action map: walk a copy.
    const std::map<std::string, int32_t> functions = actions->second;
    for (const auto& [function, mask] : functions) {
      luaResult = MaskTakes(mask, event);
      if (luaResult)
        CallLuaFunction(function, pressed == 1);
    }
  }
  return bindingResult || luaResult;
}

bool HotKeyManager::CallLuaFunction(const std::string& function, bool pressed) {
  Script::CLuaScript* script = LuaScriptManager::GetInstance()->GetScript();
  if (!script)
    return false;
  // The argument has to be pushed between BeginCallFunc and EndCallFunc. Setting the stack back to
  // the saved top drops whatever the call left, so key presses cannot make the Lua stack grow.
  const int top = script->BeginCallFunc(function.c_str());
  script->PushBool(pressed);
  const bool ok = script->EndCallFunc();
  lua_settop(script->GetLuaState(), top);
  return ok;
}

// ---- texts ------------------------------------------------------------------

uint8_t HotKeyManager::KeyNameToCode(const std::string& name) const {
  // The lookup is case sensitive and the rows are in capitals, so callers upper-case the name
  // first, as TextToCombination does.
  const auto it = keyNames_.find(name == "`" ? std::string("~") : name);
  return it == keyNames_.end() ? 0 : uint8_t(it->second);
}

std::string HotKeyManager::KeyCodeToName(uint32_t code) const {
  for (const auto& [rowCode, name] : keyRows_)
    if (rowCode == code)
      return name;
  return std::string();
}

std::string HotKeyManager::CombinationToText(KeyCombination c) const {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const uint32_t code = (c >> (8 * i)) & 0xFFu;
    if (code == 0)
      continue;
    text += KeyCodeToName(code);
    text += " + ";
  }
  // Each name was followed by " + ", so the last three characters are cut off; combination 0 added
  // nothing and stays empty.
  if (text.size() >= 3)
    text.resize(text.size() - 3);
  return text;
}

KeyCombination HotKeyManager::TextToCombination(const std::string& text) const {
  std::string compact;
  for (const char ch : HotKeyUpper(text))
    if (ch != ' ')
      compact += ch;
  // The extra "+" closes the last name like the others: "ctrl + b" becomes "CTRL+B+" and gives
  // 0x11 | 0x42 << 8 = 0x4211. The written order is kept, so "B + CTRL" gives 0x1142, which
  // GetKeyCombination never yields.
  compact += '+';
  KeyCombination c = 0;
  int index = 0;
  size_t start = 0;
  for (size_t plus = compact.find('+'); plus != std::string::npos && index < 4;
       start = plus + 1, plus = compact.find('+', start), ++index)
    c |= KeyCombination(KeyNameToCode(compact.substr(start, plus - start))) << (8 * index);
  return c;
}

HotKeyBinding* HotKeyManager::FindByName(const std::string& name) {
  const auto it = bindings_.find(name);
  return it == bindings_.end() ? nullptr : &it->second;
}

// A text without a known key gives combination 0 and so takes the key away. Keys already used by
// another binding are not refused; Dispatch then picks the first by name.
bool HotKeyManager::SetBindingKey(const std::string& name, const std::string& text, const std::string& description) {
  HotKeyBinding* binding = FindByName(name);
  if (!binding)
    return false;
  binding->keyText = HotKeyUpper(text);
  binding->combination = TextToCombination(text);
  if (!description.empty())
    binding->description = description;
  return true;
}

// ---- the settings file --------------------------------------------------------

std::string HotKeyManager::UserSettingPath() { return GetUserPath() + "\\Setting\\HotKeySetting.xml"; }

std::string HotKeyManager::LoadPath() {
  const std::string user = UserSettingPath();
  if (IsArchiveFile(user.c_str()))
    return user;
  const std::string settingDir = ClientEnvCL::Instance().GetSettingDir();
  if (!settingDir.empty()) {
    const std::string setting = settingDir + "\\HotKeySetting.xml";
    if (IsArchiveFile(setting.c_str()))
      return setting;
  }
  // Returned without a check: if this file is missing too, Load fails and loaded_ stays false.
  return GetExePath() + "\\Setting\\HotKeySetting.xml";
}

bool HotKeyManager::Load(std::vector<HotKeyRecord>& records, bool apply) {
  records.clear();
  TiXmlDocument document;
  if (!LoadWorldXmlFile(LoadPath(), document))
    return false;
  const TiXmlElement* root = document.RootElement();
  if (!root)
    return false;
  for (const TiXmlElement* data = root->FirstChildElement("data"); data; data = data->NextSiblingElement("data")) {
    HotKeyRecord record;
    record.name = HotKeyAttribute(*data, "name", "");
    record.keyText = HotKeyAttribute(*data, "hotkey", "");
    record.defaultKeyText = HotKeyAttribute(*data, "defhotkey", record.keyText.c_str());
    record.description = HotKeyAttribute(*data, "desc", "");
    // Names without a binding are dropped here, so records loaded and then saved no longer contain
    // them. Bindings the file does not mention keep the key they had.
    if (!FindByName(record.name))
      continue;
    if (apply)
      SetBindingKey(record.name, record.keyText, record.description);
    records.push_back(std::move(record));
  }
  return true;
}

bool HotKeyManager::Save(const std::vector<HotKeyRecord>& records, bool apply) {
  if (records.empty())
    return false;
  // The bindings change before the file is written, so the new keys are in effect even when the
  // write fails and this returns false.
  if (apply)
    for (const HotKeyRecord& record : records)
      SetBindingKey(record.name, record.keyText, record.description);
  const std::string path = UserSettingPath();
  EnsureUserFolder();
  CreateDirectories(path, true);
  return WriteFileReplacing(path, FormatHotKeySettingFile(records));
}

// ---- the scripts' actions -----------------------------------------------------

bool HotKeyManager::RegisterLuaAction(const std::string& text, int32_t mask, const std::string& function) {
  if (text.empty() || function.empty())
    return false;
  // The name may come from a script the server sent: only a path of names
  // is kept, which the call walks through the tables; anything else would
  // be compiled and run as code at the key press.
  std::vector<std::string_view> keys;
  if (!Script::ParseCallPath(function, keys))
    return false;
  const KeyCombination c = TextToCombination(text);
  if (c == 0)
    return false;
  // Registering the same function again for the same keys replaces its mask; it does not run
  // twice.
  luaActions_[c][function] = mask;
  return true;
}

bool HotKeyManager::DeleteLuaAction(const std::string& text, const std::string& function) {
  const KeyCombination c = TextToCombination(text);
  if (c == 0)
    return false;
  const auto it = luaActions_.find(c);
  if (it == luaActions_.end())
    return false;
  it->second.erase(function);
  // Empty maps are removed, so a combination found in luaActions_ has at least one function. The
  // result is true even if this function was not among them.
  if (it->second.empty())
    luaActions_.erase(it);
  return true;
}

bool HotKeyManager::DeleteLuaActions(const std::string& text) {
  const KeyCombination c = TextToCombination(text);
  if (c == 0)
    return false;
  luaActions_.erase(c);
  return true;
}
