/*
 * Drives the game from a text script and reports what it shows as printed lines. Load turns the
 * script into lines_, and Step runs them through Run from next_ on until one has to wait, fails,
 * quits or is the last. A waiting line is run again from its top at the next Step, so what it must
 * remember sits in members, with waiting_ telling its first pass from later ones. Injected input
 * is handled by the game afterwards, so a line that needs its effect has to wait for it. Scripts
 * and output are UTF-8, the game's own texts GBK.
 */
#include "Game/Headless/HeadlessDriver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <list>
#include <sstream>

#include "Core/Canvas/ClientStateCL.h"
#include "Core/Canvas/CoreGlobal.h"
#include "Core/Canvas/DXCanvasCL.h"
#include "Core/Loader/ResourceLoaderManagerCL.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DPopupMenuCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/Data/Stores/CChatDataMgr.h"
#include "Game/Downloads/ResourceDownloadMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GameToServer/CNetMgr.h"
#include "Game/GameToServer/MessageText.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/SeamCall.h"
#include "Game/Seams/SeamStandIns.h"
#include "Game/Shell/GameMain.h"
#include "Game/Shell/GameProgram.h"
#include "Game/Web/GWebBoxMgr.h"
#include "GameBaseLib/CellGeometry.h"
#include "GameBaseLib/MouseManager.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "GameBaseLib/ViewCamera.h"
#include "Platform/Os/TextCodec.h"
#include "Platform/Os/Tick.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/MainWindow.h"
#include "Platform/Window/MessageBox.h"
#include "Platform/Window/SyntheticInput.h"

namespace {

// The wait of "expect", "gone", "enabled" and "expect-web" when the line gives none, and the fixed
// wait of "click-menu".
constexpr uint32_t kDefaultExpectMs = 5000;
constexpr uint32_t kDefaultSettleMs = 60000;
// Frames the loads must stay done before "settle" ends: a window asks for
// its pictures as it draws, and the mini map redraws every tenth frame.
constexpr uint32_t kSettleFrames = 30;
// A shot's bound in frames, for a clock that stands still (suites on a
// fake clock); the tick bounds it otherwise.
constexpr uint32_t kShotFrameLimit = 36000;
constexpr uint32_t kAutoShotEvery = 60;
// How long a line that waits for frames (a shot, a pointer move) may wait.
// A pointer move is also bounded in logic frames (the game reads its input
// once a frame; frames stop being counted while the loading screen shows).
// A shot is bounded by the tick alone: the draw thread drops recorded
// frames while it lags, so on a loaded machine many logic frames can pass
// before it draws one.
constexpr uint32_t kPointerFrameLimit = 600;
// Also bounds "webshot", and "frames" when its line gives no time.
constexpr uint32_t kFrameWaitMs = 60000;

// The whole word must be a decimal number: "-3" is taken, "12a" is refused because parsing stops
// before its end. A refused word may still have changed out, so callers use it only after true.
bool ReadNumber(const std::string& word, int64_t& out) {
  if (word.empty())
    return false;
  char* end = nullptr;
  out = std::strtoll(word.c_str(), &end, 10);
  return end && *end == '\0';
}

// Quotes and backslashes get a backslash before them, so a reader can find where the text ends:
// a"b is printed as "a\"b". Line breaks go through unchanged.
std::string Quote(const std::string& utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    if (c == '"' || c == '\\')
      out += '\\';
    out += c;
  }
  return out + "\"";
}

// An Int is the low 32 bits read as signed, so 0xFFFFFFFF prints as -1. An Id64 is printed in
// quotes, which keeps it apart from a plain number.
std::string LuaValueText(const LuaEventValue& v) {
  switch (v.kind()) {
  case LuaEventValue::Kind::Int: return std::to_string(static_cast<int32_t>(v.bits()));
  case LuaEventValue::Kind::Text: return Quote(Os::Utf8FromGbk(v.text()));
  case LuaEventValue::Kind::Id64: return Quote(std::to_string(v.bits()));
  default: return std::to_string(v.bits());
  }
}

// The window at the path below the desktop (names in program text), or null.
RDWndBaseCL* FindWindowByPath(const std::string& utf8Path) {
  RDWnd2DBaseCL* desktop = RDGetDeskTop();
  if (!desktop || utf8Path.empty())
    return nullptr;
  // A lookup that throws counts as a window not found, so a line can go on waiting for it.
  try {
    return desktop->GetChildM(Os::GbkFromUtf8(utf8Path));
  } catch (...) {
    return nullptr;
  }
}

// Shown: alive and visible, and so is every window above it, each in its
// parent's list (a window made this step joins it at the interface's next
// step: until then it is neither drawn nor given input).
bool IsShown(RDWndBaseCL* wnd) {
  // The topmost window has no parent and so needs no place in a list. A null wnd skips the loop
  // and counts as not shown, which lets callers pass a lookup's result unchecked.
  for (RDWndBaseCL* w = wnd; w; w = w->GetParentM()) {
    if (!w->IsAliveM() || !w->IsVisibleM())
      return false;
    if (RDWndBaseCL* parent = w->GetParentM()) {
      const auto& siblings = parent->GetChildListM();
      if (std::find(siblings.begin(), siblings.end(), w) == siblings.end())
        return false;
    }
  }
  return wnd != nullptr;
}

// The first shown item of the menu (or of its shown sub-menus, depth first)
// that shows `text` (GBK).
RDWnd2DPupupMenuBtnCL* ShownMenuItem(RDWnd2DPopupMenuCL* menu, const std::string& text) {
  if (menu == nullptr || !IsShown(menu))
    return nullptr;
  // Each item is compared before its own sub-menu is searched, so of two items with the same text
  // the one met first on the way down wins. Items without a sub-menu pass null, which ends the
  // recursion at once.
  for (const MenuItem& item : menu->GetItems()) {
    if (item.button != nullptr && IsShown(item.button) && text == item.text)
      return item.button;
    if (RDWnd2DPupupMenuBtnCL* inner = ShownMenuItem(item.subMenu, text))
      return inner;
  }
  return nullptr;
}

// Closed, and still in its parent's list (released at the interface's
// next step).
bool IsClosedButListed(RDWndBaseCL* wnd) {
  if (wnd == nullptr || wnd->IsAliveM())
    return false;
  RDWndBaseCL* parent = wnd->GetParentM();
  if (parent == nullptr)
    return false;
  const auto& siblings = parent->GetChildListM();
  return std::find(siblings.begin(), siblings.end(), wnd) != siblings.end();
}

// True while a shown window below `parent` fades in or out.
bool AnyWindowFading(RDWndBaseCL* parent) {
  // A hidden or dead window is skipped with everything below it, since nothing in it is drawn.
  for (RDWndBaseCL* child : parent->GetChildListM()) {
    if (!child || !child->IsAliveM() || !child->IsVisibleM())
      continue;
    // Only a window with the show effect switched on can fade: it does while it is closing, or
    // while its alpha has not reached 1.
    if (auto* w = dynamic_cast<RDWnd2DBaseCL*>(child))
      if (w->IsShowEffect() && (w->IsClosingM() || w->GetEffectAlpha() < 1.0f))
        return true;
    if (AnyWindowFading(child))
      return true;
  }
  return false;
}

