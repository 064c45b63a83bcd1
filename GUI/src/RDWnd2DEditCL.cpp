/*
 * Implements a text field on a canvas, with selection, clipboard, history, password and multi-line
 * modes. Caret, anchor and first shown position count characters, while the maximum length counts
 * bytes, and a character may take one or two. PostMessageM feeds keys and character bytes to the
 * editing methods, which check the limits before they change the text. PrefixWidths and SplitLines
 * turn the text into pixels and lines for hit testing, scrolling and drawing alike. Events can run
 * handlers that close the edit, so code that goes on after one first looks its own handle up
 * again.
 */
#include "GUI/src/RDWnd2DEditCL.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/Clipboard.h"
#include "Core/Util/LogicClock.h"
#include "Core/Util/StringHelpers.h"
#include "Core/Util/WipeBytes.h"
#include "GUI/src/EditTextSupport.h"
#include "GUI/src/GuiEvents.h"
#include "GUI/src/GuiMainWindowLink.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Platform/Window/InputMessage.h"
#include "Platform/Window/VirtualKey.h"
#include "Platform/Window/WindowMessage.h"

namespace {

constexpr int32_t kNoFontLineStep = 14;

// An empty text passes, but a sign or a decimal point does not, so "-5" is turned away as a whole.
bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Counts a two-byte character once, which is the unit the caret moves in; the byte length would
// push it too far.
int32_t CharCount(std::string_view text) {
  int32_t n = 0;
  for (size_t i = 0; i < text.size(); i += CharLengthAt(text, i))
    ++n;
  return n;
}

// The text without an unfinished character at its end: a lead byte with no
// trail would join the character after the place it goes in.
std::string_view WholeCharacters(std::string_view text) {
  // For an "a" followed by a single byte 0xB0, the loop steps over the "a", finds the high byte
  // standing last and stops, so only "a" is returned.
  size_t i = 0;
  while (i < text.size() && !(static_cast<uint8_t>(text[i]) >= 0x80 && i + 1 == text.size()))
    i += CharLengthAt(text, i);
  return text.substr(0, i);
}

// Bytes of one unit of an RDString (a lone lead byte is one).
uint32_t UnitBytes(uint16_t unit) { return unit >= 0x80 && (unit >> 8) != 0 ? 2 : 1; }

} // namespace

RDWnd2DEditCL::RDWnd2DEditCL(const std::string& name, RDWndBaseCL* parent, int32_t x, int32_t y, int32_t width,
                             int32_t height, uint32_t style)
    : RDWnd2DBaseCL(name, parent, style | kStyleCentreY) {
  RD_TRY
  DeclareToolkitUpdate(typeid(RDWnd2DEditCL));
  SetTextColorM(0xFFFFFFFF);
  // This sets the base class's own text; what the user edits is held in editText_.
  RDWndBaseCL::SetTextM(std::string());
  SetPosM(x, y);
  SetSizeM(width, height);
  RD_CATCH("RDWnd2DEditCL::RDWnd2DEditCL")
}

RDWnd2DEditCL::~RDWnd2DEditCL() {
  // The manager holds a plain pointer to the active edit, which would outlive the object.
  if (RDUIManagerCL* manager = RDGetUIManager(); manager != nullptr && manager->GetActiveEdit() == this)
    manager->SetActiveEdit(nullptr);
}

// ---- text -------------------------------------------------------------------

std::string RDWnd2DEditCL::GetTextM() {
  const char* text = editText_.GetStr();
  return text != nullptr ? std::string(text) : std::string();
}

void RDWnd2DEditCL::SetTextM(const std::string& text) {
  RD_TRY
  // A password is a secret: it never goes into the history.
  if (maxHistoryNum_ > 0 && historyIndex_ >= 0 && isPassword_ == 0 && editText_.size() > 0) {
    // It is the outgoing text that is stored, not the new one. The oldest entries sit at the front
    // and are dropped first once the limit is passed.
    history_.push_back(GetTextM());
    while (int64_t(history_.size()) > maxHistoryNum_)
      history_.erase(history_.begin());
    historyIndex_ = 0;
  }
  editText_.Clear();
  caretPos_ = textStart_ = selAnchor_ = 0;
  const bool enabled = enabled_;
  const int32_t canEdit = canEdit_;
  // OnCharM refuses a disabled or read-only edit, but setting text from code has to work there
  // too, as for a combo box that cannot be typed in. Both flags are put back afterwards.
  enabled_ = true;
  canEdit_ = 1;
  // OnCharM takes a text whole or not at all, so one that is too long is cut to the part that fits
  // first. In a number-only edit a text with other characters leaves the field empty. No change
  // event is raised.
  OnCharM(std::string(FittingPrefix(text.c_str())), false);
  enabled_ = enabled;
  canEdit_ = canEdit;
  RD_CATCH("RDWnd2DEditCL::SetTextM")
}

void RDWnd2DEditCL::WipeTextM() {
  editText_.Wipe();
  // A lead byte still waiting for its second half belongs to what was typed, so it goes as well.
  WipeString(pendingBytes_);
  caretPos_ = textStart_ = selAnchor_ = 0;
  Invalidate();
}

