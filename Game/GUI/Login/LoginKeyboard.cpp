/*
 * Swaps the layout's plain buttons for KeyboardButton keys, deals characters to them and turns a
 * click on a key into a character message for the bound edit. A left press stores the edit's caret
 * in savedSelection_; the release reaches OnKey, which puts the caret back, posts the character
 * and deals again. KeyChar serves both typing and drawing, so the label on a key and the character
 * it types come from the same permutation_ and case table.
 */
#include "Game/GUI/Login/LoginKeyboard.h"

#include <cstdlib>
#include <vector>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "GameBaseLib/GameRandom.h"
#include "Platform/Window/InputMessage.h"

namespace {

// The index into the table is the value permutation_ holds: 0-9 are the digits, 10-35 the letters
// and 36 the hyphen. With letterA 'a', index 12 gives 'c'. The lower and upper tables differ in
// 10-35 alone, so exchanging them changes the case without a new deal.
constexpr std::array<char, LoginKeyboard::kKeyCount> MakeKeyTable(char letterA) {
  std::array<char, LoginKeyboard::kKeyCount> table{};
  for (int i = 0; i < 10; ++i)
    table[static_cast<size_t>(i)] = static_cast<char>('0' + i);
  for (int i = 0; i < 26; ++i)
    table[static_cast<size_t>(10 + i)] = static_cast<char>(letterA + i);
  table[36] = '-';
  return table;
}

// The keyboard's own generator, seeded from the tick on first use and kept
// running across keyboards; its deal is on the screen anyway.
GameRandom& KeyboardRandom() {
  static GameRandom random;
  return random;
}

std::string KeyName(int32_t k) { return "Key" + std::to_string(k); }

} // namespace

const std::array<char, LoginKeyboard::kKeyCount> LoginKeyboard::kLower = MakeKeyTable('a');
const std::array<char, LoginKeyboard::kKeyCount> LoginKeyboard::kUpper = MakeKeyTable('A');

KeyboardButton::KeyboardButton(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId, int32_t x, int32_t y,
                               int32_t width, int32_t height)
    : RDWnd2DButtonCL(name, parent, imageId, x, y, width, height, 0) {}

KeyboardButton::~KeyboardButton() = default;

bool KeyboardButton::MouseMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  RD_TRY
  if (msg == Wnd::kMsgLButtonDown) {
    // The caret has to be read before the base class handles the press below, while the edit is
    // still active.
    if (auto* keyboard = dynamic_cast<LoginKeyboard*>(GetParentM())) {
      RDWnd2DEditCL* edit = keyboard->GetBoundEdit();
      // -1 stands for no caret to restore: no edit is bound, or it was not the active window when
      // the press came.
      keyboard->SetSavedSelection(edit != nullptr && edit->IsActiveM() ? edit->GetSelStart() : -1);
    }
  }
  return RDWnd2DButtonCL::MouseMessageM(hwnd, msg, wparam, lparam);
  RD_CATCH("KeyboardButton::MouseMessageM")
}

LoginKeyboard::LoginKeyboard(const std::string& name, RDWndBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadLayout("LoginKeyboard");
  // The layout's controls join the child list now, so each key can take
  // its layout button's place there.
  MoveTempChildLstToChildLst();
  CalSize();
  SetCloseByESCM(false);
  SetStyleM(256);
  // Shuffle draws from the current contents, so the array must hold each value once, with the
  // digits in places 0-9, before the first deal.
  for (int32_t k = 0; k < kKeyCount; ++k)
    permutation_[static_cast<size_t>(k)] = static_cast<uint8_t>(k);
  table_ = &kLower;
  // The caption names the case the key switches to, so it reads upper case while the lower table
  // is in use.
  caseCaption_ = "大写";
  Shuffle();
  SetPosM(646, 534);
  AdjustPosToScreen(false, false);

  for (int32_t k = 0; k < kKeyCount; ++k) {
    auto* old = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM(KeyName(k)));
    if (old == nullptr)
      continue;
    const RDPoint at = old->GetPosM();
    const RDSize size = old->GetSizeM();
    old->CloseM();
    auto* key = new KeyboardButton(KeyName(k), this, old->GetImageID(), at.x, at.y, size.width, size.height);
    key->SetPosM(at.x, at.y);
    key->SetSizeM(size.width, size.height);
    ChangeChildWnd(old, key);
    // OnKey reads this number back from the sender to find the key's character.
    key->SetParam(static_cast<uint32_t>(k));
    key->AddLButtonUpCB(WndEventCB(this, &LoginKeyboard::OnKey));
  }
  if (auto* caseKey = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM(KeyName(kCaseKey))))
    caseKey->AddLButtonUpCB(WndEventCB(this, &LoginKeyboard::OnCaseKey));
}

LoginKeyboard::~LoginKeyboard() = default;

