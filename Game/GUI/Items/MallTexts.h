#pragma once
// What the mall and its bulk purchase share: coloured price texts in rich
// edits, the player's balance of a currency, and totals reckoned in 64 bits
// (a count up to 9999 times a 32-bit price does not fit 32 bits).
//
// Currencies: 0 yuanbao, 1 bound yuanbao, any other value points. Game
// thread only; nothing here throws.
#include <cstdint>
#include <initializer_list>
#include <string>

class RDWndBaseCL;

namespace MallTexts {

constexpr const char* kListPrice = "原价：";
constexpr const char* kNowPrice = "现价：";

struct Piece {
  std::string text;
  uint32_t colour;
};

// The control shows the pieces one after another, each in its colour (a
// rich edit; any other control only the text). No pieces: emptied. The
// window text becomes the pieces joined.
void Show(RDWndBaseCL* control, std::initializer_list<Piece> pieces);
// A text control that neither edits nor takes the mouse.
void ReadOnly(RDWndBaseCL* control);
// The local player's balance of the currency (0 without a player).
uint64_t Balance(uint8_t currency);
// " 元宝", " 绑定元宝" or " 积分".
const char* UnitOf(uint8_t currency);
inline uint64_t Total(uint32_t count, uint32_t price) { return uint64_t(count) * uint64_t(price); }
// "此物品将消耗<total>元宝，是否继续？" and its bound yuanbao and points forms.
std::string ConfirmText(uint8_t currency, uint64_t total);

} // namespace MallTexts
