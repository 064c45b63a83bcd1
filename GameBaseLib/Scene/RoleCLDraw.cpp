// How a role puts itself on the screen: the target ring, the grey drawing,
// the magics behind and in front of the avatar, the stall sign, the numbers
// rising over a hit and the HP text.
#include <charconv>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Core/Shader/ShaderCodeFactory.h"
#include "Core/Util/LogicClock.h"
#include "GameBaseLib/Scene/RoleCL.h"
#include "GameBaseLib/Scene/SceneMagic.h"
#include "data/Setting/GameSettingMgr.h"

namespace {

constexpr uint32_t kTargetRing = 1071800000;
constexpr uint32_t kStallSign = 1902000060;
constexpr int32_t kMarkOffset = 256; // the ring and the sign are 512 x 512, centred on the feet
constexpr int32_t kGreyShader = 4;
constexpr const char* kGreyRate = "GrayRate";
constexpr uint32_t kHpTextColour = 0xFFFFFFFFu;
constexpr int32_t kHpTextRise = 91 + 15;

// The numbers: at most five kept, each showing 200 ms after the one before
// it, rising 150 pixels over a second from 140 pixels above the feet.
constexpr size_t kHurtNumsKept = 5;
constexpr uint32_t kHurtStagger = 200;
constexpr uint32_t kHurtLife = 1000;
constexpr float kHurtRise = 150.0f;
constexpr int32_t kHurtBase = 140;
constexpr int32_t kHurtSwitch = 3; // the basic settings' switch of the numbers

// The look of a number kind: its digits and the pictures before them.
struct HurtLook {
  int digits = -1; // RoleHurtImages::DigitSet, -1: no number
  int first = -1;  // RoleHurtImages::Single before the digits, -1: none
  int second = -1; // a second one after the first (kind 7)
  int firstLift = 0;
  bool needsPrefix = false; // without its prefixes the number is not drawn
};

HurtLook HurtLookOf(int32_t kind) {
  using I = RoleHurtImages;
  switch (kind) {
  case 0: return {I::kDigitsA, I::kPrefixP, -1, 0, false};
  case 1: return {I::kDigitsB, I::kPrefixQ, -1, 3, true};
  case 3: return {I::kDigitsC, I::kPrefixP, -1, 0, false};
  case 4: return {I::kDigitsD, I::kPrefixQ, -1, 3, true};
  case 6: return {I::kDigitsF, I::kPrefixT, -1, 0, true};
  case 7: return {I::kDigitsE, I::kPrefixR, I::kPrefixS, 0, true};
  default: return {};
  }
}

int HurtHintOf(int32_t kind) {
  switch (kind) {
  case 8: return RoleHurtImages::kHint8;
  case 9: return RoleHurtImages::kHint9;
  case 10: return RoleHurtImages::kHint10;
  case 11: return RoleHurtImages::kHint11;
  default: return -1;
  }
}

} // namespace

void RoleCL::Draw(int offsetX, int offsetY, uint32_t colour) {
  RD_TRY
  if (!CanDraw())
    return;
  float rx = 0, ry = 0;
  m_track.GetCurPos(rx, ry);
  const int32_t markX = int32_t(float(offsetX) + rx) - kMarkOffset;
  const int32_t markY = int32_t(float(offsetY) + ry) - kMarkOffset;
  if (GetShowAvater()) {
    uint32_t drawColour = m_dwColour;
    if (m_nGrey) {
      m_pCanvas->SetAlphaBlend(1);
      m_pCanvas->SetPixelShader(ShaderCodeFactory::Instance()->GetPixelShader(kGreyShader));
      m_pCanvas->SetShaderFloat(kGreyRate, 1.0f);
    }
    if (m_nTargetMark) {
      m_pCanvas->DrawImage(markX, markY, kTargetRing, 0);
      m_pCanvas->SpriteFlush();
    }
    OnPreDraw();
    DrawBackMagics();
    if (colour != 0xFFFFFFFFu)
      drawColour = colour;
    if (m_nState != kStateDie && m_avatar)
      m_avatar->SetHold(0);
    DrawAvatar(offsetX, offsetY, drawColour);
    DrawFrontMagics();
    if (m_nGrey)
      m_pCanvas->SetPixelShader(nullptr);
    DrawHurtNumImg(offsetX, offsetY);
  }
  // Over everything of the role, even while the role itself is hidden.
  if (m_nStallState != 0)
    m_pCanvas->DrawImage(markX, markY, kStallSign, 0);
  RD_CATCH("RoleCL::Draw")
}