bool IsCheckedBox(RDWndBaseCL* wnd) {
  auto* box = dynamic_cast<RDWnd2DCheckCL*>(wnd);
  return box != nullptr && box->GetCheckM();
}

// The key names of "CTRL + B" in order; an empty list for a name unknown.
std::vector<uint32_t> KeyNamesOf(const std::string& text) {
  std::vector<uint32_t> keys;
  std::string part;
  std::stringstream in(text);
  while (std::getline(in, part, '+')) {
    const size_t first = part.find_first_not_of(" \t");
    const size_t last = part.find_last_not_of(" \t");
    // An empty name, as between the signs of "A++B", refuses the whole text rather than pressing
    // some of its keys.
    if (first == std::string::npos)
      return {};
    const uint32_t vk = Wnd::VirtualKeyFromName(part.substr(first, last - first + 1));
    if (vk == 0)
      return {};
    keys.push_back(vk);
  }
  return keys;
}

} // namespace

HeadlessDriver::HeadlessDriver() = default;

// The sinks and the observer set in Begin call into this object, so they must be taken away before
// it is gone.
HeadlessDriver::~HeadlessDriver() { End(); }

// Splits the script into lines of verb, rest and words, and stops at the first unknown verb; the
// lines before it stay in lines_. Blank lines and lines starting with # are dropped but still
// counted, so the number in a message is the line's place in the script. Arguments are not checked
// here but in Run, when the line's turn comes.
bool HeadlessDriver::Load(const std::string& script, std::string* error) {
  // A verb needs its place here as well as its branch in Run or RunWorld: without the entry the
  // script is refused before anything runs.
  static const char* const kVerbs[] = {
      "wait",         "move",    "click",      "rclick",    "dblclick",   "down",       "up",         "wheel",
      "key",          "keydown", "keyup",      "type",      "expect",     "gone",       "windows",    "send",
      "shot",         "open",    "quit",       "cast",      "click-cell", "click-role", "point-role", "scene",
      "walk-cell",    "bag",     "dead",       "quests",    "chat",       "recv",       "webboxes",   "expect-web",
      "close-web",    "settle",  "click-text", "click-row", "hover-link", "webshot",    "at-cell",    "traced",
      "hurt",         "fading",  "left",       "fallen",    "clock",      "bag-cell",   "frames",     "worn",
      "dblclick-row", "view",    "enabled",    "stall",     "rclick-row", "click-menu", "seams"};
  lines_.clear();
  next_ = 0;
  std::stringstream in(script);
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    // getline splits at the line feed alone, so a script with CRLF ends leaves a CR that would
    // become part of the last word.
    if (!text.empty() && text.back() == '\r')
      text.pop_back();
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos || text[start] == '#')
      continue;
    Line line;
    line.number = number;
    const size_t verbEnd = text.find_first_of(" \t", start);
    line.verb = text.substr(start, verbEnd == std::string::npos ? std::string::npos : verbEnd - start);
    if (verbEnd != std::string::npos) {
      const size_t restStart = text.find_first_not_of(" \t", verbEnd);
      if (restStart != std::string::npos)
        line.rest = text.substr(restStart);
    }
    // The words serve verbs with numbers or single names, the rest those whose text may hold
    // spaces: "type a  b" keeps both spaces in the rest, while the words are just "a" and "b".
    std::stringstream words(line.rest);
    for (std::string w; words >> w;)
      line.words.push_back(w);
    bool known = false;
    for (const char* v : kVerbs)
      known = known || line.verb == v;
    if (!known) {
      if (error)
        *error = "line " + std::to_string(number) + " failed: unknown command " + line.verb;
      return false;
    }
    lines_.push_back(std::move(line));
  }
  return true;
}

// The first call of a line starts its wait and returns 0; Step clears waiting_ when the line has
// ended. A verb that has to record something at its start must look at waiting_ before it calls
// this.
uint32_t HeadlessDriver::WaitedMs() {
  const uint32_t now = Os::GetTickCount();
  if (!waiting_) {
    waiting_ = true;
    waitStart_ = now;
  }
  return now - waitStart_;
}

void HeadlessDriver::Print(const std::string& line) {
  if (print_)
    print_(line);
}

// Run by the first Step. From here until End, message boxes, seam calls and Lua events are printed
// as they happen, in between the lines the script itself prints.
void HeadlessDriver::Begin(Wnd::MainWindow& window) {
  begun_ = true;
  Wnd::SetMessageBoxSink([this](std::string_view text, std::string_view) { Print("box: " + Os::Utf8FromGbk(text)); });
  SetSeamCallSink([this](const std::string& line, bool quiet) {
    if (!quiet)
      Print(line);
  });
  // Values are numbered from 1: event 8 with the single Int 2 prints as "lua-event 8 [1]=2".
  SetLuaEventObserver([this](int event, const LuaEventValue* values, int count) {
    std::string line = "lua-event " + std::to_string(event);
    for (int k = 0; k < count; ++k)
      line += " [" + std::to_string(k + 1) + "]=" + LuaValueText(values[k]);
    Print(line);
  });
  // Kept so that Step prints the title again only when it has changed.
  lastTitle_ = window.Title();
  Print("title: " + Os::Utf8FromGbk(lastTitle_));
}

void HeadlessDriver::PrintChatLines() {
  const std::list<ChatLine>& lines = CChatDataMgr::GetInstance()->GetLines();
  auto line = lines.begin();
  // Starts at the last kChatLinesPrinted lines. With fewer lines the difference would wrap around
  // in unsigned arithmetic, hence the comparison first.
  std::advance(line, lines.size() > kChatLinesPrinted ? lines.size() - kChatLinesPrinted : 0);
  for (; line != lines.end(); ++line) {
    // strnlen stops at the array's size, so a name that fills its field without a NUL is not read
    // past its end.
    const std::string name(line->name, strnlen(line->name, sizeof line->name));
    const std::string text(line->text, strnlen(line->text, sizeof line->text));
    Print("chat " + std::to_string(line->channel) + " " + Os::Utf8FromGbk(name.empty() ? text : name + ": " + text));
  }
  // The chat window's view, which also shows the temporary lines the store
  // keeps no copy of, on one line.
  if (auto* view = dynamic_cast<RDWnd2DRichEditCL*>(FindWindowByPath("GameMainInterface\\ChatWindow\\ChatContentRE"))) {
    std::string all;
    view->GetAllText(all);
    std::replace(all.begin(), all.end(), '\n', ' ');
    Print("chat-view " + Os::Utf8FromGbk(all));
  }
}

