// Outside data of the fonts: the font settings file, font files handed to
// FreeType, and text bytes measured, cut and drawn (the first input byte
// picks which).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/Font/FTFontCL.h"
#include "Core/Font/FontSettings.h"
#include "Core/Font/RDCutString.h"
#include "Platform/Fonts/FontFaces.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"

namespace {

// A file that cannot be read gives an empty vector, not an error.
std::vector<uint8_t> ReadAll(const std::string& programPath) {
  return Os::ReadWholeFile(programPath).value_or(std::vector<uint8_t>{});
}

// A measuring font over a real face, made once.
FTFontCL* TextFont() {
  // Static and declared before the font, so the bytes FreeType reads outlive it: statics are
  // destroyed in reverse order.
  static std::vector<uint8_t> face = ReadAll(Gfx::FindSystemFontFile("wqy-microhei.ttc"));
  static std::unique_ptr<FTFontCL> font = [] {
    auto f = std::make_unique<FTFontCL>(nullptr, true, true);
    f->Create(nullptr, "fuzz", face.data(), uint32_t(face.size()), 0, 12, 0, nullptr, false);
    return f;
  }();
  return font.get();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1)
    return 0;
  // First byte 5 gives 2, the text branch.
  const uint8_t kind = data[0] % 3;
  const uint8_t* body = data + 1;
  const size_t n = size - 1;
  if (kind == 0) {
    static const std::string path = (std::filesystem::temp_directory_path() / "fuzz_font_settings.xml").string();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(body, 1, n, f);
      std::fclose(f);
    }
    FontSettings settings;
    settings.LoadFile(Os::FromSystemPath(path));
  } else if (kind == 1) {
    // A copy of exactly the body's size lets a read past its end be caught. It is declared before
    // the font so that it is destroyed after it.
    const std::vector<uint8_t> bytes(body, body + n); // FreeType reads from here
    FTFontCL font(nullptr, true, false);
    // The last argument follows the parity of the length, so both settings get tried; only a font
    // that was created is measured.
    if (font.Create(nullptr, "fuzz", bytes.data(), uint32_t(bytes.size()), 0, 16, 0, nullptr, n % 2 == 1))
      font.GetTextWidth("Ab中文 ");
  } else {
    const std::string text(reinterpret_cast<const char*>(body), n);
    FTFontCL* font = TextFont();
    font->GetTextWidth(text.c_str());
    std::string head, rest;
    RDCutString(font, text.c_str(), int32_t(n % 97), head, rest);
    // A length divisible by 50 makes the last value 0, so drawing into an empty box is covered
    // too.
    const CanvasRect box{0, 0, 20, int32_t(n % 50)};
    font->DrawTextEx(nullptr, text.c_str(), 0, 0, 0xFFFFFFFFu, &box, uint32_t(n % 2), int32_t(n));
    // The extra zero unit ends the text for GetTextWidthW. Five bytes give two units plus that
    // zero, and the odd byte is dropped. Copying avoids reading 16-bit units from an unaligned
    // address.
    std::vector<uint16_t> units(n / 2 + 1, 0);
    std::memcpy(units.data(), body, (n / 2) * 2);
    font->GetTextWidthW(units.data());
    // The count n / 2 leaves out the closing zero.
    font->DrawTextWEx(nullptr, units.data(), 0, 0, 0xFFFFFFFFu, &box, 1, int32_t(n / 2));
  }
  return 0;
}