void RoleCL::DrawMagicList(std::vector<uint32_t>& list) {
  RD_TRY
  for (size_t i = 0; i < list.size();) {
    if (SceneMagic::DrawMagic(list[i]))
      ++i;
    else
      list.erase(list.begin() + std::ptrdiff_t(i));
  }
  RD_CATCH("RoleCL::DrawMagicList")
}

void RoleCL::ShowHPText() {
  RD_TRY
  if (!m_avatar || !m_property)
    return;
  const uint32_t gate = uint32_t(int64_t(m_avatar->GetPartId(AvatarCL::kBody)) * 100000 + 400);
  if (!m_pCanvas->GetTexture(gate))
    return;
  IRDFont* font = m_pCanvas->GetCurrentFont();
  if (!font)
    return;
  char text[128];
  FormatBounded(text, sizeof text, "%d/%d", m_property->GetProp().health, m_property->GetProp().maxHealth);
  int32_t units = 0;
  const int32_t bytes = int32_t(std::char_traits<char>::length(text));
  const uint16_t* wide = m_pCanvas->ToWideChars(reinterpret_cast<const uint8_t*>(text), &units, bytes);
  const int32_t width = font->GetTextWidthW(wide);
  float rx = 0, ry = 0;
  m_track.GetCurPos(rx, ry);
  m_pCanvas->DrawTextWide(bytes, units, int32_t(rx - float(width / 2)), int32_t(ry) - kHpTextRise, wide, kHpTextColour);
  m_pCanvas->SpriteFlush();
  RD_CATCH("RoleCL::ShowHPText")
}

void RoleCL::AddHurtNum(int32_t value, int32_t kind) {
  RD_TRY
  if (CGameSettingMgr* settings = CGameSettingMgr::Instance())
    if (GameBasicSetting* basic = settings->GetBasicSetting())
      if (basic->m_BasicSettingData.size() > size_t(kHurtSwitch) && !basic->m_BasicSettingData[kHurtSwitch])
        return;
  m_hurtNums.push_back({kind, value, 0, 0, 0, 1.0f, 0xFFFFFFFFu});
  // Only the newest five are ever shown: older ones go now rather than at
  // the next draw, so a role out of view does not gather them.
  if (m_hurtNums.size() > kHurtNumsKept)
    m_hurtNums.erase(m_hurtNums.begin(), m_hurtNums.end() - kHurtNumsKept);
  RD_CATCH("RoleCL::AddHurtNum")
}

void RoleCL::AddHurtHint(int32_t kind) {
  RD_TRY
  int32_t hint = 0;
  if (kind == 1)
    hint = 8;
  else if (kind == 2)
    hint = 10;
  else
    return;
  // A hint is one of the numbers: the basic switch hides it too.
  AddHurtNum(0, hint);
  RD_CATCH("RoleCL::AddHurtHint")
}