// Handles rich edits and lists only; a path that leads to no window fails both casts and returns
// false like any other window.
bool HeadlessDriver::PrintView(const std::string& path) {
  RDWndBaseCL* wnd = FindWindowByPath(path);
  std::string text;
  if (auto* edit = dynamic_cast<RDWnd2DRichEditCL*>(wnd)) {
    // The pieces in order, a line's end between lines.
    std::string piece;
    for (int32_t i = 0; i < edit->GetTextItemCount(); ++i) {
      const RDWnd2DRichEditCL::RenderItem* item = edit->GetItem(i);
      // Pieces on the same line are joined without a gap: "a" and "b" on one line and "c" on the
      // next give "ab | c".
      if (i > 0 && item->GetLine() != edit->GetItem(i - 1)->GetLine())
        text += " | ";
      item->GetText(piece);
      text += piece;
    }
  } else if (auto* list = dynamic_cast<RDWnd2DListBoxCL*>(wnd)) {
    // Rows are parted by " | " and the cells of a row by a tab, so a list comes out as one printed
    // line.
    for (int32_t row = 0; row < list->GetRowCountM(); ++row) {
      if (row > 0)
        text += " | ";
      for (int32_t column = 0; column < list->GetColumnCount(); ++column)
        text += (column > 0 ? "\t" : "") + list->GetItemTextM(row, column);
    }
  } else {
    return false;
  }
  Print("view " + path + " " + Os::Utf8FromGbk(text));
  return true;
}

// Prints one line per web box: id, name, left, top, width, height, shown flag and address. The box
// stores its edges, so a left of 100 and a right of 500 print as 100 and a width of 400. Nothing
// is printed when there is no web box manager.
void HeadlessDriver::PrintWebBoxes() {
  const GWebBoxMgr* boxes = GWebBoxMgr::Existing();
  if (!boxes)
    return;
  for (const GWebBoxMgr::BoxInfo& box : boxes->Snapshot())
    Print("webbox " + std::to_string(box.id) + " \"" + Os::Utf8FromGbk(box.name) + "\" " +
          std::to_string(box.screenLeft) + " " + std::to_string(box.screenTop) + " " +
          std::to_string(box.screenRight - box.screenLeft) + " " + std::to_string(box.screenBottom - box.screenTop) +
          " shown=" + (box.shown ? "1" : "0") + " " + Os::Utf8FromGbk(box.address));
}

void HeadlessDriver::PrintNewBoxes() {
  // A game message box is a top-level window with a "MessageText" rich
  // edit; each is printed once, when it has its text.
  RDWnd2DBaseCL* desktop = RDGetDeskTop();
  if (!desktop)
    return;
  for (RDWndBaseCL* wnd : desktop->GetChildListM()) {
    // Boxes are remembered by handle, so one that stays open over many steps is printed once.
    if (wnd == nullptr || !wnd->IsAliveM() || printedBoxes_.count(wnd->GetHandle()) != 0)
      continue;
    auto* text = dynamic_cast<RDWnd2DRichEditCL*>(wnd->TryFindChildM("MessageText"));
    if (!text)
      continue;
    std::string shown;
    text->GetAllText(shown);
    // A box without text is not remembered, so the next step looks at it again.
    if (shown.empty())
      continue;
    printedBoxes_.insert(wnd->GetHandle());
    Print("box: " + Os::Utf8FromGbk(shown));
  }
}

// Does nothing unless Begin has run, so an explicit call followed by the destructor is fine. A
// Step after End would run Begin again.
void HeadlessDriver::End() {
  if (!begun_)
    return;
  begun_ = false;
  Wnd::ClearMessageBoxSink();
  SetSeamCallSink(nullptr);
  SetLuaEventObserver(nullptr);
}

// Runs as many lines as can finish in this pass, so several quick ones take effect together before
// the game goes on. On Wait next_ stays where it is and the same line is run again at the next
// Step. The result is Running while a line waits, then Finished, Failed or Quit.
HeadlessDriver::Status HeadlessDriver::Step(Wnd::MainWindow& window) {
  if (!begun_)
    Begin(window);
  // The longest gap between two passes during the current line goes into the failure text of
  // "shot". A lastPass_ of 0 means there was no earlier pass to measure from.
  const uint32_t passAt = Os::GetTickCount();
  if (lastPass_ != 0 && passAt - lastPass_ > longestPause_)
    longestPause_ = passAt - lastPass_;
  lastPass_ = passAt;
  PrintNewBoxes();
  if (window.Title() != lastTitle_) {
    lastTitle_ = window.Title();
    Print("title: " + Os::Utf8FromGbk(lastTitle_));
  }
  // Without a script, pictures of every 60th frame. A pass that catches up
  // runs several frames, so the count can step over a multiple: the picture
  // of the multiple just passed is the next frame drawn. A picture the draw
  // thread has not taken yet is never replaced (on a busy machine it can lag
  // more than 60 frames behind); the next one is asked for once it is taken.
  if (lines_.empty() && !shotDir_.empty()) {
    GameMain* game = GameMain::GetInstance();
    DXCanvasCL* canvas = game->GetCanvas();
    // Rounds the frame count down to a multiple of 60: frame 185 gives 180. Frames 0 to 59 give 0,
    // for which no picture is taken.
    const uint32_t due = game->GetFrameCount() / kAutoShotEvery * kAutoShotEvery;
    if (canvas && due != 0 && due != lastAutoShot_ && canvas->GetFrameShotState() != DXCanvasCL::ShotState::Waiting) {
      lastAutoShot_ = due;
      canvas->RequestFrameShot(shotDir_ + "\\frame-" + std::to_string(due) + ".png");
    }
  }
  while (next_ < lines_.size()) {
    const Outcome outcome = Run(lines_[next_], window);
    if (outcome == Outcome::Wait)
      return Status::Running;
    // The line has ended, however: the next one starts a wait of its own.
    waiting_ = false;
    longestPause_ = 0;
    if (outcome == Outcome::Fail) {
      Print(failure_);
      // A failed script must not leave the game's clock held.
      GameMain::GetInstance()->HoldClock(false);
      return Status::Failed;
    }
    ++next_;
    if (outcome == Outcome::Quit)
      return Status::Quit;
  }
  // A script that held the clock and ended leaves the game running on.
  GameMain::GetInstance()->HoldClock(false);
  return Status::Finished;
}

// Moves the pointer to a canvas point over several passes: the first injects the move, later ones
// wait until the mouse manager reports the point, and then for one more change of the frame count,
// so that a frame has passed with the pointer there. It starts the line's wait itself, so a caller
// must not have called WaitedMs before, or the move would never be sent.
HeadlessDriver::Outcome HeadlessDriver::PointerOnto(const Line& line, Wnd::MainWindow& window, int32_t x, int32_t y) {
  const uint32_t frame = GameMain::GetInstance()->GetFrameCount();
  const uint32_t now = Os::GetTickCount();
  if (!waiting_) {
    int32_t wx = 0, wy = 0;
    if (!ToWindowPoint(x, y, wx, wy) || !Wnd::InjectMouseMove(window, wx, wy))
      return Fail(line, "input refused");
    waiting_ = true;
    waitStart_ = now;
    pointerArrived_ = false;
    pointerFrame_ = frame;
    return Outcome::Wait;
  }
  if (!pointerArrived_) {
    const MouseManager* mouse = GetMouseManager();
    // Without a mouse manager there is no position to compare, and the pointer counts as arrived.
    if (mouse && (mouse->GetCursorX() != x || mouse->GetCursorY() != y)) {
      if (frame - pointerFrame_ > kPointerFrameLimit || now - waitStart_ > kFrameWaitMs)
        return Fail(line, "the pointer did not reach " + std::to_string(x) + " " + std::to_string(y));
      return Outcome::Wait;
    }
    pointerArrived_ = true;
    // From here on the member holds the frame of arrival, no longer the frame in which the move
    // was sent.
    pointerFrame_ = frame;
  }
  if (frame != pointerFrame_)
    return Outcome::Done;
  return now - waitStart_ > kFrameWaitMs ? Fail(line, "no frame was drawn") : Outcome::Wait;
}