// Reads leading white space, one sign and then digits up to the first other character: "12a" gives
// 12, and a text without digits gives 0.
int32_t RDWnd2DEditCL::GetInt() {
  const std::string text = GetTextM();
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  int64_t value = 0;
  // Capping at 2^32 on each step keeps the 64-bit value from overflowing however many digits
  // follow, yet stays beyond the int32 range. So "99999999999" ends as 2147483647.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(1) << 32);
  return SaturateToInt32(negative ? -value : value);
}

void RDWnd2DEditCL::SetInt(int32_t value) { SetTextM(IntToString(value)); }

int32_t RDWnd2DEditCL::Clamp(int32_t pos) const { return std::clamp(pos, 0, Length()); }

// Converts a stretch of characters into bytes for comparison with the maximum. The callers pass
// the smaller position first; the other way round the result is 0.
uint32_t RDWnd2DEditCL::BytesOf(int32_t a, int32_t b) {
  const uint16_t* units = editText_.GetUnits();
  a = Clamp(a);
  b = Clamp(b);
  uint32_t n = 0;
  for (int32_t i = a; units != nullptr && i < b; ++i)
    n += UnitBytes(units[i]);
  return n;
}

// Returns true when the text is refused and false when it went in. The refusals come before the
// selection is cut, so a refused text leaves both content and selection as they were.
bool RDWnd2DEditCL::OnCharM(const std::string& text, bool raiseEvent) {
  RD_TRY
  if (!IsEnableM() || canEdit_ == 0)
    return true;
  const std::string_view bytes = WholeCharacters(text.c_str()); // up to a NUL, as it is inserted
  if (isNumberOnly_ != 0 && !AllDigits(bytes))
    return true;
  caretPos_ = Clamp(caretPos_);
  if (isMultiLine_ != 0 && !FitsWith(std::string(bytes), caretPos_))
    return true;
  const int64_t size = editText_.size();
  if (HasSelection()) {
    // The bytes of the selection are about to go, so they count as free. With a maximum of 10, a
    // text of 9 bytes and a selected two-byte character, 3 new bytes give 9 + 3 - 2 = 10 and still
    // fit.
    if (maxCharNum_ > 0 && size + int64_t(bytes.size()) -
                                   int64_t(BytesOf(std::min(caretPos_, selAnchor_), std::max(caretPos_, selAnchor_))) >
                               maxCharNum_)
      return true;
    // The cut stays silent, so replacing a selection raises one change event and not two.
    CutM(caretPos_, selAnchor_, false);
    caretPos_ = Clamp(caretPos_);
  } else if (maxCharNum_ > 0 && size + int64_t(bytes.size()) > maxCharNum_) {
    return true;
  }
  editText_.Insert(std::string(bytes).c_str(), caretPos_);
  caretPos_ = Clamp(caretPos_ + CharCount(bytes));
  selAnchor_ = caretPos_;
  Invalidate();
  // Nothing of the edit is touched after this event, since a handler may have closed it.
  if (raiseEvent)
    RaiseEventM(GuiEvent::kEditChange);
  return false;
  RD_CATCH("RDWnd2DEditCL::OnCharM")
}

std::string_view RDWnd2DEditCL::FittingPrefix(std::string_view text) {
  text = WholeCharacters(text);
  // Character boundaries up to the maximum.
  std::vector<size_t> ends = {0};
  // Holds the byte offset after each whole character within the maximum. With a maximum of 5 and
  // three two-byte characters the list is 0, 2, 4; the third character would end at 6 and is left
  // out.
  for (size_t i = 0; i < text.size();) {
    i += CharLengthAt(text, i);
    if (maxCharNum_ > 0 && int64_t(i) > maxCharNum_)
      break;
    ends.push_back(i);
  }
  if (isMultiLine_ == 0 || FitsWith(std::string(text.substr(0, ends.back())), 0))
    return text.substr(0, ends.back());
  // The most characters that still fit the lines: a fit only ends going
  // from fewer characters to more.
  size_t lo = 0, hi = ends.size() - 1;
  while (lo < hi) {
    // The middle is rounded up so that lo always advances: with lo 2 and hi 3 it is 3, where
    // rounding down would give 2 again and never finish.
    const size_t mid = (lo + hi + 1) / 2;
    if (FitsWith(std::string(text.substr(0, ends[mid])), 0))
      lo = mid;
    else
      hi = mid - 1;
  }
  return text.substr(0, ends[lo]);
}

// Tries the insertion on a copy with the selection already removed, then compares the wrapped
// lines with the window's height. At a font height of 14 a height of 60 holds 4 lines (56) but not
// 5 (70). Without a font the line height is 0 and any text fits.
bool RDWnd2DEditCL::FitsWith(const std::string& text, int32_t pos) {
  RDString whole(editText_.GetStr() != nullptr ? editText_.GetStr() : "");
  if (HasSelection()) {
    const int32_t a = std::min(caretPos_, selAnchor_), b = std::max(caretPos_, selAnchor_);
    whole.erase(Clamp(a), Clamp(b) - Clamp(a));
    // A position inside or behind the selection moves to its start, where the cut will leave the
    // caret.
    pos = std::min(pos, Clamp(a));
  }
  whole.Insert(text.c_str(), pos);
  const std::vector<Line> lines = SplitLines(whole.GetStr(), true);
  return int64_t(lines.size()) * FontHeight() <= height_;
}

