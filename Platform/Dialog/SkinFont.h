#pragma once
// A font of the launcher's skins: a face name as the program names it
// ("宋体", GB2312), resolved by the system's face rules (Gfx::FindFaceChain:
// Chinese names go to an installed CJK face, with a Latin face for what it
// lacks), a size in pixels (the em height) and a weight. Text given to it
// is program text and converted for the toolkit here.
//
// Fonts are made and used on the dialog thread only.
#include <memory>
#include <string>
#include <string_view>

typedef struct _PangoFontDescription PangoFontDescription;

namespace Dialog {

class SkinFont {
public:
  SkinFont(std::string_view faceName, int pixelSize, bool bold);
  ~SkinFont();
  SkinFont(const SkinFont&) = delete;
  SkinFont& operator=(const SkinFont&) = delete;

  // The families the face name resolved to, best first, as the toolkit
  // reads them (UTF-8, comma-separated); empty when the system has no font.
  const std::string& Families() const noexcept { return families_; }
  int PixelSize() const noexcept { return pixelSize_; }
  bool Bold() const noexcept { return bold_; }

  // Width in pixels the text takes on one line.
  int MeasureText(std::string_view text) const;

  // For the layer's drawing.
  const PangoFontDescription* Description() const noexcept { return description_; }

private:
  std::string families_;
  int pixelSize_;
  bool bold_;
  PangoFontDescription* description_;
};

} // namespace Dialog
