#pragma once
// The on-screen password keyboard the login window opens over itself: 37
// character keys ("Key0" to "Key36") and a case key ("Key37"). The ten
// digits are dealt at random over keys 0-9 and the 26 letters and the
// hyphen over keys 10-36, when the keyboard opens and again after every
// press; a press types the key's character into the bound edit as a
// character message, so the edit's own rules (length, password display)
// apply. The case key switches the letters between lower and upper case
// without moving them.
//
// The bound edit is the keyboard's parameter: the edit's window handle
// (SetParam(edit->GetHandle())), so a closed edit is never followed; no
// edit, no typing. Built on the layout "LoginKeyboard" at (646, 534); a
// missing key is skipped. Game thread only.
#include <array>
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"

class RDWnd2DEditCL;

// A key of the keyboard: on a left press it lets the keyboard remember
// where the bound edit's caret was, as the press takes the focus away.
class KeyboardButton : public RDWnd2DButtonCL {
public:
  KeyboardButton(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId, int32_t x, int32_t y, int32_t width,
                 int32_t height);
  ~KeyboardButton() override;

  bool MouseMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) override;
};

class LoginKeyboard : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kKeyCount = 37;
  static constexpr int32_t kCaseKey = 37;
  static constexpr int32_t kDigitCount = 10;
  // Label colours by button state (normal, over, pressed, disabled).
  static constexpr uint32_t kLetterColours[4] = {0xFFC8C85B, 0xFFFFFF6E, 0xFF969621, 0xFF646464};
  static constexpr uint32_t kDigitColours[4] = {0xFF166496, 0xFF3E96DC, 0xFF0C3C64, 0xFF646464};

  LoginKeyboard(const std::string& name, RDWndBaseCL* parent);
  ~LoginKeyboard() override;

  void DrawPostM(ICanvas* canvas) override;

  // Deals the characters anew: digits over keys 0-9, the rest over 10-36,
  // each in a uniformly drawn order.
  void Shuffle();
  void OnKey(EventDataD event);
  void OnCaseKey(EventDataD event);

  // The character key k shows now; 0 outside 0-36.
  char KeyChar(int32_t k) const;
  bool IsUpperCase() const { return table_ == &kUpper; }
  const std::string& GetCaseCaption() const { return caseCaption_; }
  // The live bound edit, else null.
  RDWnd2DEditCL* GetBoundEdit() const;
  void SetSavedSelection(int32_t selection) { savedSelection_ = selection; }
  int32_t GetSavedSelection() const { return savedSelection_; }

private:
  static const std::array<char, kKeyCount> kLower;
  static const std::array<char, kKeyCount> kUpper;

  int32_t savedSelection_ = -1;
  std::array<uint8_t, kKeyCount> permutation_{};
  const std::array<char, kKeyCount>* table_ = &kLower;
  std::string caseCaption_;
};