// The two ends may come in either order, as the caret can stand on either side of the anchor.
// Equal or negative ends give an empty text.
std::string RDWnd2DEditCL::CopyM(int32_t a, int32_t b) {
  RD_TRY
  const int32_t lo = std::min(a, b), hi = std::max(a, b);
  if (a == b || lo < 0)
    return {};
  const char* part = editText_.SubString(lo, hi);
  return part != nullptr ? std::string(part) : std::string();
  RD_CATCH("RDWnd2DEditCL::CopyM")
}

// Does not ask whether the edit may be changed; callers do that. When nothing is removed, caret
// and anchor stay put and no event is raised.
std::string RDWnd2DEditCL::CutM(int32_t a, int32_t b, bool raiseEvent) {
  RD_TRY
  std::string removed = CopyM(a, b);
  if (!removed.empty()) {
    const int32_t lo = std::min(a, b), hi = std::max(a, b);
    editText_.erase(lo, hi - lo);
    caretPos_ = selAnchor_ = Clamp(lo);
    Invalidate();
    if (raiseEvent)
      RaiseEventM(GuiEvent::kEditChange);
  }
  return removed;
  RD_CATCH("RDWnd2DEditCL::CutM")
}

void RDWnd2DEditCL::DeleteCharM() {
  RD_TRY
  if (!IsEnableM() || canEdit_ == 0)
    return;
  // Without a selection the character after the caret goes; Backspace steps the caret back before
  // it calls this method.
  if (caretPos_ < 0)
    caretPos_ = selAnchor_ = 0;
  else if (!HasSelection())
    editText_.erase(caretPos_, 1);
  else
    CutM(caretPos_, selAnchor_, false);
  selAnchor_ = caretPos_;
  Invalidate();
  RaiseEventM(GuiEvent::kEditChange);
  RD_CATCH("RDWnd2DEditCL::DeleteCharM")
}

// Returns how many characters went in, 0 if the text was refused. Without a selection the caret
// stays where it was, and the caller moves it on by the result.
int32_t RDWnd2DEditCL::PasteM(int32_t pos, const char* text) {
  RD_TRY
  if (text == nullptr)
    return 0;
  std::string bytes = text;
  // A single-line edit loses the line breaks instead of refusing the text, so "a", a line feed and
  // "b" become "ab".
  if (isMultiLine_ == 0)
    bytes.erase(std::remove_if(bytes.begin(), bytes.end(), [](char c) { return c == '\n' || c == '\r'; }), bytes.end());
  bytes.resize(WholeCharacters(bytes).size());
  if (bytes.empty())
    return 0;
  const uint32_t selected =
      HasSelection() ? BytesOf(std::min(caretPos_, selAnchor_), std::max(caretPos_, selAnchor_)) : 0;
  if (maxCharNum_ > 0 && int64_t(editText_.size()) + int64_t(bytes.size()) - selected > maxCharNum_)
    return 0;
  // Digits only holds for every paste, with a maximum or without.
  if (isNumberOnly_ != 0 && !AllDigits(bytes))
    return 0;
  if (isMultiLine_ != 0 && !FitsWith(bytes, pos))
    return 0;
  if (HasSelection()) {
    CutM(caretPos_, selAnchor_, false);
    // The cut has shifted the text, so the position passed in may no longer be right; the caret
    // now marks the start of the removed stretch.
    pos = caretPos_;
  }
  editText_.Insert(bytes.c_str(), pos);
  Invalidate();
  const int32_t inserted = CharCount(bytes);
  RaiseEventM(GuiEvent::kEditChange);
  return inserted;
  RD_CATCH("RDWnd2DEditCL::PasteM")
}

// Inserting text leaves the caret at its end, and a long text would be scrolled there; this shows
// the beginning again.
void RDWnd2DEditCL::ResetCaret() { caretPos_ = textStart_ = selAnchor_ = 0; }

// ---- measuring ----------------------------------------------------------------

int32_t RDWnd2DEditCL::FontHeight() {
  IRDFont* font = GetFontM();
  return font != nullptr ? font->GetHeight() : 0;
}

// Entry i is the width of the first i characters, so the width from a to b is a difference of two
// entries. Characters 7, 7 and 14 wide give 0, 7, 14, 28. There is one entry more than there are
// characters, even without a font, so the text's length is a valid index.
std::vector<int32_t> RDWnd2DEditCL::PrefixWidths() {
  const int32_t length = Length();
  std::vector<int32_t> prefix(size_t(length) + 1, 0);
  IRDFont* font = GetFontM();
  const uint16_t* units = editText_.GetUnits();
  if (font == nullptr || units == nullptr)
    return prefix;
  const int32_t star = font->GetTextWidth("*");
  for (int32_t i = 0; i < length; ++i) {
    const uint16_t unit = units[i];
    int32_t w = 0;
    if (isPassword_ != 0) {
      // A star for each byte, as DrawM draws them, keeps caret and stars in line: a two-byte
      // character is two stars wide.
      w = star * int32_t(UnitBytes(unit));
    } else {
      // The low byte of a unit is the character's first byte. For a one-byte character the high
      // byte is 0 and ends the string early.
      const char one[3] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8), 0};
      w = font->GetTextWidth(one);
    }
    prefix[size_t(i) + 1] = SaturateToInt32(int64_t(prefix[size_t(i)]) + w);
  }
  return prefix;
}