// Only keeps the text; Step prints it when it sees the Fail, so a verb can return this call
// directly.
HeadlessDriver::Outcome HeadlessDriver::Fail(const Line& line, const std::string& reason) {
  failure_ = "line " + std::to_string(line.number) + " failed: " + reason;
  return Outcome::Fail;
}

// Gives the window pixel that the game will read as canvas point (x, y). Outside full screen, or
// without a canvas, the two are taken as the same. In full screen it has to undo
// ScaleMouseToCanvas, and it returns false when no nearby pixel maps to the point, as can happen
// when the window has fewer pixels than the canvas has points.
bool HeadlessDriver::ToWindowPoint(int32_t x, int32_t y, int32_t& wx, int32_t& wy) const {
  wx = x;
  wy = y;
  const ClientStateCL& state = ClientStateCL::Instance();
  ICanvas* canvas = CoreGlobal::Instance().GetCanvas();
  if (!state.fullScreen || !canvas)
    return true;
  const int32_t width = state.windowWidth, height = state.windowHeight;
  const int32_t logicWidth = canvas->GetLogicWidth(), logicHeight = canvas->GetLogicHeight();
  // A size of zero would divide by zero below; the point is passed on unchanged.
  if (logicWidth <= 0 || logicHeight <= 0 || width <= 0 || height <= 0)
    return true;
  // The window pixel whose scaled point is (x, y): an estimate, then the
  // exact one next to it (the scaling rounds).
  const int32_t ex = (x - logicWidth / 2) * width / logicWidth + width / 2;
  // Both axes scale about the middle: with a logic height of 1000 and a window height of 1500, y
  // 700 gives 200 * 1500 / 1000 + 750 = 1050.
  const int32_t ey = (y - logicHeight / 2) * height / logicHeight + height / 2;
  bool foundX = false, foundY = false;
  // Tries the estimate and up to 8 pixels to either side through the real scaling. The axes are
  // settled apart, each keeping its first match, so x may be found at one distance and y at
  // another.
  for (int32_t d = 0; d <= 8 && !(foundX && foundY); ++d) {
    for (const int32_t sign : {1, -1}) {
      intptr_t p = Wnd::MakePointParam(ex + sign * d, ey + sign * d);
      ScaleMouseToCanvas(p);
      if (!foundX && Wnd::SignedLowWord(p) == x) {
        wx = ex + sign * d;
        foundX = true;
      }
      if (!foundY && Wnd::SignedHighWord(p) == y) {
        wy = ey + sign * d;
        foundY = true;
      }
    }
  }
  return foundX && foundY;
}

// Takes either "X Y" in canvas points or a window's path, which is the whole rest of the line so
// that names may hold spaces. Two numbers are read as a point even if a window had such a name.
bool HeadlessDriver::Click(Wnd::MainWindow& window, const Line& line, bool right, int times, std::string& reason) {
  int32_t x = 0, y = 0;
  int64_t nx = 0, ny = 0;
  if (line.words.size() == 2 && ReadNumber(line.words[0], nx) && ReadNumber(line.words[1], ny)) {
    x = int32_t(nx);
    y = int32_t(ny);
  } else if (!line.rest.empty()) {
    RDWndBaseCL* wnd = FindWindowByPath(line.rest);
    auto* wnd2D = dynamic_cast<RDWnd2DBaseCL*>(wnd);
    // Being shown does not mean being on top: the click goes to the window's centre, and whatever
    // lies over that point gets it.
    if (!wnd2D || !IsShown(wnd2D)) {
      reason = "no window " + line.rest;
      return false;
    }
    const RDSize size = wnd2D->GetSizeM();
    const RDPoint centre = wnd2D->GetPosInScreenM(size.width / 2, size.height / 2);
    x = centre.x;
    y = centre.y;
  } else {
    reason = "expected X Y";
    return false;
  }
  return ClickAt(window, x, y, right, times, reason);
}

// The list whose rows a line means: a list box itself, or the list of a drop-down field while it
// is dropped. For the field it is the field that must be shown, because its list is not in the
// window tree. Null tells the caller that the rows cannot be reached now.
RDWnd2DListBoxCL* HeadlessDriver::RowListAt(const std::string& path) {
  RDWndBaseCL* wnd = FindWindowByPath(path);
  if (auto* combo = dynamic_cast<RDWnd2DComboBoxCL*>(wnd))
    return IsShown(combo) && combo->IsListOpen() ? combo->GetList() : nullptr;
  auto* list = dynamic_cast<RDWnd2DListBoxCL*>(wnd);
  return list != nullptr && IsShown(list) ? list : nullptr;
}

// Reads what follows PATH N. Four words are column and wait. With three, the number is a column if
// the list has several and the number is one of them, else a wait: for a list of 5 columns 3 is a
// column, 500 is 500 ms. With any other count the defaults stand, a column of -1 (the middle of
// the row) and no wait.
bool HeadlessDriver::RowColumnAndWait(const Line& line, RDWnd2DListBoxCL* list, int64_t& column, int64_t& ms) {
  column = -1;
  ms = 0;
  if (line.words.size() == 4)
    return ReadNumber(line.words[2], column) && column >= 0 && ReadNumber(line.words[3], ms) && ms >= 0;
  if (line.words.size() != 3)
    return true;
  int64_t value = 0;
  if (!ReadNumber(line.words[2], value) || value < 0)
    return false;
  // A column of a list of several, else the wait.
  if (list != nullptr && list->GetColumnCount() > 1 && value < list->GetColumnCount())
    column = value;
  else
    ms = value;
  return true;
}

