/*
 * Builds SDL events by hand and pushes them into SDL's queue, addressed to the window by its id,
 * so they take the same path as device input. Keys arrive as virtual-key codes and are first
 * mapped back to an SDL key; text is cut into pieces that fit one event. A script can turn a key
 * name into a code with VirtualKeyFromName and hand that to InjectKey. Nothing is kept between
 * calls, so a press stays down until the caller sends the matching release.
 */
#include "Platform/Window/SyntheticInput.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Window/InputTranslator.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/VirtualKey.h"

namespace Wnd {
namespace {

// SDL_PushEvent answers 1 when queued, 0 when an event filter dropped it and a negative number on
// error; the last two both count as refused.
bool Push(SDL_Event& event) { return SDL_PushEvent(&event) == 1; }

// The SDL key that the translator turns into `vk` (the left one of a pair
// of modifier keys); 0 when none does.
SDL_Keycode SdlKeyOf(uint32_t vk) {
  // Keys outside the four computed ranges below. Keypad 0 is here because SDL numbers it after
  // keypad 9, not before keypad 1.
  static const SDL_Keycode kOthers[] = {
      SDLK_BACKSPACE, SDLK_TAB,          SDLK_RETURN,       SDLK_LSHIFT,      SDLK_LCTRL,     SDLK_LALT,
      SDLK_PAUSE,     SDLK_CAPSLOCK,     SDLK_ESCAPE,       SDLK_SPACE,       SDLK_PAGEUP,    SDLK_PAGEDOWN,
      SDLK_END,       SDLK_HOME,         SDLK_LEFT,         SDLK_UP,          SDLK_RIGHT,     SDLK_DOWN,
      SDLK_INSERT,    SDLK_DELETE,       SDLK_KP_0,         SDLK_KP_MULTIPLY, SDLK_KP_PLUS,   SDLK_KP_MINUS,
      SDLK_KP_PERIOD, SDLK_KP_DIVIDE,    SDLK_NUMLOCKCLEAR, SDLK_SCROLLLOCK,  SDLK_SEMICOLON, SDLK_EQUALS,
      SDLK_COMMA,     SDLK_MINUS,        SDLK_PERIOD,       SDLK_SLASH,       SDLK_BACKQUOTE, SDLK_LEFTBRACKET,
      SDLK_BACKSLASH, SDLK_RIGHTBRACKET, SDLK_QUOTE,
  };
  // SDL names letter keys by their lower-case codes: 'C' is 2 past 'A' and gives SDLK_a + 2,
  // SDLK_c.
  if (vk >= 'A' && vk <= 'Z')
    return SDLK_a + SDL_Keycode(vk - 'A');
  if (vk >= '0' && vk <= '9')
    return SDLK_0 + SDL_Keycode(vk - '0');
  if (vk >= kVkF1 && vk <= kVkF12)
    return SDLK_F1 + SDL_Keycode(vk - kVkF1);
  // Keypad 5 is code 0x65: 0x65 - 0x60 - 1 = 4, and SDLK_KP_1 + 4 is SDLK_KP_5.
  if (vk >= kVkNumpad0 + 1 && vk <= kVkNumpad0 + 9)
    return SDLK_KP_1 + SDL_Keycode(vk - kVkNumpad0 - 1);
  // Asks the translator itself rather than keeping a second table of codes; the first key that
  // gives the code wins.
  for (const SDL_Keycode key : kOthers)
    if (InputTranslator::VirtualKeyOf(key, nullptr) == vk)
      return key;
  return 0;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

} // namespace

bool InjectMouseMove(const MainWindow& window, int32_t x, int32_t y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window.WindowId();
  e.motion.x = x;
  e.motion.y = y;
  return Push(e);
}

bool InjectMouseButton(const MainWindow& window, MouseButton button, bool down, int32_t x, int32_t y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = window.WindowId();
  e.button.which = kSyntheticMouseId;
  e.button.button = button == MouseButton::Left ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return Push(e);
}

bool InjectWheel(const MainWindow& window, int32_t notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = window.WindowId();
  e.wheel.y = notches;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return Push(e);
}

bool InjectKey(const MainWindow& window, uint32_t vk, bool down) {
  const SDL_Keycode key = SdlKeyOf(vk);
  // Refused before any event is built, so a false answer can also mean an unmapped code.
  if (key == 0)
    return false;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = window.WindowId();
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  return Push(e);
}

bool InjectText(const MainWindow& window, std::string_view utf8) {
  // One byte of the event's fixed array is kept for the terminating zero.
  constexpr size_t kRoom = sizeof(SDL_TextInputEvent::text) - 1;
  while (!utf8.empty()) {
    // With 31 bytes of room and twenty 3-byte characters (60 bytes), byte 31 lies inside the
    // eleventh character, so the cut moves back to 30; the second event takes the other 30.
    size_t take = utf8.size() < kRoom ? utf8.size() : kRoom;
    // Never split a character: step back over continuation bytes.
    while (take < utf8.size() && take > 0 && (static_cast<unsigned char>(utf8[take]) & 0xC0) == 0x80)
      --take;
    // Reached only when no character boundary lies within the room, which valid UTF-8 never
    // causes; going on would loop forever.
    if (take == 0)
      return false;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window.WindowId();
    std::memcpy(e.text.text, utf8.data(), take);
    e.text.text[take] = '\0';
    // Pieces pushed before a refusal stay queued, so false may mean that part of the text was
    // delivered.
    if (!Push(e))
      return false;
    utf8.remove_prefix(take);
  }
  return true;
}

uint32_t VirtualKeyFromName(std::string_view name) {
  const std::string n = Upper(name);
  if (n.size() == 1 && ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= '0' && n[0] <= '9')))
    return uint32_t(n[0]);
  if (n.size() >= 2 && n.size() <= 3 && n[0] == 'F') {
    const int number = std::atoi(n.c_str() + 1);
    // Turning the number back into text rejects leading zeros and trailing characters: "F05" and
    // "F1X" both fail, "F12" passes.
    if (number >= 1 && number <= 12 && std::to_string(number) == n.substr(1))
      return kVkF1 + uint32_t(number - 1);
  }
  if (n.size() == 7 && n.compare(0, 6, "NUMPAD") == 0 && n[6] >= '0' && n[6] <= '9')
    return kVkNumpad0 + uint32_t(n[6] - '0');
  struct Named {
    const char* name;
    uint32_t vk;
  };
  static const Named kNames[] = {
      {"ENTER", kVkReturn},  {"RETURN", kVkReturn}, {"ESC", kVkEscape},      {"ESCAPE", kVkEscape},
      {"TAB", kVkTab},       {"SPACE", kVkSpace},   {"BACK", kVkBack},       {"BACKSPACE", kVkBack},
      {"SHIFT", kVkShift},   {"CTRL", kVkControl},  {"CONTROL", kVkControl}, {"ALT", kVkMenu},
      {"MENU", kVkMenu},     {"UP", kVkUp},         {"DOWN", kVkDown},       {"LEFT", kVkLeft},
      {"RIGHT", kVkRight},   {"HOME", kVkHome},     {"END", kVkEnd},         {"PGUP", kVkPrior},
      {"PRIOR", kVkPrior},   {"PGDN", kVkNext},     {"NEXT", kVkNext},       {"INSERT", kVkInsert},
      {"DELETE", kVkDelete}, {"PAUSE", kVkPause},
  };
  for (const Named& k : kNames)
    if (n == k.name)
      return k.vk;
  return 0;
}

} // namespace Wnd