RDSize RDWnd2DEditCL::GetStrWidthM(RDString& text, int32_t count) {
  RD_TRY
  IRDFont* font = GetFontM();
  if (count <= 0 || font == nullptr)
    return {0, 0};
  std::string measured;
  if (isPassword_ != 0) {
    const char* part = text.SubString(0, count);
    measured.assign(part != nullptr ? std::strlen(part) : 0, '*');
  } else if (const char* part = text.SubString(0, count)) {
    measured = part;
  }
  return {font->GetTextWidth(measured.c_str()), font->GetHeight()};
  RD_CATCH("RDWnd2DEditCL::GetStrWidthM")
}

// Cuts the text at line feeds and, when wrapping, before a character that would pass the window's
// width. A line feed counts in chars but is not in the line's text. With characters 10 wide in a
// width of 30, "abcd", a line feed and "e" give "abc" (start 0, 3 chars), "d" (start 3, 2 chars)
// and "e" (start 5). No line is added after a final line feed.
std::vector<RDWnd2DEditCL::Line> RDWnd2DEditCL::SplitLines(std::string_view text, bool wrap) {
  std::vector<Line> lines;
  IRDFont* font = wrap ? GetFontM() : nullptr;
  const int32_t fallback = font != nullptr ? font->GetTextWidth("a") : 0;
  Line current;
  int64_t width = 0;
  int32_t start = 0;
  auto close = [&](bool wrapped, bool lineFeed) {
    current.start = start;
    current.wrapped = wrapped;
    current.lineFeed = lineFeed;
    start += current.chars;
    lines.push_back(std::move(current));
    current = Line();
    width = 0;
  };
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\n') {
      ++current.chars;
      close(false, true);
      ++i;
      continue;
    }
    const size_t n = CharLengthAt(text, i);
    if (font != nullptr) {
      const char one[3] = {text[i], n == 2 ? text[i + 1] : char(0), 0};
      int32_t w = font->GetTextWidth(one);
      // A character the font reports as having no width counts as wide as an "a", so a run of them
      // still wraps.
      if (w == 0)
        w = fallback;
      // A character wider than the box still takes an empty line.
      if (current.chars > 0 && width + w > width_)
        close(true, false);
      width += w;
    }
    current.text.append(text.data() + i, n);
    ++current.chars;
    i += n;
  }
  if (current.chars > 0)
    close(false, false);
  return lines;
}

// Adds the empty line on which the caret stands in an empty text or after a final line feed. The
// result thus has at least one line, which lets callers use the first without a check.
std::vector<RDWnd2DEditCL::Line> RDWnd2DEditCL::CaretLines() {
  const char* text = editText_.GetStr();
  std::vector<Line> lines = SplitLines(text != nullptr ? text : "", isMultiLine_ != 0);
  if (lines.empty() || lines.back().lineFeed) {
    Line last;
    last.start = lines.empty() ? 0 : lines.back().start + lines.back().chars;
    lines.push_back(last);
  }
  return lines;
}

void RDWnd2DEditCL::MakeTextStartPosM() {
  RD_TRY
  if (isMultiLine_ != 0) {
    textStart_ = 0;
    return;
  }
  // While the mouse drags a selection, MouseMoveM does the scrolling, and a correction here would
  // work against it.
  if (dragSelecting_ != 0)
    return;
  const int32_t length = Length();
  const int32_t caret = Clamp(caretPos_);
  textStart_ = std::clamp(textStart_, 0, length);
  const std::vector<int32_t> prefix = PrefixWidths();
  if (caret > textStart_) {
    if (prefix[size_t(caret)] - prefix[size_t(textStart_)] <= width_)
      return;
    // Scrolls until the caret is strictly inside the window. With characters 10 wide, a width of
    // 50 and the caret at 8, the start moves from 0 to 4, because at 3 the distance is still 50.
    while (textStart_ < caret && prefix[size_t(caret)] - prefix[size_t(textStart_)] >= width_)
      ++textStart_;
  } else if (prefix[size_t(length)] <= width_) {
    textStart_ = 0;
  } else {
    // The caret has reached the left edge or passed it: the view starts some characters before it,
    // so the text in front of the caret can be seen.
    textStart_ = std::max(caret - kScrollBack, 0);
  }
  RD_CATCH("RDWnd2DEditCL::MakeTextStartPosM")
}