// Works out the point of an item or a row within its window and hands it to ClickAt. The item or
// row has to be there now; waiting for it is the business of Run.
bool HeadlessDriver::ClickInside(Wnd::MainWindow& window, const Line& line, std::string& reason) {
  if (line.words.size() < 2) {
    reason = line.verb == "click-text" ? "expected PATH TEXT" : "expected PATH N";
    return false;
  }
  auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(FindWindowByPath(line.words[0]));
  if (wnd == nullptr || !IsShown(wnd)) {
    reason = "no window " + line.words[0];
    return false;
  }
  RDPoint at{0, 0};
  if (line.verb == "click-text") {
    auto* edit = dynamic_cast<RDWnd2DRichEditCL*>(wnd);
    if (edit == nullptr) {
      reason = "no rich edit " + line.words[0];
      return false;
    }
    // The text is cut from the rest because the words have lost its spacing. There are at least
    // two words here, so something follows the path and first is a valid position.
    const size_t start = line.rest.find(line.words[0]) + line.words[0].size();
    const size_t first = line.rest.find_first_not_of(" \t", start);
    const std::string wanted = Os::GbkFromUtf8(line.rest.substr(first));
    std::string text;
    const RDWnd2DRichEditCL::RenderItem* found = nullptr;
    for (int32_t i = 0; i < edit->GetTextItemCount() && found == nullptr; ++i) {
      const RDWnd2DRichEditCL::RenderItem* item = edit->GetItem(i);
      item->GetText(text);
      // Only a hot item can match, and only with its whole text; the first such item in order is
      // taken.
      if (item->isHot && text == wanted)
        found = item;
    }
    // The item's centre as the edit's own hit test maps it (its margins
    // and scrolling included): a short item is missed otherwise.
    const RDPoint centre = found != nullptr ? edit->GetItemCentre(*found) : RDPoint{0, -1};
    // A centre above the edit's top or below its bottom belongs to an item scrolled out of view,
    // and a click there would land on another window. The -1 stands in when there is no item at
    // all.
    if (found == nullptr || centre.y < 0 || centre.y >= edit->GetSizeM().height) {
      reason = "no item shown as " + line.rest.substr(first);
      return false;
    }
    at = edit->GetPosInScreenM(centre.x, centre.y);
  } else {
    auto* list = dynamic_cast<RDWnd2DListBoxCL*>(wnd);
    // A drop-down field's rows: its list stands apart from the window tree,
    // shown only while dropped.
    if (auto* combo = dynamic_cast<RDWnd2DComboBoxCL*>(wnd)) {
      if (!combo->IsListOpen()) {
        reason = "the list of " + line.words[0] + " is not dropped";
        return false;
      }
      list = combo->GetList();
    }
    int64_t row = 0, column = -1, ms = 0;
    // The list is still null here when the window is neither a list nor a drop-down field.
    if (list == nullptr || line.words.size() > 4 || !ReadNumber(line.words[1], row)) {
      reason = "expected PATH N of a list";
      return false;
    }
    if (!RowColumnAndWait(line, list, column, ms)) {
      reason = "expected PATH N [COL] [MS]";
      return false;
    }
    if (row < 0 || row >= list->GetRowCountM()) {
      reason = "no row " + line.words[1];
      return false;
    }
    // Only the form with four words can get here with a column too large: with three words such a
    // number was taken as the wait.
    if (column >= list->GetColumnCount()) {
      reason = "no column " + line.words[2];
      return false;
    }
    // Has to come before the point is worked out, since selecting may change the top row, which is
    // read again below.
    if (row < list->GetTopRowM() || row >= list->GetTopRowM() + list->GetVisibleRowCountM())
      list->SetCurSelM(int32_t(row), 0);
    const int32_t height = list->GetRowHeightM();
    int32_t x = list->GetSizeM().width / 2;
    if (column >= 0) {
      // A cell runs from its column's start to the next column's (the last
      // to the row's end).
      const int32_t start = list->GetColumnPos(int32_t(column));
      const int32_t end =
          column + 1 < list->GetColumnCount() ? list->GetColumnPos(int32_t(column) + 1) : list->GetSizeM().width;
      x = start + (end - start) / 2;
    }
    // Rows are counted from the top visible one: row 7 with top row 5 and a height of 20 is
    // clicked at 2 * 20 + 10 = 50 pixels from the list's top.
    at = list->GetPosInScreenM(x, int32_t(row - list->GetTopRowM()) * height + height / 2);
  }
  return ClickAt(window, at.x, at.y, line.verb == "rclick-row", line.verb == "dblclick-row" ? 2 : 1, reason);
}

// Takes a canvas point and injects a move followed by the given number of press and release pairs.
// True means the input was accepted, not that the game has handled it yet, so a following line may
// still have to wait for the effect.
bool HeadlessDriver::ClickAt(Wnd::MainWindow& window, int32_t x, int32_t y, bool right, int times,
                             std::string& reason) {
  int32_t wx = 0, wy = 0;
  if (!ToWindowPoint(x, y, wx, wy)) {
    reason = "no window pixel for " + std::to_string(x) + " " + std::to_string(y);
    return false;
  }
  bool ok = Wnd::InjectMouseMove(window, wx, wy);
  const Wnd::MouseButton button = right ? Wnd::MouseButton::Right : Wnd::MouseButton::Left;
  for (int i = 0; i < times; ++i) {
    // The chained ok stops at the first refusal: once a move or press is refused, nothing more of
    // the click is sent.
    ok = ok && Wnd::InjectMouseButton(window, button, true, wx, wy);
    ok = ok && Wnd::InjectMouseButton(window, button, false, wx, wy);
  }
  if (!ok)
    reason = "input refused";
  return ok;
}

