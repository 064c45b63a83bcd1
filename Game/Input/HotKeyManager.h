#pragma once
// Turns keyboard input into named game actions. Three tables: the key names
// understood in key texts ("CTRL + B"), the bindings (one per named action of
// the default hot-key table, HotKeyDefaults.h, with the key combination the
// player gave it) and the actions scripts attach to key combinations.
//
// A key combination (KeyCombination) is a u32 of virtual-key codes, one per
// byte, lowest first: the held modifiers in the order SHIFT, CTRL, ALT, then
// the main key; 0 is none. At most four keys fit: a key text naming more
// keeps its first four names (the rest are ignored).
//
// Polling reads the whole keyboard (GetKeyboardStateOf, Core/Env) when the
// game sees a key-down: a held combination gives one down event and then at
// most one repeat event per second, each repeat preceded by an up event of
// the same combination. Function keys F1 to F12 without a modifier are never
// dispatched by polling: the game's own key handling does that (F9 to F12).
//
// The player's keys come from "HotKeySetting.xml": the user folder's
// "\Setting\" copy when it exists, else the area's setting folder's, else the
// program's "\Setting\" one. Saving always writes the user folder's copy,
// replacing it in one step (SaveFileReplacing), so a failed write leaves the
// old file whole. Until a load succeeds, every GetInstance tries again.
//
// Game thread only (the message loop and the Lua host run there).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/Input/HotKeySettingFile.h"

using KeyCombination = uint32_t;
// (pressed: 1 down or repeat, 0 up; the binding's event mask; its argument)
// -> handled.
using HotKeyCallback = bool (*)(int32_t pressed, int32_t mask, int32_t argument);

struct HotKeyBinding {
  std::string name;
  int32_t order = 0;
  HotKeyCallback callback = nullptr;
  // Which events run the callback: 1 up, 2 down, 3 up and down, 6 down and
  // repeat; any other value never.
  int32_t eventMask = 0;
  int32_t group = 0;
  int32_t argument = 0;
  std::string keyText; // upper-cased, "" until assigned
  KeyCombination combination = 0;
  std::string description;
};

class HotKeyManager {
public:
  static constexpr int32_t kEventUp = 1;
  static constexpr int32_t kEventDown = 2;
  static constexpr int32_t kEventRepeat = 6;
  static constexpr uint32_t kRepeatMs = 1000;

  // The one manager, made on first use; tries the settings file again while
  // no load has succeeded.
  static HotKeyManager* GetInstance();
  // A fresh manager (tests; the order counter starts again at 1).
  static void ResetForTest();

  // Loads the settings file into the bindings; the result becomes the
  // loaded flag.
  bool EnsureLoaded();
  bool IsLoaded() const { return loaded_; }

  // A key-down: reads the held combination and sends its down (or repeat)
  // event; false when nothing new is held.
  bool PollKeyboard();
  // Sends the owed up event (when a down was handled), then the down or
  // repeat event of `c`; true when that was handled (c is then owed an up).
  bool OnKeyDown(KeyCombination c, bool repeat);
  // A key-up: the up event of the last polled combination, which is
  // forgotten, so the next press of the same keys is a fresh down.
  bool OnKeyUp();
  // Every key up (the keyboard's bytes too) and the key state forgotten,
  // without events (the game window is inactive).
  void ResetKeyState();
  // Runs the binding of `c` (the first in name order) and the scripts'
  // functions of `c` (in name order) whose event mask takes `event`. F1 to
  // F12 alone pass only with `allowFunctionKeys`. The binding's result or
  // that of the last script function walked.
  bool Dispatch(int32_t pressed, KeyCombination c, int32_t event, int32_t allowFunctionKeys);

  static KeyCombination KeyToCombination(uint32_t vk) { return vk & 0xFFu; }
  // The combination held now: ESC or ENTER alone; else the modifiers, then
  // the first held key of TAB, digits, letters, "/", "~", F1-F12, SPACE;
  // with no such key, a single modifier alone; else 0.
  KeyCombination GetKeyCombination() const;
  std::string GetPressedKeyText() const;

  // "`" reads as "~"; unknown names give 0.
  uint8_t KeyNameToCode(const std::string& name) const;
  // The name of the first key-name row with the code; "" when none.
  std::string KeyCodeToName(uint32_t code) const;
  // "CTRL + A" for 0x4111; names joined by " + ", no brackets.
  std::string CombinationToText(KeyCombination c) const;
  // Upper-cased (ASCII only), blanks removed, names between "+" into the
  // bytes in the order written; unknown or empty names give 0 bytes; names
  // after the fourth are ignored.
  KeyCombination TextToCombination(const std::string& text) const;

  HotKeyBinding* FindByName(const std::string& name);
  const std::map<std::string, HotKeyBinding>& GetBindings() const { return bindings_; }
  // The binding's key text (upper-cased) and combination; a non-empty
  // description replaces its own. False for an unknown name.
  bool SetBindingKey(const std::string& name, const std::string& text, const std::string& description);

  // The settings file into `records` (only rows whose name has a binding;
  // with `apply` each also sets its binding's key). False when the file
  // cannot be read or has no root; `records` is emptied first.
  bool Load(std::vector<HotKeyRecord>& records, bool apply);
  // The records into the user folder's file (with `apply` each first sets
  // its binding's key). No records: false, nothing written.
  bool Save(const std::vector<HotKeyRecord>& records, bool apply);
  // Where Save writes and where Load looks first.
  static std::string UserSettingPath();
  // The file Load reads: the user folder's when present, else the setting
  // folder's, else the program's "\Setting\" one.
  static std::string LoadPath();

  // The scripts' actions, by key text and Lua function name (a dotted path
  // works). False for an empty text or function, a function that is no
  // path of names (Script::ParseCallPath), or a text naming no key.
  bool RegisterLuaAction(const std::string& text, int32_t mask, const std::string& function);
  // False when the text names no key or the combination has no functions.
  bool DeleteLuaAction(const std::string& text, const std::string& function);
  bool DeleteLuaActions(const std::string& text);
  void DeleteAllLuaActions() { luaActions_.clear(); }
  const std::map<KeyCombination, std::map<std::string, int32_t>>& GetLuaActions() const { return luaActions_; }

  KeyCombination GetLastCombination() const { return last_; }
  uint32_t GetLastTick() const { return lastTick_; }
  KeyCombination GetPressedCombination() const { return pressed_; }

  HotKeyManager();

private:
  static bool MaskTakes(int32_t mask, int32_t event);
  bool CallLuaFunction(const std::string& function, bool pressed);

  std::map<std::string, uint32_t> keyNames_;
  std::vector<std::pair<uint32_t, std::string>> keyRows_; // table order, for code to name
  std::map<std::string, HotKeyBinding> bindings_;
  std::map<KeyCombination, std::map<std::string, int32_t>> luaActions_;
  bool loaded_ = false;
  KeyCombination last_ = 0;
  uint32_t lastTick_ = 0;
  KeyCombination pressed_ = 0;
};