int32_t RDWnd2DEditCL::GetPosByPixelM(int32_t x, int32_t y) {
  RD_TRY
  const int32_t length = Length();
  const std::vector<int32_t> prefix = PrefixWidths();
  // The midpoint rule from `first` up to `last`: the nearer side of the
  // character under x.
  auto pick = [&](int32_t first, int32_t last) {
    for (int32_t p = first + 1; p <= last; ++p) {
      const int64_t w = int64_t(prefix[size_t(p)]) - prefix[size_t(first)];
      if (x < w) {
        const int64_t before = int64_t(prefix[size_t(p - 1)]) - prefix[size_t(first)];
        // For a character reaching from 10 to 20 the middle is 15: x = 14 gives the position
        // before it, x = 15 the one after it.
        return x < (w + before) / 2 ? p - 1 : p;
      }
    }
    return last;
  };
  if (isMultiLine_ == 0)
    return pick(std::clamp(textStart_, 0, length), length);
  const int32_t fontHeight = FontHeight();
  const std::vector<Line> lines = CaretLines();
  // A point above the text, or a missing font, leads to the first line; the font test also keeps
  // the division from a zero height. A point below the last line gives the end of the text.
  const int64_t index = fontHeight > 0 && y > 0 ? y / fontHeight : 0;
  if (index >= int64_t(lines.size()))
    return length;
  const Line& line = lines[size_t(index)];
  // A point right of the line's end stays on the line.
  const int32_t end = std::min(line.start + line.chars - (line.lineFeed ? 1 : 0), length);
  return pick(std::min(line.start, end), end);
  RD_CATCH("RDWnd2DEditCL::GetPosByPixelM")
}

// ---- keys and characters ---------------------------------------------------------

bool RDWnd2DEditCL::KeyDown(uint32_t vk) const {
  RDUIManagerCL* manager = RDGetUIManager();
  return manager != nullptr && GuiIsKeyDown(manager->GetMainWindowM(), vk);
}

// With Shift held the anchor stays and the selection stretches to the caret; otherwise the anchor
// joins the caret and the selection is gone.
void RDWnd2DEditCL::FollowShift() {
  if (!KeyDown(Wnd::kVkShift))
    selAnchor_ = caretPos_;
}

bool RDWnd2DEditCL::PostMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  RD_TRY
  const uint32_t self = GetHandle();
  bool result = false;
  switch (msg) {
  case Wnd::kMsgKeyDown:
    RaiseEventM(GuiEvent::kKeyDown, EventDataD(this, static_cast<int32_t>(wparam), 0, 0));
    // The key event goes out before the edit acts on the key, so a handler can have closed the
    // edit by now.
    if (FromHandle(self) != this)
      return false;
    result = OnKeyDownM(wparam, lparam);
    break;
  case Wnd::kMsgKeyUp:
    RaiseEventM(GuiEvent::kKeyUp, EventDataD(this, static_cast<int32_t>(wparam), 0, 0));
    if (FromHandle(self) != this)
      return false;
    result = OnKeyUpM(wparam, lparam);
    break;
  case Wnd::kMsgChar:
    if (IsEnableM())
      TakeChar(wparam);
    result = false;
    break;
  default: return RDWnd2DBaseCL::PostMessageM(hwnd, msg, wparam, lparam);
  }
  if (FromHandle(self) == this)
    lastInputTime_ = GetLogicClock();
  return result;
  RD_CATCH("RDWnd2DEditCL::PostMessageM")
}

// Characters arrive one byte at a time, and a first byte of 0x80 or more waits in pendingBytes_
// for its partner. The second byte may look like plain ASCII: after 0xB0 a 0x41 completes the pair
// and is not typed as "A". That is why both early branches ask for an empty pendingBytes_.
void RDWnd2DEditCL::TakeChar(uintptr_t code) {
  if (code > 0xFF)
    return;
  if (pendingBytes_.empty() && code >= 0x20 && code <= 0x7E) {
    OnCharM(std::string(1, static_cast<char>(code)), true);
    return;
  }
  if (pendingBytes_.empty() && code < 0x80)
    return; // control characters come as keys
  pendingBytes_ += static_cast<char>(code);
  if (pendingBytes_.size() < 2)
    return;
  // The waiting bytes are cleared before OnCharM runs, since its event may lead back into this
  // edit or close it.
  const std::string pair = std::exchange(pendingBytes_, std::string());
  // A password takes no two-byte character: both bytes go, so a trail byte
  // is never typed as a character of its own.
  if (isPassword_ == 0)
    OnCharM(pair, true);
}

