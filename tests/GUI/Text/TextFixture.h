#pragma once
// The text controls' tests run on the input tests' fixture (a fresh UI
// manager with an 800 x 600 desktop, a recording bridge, the logic clock and
// a recording canvas whose "system" font advances 6 pixels per ASCII byte
// and 12 per double-byte character, 12 high). Added here: the draw records
// of text and lines read back, a rich edit's pieces as text, and a hidden
// SDL main window whose typed text, keys and clicks reach the interface as
// the game's window procedure hands them on.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "GUI/GlGuiSupport.h"
#include "GUI/Input/InputFixture.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Platform/Window/MainWindow.h"

// A text draw as recorded.
struct DrawnText {
  std::string text;
  int32_t x = 0, y = 0;
  uint32_t colour = 0;
  bool operator==(const DrawnText&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const DrawnText& t) {
  char colour[16];
  std::snprintf(colour, sizeof colour, "%08X", t.colour);
  return out << "\"" << t.text << "\"@" << t.x << "," << t.y << "#" << colour;
}

// A line as recorded: "x1,y1-x2,y2#colour".
inline std::string LineText(const Record& r) {
  char text[64];
  std::snprintf(text, sizeof text, "%d,%d-%d,%d#%08X", r.Int(0), r.Int(1), r.Int(2), r.Int(3), r.Word(4));
  return text;
}

inline std::vector<DrawnText> TextsOf(const std::vector<Record>& records) {
  std::vector<DrawnText> out;
  for (const Record& r : records)
    if (r.op == kOpDrawText)
      out.push_back({std::string(reinterpret_cast<const char*>(r.payload.data() + 36), r.Word(0)), r.Int(1), r.Int(2),
                     r.Word(8)});
  return out;
}

// One piece of a rich edit: "text@x,y" plus " k<kind>" for kinds other
// than 0, " u" underlined, " img<id>" / " face<id>", " hot", and the colour
// of text pieces.
inline std::string PieceText(const RDWnd2DRichEditCL::RenderItem& item) {
  std::string out;
  item.GetText(out);
  char tail[96];
  std::snprintf(tail, sizeof tail, "@%d,%d", item.x, item.GetY());
  out += tail;
  if (item.kind != 0)
    out += " k" + std::to_string(item.kind);
  if (item.style == RDWnd2DRichEditCL::kStyleUnderlined)
    out += " u";
  if (const auto* image = dynamic_cast<const RDWnd2DRichEditCL::ImageItem*>(&item))
    out += (image->isFace ? " face" : " img") + std::to_string(image->imageId);
  if (item.GetType() == RDWnd2DRichEditCL::RenderItem::kSpacing)
    out += " spacing" + std::to_string(static_cast<const RDWnd2DRichEditCL::FONTDisItem&>(item).spacing);
  if (item.isHot)
    out += " hot";
  if (const auto* text = dynamic_cast<const RDWnd2DRichEditCL::TextItem*>(&item)) {
    std::snprintf(tail, sizeof tail, " #%08X", text->colour);
    out += tail;
  }
  return out;
}

inline std::vector<std::string> Pieces(const RDWnd2DRichEditCL& rich) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < rich.GetTextItemCount(); ++i)
    out.push_back(PieceText(*rich.GetItem(i)));
  return out;
}

// The input fixture with the suite's hidden main window: SDL events pushed,
// pumped and handed to the interface.
class TextInputTest : public GuiInputTest {
protected:
  void SetUp() override {
    GuiInputTest::SetUp();
    window_ = SuiteWindow("text", kDeskWidth, kDeskHeight);
    ASSERT_TRUE(window_);
    Manager()->SetMainWindowM(window_);
  }
  void TearDown() override {
    Manager()->SetMainWindowM(nullptr);
    GuiInputTest::TearDown();
  }

  void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  // Text typed (UTF-8, as the system's input method hands it over).
  void Type(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window_->WindowId();
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    Push(e);
  }
  void Key(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = window_->WindowId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    Push(e);
  }
  void Button(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window_->WindowId();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  void Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window_->WindowId();
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
  }
  // A key pressed and released, each pumped and routed on its own (the
  // key state then agrees with the message being handled).
  void Press(SDL_Keycode key) {
    Key(key, true);
    Route();
    Key(key, false);
    Route();
  }
  // The same with a modifier held around it.
  void PressWith(SDL_Keycode modifier, SDL_Keycode key) {
    Key(modifier, true);
    Route();
    Press(key);
    Key(modifier, false);
    Route();
  }
  void ClickAt(int x, int y) {
    Motion(x, y);
    Button(true, x, y);
    Button(false, x, y);
    Route();
  }
  // Pumps and hands every queued message to the interface as the game's
  // window procedure does; the messages handed on with the interface's
  // answers (true: the game handles it too).
  struct Handled {
    Wnd::Message message;
    bool answer;
  };
  std::vector<Handled> Route() {
    window_->PumpEvents();
    std::vector<Handled> out;
    Wnd::Message m;
    while (window_->Messages().Peek(m))
      out.push_back({m, RDPostMessageGUI(window_, m.message, m.wparam, m.lparam)});
    return out;
  }
  // The answer to the key-down message of a key pressed alone.
  bool KeyAnswer(SDL_Keycode key) {
    Key(key, true);
    bool answer = false;
    for (const Handled& h : Route())
      if (h.message.message == Wnd::kMsgKeyDown)
        answer = h.answer;
    Key(key, false);
    Route();
    return answer;
  }

  Wnd::MainWindow* window_ = nullptr;
};