// Draws without replacement from a copy of the previous deal, erasing each pick. The digits still
// left stand at the front of the pool, so limiting the draw to them keeps digits on keys 0-9: at i
// = 3 the pick is among the 7 remaining digits at pool indexes 0-6.
void LoginKeyboard::Shuffle() {
  std::vector<uint8_t> pool(permutation_.begin(), permutation_.end());
  GameRandom& random = KeyboardRandom();
  for (int32_t i = 0; i < kDigitCount; ++i) {
    // The last digit left stands at index 0 and needs no draw.
    const int32_t r = i < kDigitCount - 1 ? std::abs(random.Next(kDigitCount - i)) : 0;
    permutation_[static_cast<size_t>(i)] = pool[static_cast<size_t>(r)];
    pool.erase(pool.begin() + r);
  }
  // m is the highest index left in the pool: 37 - 10 - 1 = 26 for the 27 letters and hyphen. It
  // falls by one per place, and at 0 the last entry is taken without a draw.
  int32_t m = kKeyCount - kDigitCount - 1;
  for (int32_t place = kDigitCount; place < kKeyCount; ++place, --m) {
    const int32_t r = m > 0 ? std::abs(random.Next(m + 1)) : 0;
    permutation_[static_cast<size_t>(place)] = pool[static_cast<size_t>(r)];
    pool.erase(pool.begin() + r);
  }
}

char LoginKeyboard::KeyChar(int32_t k) const {
  if (k < 0 || k >= kKeyCount)
    return 0;
  // Two steps: the key's place gives a character index, and the index gives the character. If
  // permutation_[4] is 7, key 4 shows '7' in either case.
  return (*table_)[permutation_[static_cast<size_t>(k)]];
}

RDWnd2DEditCL* LoginKeyboard::GetBoundEdit() const {
  const uint32_t handle = GetParam();
  if (handle == 0)
    return nullptr;
  auto* edit = dynamic_cast<RDWnd2DEditCL*>(RDWndBaseCL::FromHandle(handle));
  return edit != nullptr && edit->IsAliveM() ? edit : nullptr;
}

void LoginKeyboard::OnKey(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event) || event.sender == nullptr)
    return;
  RDWnd2DEditCL* edit = GetBoundEdit();
  if (edit == nullptr)
    return;
  edit->SetActiveM(true);
  const int32_t length = static_cast<int32_t>(edit->GetTextM().size());
  // The text may have changed since the press, so a caret beyond its end is dropped: 8 is ignored
  // when 6 characters are left.
  if (savedSelection_ >= 0 && savedSelection_ <= length)
    edit->SetSelStart(savedSelection_);
  // A stored caret serves one key press; the next press stores its own.
  savedSelection_ = -1;
  // Read before the new deal below, so the typed character is the one the key showed when it was
  // released.
  const char c = KeyChar(static_cast<int32_t>(event.sender->GetParam()));
  if (c != 0)
    edit->PostMessageM(nullptr, Wnd::kMsgChar, static_cast<uint8_t>(c), 0);
  Shuffle();
  RD_CATCH("LoginKeyboard::OnKey")
}

void LoginKeyboard::OnCaseKey(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  if (table_ == &kLower) {
    table_ = &kUpper;
    caseCaption_ = "小写";
  } else {
    table_ = &kLower;
    caseCaption_ = "大写";
  }
  RD_CATCH("LoginKeyboard::OnCaseKey")
}

void LoginKeyboard::DrawPostM(ICanvas* canvas) {
  RD_TRY
  RDWnd2DBaseCL::DrawPostM(canvas);
  if (canvas == nullptr)
    return;
  IRDFont* font = canvas->GetCurrentFont();
  if (font == nullptr)
    return;
  const int32_t textHeight = font->GetHeight();
  // The one-character labels are all centred by the width of "a", so their offset does not change
  // with the character dealt.
  const int32_t letterWidth = font->GetTextWidth("a");
  auto labelAt = [&](RDWnd2DButtonCL* key, const char* text, int32_t textWidth, bool digit) {
    // The state indexes the four-entry colour arrays, so a value outside 0-3 draws no label.
    const int32_t state = key->GetState();
    if (state < 0 || state > 3)
      return;
    const RDPoint at = key->GetPosM();
    const RDSize size = key->GetSizeM();
    int32_t x = at.x + (size.width - textWidth) / 2;
    // Centred and raised by one pixel: a key 30 high with text 14 high puts the label 7 below the
    // key's top, or 9 while the key is pressed.
    int32_t y = at.y + (size.height - textHeight) / 2 - 1;
    if (state == RDWnd2DButtonCL::kPressed) {
      x += 1;
      y += 2;
    }
    const uint32_t colour = digit ? kDigitColours[state] : kLetterColours[state];
    canvas->DrawText(x, y, text, colour);
  };
  for (int32_t k = 0; k < kKeyCount; ++k) {
    auto* key = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM(KeyName(k)));
    if (key == nullptr || !key->IsAliveM())
      continue;
    const char label[2] = {KeyChar(k), 0};
    labelAt(key, label, letterWidth, label[0] >= '0' && label[0] <= '9');
  }
  if (auto* caseKey = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM(KeyName(kCaseKey))))
    labelAt(caseKey, caseCaption_.c_str(), font->GetTextWidth(caseCaption_.c_str()), false);
  RD_CATCH("LoginKeyboard::DrawPostM")
}