bool RDWnd2DEditCL::OnKeyDownM(uintptr_t key, intptr_t) {
  RD_TRY
  const uint32_t self = GetHandle();
  const bool editable = IsEnableM() && canEdit_ != 0;
  const int32_t length = Length();
  bool result = false;
  switch (key) {
  case Wnd::kVkBack:
    if (!editable)
      break;
    // Backspace is a step back followed by Delete: with the caret at 3 it moves to 2, and the
    // character there is erased. A selection is deleted without the step.
    if (!HasSelection() && caretPos_ >= 1 && caretPos_ <= length) {
      --caretPos_;
      selAnchor_ = caretPos_;
      DeleteCharM();
    } else if (HasSelection() && caretPos_ >= 0 && caretPos_ <= length) {
      DeleteCharM();
    }
    result = true;
    break;
  case Wnd::kVkReturn:
    // Enter raises its own event in a single-line edit; in a multi-line one it inserts a line
    // feed, subject to OnCharM's limits and without a change event.
    if (isMultiLine_ == 0) {
      RaiseEventM(GuiEvent::kEditEnter);
      result = true;
    } else {
      OnCharM("\n", false);
    }
    break;
  case Wnd::kVkShift:
  case Wnd::kVkInsert: result = true; break;
  // The keys that move the caret also work in a read-only edit, so its text can still be selected
  // and copied.
  case Wnd::kVkEnd:
    caretPos_ = length;
    FollowShift();
    result = true;
    break;
  case Wnd::kVkHome:
    caretPos_ = 0;
    FollowShift();
    result = true;
    break;
  case Wnd::kVkLeft:
    caretPos_ = std::max(Clamp(caretPos_) - 1, 0);
    FollowShift();
    result = true;
    break;
  case Wnd::kVkRight:
    caretPos_ = std::min(Clamp(caretPos_) + 1, length);
    FollowShift();
    break;
  case Wnd::kVkUp:
  case Wnd::kVkDown: {
    const bool up = key == Wnd::kVkUp;
    if (isMultiLine_ != 0)
      MoveLine(up ? -1 : 1);
    else
      RecallHistory(up);
    if (FromHandle(self) != this)
      return false;
    RaiseEventM(up ? GuiEvent::kEditUp : GuiEvent::kEditDown, EventDataD(this, 0, 0, 0));
    break;
  }
  case Wnd::kVkDelete:
    if (editable)
      DeleteCharM();
    result = true;
    break;
  case 'A':
  case 'C':
  case 'V':
  // Without Control these are ordinary letters, which are typed through the character message
  // instead.
  case 'X': result = KeyDown(Wnd::kVkControl) && ControlKey(key); break;
  default:
    if (key >= Wnd::kVkF1 && key <= Wnd::kVkF12)
      result = true;
    break;
  }
  if (FromHandle(self) == this)
    Invalidate();
  return result;
  RD_CATCH("RDWnd2DEditCL::OnKeyDownM")
}

bool RDWnd2DEditCL::ControlKey(uintptr_t key) {
  const bool editable = IsEnableM() && canEdit_ != 0;
  switch (key) {
  case 'A':
    if (!editable)
      return false;
    selAnchor_ = 0;
    caretPos_ = Length();
    return true;
  case 'C':
    // A password never reaches the clipboard.
    if (isPassword_ == 0)
      if (const std::string part = CopyM(caretPos_, selAnchor_); !part.empty())
        CopyToClipboard(part);
    return true;
  case 'V': {
    std::string text;
    if (!editable || !PasteFromClipboard(&text))
      return false;
    const uint32_t self = GetHandle();
    const int32_t inserted = PasteM(Clamp(caretPos_), text.c_str());
    // The paste event may have closed the edit; the result is then given back without touching it.
    if (inserted < 1 || FromHandle(self) != this)
      return inserted >= 1;
    // PasteM leaves the caret in front of the new text. The clamp covers a handler that has
    // shortened the text in the meantime.
    caretPos_ = Clamp(caretPos_ + inserted);
    selAnchor_ = caretPos_;
    return true;
  }
  case 'X':
    if (editable && isPassword_ == 0) {
      const uint32_t self = GetHandle();
      // The removed text is a copy of its own, but the cut raises an event, so the edit is looked
      // up again before going on.
      const std::string removed = CutM(caretPos_, selAnchor_, true);
      if (FromHandle(self) == this)
        CopyToClipboard(removed);
    }
    return true;
  default: return false;
  }
}

bool RDWnd2DEditCL::OnKeyUpM(uintptr_t key, intptr_t) {
  return key == Wnd::kVkShift || (key >= Wnd::kVkF1 && key <= Wnd::kVkF12);
}

// Keeps the column, counted in characters, as far as the target line allows. From column 8 onto a
// line of four characters and a line feed the caret lands at column 4, before the line feed.
// Beyond the first or last line nothing moves.
void RDWnd2DEditCL::MoveLine(int32_t direction) {
  const std::vector<Line> lines = CaretLines();
  const int32_t caret = Clamp(caretPos_);
  size_t k = 0;
  // Finds the last line that starts at or before the caret, so a caret on a wrap belongs to the
  // line below.
  while (k + 1 < lines.size() && lines[k + 1].start <= caret)
    ++k;
  const int64_t target = int64_t(k) + direction;
  if (target < 0 || target >= int64_t(lines.size()))
    return;
  const Line& line = lines[size_t(target)];
  // The last column of a line that goes on below is before its end.
  const int32_t last = line.chars - (line.lineFeed || line.wrapped ? 1 : 0);
  caretPos_ = Clamp(line.start + std::min(caret - lines[k].start, std::max(last, 0)));
  FollowShift();
}