void RoleCL::DrawHurtNumImg(int offsetX, int offsetY) {
  RD_TRY
  if (m_hurtNums.empty())
    return;
  if (m_hurtNums.size() > kHurtNumsKept)
    m_hurtNums.erase(m_hurtNums.begin(), m_hurtNums.end() - kHurtNumsKept);
  ICanvas* canvas = m_pCanvas;
  float rx = 0, ry = 0;
  m_track.GetCurPos(rx, ry);
  int32_t ox = 0, oy = 0;
  canvas->GetOrigin(&ox, &oy);
  // The numbers keep screen positions (an entry's base line is fixed when
  // it first shows): they are drawn with the origin at 0.
  const int32_t baseX = int32_t(float(offsetX) + rx) + ox;
  const int32_t baseY = int32_t(float(offsetY) + ry) + oy;
  canvas->SetOrigin(0, 0);
  const uint32_t now = GetLogicClock();
  const RoleHurtImages* images = m_hurtImages.get();
  size_t position = 0;
  for (auto it = m_hurtNums.begin(); it != m_hurtNums.end(); ++position) {
    RoleHurtNum& e = *it;
    if (e.start == 0) {
      e.start = now + uint32_t(position) * kHurtStagger;
      e.y = baseY - kHurtBase;
    }
    if (int32_t(now - e.start) < 0) { // staggered: not shown yet
      ++it;
      continue;
    }
    const uint32_t elapsed = now - e.start;
    if (elapsed >= kHurtLife) {
      it = m_hurtNums.erase(it);
      continue;
    }
    const float rise = float(elapsed) * kHurtRise / float(kHurtLife);
    const uint32_t alpha = uint32_t(int32_t(255.0f - rise / kHurtRise * 255.0f));
    e.colour = (e.colour & 0x00FFFFFFu) | (alpha << 24);
    const int32_t top = int32_t(float(e.y) - rise);
    const float scale = e.scale;
    if (!images) {
      ++it;
      continue;
    }
    if (e.value == 0) {
      const int hint = HurtHintOf(e.kind);
      if (ITexture* picture = hint >= 0 ? images->Get(RoleHurtImages::Single(hint)) : nullptr) {
        const int32_t x = baseX - picture->GetWidth() / 2;
        canvas->SetScale(scale, scale);
        canvas->DrawTexture(int32_t(float(x) / scale), int32_t(float(top) / scale), RDSmartPtr<ITexture>(picture),
                            e.colour, 0);
        canvas->SetScale(1.0f, 1.0f);
        canvas->SpriteFlush();
      }
      ++it;
      continue;
    }
    const HurtLook look = HurtLookOf(e.kind);
    ITexture* first = look.first >= 0 ? images->Get(RoleHurtImages::Single(look.first)) : nullptr;
    ITexture* second = look.second >= 0 ? images->Get(RoleHurtImages::Single(look.second)) : nullptr;
    const bool prefixesThere = (look.first < 0 || first) && (look.second < 0 || second);
    if (look.digits < 0 || (look.needsPrefix && !prefixesThere)) {
      ++it;
      continue;
    }
    char text[16];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, e.value);
    const int32_t n = int32_t(written.ptr - text);
    const int32_t firstWidth = first ? first->GetWidth() : 0;
    const int32_t secondWidth = second ? second->GetWidth() : 0;
    for (int32_t k = 0; k < n; ++k) {
      const char c = text[k];
      ITexture* digit = c >= '0' && c <= '9' ? images->Digit(look.digits, c - '0') : nullptr;
      if (!digit)
        continue;
      // The layout from this character's own width.
      const int32_t w = digit->GetWidth();
      int32_t left = 0, start = 0;
      switch (e.kind) {
      case 0:
      case 3:
        left = baseX - (w * n) / 2;
        start = left + w;
        break;
      case 7:
        left = baseX - (firstWidth + w * n + secondWidth) / 2;
        start = left + firstWidth + secondWidth;
        break;
      default: // 1, 4 and 6: one picture of its own width before the digits
        left = baseX - (w * n + firstWidth) / 2;
        start = left + firstWidth;
        break;
      }
      e.x = start;
      if (first)
        canvas->DrawTexture(left, top - look.firstLift, RDSmartPtr<ITexture>(first), e.colour, 0);
      if (second)
        canvas->DrawTexture(left + firstWidth, top, RDSmartPtr<ITexture>(second), e.colour, 0);
      canvas->SetScale(scale, scale);
      canvas->DrawTexture(int32_t(float(start + w * k) / scale), int32_t(float(top) / scale),
                          RDSmartPtr<ITexture>(digit), e.colour, 0);
      canvas->SetScale(1.0f, 1.0f);
      canvas->SpriteFlush();
    }
    ++it;
  }
  canvas->SetOrigin(ox, oy);
  RD_CATCH("RoleCL::DrawHurtNumImg")
}
