#pragma once
// The edit: one line of text that scrolls sideways, or (multi-line) a box
// of wrapped lines. It edits an RDString, so caret, selection and limits
// count whole GB2312 characters; a two-byte character typed in arrives as
// two WM_CHAR and goes in when the second arrives (one pending byte per
// edit, dropped when the edit stops being active). It offers a password
// mode (one "*" per byte; no two-byte characters typed in; never copied to
// the clipboard nor kept in the history), digits only (typed, set and
// pasted text), a maximum size in bytes (128; 0 or less: none), read-only
// (canEdit 0), an input history recalled with Up and Down, clipboard copy,
// cut and paste (Ctrl+C, X, V; Ctrl+A selects all) and a caret placed by
// the mouse and the keys (Shift extends the selection).
//
// Events: 1019 / 1020 key down / up; 1500 Enter (single line); 1501 the
// text changed; 1502 a click on a read-only edit; 1503 / 1504 mouse in /
// out; 1505 Down; 1506 Up. Refused input is silent.
//
// Measuring uses the window's font on the UI manager's canvas (without a
// font every width is 0); drawing uses the canvas given to DrawM. The
// caret itself is drawn by the UI manager's input-method control, which the
// edit tells where it is. Shift and Ctrl are read from the key state of the
// UI manager's main window (none without one).
//
// Threads: game thread only. Failures: the toolkit's catch-all convention
// ("RDWnd2DEditCL::<operation>", int 0 thrown on). Every caret, anchor and
// count is cut to the text before use.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "GUI/src/RDStringCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class IRDFont;

class RDWnd2DEditCL : public RDWnd2DBaseCL {
public:
  // Binds a callback to 1500 (Enter), replacing an earlier one.
  void SetEventHandler1500(EventCallback callback) { RegistEventM(GuiEvent::kEditEnter, std::move(callback)); }
  // Binds a callback to 1501 (the text changed), replacing an earlier one.
  void SetEventHandler1501(EventCallback callback) { RegistEventM(GuiEvent::kEditChange, std::move(callback)); }
  static constexpr uint32_t kStyleCentreY = 0x100000; // always added
  static constexpr uint32_t kStyleCentreX = 0x400000;
  static constexpr int32_t kDefaultMaxCharNum = 128;
  static constexpr uint32_t kSelectionColour = 0x640000C8;
  static constexpr int32_t kCaretHeight = 12;
  // How far the view jumps back when the caret goes left of it.
  static constexpr int32_t kScrollBack = 6;

  RDWnd2DEditCL(const std::string& name, RDWndBaseCL* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                uint32_t style);
  ~RDWnd2DEditCL() override;