// The index counts back from the newest entry. With three entries and index 0, going older shows
// entries 2, 1 and 0 in turn, and the index stops at 2; going newer runs back towards 0.
void RDWnd2DEditCL::RecallHistory(bool older) {
  if (maxHistoryNum_ < 1 || history_.empty())
    return;
  const int32_t n = int32_t(std::min<size_t>(history_.size(), size_t(std::numeric_limits<int32_t>::max())));
  const int32_t i = older ? std::min(historyIndex_, n) : std::max(historyIndex_, 0);
  const std::string entry = history_[size_t(std::clamp(n - 1 - i, 0, n - 1))];
  historyIndex_ = -1; // what is recalled is not pushed again
  SetTextM(entry);
  const uint32_t self = GetHandle();
  RaiseEventM(GuiEvent::kEditChange);
  if (FromHandle(self) != this)
    return;
  // Set only after the event, so a text that a handler sets meanwhile does not push the recalled
  // one into the history either.
  historyIndex_ = std::clamp(older ? i + 1 : i - 1, 0, n - 1);
}

// ---- mouse and activation -------------------------------------------------------------

bool RDWnd2DEditCL::PtInWindowM(int32_t x, int32_t y) {
  // A disabled edit is never hit. The left and top edges belong to the window, the right and
  // bottom ones do not.
  return IsEnableM() && x >= 0 && x < width_ && y >= 0 && y < height_;
}

bool RDWnd2DEditCL::LButtonDownM(uintptr_t, RDPoint* point) {
  RD_TRY
  if (point != nullptr)
    caretPos_ = Clamp(GetPosByPixelM(point->x, point->y));
  // Without Shift the anchor joins the new caret, and a drag then selects from this point; with
  // Shift the old anchor is kept.
  FollowShift();
  Invalidate();
  dragSelecting_ = 1;
  if (canEdit_ == 0)
    RaiseEventM(GuiEvent::kEditReadOnlyDown, EventDataD(this, 0, 0, 0));
  return false;
  RD_CATCH("RDWnd2DEditCL::LButtonDownM")
}

bool RDWnd2DEditCL::LButtonUpM(uintptr_t, RDPoint*) {
  dragSelecting_ = 0;
  Invalidate();
  return false;
}

bool RDWnd2DEditCL::LButtonClickM(uintptr_t, RDPoint*) {
  Invalidate();
  return false;
}

bool RDWnd2DEditCL::MouseMoveM(uintptr_t, RDPoint* point) {
  RD_TRY
  if (dragSelecting_ == 0 || Length() == 0 || point == nullptr)
    return false;
  caretPos_ = Clamp(GetPosByPixelM(std::clamp(point->x, 0, width_), point->y));
  // Outside the window each mouse move scrolls by one character, to the right only while the rest
  // of the text is wider than the window.
  if (point->x < 0) {
    textStart_ = std::max(textStart_ - 1, 0);
  } else if (point->x > width_) {
    const std::vector<int32_t> prefix = PrefixWidths();
    const int32_t start = std::clamp(textStart_, 0, Length());
    if (prefix.back() - prefix[size_t(start)] > width_)
      textStart_ = std::min(start + 1, Length());
  }
  Invalidate();
  return false;
  RD_CATCH("RDWnd2DEditCL::MouseMoveM")
}

bool RDWnd2DEditCL::MouseInM(uintptr_t wparam, RDPoint* point) {
  RD_TRY
  RDWnd2DBaseCL::MouseInM(wparam, point);
  RaiseEventM(GuiEvent::kEditMouseIn);
  return false;
  RD_CATCH("RDWnd2DEditCL::MouseInM")
}

bool RDWnd2DEditCL::MouseOutM(uintptr_t wparam, RDPoint* point) {
  RD_TRY
  RDWnd2DBaseCL::MouseOutM(wparam, point);
  RaiseEventM(GuiEvent::kEditMouseOut);
  return false;
  RD_CATCH("RDWnd2DEditCL::MouseOutM")
}

void RDWnd2DEditCL::UpDatedataM() { RDWndBaseCL::UpDatedataM(); }

bool RDWnd2DEditCL::OnActiveM(bool active) {
  RD_TRY
  RDUIManagerCL* manager = RDGetUIManager();
  if (active && IsEnableM()) {
    if (canEdit_ != 0) {
      if (manager != nullptr) {
        // The input method window first goes to the edit's corner; DrawM then moves it to the
        // caret while the edit is active.
        const RDPoint origin = GetPosInScreenM(0, 0);
        manager->GetIMECtrlM()->SetPosM(origin.x, origin.y, kCaretHeight);
      }
      selAnchor_ = caretPos_;
    }
    if (manager != nullptr)
      manager->SetActiveEdit(this);
    return false;
  }
  // A half-typed character does not survive the edit losing the keyboard.
  pendingBytes_.clear();
  // Another edit may already have registered itself as the active one, so the entry is cleared
  // only if it is still this edit.
  if (manager != nullptr && manager->GetActiveEdit() == this)
    manager->SetActiveEdit(nullptr);
  return false;
  RD_CATCH("RDWnd2DEditCL::OnActiveM")
}

bool RDWnd2DEditCL::IsShowCursor() {
  RD_TRY
  if (!IsEnableM() || !IsActiveM() || canEdit_ == 0)
    return false;
  return IsImeCaretInside();
  RD_CATCH("RDWnd2DEditCL::IsShowCursor")
}