// Runs one pass of a line. Arguments are parsed again each time, and a verb that waits does its
// one-time work while waiting_ is false and returns Wait until its condition holds or its time is
// up. Done lets Step go straight on to the next line.
HeadlessDriver::Outcome HeadlessDriver::Run(const Line& line, Wnd::MainWindow& window) {
  const std::string& verb = line.verb;
  int64_t n = 0;
  std::string reason;
  if (verb == "wait") {
    if (line.words.size() != 1 || !ReadNumber(line.words[0], n) || n < 0)
      return Fail(line, "expected MS");
    return WaitedMs() >= uint32_t(n) ? Outcome::Done : Outcome::Wait;
  }
  if (verb == "frames") {
    // So many of the game's own frames (its timers fire at most once a
    // frame): what moves a tick at a time has moved, however slowly the
    // machine runs.
    uint32_t limit = kFrameWaitMs;
    int64_t ms = 0;
    if (line.words.empty() || line.words.size() > 2 || !ReadNumber(line.words[0], n) || n < 0 ||
        (line.words.size() == 2 && (!ReadNumber(line.words[1], ms) || ms < 0)))
      return Fail(line, "expected N [MS]");
    if (line.words.size() == 2)
      limit = uint32_t(ms);
    const uint32_t frame = GameMain::GetInstance()->GetFrameCount();
    // Must come before WaitedMs, which sets waiting_; after it the starting frame would never be
    // recorded.
    if (!waiting_)
      framesFrom_ = frame;
    // The frames are checked before the time, so "frames 0" ends at once and a line whose frames
    // came late in one slow pass still succeeds.
    if (frame - framesFrom_ >= uint64_t(n))
      return Outcome::Done;
    if (WaitedMs() >= limit)
      return Fail(line, std::to_string(frame - framesFrom_) + " frames passed");
    return Outcome::Wait;
  }
  if (verb == "move") {
    int64_t y = 0;
    if (line.words.size() != 2 || !ReadNumber(line.words[0], n) || !ReadNumber(line.words[1], y))
      return Fail(line, "expected X Y");
    int32_t wx = 0, wy = 0;
    if (!ToWindowPoint(int32_t(n), int32_t(y), wx, wy))
      return Fail(line, "no window pixel for " + line.rest);
    return Wnd::InjectMouseMove(window, wx, wy) ? Outcome::Done : Fail(line, "input refused");
  }
  if (verb == "click" || verb == "rclick" || verb == "dblclick") {
    if (!Click(window, line, verb == "rclick", verb == "dblclick" ? 2 : 1, reason))
      return Fail(line, reason);
    return Outcome::Done;
  }
  if (verb == "click-text" || verb == "click-row" || verb == "dblclick-row" || verb == "rclick-row") {
    // A row's click may wait for the row to come.
    if (verb != "click-text" && (line.words.size() == 3 || line.words.size() == 4)) {
      int64_t row = 0, column = -1, ms = 0;
      // Looked up anew at each pass, because the window or its list may appear while the line
      // waits.
      RDWnd2DListBoxCL* list = RowListAt(line.words[0]);
      if (!ReadNumber(line.words[1], row) || !RowColumnAndWait(line, list, column, ms))
        return Fail(line, "expected PATH N [COL] [MS]");
      const bool there = list != nullptr && row >= 0 && row < list->GetRowCountM();
      // When the time is up the line goes on to ClickInside, which finds out what is missing and
      // names it in the failure.
      if (!there && WaitedMs() < uint32_t(ms))
        return Outcome::Wait;
    }
    if (!ClickInside(window, line, reason))
      return Fail(line, reason);
    return Outcome::Done;
  }
  if (verb == "click-menu") {
    if (line.rest.empty())
      return Fail(line, "expected TEXT");
    // The click that opens the menu is still in the input queue when this
    // line starts: the item is waited for.
    RDUIManagerCL* ui = RDGetUIManager();
    auto* menu = ui != nullptr ? dynamic_cast<RDWnd2DPopupMenuCL*>(ui->GetPopupMenu()) : nullptr;
    RDWnd2DPupupMenuBtnCL* item = ShownMenuItem(menu, Os::GbkFromUtf8(line.rest));
    // The whole rest of the line is the item's text, so no time can be given and the wait is the
    // default.
    if (item == nullptr)
      return WaitedMs() < kDefaultExpectMs ? Outcome::Wait : Fail(line, "no menu item shown as " + line.rest);
    const RDSize size = item->GetSizeM();
    const RDPoint at = item->GetPosInScreenM(size.width / 2, size.height / 2);
    return ClickAt(window, at.x, at.y, false, 1, reason) ? Outcome::Done : Fail(line, reason);
  }
  if (verb == "down" || verb == "up") {
    int64_t y = 0;
    if (line.words.size() != 2 || !ReadNumber(line.words[0], n) || !ReadNumber(line.words[1], y))
      return Fail(line, "expected X Y");
    int32_t wx = 0, wy = 0;
    if (!ToWindowPoint(int32_t(n), int32_t(y), wx, wy))
      return Fail(line, "no window pixel for " + line.rest);
    // The move goes first so that the button changes at the given point. With "down", "move" and
    // "up" on separate lines a script can drag.
    const bool ok = Wnd::InjectMouseMove(window, wx, wy) &&
                    Wnd::InjectMouseButton(window, Wnd::MouseButton::Left, verb == "down", wx, wy);
    return ok ? Outcome::Done : Fail(line, "input refused");
  }
  if (verb == "open") {
    if (line.words.size() != 1)
      return Fail(line, "expected NAME");
    const GUIFormWindow cls = GUIFormManager::ClassByName(line.words[0]);
    GUIFormManager* forms = GUIFormManager::GetInstance();
    // Count is the answer for a name that is no form class; such a name may still be that of a
    // window on the desktop.
    const bool onDesktop = cls == GUIFormWindow::Count && forms->HasDesktopWindow(line.words[0]);
    if (cls == GUIFormWindow::Count && !onDesktop)
      return Fail(line, "unknown window " + line.words[0]);
    // The window alone: the start screen and the notice over it go.
    forms->CloseAllPopUpDialog();
    // Done only after the name has been recognised, so a mistyped name leaves the screen as it
    // was.
    forms->CloseServerSelect();
    if (onDesktop)
      return forms->ShowDesktopWindow(line.words[0]) != nullptr ? Outcome::Done
                                                                : Fail(line, "no window " + line.words[0]);
    forms->Show(cls);
    // Show's outcome is judged by whether the form can be fetched afterwards.
    return forms->Get(cls) != nullptr ? Outcome::Done : Fail(line, "no window " + line.words[0]);
  }
  if (verb == "wheel") {
    if (line.words.size() != 1 || !ReadNumber(line.words[0], n))
      return Fail(line, "expected N");
    return Wnd::InjectWheel(window, int32_t(n)) ? Outcome::Done : Fail(line, "input refused");
  }
  if (verb == "key" || verb == "keydown" || verb == "keyup") {
    const std::vector<uint32_t> keys = KeyNamesOf(line.rest);
    if (keys.empty())
      return Fail(line, "unknown key " + line.rest);
    bool ok = true;
    // keysHeld_ keeps a "key" line from pressing its keys again when it is run for its second
    // pass.
    if (verb != "keyup" && !keysHeld_)
      for (const uint32_t vk : keys)
        ok = ok && Wnd::InjectKey(window, vk, true);
    if (!ok)
      return Fail(line, "input refused");
    // A "key" line takes at least two passes: the presses now, the releases once the queue is
    // empty.
    if (verb == "key" && !keysHeld_) {
      keysHeld_ = true;
      return Outcome::Wait;
    }
    // Up once every message of the presses has been handled; a "keyup"
    // likewise once what came before it has (the key table follows the
    // events as they arrive, the handlers read it later).
    if (verb == "keyup" && !waiting_) {
      waiting_ = true;
      return Outcome::Wait;
    }
    if (verb != "keydown" && window.Messages().Size() != 0)
      return Outcome::Wait;
    // The flag spans a single "key" line. After "keydown" the keys stay down although it is false,
    // until a "keyup" names them.
    keysHeld_ = false;
    // Released in the reverse order: "CTRL + B" goes down as CTRL, B and comes up as B, CTRL, so B
    // is released with CTRL still down.
    if (verb != "keydown")
      for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        ok = ok && Wnd::InjectKey(window, *it, false);
    return ok ? Outcome::Done : Fail(line, "input refused");
  }
  if (verb == "type")
    return Wnd::InjectText(window, line.rest) ? Outcome::Done : Fail(line, "input refused");
  if (verb == "expect" || verb == "gone" || verb == "enabled") {
    if (line.words.empty() || line.words.size() > 2)
      return Fail(line, "expected PATH [MS]");
    uint32_t limit = kDefaultExpectMs;
    if (line.words.size() == 2) {
      if (!ReadNumber(line.words[1], n) || n < 0)
        return Fail(line, "expected PATH [MS]");
      limit = uint32_t(n);
    }
    const std::string& path = line.words[0];
    // The condition is tested before the limit below, so a limit of 0 checks the window exactly
    // once.
    const uint32_t waited = WaitedMs();
    RDWndBaseCL* wnd = FindWindowByPath(path);
    if (verb == "enabled") {
      if (IsShown(wnd) && wnd->IsEnableM())
        return Outcome::Done;
      return waited >= limit ? Fail(line, "window " + path + " not shown and enabled") : Outcome::Wait;
    }
    // A closed window is gone once its parent let it go: until then it
    // still lies over what is below it.
    const bool shown = IsShown(wnd) || (verb == "gone" && IsClosedButListed(wnd));
    // One comparison serves both verbs: "expect" ends when shown is true, "gone" when it is false.
    if (shown == (verb == "expect"))
      return Outcome::Done;
    if (waited >= limit)
      return Fail(line, verb == "expect" ? "no window " + path : "window " + path + " still shown");
    return Outcome::Wait;
  }
  if (verb == "settle") {
    uint32_t limit = kDefaultSettleMs;
    if (line.words.size() > 1 || (line.words.size() == 1 && (!ReadNumber(line.words[0], n) || n < 0)))
      return Fail(line, "expected [MS]");
    if (line.words.size() == 1)
      limit = uint32_t(n);
    GameMain* game = GameMain::GetInstance();
    DXCanvasCL* canvas = game->GetCanvas();
    if (!canvas)
      return Fail(line, "no canvas");
    const uint32_t now = Os::GetTickCount(), frame = game->GetFrameCount();
    RDWnd2DBaseCL* desktop = RDGetDeskTop();
    // Idle means that no pack copy is pending, downloads and loads are done and no window is
    // fading. All of it is asked at each pass, as finishing one may start another.
    const bool idle = game->GetPendingPackCopies().empty() && ResourceDownloadMgr::Instance()->IsIdle() &&
                      ResourceLoaderManagerCL::Instance()->IsIdle() && !(desktop && AnyWindowFading(desktop));
    // Any busy pass starts the count afresh: if the last one was at frame 100, the line can end at
    // frame 130 at the earliest, and only if the canvas has drawn at least two frames since.
    if (!waiting_ || !idle) {
      if (!waiting_) {
        waiting_ = true;
        // Set once, so restarting the count does not push back the limit.
        waitStart_ = now;
      }
      settleFrame_ = frame;
      settleDrawn_ = canvas->DrawnFrames();
    } else if (frame - settleFrame_ >= kSettleFrames && canvas->DrawnFrames() - settleDrawn_ >= 2) {
      return Outcome::Done;
    }
    // Reached also while idle, so the line fails in time even when frames stop being run or drawn.
    if (now - waitStart_ >= limit)
      return Fail(line, "still loading");
    return Outcome::Wait;
  }
  if (verb == "windows") {
    PrintWindows();
    return Outcome::Done;
  }
  if (verb == "seams") {
    // One line for each entry, then the count, so an empty list still prints "seams 0".
    const std::vector<Seams::StandInLine> standIns = Seams::StandInLines();
    for (const Seams::StandInLine& standIn : standIns)
      Print("seam " + standIn.table + " " + standIn.operation);
    Print("seams " + std::to_string(standIns.size()));
    return Outcome::Done;
  }
  if (verb == "chat") {
    PrintChatLines();
    return Outcome::Done;
  }
  if (verb == "view") {
    if (line.rest.empty())
      return Fail(line, "expected PATH");
    return PrintView(line.rest) ? Outcome::Done : Fail(line, "no rich edit or list " + line.rest);
  }
  if (verb == "webboxes") {
    PrintWebBoxes();
    return Outcome::Done;
  }
  if (verb == "expect-web") {
    if (line.words.empty() || line.words.size() > 2)
      return Fail(line, "expected NAME [MS]");
    uint32_t limit = kDefaultExpectMs;
    if (line.words.size() == 2) {
      if (!ReadNumber(line.words[1], n) || n < 0)
        return Fail(line, "expected NAME [MS]");
      limit = uint32_t(n);
    }
    const uint32_t waited = WaitedMs();
    const GWebBoxMgr* boxes = GWebBoxMgr::Existing();
    if (boxes && boxes->IsWebBoxShow(Os::GbkFromUtf8(line.words[0])) != 0)
      return Outcome::Done;
    if (waited >= limit)
      return Fail(line, "no web box " + line.words[0]);
    return Outcome::Wait;
  }
  if (verb == "close-web") {
    if (line.words.size() != 1)
      return Fail(line, "expected NAME");
    GWebBoxMgr* boxes = GWebBoxMgr::Existing();
    // A missing manager and a name it cannot close fail alike.
    if (!boxes || boxes->CloseWebBox(Os::GbkFromUtf8(line.words[0])) == 0)
      return Fail(line, "no web box " + line.words[0]);
    return Outcome::Done;
  }
  if (verb == "webshot") {
    if (line.words.size() != 1)
      return Fail(line, "expected NAME");
    if (shotDir_.empty())
      return Fail(line, "no GAME_SHOT_DIR");
    GWebBoxMgr* boxes = GWebBoxMgr::Existing();
    if (!waiting_) {
      const std::string name = Os::GbkFromUtf8(line.words[0]);
      // Each line gets a flag of its own, so a late result for an earlier picture cannot end this
      // one. 0 means still being saved, 1 saved, 2 failed.
      webShot_ = std::make_shared<std::atomic<int>>(0);
      if (!boxes || !boxes->SaveWebBoxPicture(name, shotDir_ + "\\" + name + ".png", webShot_))
        return Fail(line, "no web box " + line.words[0]);
      waiting_ = true;
      waitStart_ = Os::GetTickCount();
      return Outcome::Wait;
    }
    if (webShot_->load() == 1)
      return Outcome::Done;
    if (webShot_->load() == 2)
      return Fail(line, "the web box " + line.words[0] + " was not saved");
    if (Os::GetTickCount() - waitStart_ > kFrameWaitMs)
      return Fail(line, "the web box " + line.words[0] + " was not saved in time");
    return Outcome::Wait;
  }
  if (verb == "send") {
    std::string error;
    std::optional<MessageRecord> record = ParseMessage(line.rest, &error);
    if (!record)
      return Fail(line, error);
    // Done tells only that the message was sent; an answer has to be waited for by what it shows.
    return CNetMgr::GetInstance()->SendPkg(record->Data()) ? Outcome::Done : Fail(line, "not sent");
  }
  if (verb == "recv") {
    std::string error;
    std::optional<MessageRecord> record = ParseMessage(line.rest, &error);
    if (!record)
      return Fail(line, error);
    uint8_t* encoded = nullptr;
    ProtocolRouter& router = ProtocolRouter::Instance();
    // The record is turned into wire bytes first, so that it enters through Dispatch as a received
    // payload does. A negative length means that the router could not encode it.
    const int length = router.Encode(record->Data(), &encoded);
    if (length < 0)
      return Fail(line, "cannot be received");
    // The router's encode buffer is reused by whatever the handlers send.
    const std::vector<uint8_t> payload(encoded, encoded + length);
    router.Dispatch(payload.data(), length);
    return Outcome::Done;
  }
  if (verb == "shot") {
    if (line.words.size() != 1)
      return Fail(line, "expected NAME");
    if (shotDir_.empty())
      return Fail(line, "no GAME_SHOT_DIR");
    DXCanvasCL* canvas = GameMain::GetInstance()->GetCanvas();
    if (!canvas)
      return Fail(line, "no canvas");
    if (!waiting_) {
      waiting_ = true;
      waitStart_ = Os::GetTickCount();
      shotFrames_ = GameMain::GetInstance()->GetFrameCount();
      // The frames run and drawn since the request go into the failure text, which tells a game
      // that ran without drawing from one that hardly ran.
      shotDrawn_ = canvas->DrawnFrames();
      canvas->RequestFrameShot(shotDir_ + "\\" + Os::GbkFromUtf8(line.words[0]) + ".png");
      return Outcome::Wait;
    }
    switch (canvas->GetFrameShotState()) {
    case DXCanvasCL::ShotState::Saved:
      // What a "windows" listing after this line shows is what the picture shows.
      Print("shot " + line.words[0]);
      return Outcome::Done;
    case DXCanvasCL::ShotState::Failed: return Fail(line, "the frame was not saved");
    default:
      if (GameMain::GetInstance()->GetFrameCount() - shotFrames_ > kShotFrameLimit ||
          Os::GetTickCount() - waitStart_ > kFrameWaitMs)
        return Fail(line, "no frame was drawn (" +
                              std::to_string(GameMain::GetInstance()->GetFrameCount() - shotFrames_) + " frames run, " +
                              std::to_string(canvas->DrawnFrames() - shotDrawn_) +
                              " drawn, the longest pause between passes " + std::to_string(longestPause_) + " ms)");
      return Outcome::Wait;
    }
  }
  if (verb == "cast") {
    int64_t x = 0, y = 0;
    // The skill number must be from 1 to 65535, and the cell is checked before its centre is
    // computed from it.
    if (line.words.size() != 3 || !ReadNumber(line.words[0], n) || !ReadNumber(line.words[1], x) ||
        !ReadNumber(line.words[2], y) || n <= 0 || n > 0xFFFF || !CellCentreFits(int32_t(x), int32_t(y)))
      return Fail(line, "expected SKILL X Y");
    RDSmartPtr<CPlayerSelf> self = GameSence::Instance()->GetPlayerSelf();
    if (!self)
      return Fail(line, "no local player");
    // First the cursor onto the cell's centre (where it is drawn now); once
    // the game has taken the move and drawn with it, the skill as its key
    // casts it.
    if (!waiting_) {
      const ClientStateCL& state = ClientStateCL::Instance();
      // The camera's position is at the middle of the view: a cell centre at 5200 with the camera
      // at 5000 and a logic width of 1000 is drawn at x 700.
      const int64_t sx = CellCenterX(int32_t(x)) - int64_t(ViewCamera::Instance().GetX()) + state.logicWidth / 2;
      const int64_t sy = CellCenterY(int32_t(y)) - int64_t(ViewCamera::Instance().GetY()) + state.logicHeight / 2;
      if (sx < 0 || sy < 0 || sx >= state.logicWidth || sy >= state.logicHeight)
        return Fail(line, "the cell is not in view");
      // Kept for the later passes, which must go on waiting for the same point even if the camera
      // moves meanwhile.
      pointX_ = int32_t(sx);
      pointY_ = int32_t(sy);
    }
    // PointerOnto sets waiting_ on its first pass, so the point above is worked out once per line.
    // Its Wait or Fail is passed on as it is.
    if (const Outcome pointer = PointerOnto(line, window, pointX_, pointY_); pointer != Outcome::Done)
      return pointer;
    self->CastSkill(int32_t(n), 0);
    return Outcome::Done;
  }
  if (verb == "hover-link")
    return HoverLink(line, window);
  if (verb == "clock") {
    if (line.words.size() != 1 || (line.words[0] != "hold" && line.words[0] != "run"))
      return Fail(line, "expected hold or run");
    // A held clock stays held over the following lines until "clock run", the end of the script or
    // a failed line.
    GameMain::GetInstance()->HoldClock(line.words[0] == "hold");
    return Outcome::Done;
  }
  if (verb == "quit")
    return Outcome::Quit;
  // The verbs about the game world are handled in RunWorld, which gets the line whole and reads
  // its arguments itself.
  if (verb == "click-cell" || verb == "click-role" || verb == "point-role" || verb == "scene" || verb == "walk-cell" ||
      verb == "bag" || verb == "dead" || verb == "fallen" || verb == "hurt" || verb == "fading" || verb == "left" ||
      verb == "quests" || verb == "at-cell" || verb == "traced" || verb == "bag-cell" || verb == "worn" ||
      verb == "stall")
    return RunWorld(line, window);
  // Load has already refused verbs missing from its table, so this is met by one that is listed
  // there but has no branch here.
  return Fail(line, "unknown command " + verb);
}

