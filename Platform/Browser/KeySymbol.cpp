/*
 * Turns GDK key symbols into the game's virtual keys, by arithmetic for runs of consecutive
 * symbols and by a switch for the rest.
 */
#include "Platform/Browser/KeySymbol.h"

#include "Platform/Window/VirtualKey.h"

#include <gdk/gdkkeysyms.h>

namespace Browser {

uint32_t VirtualKeyOfSymbol(uint32_t sym) noexcept {
  // Both cases of a letter give one key: c becomes 'A' + 2, which is 'C'. Whether Shift was held
  // is not in the result.
  if (sym >= GDK_KEY_a && sym <= GDK_KEY_z)
    return 'A' + (sym - GDK_KEY_a);
  if ((sym >= GDK_KEY_A && sym <= GDK_KEY_Z) || (sym >= GDK_KEY_0 && sym <= GDK_KEY_9))
    return sym; // the same numbers
  // Needs the game's function keys to be numbered in a row: F5 gives kVkF1 + 4.
  if (sym >= GDK_KEY_F1 && sym <= GDK_KEY_F12)
    return Wnd::kVkF1 + (sym - GDK_KEY_F1);
  // Keypad digits stay apart from the digits of the main row: keypad 5 gives kVkNumpad0 + 5, the
  // other 5 its own character code.
  if (sym >= GDK_KEY_KP_0 && sym <= GDK_KEY_KP_9)
    return Wnd::kVkNumpad0 + (sym - GDK_KEY_KP_0);
  switch (sym) {
  case GDK_KEY_BackSpace: return Wnd::kVkBack;
  case GDK_KEY_Tab: return Wnd::kVkTab;
  case GDK_KEY_Return:
  // The keypad's Enter cannot be told from the main one afterwards.
  case GDK_KEY_KP_Enter: return Wnd::kVkReturn;
  case GDK_KEY_Shift_L: return Wnd::kVkShift;
  case GDK_KEY_Shift_R: return Wnd::kVkShift;
  // Left and right modifiers fold into one key, as with Shift above and Alt below.
  case GDK_KEY_Control_L:
  case GDK_KEY_Control_R: return Wnd::kVkControl;
  case GDK_KEY_Alt_L:
  case GDK_KEY_Alt_R: return Wnd::kVkMenu;
  case GDK_KEY_Pause: return Wnd::kVkPause;
  case GDK_KEY_Caps_Lock: return Wnd::kVkCapital;
  case GDK_KEY_Escape: return Wnd::kVkEscape;
  case GDK_KEY_space: return Wnd::kVkSpace;
  case GDK_KEY_Page_Up: return Wnd::kVkPrior;
  case GDK_KEY_Page_Down: return Wnd::kVkNext;
  case GDK_KEY_End: return Wnd::kVkEnd;
  case GDK_KEY_Home: return Wnd::kVkHome;
  case GDK_KEY_Left: return Wnd::kVkLeft;
  case GDK_KEY_Up: return Wnd::kVkUp;
  case GDK_KEY_Right: return Wnd::kVkRight;
  case GDK_KEY_Down: return Wnd::kVkDown;
  case GDK_KEY_Insert: return Wnd::kVkInsert;
  case GDK_KEY_Delete: return Wnd::kVkDelete;
  case GDK_KEY_KP_Multiply: return Wnd::kVkMultiply;
  case GDK_KEY_KP_Add: return Wnd::kVkAdd;
  case GDK_KEY_KP_Subtract: return Wnd::kVkSubtract;
  case GDK_KEY_KP_Decimal: return Wnd::kVkDecimal;
  case GDK_KEY_KP_Divide: return Wnd::kVkDivide;
  case GDK_KEY_Num_Lock: return Wnd::kVkNumLock;
  case GDK_KEY_Scroll_Lock: return Wnd::kVkScroll;
  // From here on each pair is the plain and the shifted character of one key on a US keyboard. The
  // symbol changes with Shift but the key must not, so a colon gives the same key as a semicolon.
  case GDK_KEY_semicolon:
  case GDK_KEY_colon: return Wnd::kVkOem1;
  case GDK_KEY_equal:
  case GDK_KEY_plus: return Wnd::kVkOemPlus;
  case GDK_KEY_comma:
  case GDK_KEY_less: return Wnd::kVkOemComma;
  case GDK_KEY_minus:
  case GDK_KEY_underscore: return Wnd::kVkOemMinus;
  case GDK_KEY_period:
  case GDK_KEY_greater: return Wnd::kVkOemPeriod;
  case GDK_KEY_slash:
  case GDK_KEY_question: return Wnd::kVkOem2;
  case GDK_KEY_grave:
  case GDK_KEY_asciitilde: return Wnd::kVkOem3;
  case GDK_KEY_bracketleft:
  case GDK_KEY_braceleft: return Wnd::kVkOem4;
  case GDK_KEY_backslash:
  case GDK_KEY_bar: return Wnd::kVkOem5;
  case GDK_KEY_bracketright:
  case GDK_KEY_braceright: return Wnd::kVkOem6;
  case GDK_KEY_apostrophe:
  case GDK_KEY_quotedbl: return Wnd::kVkOem7;
  // F13, for one, ends here: the function key range above stops at F12.
  default: return 0;
  }
}

} // namespace Browser
