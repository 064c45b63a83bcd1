/*
 * Formats and shows the money side of the mall: coloured price lines, currency names, balances and
 * the confirmation question. A currency code picks the balance and both forms of the unit with the
 * same 0, 1, otherwise order, so a new currency must be added in all three places. Nothing is kept
 * between calls.
 */
#include "Game/GUI/Items/MallTexts.h"

#include <cinttypes>
#include <cstdio>

#include "GUI/src/RDWnd2DRichEditCL.h"
#include "Game/GUI/Items/Package.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"

namespace MallTexts {

namespace {

// Where the local player's record keeps the points.
constexpr int kExtPoints = 3;

} // namespace

void Show(RDWndBaseCL* control, std::initializer_list<Piece> pieces) {
  if (control == nullptr)
    return;
  std::string joined;
  for (const Piece& piece : pieces)
    joined += piece.text;
  if (auto* rich = dynamic_cast<RDWnd2DRichEditCL*>(control)) {
    rich->Clear();
    // AddString draws on the default colour, which therefore changes for each piece. The earlier
    // colour is put back so that later text does not inherit the last piece's.
    const uint32_t colour = rich->GetCurrentColour();
    for (const Piece& piece : pieces) {
      rich->SetDefaultTextColor(piece.colour);
      rich->AddString(piece.text.c_str());
    }
    rich->SetDefaultTextColor(colour);
  }
  control->SetTextM(joined);
}

void ReadOnly(RDWndBaseCL* control) {
  if (auto* rich = dynamic_cast<RDWnd2DRichEditCL*>(control))
    rich->SetEnable(false);
  if (control != nullptr)
    control->SetMsgEnableM(0);
}

uint64_t Balance(uint8_t currency) {
  GameSence* scene = GameSence::Instance();
  RDSmartPtr<CPlayerSelf> self = scene != nullptr ? scene->GetPlayerSelf() : RDSmartPtr<CPlayerSelf>();
  CRoleProperty* property = self ? self->GetProperty() : nullptr;
  // Before the scene or the player exists, the balance reads as 0 instead of failing.
  if (property == nullptr)
    return 0;
  const int index = currency == 0 ? Package::kExtYuanBao : currency == 1 ? Package::kExtBindYuanBao : kExtPoints;
  return uint64_t(property->GetProp().extAttributes[index]);
}

const char* UnitOf(uint8_t currency) { return currency == 0 ? " 元宝" : currency == 1 ? " 绑定元宝" : " 积分"; }

std::string ConfirmText(uint8_t currency, uint64_t total) {
  const char* unit = currency == 0 ? "元宝" : currency == 1 ? "绑定元宝" : "积分";
  // A 64-bit total has at most 20 digits, so the sentence fits even with the longest unit.
  char text[128];
  std::snprintf(text, sizeof text, "此物品将消耗%" PRIu64 "%s，是否继续？", total, unit);
  return text;
}

} // namespace MallTexts
