#include "Game/GUI/Chat/SpeakerWindow.h"

#include <cstring>
#include <string_view>

#include "Core/Canvas/ICanvas.h"
#include "Core/Canvas/IRDFont.h"
#include "Core/Font/RDCutString.h"
#include "Core/Log/CatchAll.h"
#include "Core/Texture/IAnimTexture.h"
#include "Core/Util/LogicClock.h"
#include "Game/GUI/Hud/HudPanelLayout.h"

namespace {

constexpr std::string_view kItemLinkStart = "#ITEMLINK<STR:";
// The blend factors' render states and the factor "one": the effect adds.
constexpr uint32_t kSpeakerSrcBlend = 19;
constexpr uint32_t kSpeakerDestBlend = 20;
constexpr uint32_t kSpeakerBlendOne = 2;

bool IsLeadByte(char c) { return static_cast<uint8_t>(c) >= 0x80; }

// From `from`, the next '#' (two-byte characters stepped over whole); npos
// when there is none.
size_t NextHash(std::string_view text, size_t from) {
  for (size_t i = from; i < text.size();) {
    if (text[i] == '#')
      return i;
    i += IsLeadByte(text[i]) ? 2 : 1;
  }
  return std::string_view::npos;
}

// Appends the character at `at` (a two-byte one whole; a lead byte that ends
// the text is dropped) and answers the index after it.
size_t CopyChar(std::string_view text, size_t at, std::string& out) {
  if (!IsLeadByte(text[at])) {
    out += text[at];
    return at + 1;
  }
  if (at + 1 < text.size())
    out.append(text.data() + at, 2);
  return at + 2;
}

} // namespace

SpeakerWindow::SpeakerWindow(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "SpeakerWindow");
}

SpeakerWindow::~SpeakerWindow() = default;

std::string SpeakerWindow::StripMarkup(const char* raw) {
  std::string out;
  if (raw == nullptr)
    return out;
  const std::string_view text(raw);
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '#') {
      i = CopyChar(text, i, out);
      continue;
    }
    if (text.substr(i, kItemLinkStart.size()) == kItemLinkStart)
      for (size_t at = i + kItemLinkStart.size(); at < text.size() && text[at] != ',' && text[at] != '#';)
        at = CopyChar(text, at, out);
    // The tag goes up to its closing '#'; one never closed takes the rest.
    const size_t close = NextHash(text, i + 1);
    i = close == std::string_view::npos ? text.size() : close + 1;
  }
  return out;
}

void SpeakerWindow::SetSpeakerText(const char* text) {
  RD_TRY
  m_Text = StripMarkup(text);
  m_WrapDirty = true;
  m_ShownAt = GetLogicClock();
  m_Flash = true;
  RD_CATCH("SpeakerWindow::SetSpeakerText")
}

void SpeakerWindow::UpDatedataM() {
  RD_TRY
  if (m_ShownAt != -1 && GetLogicClock() - static_cast<uint32_t>(m_ShownAt) > kLifetime) {
    m_Text.clear();
    m_Lines.clear();
    m_ShownAt = -1;
  }
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("SpeakerWindow::UpDatedataM")
}

void SpeakerWindow::DrawPostM(ICanvas* canvas) {
  RD_TRY
  RDWnd2DBaseCL::DrawPostM(canvas);
  if (canvas == nullptr)
    return;
  if (!m_Text.empty()) {
    IRDFont* font = canvas->GetCurrentFont();
    if (font == nullptr)
      font = canvas->FindFont("system");
    if (m_WrapDirty || font != m_WrapFont) {
      m_Lines = RDWrapText(font, m_Text.c_str(), kWrapWidth);
      m_WrapFont = font;
      m_WrapDirty = false;
    }
    int32_t y = kOriginY;
    for (const std::string& line : m_Lines) {
      canvas->DrawText(kOriginX, y, line.c_str(), kTextColour);
      y += kLinePitch;
    }
  }
  if (m_Flash) {
    RDSmartPtr<ITexture> effect = canvas->GetTexture(kEffectImage);
    if (effect) {
      canvas->PushRenderState(kSpeakerSrcBlend, kSpeakerBlendOne);
      canvas->PushRenderState(kSpeakerDestBlend, kSpeakerBlendOne);
      canvas->DrawTexture(kEffectX, kEffectY, effect, 0xFFFFFFFFu, 0);
      canvas->SpriteFlush();
      canvas->PopRenderState(kSpeakerDestBlend);
      canvas->PopRenderState(kSpeakerSrcBlend);
      // One pass of the animation per message, then it rests on frame 0.
      IAnimTexture* anim = effect->GetAnimTexture();
      if (anim == nullptr || anim->GetFrameCounter() >= anim->GetFrameCount() - 1) {
        m_Flash = false;
        if (anim != nullptr)
          anim->SetFrameCounter(0);
      }
    }
  }
  canvas->SpriteFlush();
  RD_CATCH("SpeakerWindow::DrawPostM")
}