// ---- drawing --------------------------------------------------------------------

bool RDWnd2DEditCL::DrawM(ICanvas* canvas) {
  RD_TRY
  if (canvas == nullptr)
    return true;
  // Changes the canvas's font, so each way out from here on has to pass ResumeSelfFontM.
  SetSelfFontM(canvas);
  if (canvas->GetCurrentFont() == nullptr) {
    ResumeSelfFontM(canvas);
    return RDWnd2DBaseCL::DrawM(canvas);
  }
  // May move textStart_, so it has to run before the start position is read below.
  MakeTextStartPosM();
  const int32_t length = Length();
  const int32_t start = std::clamp(textStart_, 0, length);
  const int32_t caret = Clamp(caretPos_);
  const int32_t anchor = Clamp(selAnchor_);
  const std::vector<int32_t> prefix = PrefixWidths();
  const uint32_t colour = GetTextColorM();
  // The tail needs a variable of its own because the view on the next line points into its buffer.
  const RDString tail = editText_[start];
  const std::string_view shown(tail.GetStr());
  int32_t x = 0;
  // This is the height left over by the font: 20 with a font of 14 gives 6, which puts the text at
  // the bottom, and centring halves it to 3.
  int32_t y = height_ - canvas->GetFontHeight();
  if (isPassword_ != 0) {
    if (HasStyleM(kStyleCentreY))
      y /= 2;
    const std::string stars(shown.size(), '*');
    const CanvasRect box{0, 0, height_, width_};
    canvas->DrawTextRect(0, y, &box, stars.c_str(), colour, 0);
  } else {
    if (isMultiLine_ != 0) {
      y = 0;
    } else {
      if (HasStyleM(kStyleCentreY))
        y /= 2;
      if (HasStyleM(kStyleCentreX))
        x = SaturateToInt32((int64_t(width_) - (prefix[size_t(length)] - prefix[size_t(start)])) / 2);
    }
    IRDFont* font = canvas->GetCurrentFont();
    const int32_t step = font != nullptr ? font->GetHeight() : kNoFontLineStep;
    int32_t lineY = y;
    for (const Line& line : SplitLines(shown, isMultiLine_ != 0)) {
      const CanvasRect box{0, x, height_, width_};
      canvas->DrawTextRect(x, lineY, &box, line.text.c_str(), colour, 0);
      lineY = SaturateToInt32(int64_t(lineY) + step);
    }
  }
  RDUIManagerCL* manager = RDGetUIManager();
  // Only the active edit shows its selection and moves the input method window; otherwise several
  // edits would compete for it.
  if (IsActiveM() && manager != nullptr) {
    // Parts of a selection that are scrolled out are cut at the window's edges. With characters 10
    // wide, the view starting at 4 and a selection from 2, the left edge of -20 becomes 0.
    auto clampX = [this](int64_t v) { return int32_t(std::clamp<int64_t>(v, 0, width_)); };
    const int32_t lo = std::min(caret, anchor), hi = std::max(caret, anchor);
    if (isMultiLine_ == 0) {
      const RDPoint at =
          GetPosInScreenM(SaturateToInt32(int64_t(x) + prefix[size_t(caret)] - prefix[size_t(start)]), y);
      manager->GetIMECtrlM()->SetPosM(at.x, at.y, kCaretHeight);
      if (lo != hi)
        canvas->FillRectYX(1, clampX(int64_t(x) + prefix[size_t(lo)] - prefix[size_t(start)]), height_ + 1,
                           clampX(int64_t(x) + prefix[size_t(hi)] - prefix[size_t(start)]), kSelectionColour);
    } else {
      const int32_t fontHeight = FontHeight();
      const std::vector<Line> lines = CaretLines();
      size_t k = 0;
      while (k + 1 < lines.size() && lines[k + 1].start <= caret)
        ++k;
      // The caret stands after the characters of its line before it.
      const RDPoint at = GetPosInScreenM(prefix[size_t(caret)] - prefix[size_t(lines[k].start)],
                                         SaturateToInt32(int64_t(k) * fontHeight));
      manager->GetIMECtrlM()->SetPosM(at.x, at.y, kCaretHeight);
      for (size_t i = 0; lo != hi && i < lines.size(); ++i) {
        const Line& line = lines[i];
        const int32_t end = std::min(line.start + line.chars, length);
        if (line.start >= hi || end <= lo)
          continue;
        const int32_t a = std::max(lo, line.start), b = std::min(hi, end);
        const int64_t top = int64_t(i) * fontHeight;
        const bool lastLine = hi <= end;
        canvas->FillRectYX(SaturateToInt32(std::min<int64_t>(top, height_)),
                           clampX(prefix[size_t(a)] - prefix[size_t(line.start)]),
                           SaturateToInt32(std::min<int64_t>(top + fontHeight + (lastLine ? 1 : 0), height_)),
                           clampX(prefix[size_t(b)] - prefix[size_t(line.start)]), kSelectionColour);
      }
    }
  }
  ResumeSelfFontM(canvas);
  canvas->SpriteFlush();
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("RDWnd2DEditCL::DrawM")
}
