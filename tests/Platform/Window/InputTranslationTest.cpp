// Input of the main window: SDL events pushed into a real hidden window
// under the offscreen driver, pumped, and the messages read from its queue.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Window/InputMessage.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/SyntheticInput.h"
#include "Platform/Window/VirtualKey.h"

namespace {

using Wnd::Message;

// Writes messages as hex for failure texts, in the form the expected tables use. A negative lparam
// shows as its two's complement.
std::string Describe(const std::vector<Message>& messages) {
  std::string text;
  char line[80];
  for (const Message& m : messages) {
    // The casts make the arguments fit %llX whatever width the message fields have. A line with a
    // 32-bit number and two full 64-bit values takes 53 characters, so the buffer holds it.
    std::snprintf(line, sizeof line, "{0x%04X, 0x%llX, 0x%llX} ", m.message, (unsigned long long)m.wparam,
                  (unsigned long long)m.lparam);
    text += line;
  }
  return text;
}

// From C++20 on a u8 literal is made of char8_t, while SDL's text is plain char. The cast changes
// the type only; the UTF-8 bytes stay as they are.
const char* Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Events made as SDL's drivers make them, addressed to one window.
struct EventMaker {
  // The fixture fills this in once the window exists. SDL numbers windows from 1, so events made
  // before that would belong to no window.
  uint32_t window = 0;

  SDL_Event Motion(int x, int y) const {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  // SDL counts quick presses itself and sends the count along; a test passes 2 for the second
  // press of a double click.
  SDL_Event Button(bool down, uint8_t button, int x, int y, uint8_t clicks = 1) const {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // A flipped wheel reports its notches with the sign turned round, so Wheel(-1, true) has to come
  // out like Wheel(1).
  SDL_Event Wheel(int notches, bool flipped = false) const {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = window;
    e.wheel.y = notches;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
  }
  // SDL reports a held key as further key-downs with the repeat mark set, not as a separate kind
  // of event.
  SDL_Event Key(bool down, SDL_Keycode key, bool repeat = false) const {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    // The scancode is looked up from the keycode under SDL's current layout, so both fields name
    // the same key, as in a real event.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return e;
  }
  SDL_Event Text(const char* utf8) const {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window;
    // The last byte of the field is left out of the copy so that a terminator has room; strncpy
    // fills the rest with zeros when the text is shorter. Longer text is cut.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
  }
  SDL_Event Focus(bool gained) const {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
  }
};

// Gives each test a hidden window of its own. Events go in through Run, which pushes them to SDL,
// lets the window translate them, and empties its message queue into a list for comparison. Keys
// and buttons stay held between Run calls within a test, so a test has to release what later steps
// need up.
class InputTranslationTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Has to come before the window is created, because SDL picks its video driver when video
    // starts. The final 0 leaves a driver already set in the environment in force.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    // The tests rely on the 320 by 200 client area: one moves beyond it on purpose, another
    // compares the client rectangle.
    window_ = Wnd::MainWindow::Create({"input", 320, 200, false, true}, &error);
    // A fatal failure in SetUp keeps the test body from running, so the bodies use window_ without
    // a check.
    ASSERT_TRUE(window_) << error;
    make_.window = window_->WindowId();
    Drain();
  }

  // Whatever the window's creation queued.
  void Drain() {
    // The pump must come first: it turns events still waiting in SDL into messages, which the
    // clear then removes. In the other order they would appear in the first Run.
    window_->PumpEvents();
    window_->Messages().Clear();
  }
  void Push(const SDL_Event& event) {
    // SDL takes a pointer to a non-const event, hence the copy. It returns 1 when the event was
    // queued, 0 when a filter dropped it and a negative value on error, so only 1 will do.
    SDL_Event copy = event;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
  }
  // Pushes the events, pumps once, and gives the messages queued.
  std::vector<Message> Run(const std::vector<SDL_Event>& events) {
    // All events are queued before the single pump, so they are translated together and in the
    // order given.
    for (const SDL_Event& e : events)
      Push(e);
    window_->PumpEvents();
    std::vector<Message> out;
    Message m;
    // Peek has to take out the message it returns, or this loop would not end. The queue is
    // therefore empty when the next Run starts.
    while (window_->Messages().Peek(m))
      out.push_back(m);
    return out;
  }
  // The parameters are copies that ClientToScreen changes in place. The result is what a wheel
  // message carries for a client point, since wheel messages use screen coordinates while moves
  // and clicks use client ones.
  intptr_t ScreenPoint(int x, int y) const {
    window_->ClientToScreen(x, y);
    return Wnd::MakePointParam(x, y);
  }

