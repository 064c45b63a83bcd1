#pragma once
// The loudspeaker line above the chat: the last loudspeaker message, its
// markup taken out (an item link shows the item's name, any other "#...#"
// goes with its contents), wrapped at kWrapWidth pixels of the canvas's
// current font from kOrigin, shown for kLifetime ms of the logic clock.
// Each message starts the highlight effect (image kEffectImage, drawn
// additively at kEffectAt) unless it still plays: it plays through once and
// rewinds. A panel of the heads-up display, made by GameMainInterface with
// itself as parent, from the layout "SpeakerWindow" (a missing layout
// throws from the constructor, int 0). Game thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "GUI/src/RDWnd2DBaseCL.h"

class IRDFont;

class SpeakerWindow : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kTextColour = 0xFFFEE24E;
  static constexpr int32_t kOriginX = 10;
  static constexpr int32_t kOriginY = 10;
  static constexpr int32_t kLinePitch = 14;
  static constexpr int32_t kWrapWidth = 300;
  static constexpr uint32_t kLifetime = 15000;
  static constexpr uint32_t kEffectImage = 1079100000;
  static constexpr int32_t kEffectX = 0;
  static constexpr int32_t kEffectY = -40;

  SpeakerWindow(const std::string& name, RDWnd2DBaseCL* parent);
  ~SpeakerWindow() override;

  // The text and the effect, over the panel's picture (its children are
  // drawn first).
  void DrawPostM(ICanvas* canvas) override;
  // The text goes once it is older than kLifetime; then the base update.
  void UpDatedataM() override;

  // Shows the text without its markup (a null text counts as empty).
  virtual void SetSpeakerText(const char* text);

  // The text with its markup taken out.
  static std::string StripMarkup(const char* text);

  const std::string& GetShownText() const { return m_Text; }
  bool IsFlashing() const { return m_Flash; }

private:
  std::string m_Text;
  // The text cut into lines, kept until the text or the font changes.
  std::vector<std::string> m_Lines;
  IRDFont* m_WrapFont = nullptr;
  bool m_WrapDirty = true;
  int64_t m_ShownAt = -1;
  bool m_Flash = false;
};