  // Overrides.
  bool DrawM(ICanvas* canvas) override;
  // The tree's update only (timers, children).
  void UpDatedataM() override;
  // Inside the size, and only while enabled.
  bool PtInWindowM(int32_t x, int32_t y) override;
  bool LButtonDownM(uintptr_t wparam, RDPoint* point) override;
  bool LButtonUpM(uintptr_t wparam, RDPoint* point) override;
  bool LButtonClickM(uintptr_t wparam, RDPoint* point) override;
  bool MouseMoveM(uintptr_t wparam, RDPoint* point) override;
  bool MouseInM(uintptr_t wparam, RDPoint* point) override;
  bool MouseOutM(uintptr_t wparam, RDPoint* point) override;
  bool OnActiveM(bool active) override;
  // Inserts the text at the caret (replacing the selection); true when
  // refused. Raises 1501 with `raiseEvent`.
  bool OnCharM(const std::string& text, bool raiseEvent) override;
  // The key's action; the answer says whether the key was used.
  bool OnKeyDownM(uintptr_t key, intptr_t lparam) override;
  bool OnKeyUpM(uintptr_t key, intptr_t lparam) override;
  bool IsShowCursor() override;
  bool PostMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) override;

  // The text (the edit keeps its own in place of the window's).
  std::string GetTextM() override;
  // Replaces the text (pushing the old one into the history first); the
  // digits rule applies, and a text over the maximum size (or, multi-line,
  // more than the lines hold) is cut after its last whole character that
  // fits; no event.
  void SetTextM(const std::string& text) override;
  // The number the text begins with (blanks and a sign first); 0 without
  // one; a number beyond the 32-bit range gives the nearest end of it.
  // Empties the edit with its text buffers and any half-typed character
  // overwritten first (a password's); no history, no event.
  void WipeTextM();
  int32_t GetInt();
  void SetInt(int32_t value);

  // Width of the first `count` characters (of count's bytes of "*" in
  // password mode) and the font's height; (0, 0) for count <= 0 or no font.
  RDSize GetStrWidthM(RDString& text, int32_t count);
  void MakeTextStartPosM();
  // The character position under a client point, 0 .. the length.
  int32_t GetPosByPixelM(int32_t x, int32_t y);
  // The characters between a and b (either order); empty when equal or
  // the smaller is negative.
  std::string CopyM(int32_t a, int32_t b);
  // CopyM, and those characters go; caret and anchor to the smaller end.
  std::string CutM(int32_t a, int32_t b, bool raiseEvent);
  void DeleteCharM();
  // Inserts the text at pos (replacing the selection); the characters
  // inserted, 0 when refused. The caret does not move.
  int32_t PasteM(int32_t pos, const char* text);

  void SetMaxCharNum(int32_t bytes) { maxCharNum_ = bytes; }
  int32_t GetMaxCharNum() const { return maxCharNum_; }
  void SetIsPassWord(bool on) { isPassword_ = on ? 1 : 0; }
  bool IsPassWord() const { return isPassword_ != 0; }
  void SetBNumber(int32_t on) { isNumberOnly_ = on; }
  int32_t GetBNumber() const { return isNumberOnly_; }
  void SetMaxHistoryNum(int32_t count) { maxHistoryNum_ = count; }
  void SetCanEdit(int32_t on) { canEdit_ = on; }
  int32_t GetCanEdit() const { return canEdit_; }
  void SetMultiLine(bool on) { isMultiLine_ = on ? 1 : 0; }
  bool IsMultiLine() const { return isMultiLine_ != 0; }
  void SetSelStart(int32_t pos) { selAnchor_ = pos; }
  int32_t GetSelStart() const { return selAnchor_; }
  void ResetCaret();
  // Binds a callback to 1502 (a click on an edit that cannot be edited).
  void SetEventHandler1502(EventCallback callback) { RegistEventM(GuiEvent::kEditReadOnlyDown, std::move(callback)); }
  int32_t GetCaretPos() const { return caretPos_; }
  int32_t GetTextStart() const { return textStart_; }
  const std::vector<std::string>& GetHistory() const { return history_; }
  uint32_t GetLastInputTime() const { return lastInputTime_; }
  const RDString& GetRDString() const { return editText_; }

private:
  // One display line: its bytes (without a line feed), its characters (a
  // line feed that ends it counts), and how it ended.
  struct Line {
    std::string text;
    int32_t start = 0; // first character, counted in the whole text
    int32_t chars = 0;
    bool wrapped = false;  // broken at the width
    bool lineFeed = false; // ended by a line feed of the text
  };
  // The text in lines: at line feeds, and in multi-line mode where the next
  // character would pass the width (a character wider than the width gets
  // a line of its own).
  std::vector<Line> SplitLines(std::string_view text, bool wrap);
  // SplitLines of the whole text, with an empty last line after a final line
  // feed (and for no text), where the caret can stand.
  std::vector<Line> CaretLines();
  // Width of characters [0, i) for every i (stars per byte in password
  // mode); all 0 without a font.
  std::vector<int32_t> PrefixWidths();
  int32_t FontHeight();
  bool FitsWith(const std::string& text, int32_t pos);
  // The longest start of the text, in whole characters, within the maximum
  // size and (multi-line) the lines, the edit being empty.
  std::string_view FittingPrefix(std::string_view text);
  bool HasSelection() const { return selAnchor_ != caretPos_; }
  // The Shift rule: without Shift the anchor follows the caret.
  void FollowShift();
  bool KeyDown(uint32_t vk) const;
  int32_t Length() const { return editText_.GetLength(); }
  int32_t Clamp(int32_t pos) const;
  // Bytes of characters [a, b).
  uint32_t BytesOf(int32_t a, int32_t b);
  void MoveLine(int32_t direction);
  void RecallHistory(bool older);
  // A, C, V or X with Ctrl held; the key's answer.
  bool ControlKey(uintptr_t key);
  // One WM_CHAR byte: ASCII at once, a two-byte character when its second
  // byte arrives.
  void TakeChar(uintptr_t code);

  RDString editText_;
  int32_t caretPos_ = 0;
  int32_t textStart_ = 0;
  int32_t selAnchor_ = 0;
  int32_t dragSelecting_ = 0;
  uint32_t lastInputTime_ = 0;
  int32_t maxCharNum_ = kDefaultMaxCharNum;
  int32_t isPassword_ = 0;
  int32_t isNumberOnly_ = 0;
  int32_t maxHistoryNum_ = 0;
  int32_t canEdit_ = 1;
  int32_t isMultiLine_ = 0;
  std::vector<std::string> history_;
  int32_t historyIndex_ = 0;
  std::string pendingBytes_;
};