// Prints the window tree below the desktop, each window before its children. A line holds the
// path, left, top, width, height, 1 or 0 for shown, the quoted text and, for a ticked check box,
// the word checked. Hidden windows are listed too, with 0.
void HeadlessDriver::PrintWindows() {
  RDWnd2DBaseCL* desktop = RDGetDeskTop();
  if (!desktop)
    return;
  // A std::function, because the lambda has to call itself by name for the children.
  std::function<void(RDWndBaseCL*, const std::string&)> walk = [&](RDWndBaseCL* parent, const std::string& prefix) {
    for (RDWndBaseCL* child : parent->GetChildListM()) {
      if (!child)
        continue;
      // Built from the names joined by backslashes, starting below the desktop: the same form that
      // "expect" or "click" takes as a path.
      const std::string path = prefix + Os::Utf8FromGbk(child->GetNameM());
      // A window that is not two-dimensional has no place on the screen and is printed with four
      // zeros.
      int32_t x = 0, y = 0, w = 0, h = 0;
      if (auto* c2D = dynamic_cast<RDWnd2DBaseCL*>(child)) {
        const RDPoint at = c2D->GetPosInScreenM(0, 0);
        const RDSize size = c2D->GetSizeM();
        x = at.x;
        y = at.y;
        w = size.width;
        h = size.height;
      }
      // A rich edit shows its items, not a text of its own.
      std::string text = child->GetTextM();
      if (auto* rich = dynamic_cast<RDWnd2DRichEditCL*>(child))
        rich->GetAllText(text);
      Print("window " + path + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
            std::to_string(h) + " " + (IsShown(child) ? "1" : "0") + " " + Quote(Os::Utf8FromGbk(text)) +
            (IsCheckedBox(child) ? " checked" : ""));
      walk(child, path + "\\");
    }
  };
  walk(desktop, std::string());
}