  std::unique_ptr<Wnd::MainWindow> window_;
  EventMaker make_;
};

// The lparam of key messages. A first press has only the count of one, an auto-repeat adds that
// the key was down already, and a release has that bit and the released bit together.
constexpr intptr_t kDown = Wnd::kKeyRepeatCountOne;
constexpr intptr_t kRepeat = Wnd::kKeyRepeatCountOne | Wnd::kKeyWasDown;
constexpr intptr_t kUp = Wnd::kKeyRepeatCountOne | Wnd::kKeyWasDown | Wnd::kKeyReleased;
// Added to the three above while Alt makes system keys. With Control held as well, or for F10
// alone, the bit is absent.
constexpr intptr_t kAlt = Wnd::kKeyAltContext;

TEST_F(InputTranslationTest, EventsBecomeWin32NumberedMessages) {
  using namespace Wnd;
  // The wheel's distance is a signed 16-bit number in the high word. One notch is 120, giving
  // 0x00780000; two notches back are -240, which is 0xFF10 as a word and gives 0xFF100000. The
  // cast to uint16_t keeps the sign bits from running on above the word.
  const uintptr_t wheelUp = uintptr_t(120) << 16, wheelDown2 = uintptr_t(uint16_t(-240)) << 16;
  // The expected list is complete and in order, so a surplus message fails a case as surely as a
  // missing one. An empty list means that the events must give nothing.
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<Message> expected;
  };
  // Each case leaves every key and button up again.
  const std::vector<Case> cases = {
      {"move", {make_.Motion(10, 20)}, {{0x0200, 0, MakePointParam(10, 20)}}},
      {"left click",
       {make_.Button(true, SDL_BUTTON_LEFT, 11, 21), make_.Motion(12, 22),
        make_.Button(false, SDL_BUTTON_LEFT, 12, 22)},
       {{0x0201, kMkLButton, MakePointParam(11, 21)},
        {0x0200, kMkLButton, MakePointParam(12, 22)},
        {0x0202, 0, MakePointParam(12, 22)}}},
      {"right click",
       {make_.Button(true, SDL_BUTTON_RIGHT, 30, 40), make_.Button(false, SDL_BUTTON_RIGHT, 30, 40)},
       {{0x0204, kMkRButton, MakePointParam(30, 40)}, {0x0205, 0, MakePointParam(30, 40)}}},
      {"middle button is not the game's", {make_.Button(true, SDL_BUTTON_MIDDLE, 1, 1)}, {}},
      {"wheel at the last point, in screen pixels",
       {make_.Motion(50, 60), make_.Wheel(1), make_.Wheel(-2), make_.Wheel(-1, true)},
       {{0x0200, 0, MakePointParam(50, 60)},
        {0x020A, wheelUp, ScreenPoint(50, 60)},
        {0x020A, wheelDown2, ScreenPoint(50, 60)},
        {0x020A, wheelUp, ScreenPoint(50, 60)}}},
      {"letter with auto-repeat",
       {make_.Key(true, SDLK_a), make_.Key(true, SDLK_a, true), make_.Key(false, SDLK_a)},
       {{0x0100, 'A', kDown}, {0x0100, 'A', kRepeat}, {0x0101, 'A', kUp}}},
      {"digit, function key, arrows and page keys",
       {make_.Key(true, SDLK_7), make_.Key(true, SDLK_F1), make_.Key(true, SDLK_F12), make_.Key(true, SDLK_LEFT),
        make_.Key(true, SDLK_DOWN), make_.Key(true, SDLK_PAGEUP), make_.Key(true, SDLK_HOME),
        make_.Key(true, SDLK_DELETE), make_.Key(true, SDLK_INSERT)},
       {{0x0100, '7', kDown},
        {0x0100, 0x70, kDown},
        {0x0100, 0x7B, kDown},
        {0x0100, 0x25, kDown},
        {0x0100, 0x28, kDown},
        {0x0100, 0x21, kDown},
        {0x0100, 0x24, kDown},
        {0x0100, 0x2E, kDown},
        {0x0100, 0x2D, kDown}}},
      {"release of those",
       {make_.Key(false, SDLK_7), make_.Key(false, SDLK_F1), make_.Key(false, SDLK_F12), make_.Key(false, SDLK_LEFT),
        make_.Key(false, SDLK_DOWN), make_.Key(false, SDLK_PAGEUP), make_.Key(false, SDLK_HOME),
        make_.Key(false, SDLK_DELETE), make_.Key(false, SDLK_INSERT)},
       {{0x0101, '7', kUp},
        {0x0101, 0x70, kUp},
        {0x0101, 0x7B, kUp},
        {0x0101, 0x25, kUp},
        {0x0101, 0x28, kUp},
        {0x0101, 0x21, kUp},
        {0x0101, 0x24, kUp},
        {0x0101, 0x2E, kUp},
        {0x0101, 0x2D, kUp}}},
      {"keys that also give a character",
       {make_.Key(true, SDLK_BACKSPACE), make_.Key(true, SDLK_TAB), make_.Key(true, SDLK_RETURN),
        make_.Key(true, SDLK_ESCAPE), make_.Key(true, SDLK_BACKSPACE, true), make_.Key(false, SDLK_BACKSPACE),
        make_.Key(false, SDLK_TAB), make_.Key(false, SDLK_RETURN), make_.Key(false, SDLK_ESCAPE)},
       {{0x0100, 0x08, kDown},
        {0x0102, 0x08, kDown},
        {0x0100, 0x09, kDown},
        {0x0102, 0x09, kDown},
        {0x0100, 0x0D, kDown},
        {0x0102, 0x0D, kDown},
        {0x0100, 0x1B, kDown},
        {0x0102, 0x1B, kDown},
        {0x0100, 0x08, kRepeat},
        {0x0102, 0x08, kRepeat},
        {0x0101, 0x08, kUp},
        {0x0101, 0x09, kUp},
        {0x0101, 0x0D, kUp},
        {0x0101, 0x1B, kUp}}},
      {"modifiers: shift and control are plain keys",
       {make_.Key(true, SDLK_LSHIFT), make_.Key(true, SDLK_RCTRL), make_.Key(false, SDLK_RCTRL),
        make_.Key(false, SDLK_LSHIFT)},
       {{0x0100, 0x10, kDown}, {0x0100, 0x11, kDown}, {0x0101, 0x11, kUp}, {0x0101, 0x10, kUp}}},
      {"alt makes system keys and types nothing",
       {make_.Key(true, SDLK_LALT), make_.Key(true, SDLK_x), make_.Text("x"), make_.Key(true, SDLK_ESCAPE),
        make_.Key(false, SDLK_ESCAPE), make_.Key(false, SDLK_x), make_.Key(false, SDLK_LALT)},
       {{0x0104, 0x12, kDown | kAlt},
        {0x0104, 'X', kDown | kAlt},
        {0x0104, 0x1B, kDown | kAlt},
        {0x0105, 0x1B, kUp | kAlt},
        {0x0105, 'X', kUp | kAlt},
        {0x0105, 0x12, kUp | kAlt}}},
      {"control with alt is no system key",
       {make_.Key(true, SDLK_LCTRL), make_.Key(true, SDLK_RALT), make_.Key(true, SDLK_q), make_.Key(false, SDLK_q),
        make_.Key(false, SDLK_RALT), make_.Key(false, SDLK_LCTRL)},
       {{0x0100, 0x11, kDown},
        {0x0100, 0x12, kDown},
        {0x0100, 'Q', kDown},
        {0x0101, 'Q', kUp},
        {0x0101, 0x12, kUp},
        {0x0101, 0x11, kUp}}},
      {"F10 is a system key",
       {make_.Key(true, SDLK_F10), make_.Key(false, SDLK_F10)},
       {{0x0104, 0x79, kDown}, {0x0105, 0x79, kUp}}},
      {"keys without a code are left alone", {make_.Key(true, SDLK_MENU), make_.Key(false, SDLK_MENU)}, {}},
      {"another window's events are left alone",
       {[&] {
         // The move itself is valid and only its window number is wrong, so nothing but the
         // address can be the reason that no message comes.
         SDL_Event e = make_.Motion(1, 2);
         e.motion.windowID = make_.window + 1000;
         return e;
       }()},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases run on one window and must keep their order: "release of those" lets go of the
    // keys that the case before it pressed. A key-down left over would also change the flags and
    // key kinds of later cases.
    const std::vector<Message> got = Run(c.events);
    EXPECT_EQ(got, c.expected) << "got " << Describe(got) << "\nwant " << Describe(c.expected);
  }
}

TEST_F(InputTranslationTest, TwoQuickClicksGiveNoDoubleClickMessage) {
  // SDL counts the second press as a double click; the layer makes nothing
  // of it (the game shell makes its own double clicks).
  const std::vector<Message> got =
      Run({make_.Button(true, SDL_BUTTON_LEFT, 5, 5), make_.Button(false, SDL_BUTTON_LEFT, 5, 5),
           make_.Button(true, SDL_BUTTON_LEFT, 5, 5, 2), make_.Button(false, SDL_BUTTON_LEFT, 5, 5, 2),
           make_.Button(true, SDL_BUTTON_RIGHT, 5, 5), make_.Button(false, SDL_BUTTON_RIGHT, 5, 5),
           make_.Button(true, SDL_BUTTON_RIGHT, 5, 5, 2), make_.Button(false, SDL_BUTTON_RIGHT, 5, 5, 2)});
  // Only the numbers are compared. Win32's own double clicks, 0x0203 and 0x0206, would stand in
  // place of the second 0x0201 and 0x0204.
  std::vector<uint32_t> numbers;
  for (const Message& m : got)
    numbers.push_back(m.message);
  EXPECT_EQ(numbers, (std::vector<uint32_t>{0x0201, 0x0202, 0x0201, 0x0202, 0x0204, 0x0205, 0x0204, 0x0205}));
}

TEST_F(InputTranslationTest, ACapturedMoveOutsideKeepsNegativeCoordinates) {
  const std::vector<Message> got = Run({make_.Button(true, SDL_BUTTON_LEFT, 3, 4), make_.Motion(-5, -700),
                                        make_.Motion(400, 250), make_.Button(false, SDL_BUTTON_LEFT, -9, -1)});
  // Press, two moves and release: moves outside the client area are neither dropped nor joined
  // together.
  ASSERT_EQ(got.size(), 4u);
  // The low word is x and the high word y: 65536 - 5 is 0xFFFB and 65536 - 700 is 0xFD44. The
  // expected value is not sign-extended above 32 bits.
  EXPECT_EQ(got[1].lparam, intptr_t(0xFD44FFFB)); // -5 and -700 as 16-bit words
  // The words must be read as signed; taken as unsigned, -5 would be 65531.
  EXPECT_EQ(Wnd::SignedLowWord(got[1].lparam), -5);
  EXPECT_EQ(Wnd::SignedHighWord(got[1].lparam), -700);
  EXPECT_EQ(Wnd::SignedLowWord(got[2].lparam), 400); // beyond the 320 x 200 client area
  EXPECT_EQ(Wnd::SignedHighWord(got[2].lparam), 250);
  EXPECT_EQ(got[3].message, Wnd::kMsgLButtonUp);
  EXPECT_EQ(Wnd::SignedLowWord(got[3].lparam), -9);
  EXPECT_EQ(Wnd::SignedHighWord(got[3].lparam), -1);
}

TEST_F(InputTranslationTest, TypedTextArrivesOnceAsGb2312Bytes) {
  // Here chars lists only the wparams of character messages. Key-downs and key-ups are passed
  // over, because the test above covers them.
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<uintptr_t> chars;
  };
  // Each byte is a message of its own: the Chinese character arrives as 0xD6 then 0xD0. A
  // character that GB2312 lacks becomes a single '?', however many UTF-8 bytes it had (four in
  // this case).
  const std::vector<Case> cases = {
      // u8: the text SDL gives is UTF-8, whatever the narrow literals are.
      {"one double-byte and one ASCII character", {make_.Text(Utf8(u8"中a"))}, {0xD6, 0xD0, 0x61}},
      {"a character outside GB2312", {make_.Text("x\xF0\x9F\x98\x80y")}, {'x', '?', 'y'}},
      // The key gives its key-down; only the text gives the character.
      {"a letter key and its text", {make_.Key(true, SDLK_a), make_.Text("a"), make_.Key(false, SDLK_a)}, {'a'}},
      {"control characters in text are the keys' business", {make_.Text("\t\r\x7F")}, {}},
      // Win32's control characters: Ctrl+A is 1, Ctrl+Z 26; the text a
      // driver may still give for the letter is not typed.
      {"Ctrl with letters",
       {make_.Key(true, SDLK_LCTRL), make_.Key(true, SDLK_z), make_.Text("z"), make_.Key(false, SDLK_z),
        make_.Key(true, SDLK_a), make_.Key(false, SDLK_a), make_.Key(false, SDLK_LCTRL)},
       {26, 1}},
      {"Ctrl with a digit types nothing",
       {make_.Key(true, SDLK_RCTRL), make_.Key(true, SDLK_5), make_.Key(false, SDLK_5), make_.Key(false, SDLK_RCTRL)},
       {}},
      // AltGr (Ctrl and Alt) types text and makes no control character.
      {"AltGr",
       {make_.Key(true, SDLK_LCTRL), make_.Key(true, SDLK_RALT), make_.Key(true, SDLK_q), make_.Text("@"),
        make_.Key(false, SDLK_q), make_.Key(false, SDLK_RALT), make_.Key(false, SDLK_LCTRL)},
       {'@'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uintptr_t> chars;
    for (const Message& m : Run(c.events))
      if (m.message == Wnd::kMsgChar) {
        chars.push_back(m.wparam);
        // Typed text has no key behind it to describe, so the lparam is just a repeat count of
        // one.
        EXPECT_EQ(m.lparam, 1);
      }
    EXPECT_EQ(chars, c.chars);
  }
}

TEST_F(InputTranslationTest, HeldKeysSetTheMouseFlags) {
  // The before events set up what is held and the after events undo it. The flags are those of the
  // held keys and buttons without the left button that the test itself clicks.
  struct Case {
    const char* what;
    std::vector<SDL_Event> before, after;
    uintptr_t flags;
  };
  const std::vector<Case> cases = {
      {"shift", {make_.Key(true, SDLK_LSHIFT)}, {make_.Key(false, SDLK_LSHIFT)}, Wnd::kMkShift},
      {"right shift", {make_.Key(true, SDLK_RSHIFT)}, {make_.Key(false, SDLK_RSHIFT)}, Wnd::kMkShift},
      {"control", {make_.Key(true, SDLK_LCTRL)}, {make_.Key(false, SDLK_LCTRL)}, Wnd::kMkControl},
      {"both and the right button",
       {make_.Key(true, SDLK_RCTRL), make_.Key(true, SDLK_LSHIFT), make_.Button(true, SDL_BUTTON_RIGHT, 0, 0)},
       {make_.Button(false, SDL_BUTTON_RIGHT, 0, 0), make_.Key(false, SDLK_RCTRL), make_.Key(false, SDLK_LSHIFT)},
       Wnd::kMkShift | Wnd::kMkControl | Wnd::kMkRButton},
      {"nothing", {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The messages of the setup are thrown away here, so that the click's list below holds exactly
    // two.
    Run(c.before);
    const std::vector<Message> click =
        Run({make_.Button(true, SDL_BUTTON_LEFT, 7, 8), make_.Button(false, SDL_BUTTON_LEFT, 7, 8)});
    ASSERT_EQ(click.size(), 2u);
    // A press counts its own button among those held, and a release no longer does. For Shift the
    // pair is Shift plus left button, then Shift alone.
    EXPECT_EQ(click[0].wparam, c.flags | Wnd::kMkLButton);
    EXPECT_EQ(click[1].wparam, c.flags);
    // The next case uses the same window, so a key still held would add its flag there.
    Run(c.after);
  }
}

TEST_F(InputTranslationTest, KeyStateFollowsThePushedEvents) {
  // The state is a signed 16-bit value with "down" in its top bit, so a key that is down reads as
  // negative.
  auto down = [this](uint32_t vk) { return window_->GetKeyState(vk) < 0; };
  EXPECT_FALSE(down(Wnd::kVkShift));
  Run({make_.Key(true, SDLK_LSHIFT)});
  EXPECT_TRUE(down(Wnd::kVkShift));
  EXPECT_EQ(window_->GetKeyState(Wnd::kVkShift) & 0x80, 0x80); // the low byte's high bit too
  EXPECT_TRUE(down(Wnd::kVkLShift));
  // The sides have codes of their own, while the plain Shift code answers for either.
  EXPECT_FALSE(down(Wnd::kVkRShift));
  // Shift stays down while either side is.
  Run({make_.Key(true, SDLK_RSHIFT), make_.Key(false, SDLK_LSHIFT)});
  EXPECT_TRUE(down(Wnd::kVkShift));
  Run({make_.Key(false, SDLK_RSHIFT)});
  EXPECT_FALSE(down(Wnd::kVkShift));

  Run({make_.Key(true, SDLK_LCTRL), make_.Key(true, SDLK_RALT), make_.Key(true, SDLK_F2)});
  EXPECT_TRUE(down(Wnd::kVkControl));
  EXPECT_TRUE(down(Wnd::kVkMenu));
  // Function keys have consecutive codes, so one past F1 is F2. The check on F1 below makes sure
  // that the neighbour was not marked too.
  EXPECT_TRUE(down(Wnd::kVkF1 + 1));
  EXPECT_FALSE(down(Wnd::kVkF1));
  Run({make_.Key(false, SDLK_F2)});
  EXPECT_FALSE(down(Wnd::kVkF1 + 1));
  EXPECT_TRUE(down(Wnd::kVkControl));

  // Buttons, and the toggle bit of each press (auto-repeat toggles nothing).
  // A synthetic press is answered from the events (the system never saw it).
  SDL_Event synthetic = make_.Button(true, SDL_BUTTON_RIGHT, 1, 1);
  // Without this mark the layer would ask the system about the right button, and the offscreen
  // driver has no button down, so the state would read as up.
  synthetic.button.which = Wnd::kSyntheticMouseId;
  Run({synthetic});
  EXPECT_TRUE(down(Wnd::kVkRButton));
  // Read before the presses because Caps Lock may start on or off; only the change in bit 0 is
  // checked. Of the two key-downs the second is a repeat: if it toggled as well, the bit would be
  // back where it began.
  const int16_t before = window_->GetKeyState(Wnd::kVkCapital);
  Run({make_.Key(true, SDLK_CAPSLOCK), make_.Key(true, SDLK_CAPSLOCK, true), make_.Key(false, SDLK_CAPSLOCK)});
  EXPECT_EQ((window_->GetKeyState(Wnd::kVkCapital) ^ before) & 1, 1);

  // Focus lost: everything held goes up, and the focus messages come.
  const std::vector<Message> lost = Run({make_.Focus(false)});
  // Control, Alt and the right button are still held at this point and no release was pushed for
  // them, so only the loss of focus can have put them up.
  EXPECT_FALSE(down(Wnd::kVkControl));
  EXPECT_FALSE(down(Wnd::kVkMenu));
  EXPECT_FALSE(down(Wnd::kVkRButton));
  // The list is exact, so putting the held keys up on focus loss must not send any key-up or
  // button-up message.
  EXPECT_EQ(lost, (std::vector<Message>{{0x0006, 0, 0}, {0x001C, 0, 0}, {0x0008, 0, 0}})) << Describe(lost);
  EXPECT_FALSE(window_->IsForeground());
  const std::vector<Message> gained = Run({make_.Focus(true)});
  // The order is not the one used for losing focus: here 0x001C comes before 0x0006, and 0x0007 is
  // last, so that the program hears it is active before it gets the keyboard.
  EXPECT_EQ(gained, (std::vector<Message>{{0x001C, 1, 0}, {0x0006, 1, 0}, {0x0007, 0, 0}})) << Describe(gained);
  EXPECT_TRUE(window_->IsForeground());
}

TEST_F(InputTranslationTest, TheKeyboardSnapshotAgreesWithTheKeyStatesAndZerosPutEveryKeyUp) {
  // Control and B are left held, while Caps Lock is pressed and released, so it shows its toggle
  // bit without the down bit.
  Run({make_.Key(true, SDLK_RCTRL), make_.Key(true, SDLK_b), make_.Key(true, SDLK_CAPSLOCK),
       make_.Key(false, SDLK_CAPSLOCK)});
  uint8_t keys[256];
  window_->GetKeyboardState(keys);
  for (uint32_t vk = 0; vk < 256; ++vk) {
    const uint16_t state = uint16_t(window_->GetKeyState(vk));
    // The snapshot squeezes a state into one byte: the top bit moves to 0x80 and the toggle stays
    // in bit 0, so a state of 0x8001 gives 0x81. All 256 codes are compared, those without a key
    // included.
    EXPECT_EQ(keys[vk], ((state & 0x8000) ? 0x80 : 0) | (state & 1)) << vk;
  }
  EXPECT_EQ(keys[Wnd::kVkControl] & 0x80, 0x80); // the plain code while a side is down
  EXPECT_EQ(keys['B'] & 0x80, 0x80);
  // The exact value says both that the key is up and that its single press switched the toggle on
  // from off.
  EXPECT_EQ(keys[Wnd::kVkCapital], 0x01);

  const uint8_t zeros[256] = {};
  window_->SetKeyboardState(zeros);
  for (uint32_t vk = 0; vk < 256; ++vk)
    EXPECT_EQ(window_->GetKeyState(vk), 0) << vk;
  // The next press counts again.
  Run({make_.Key(true, SDLK_c)});
  // Setting the keys must not cut the window off from later events.
  EXPECT_LT(window_->GetKeyState('C'), 0);
  Run({make_.Key(false, SDLK_c), make_.Key(false, SDLK_b), make_.Key(false, SDLK_RCTRL)});
}

// A right button the user pressed reads up once the system no longer holds
// it, though its release never reached the window (released outside it);
// the offscreen driver's own button state never went down. The messages
// and the left button still follow the events.
TEST_F(InputTranslationTest, ARightButtonReleasedOutsideReadsUp) {
  // The test needs the system to report the right button as up; if it did not, the check further
  // down would prove nothing.
  ASSERT_EQ(SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_RMASK, 0u);
  const std::vector<Message> pressed =
      Run({make_.Button(true, SDL_BUTTON_RIGHT, 3, 4), make_.Button(true, SDL_BUTTON_LEFT, 3, 4)});
  ASSERT_EQ(pressed.size(), 2u);
  // The flags in the message are built from the events, so the right button counts as held here
  // although the key state two lines on says it is up.
  EXPECT_EQ(pressed[1].wparam, Wnd::kMkLButton | Wnd::kMkRButton);
  // Zero or more means up: for a press that is not synthetic, the right button's state also
  // depends on what the system reports.
  EXPECT_GE(window_->GetKeyState(Wnd::kVkRButton), 0);
  EXPECT_LT(window_->GetKeyState(Wnd::kVkLButton), 0);
  // The same press from synthetic input reads down.
  Run({make_.Button(false, SDL_BUTTON_RIGHT, 3, 4)});
  Wnd::InjectMouseButton(*window_, Wnd::MouseButton::Right, true, 3, 4);
  window_->PumpEvents();
  EXPECT_LT(window_->GetKeyState(Wnd::kVkRButton), 0);
}

TEST_F(InputTranslationTest, ScreenToClientTurnsTheWheelPointBackExactly) {
  const std::vector<Message> got = Run({make_.Motion(123, 45), make_.Wheel(3)});
  ASSERT_EQ(got.size(), 2u);
  // Three notches of 120 each.
  EXPECT_EQ(Wnd::WheelDelta(got[1].wparam), 360);
  // Plain variables and not constants, since ScreenToClient changes them in place. They start as
  // the screen point taken from the message.
  int32_t x = Wnd::SignedLowWord(got[1].lparam), y = Wnd::SignedHighWord(got[1].lparam);
  window_->ScreenToClient(x, y);
  // The conversion must undo the window's own exactly: being one pixel off would send the wheel to
  // the wrong place near an edge.
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 45);
  EXPECT_EQ(window_->ClientRect(), (Wnd::Rect{0, 0, 320, 200}));
}

TEST_F(InputTranslationTest, TheTextInputRectangleIsKept) {
  // Before anything is set the window gives an empty default rectangle, so a caller can ask at any
  // time.
  EXPECT_EQ(window_->TextInputRect(), Wnd::Rect{});
  window_->SetTextInputRect({40, 50, 41, 62});
  EXPECT_EQ(window_->TextInputRect(), (Wnd::Rect{40, 50, 41, 62}));
}

} // namespace
