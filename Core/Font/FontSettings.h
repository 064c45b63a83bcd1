#pragma once
// The font settings: "\Font\FontSetting.xml" under the program folder lists
// the fonts the canvas makes at start-up, and the system's fonts folder is
// where font files not shipped with the game are looked for.
//
// The file is XML in GB2312. Every child element of "Root", whatever its
// tag, is one entry; its values are attributes, integers read as atoi does
// (missing or not a number: 0).
#include <cstdint>
#include <string>
#include <vector>

struct FontSetting {
  std::string FontUseName; // the name the game selects the font by
  std::string FontName;    // face name (type 0) or font file name (type 1)
  int32_t FontType = 0;    // 0 face font, 1 FreeType font file, else none
  int32_t FontWidth = 0;
  int32_t FontHeight = 0;
  int32_t FontWeight = 0;
  int32_t FontGrow = 0; // non-zero: text with an outline
  int32_t UseMono = 0;  // non-zero: monochrome glyphs
};

class FontSettings {
public:
  // The settings file, relative to the program folder.
  static constexpr const char* kSettingPath = "\\Font\\FontSetting.xml";

  FontSettings() = default;

  // The process-wide settings.
  static FontSettings& Instance();

  // Reads the program folder's settings file and appends its entries. True
  // when the file parsed and has a "Root" element; nothing is appended
  // otherwise. Entries without a use name or a font name are left out.
  bool Load();
  bool LoadFile(const std::string& programPath);

  const std::vector<FontSetting>& Entries() const noexcept { return entries_; }
  // An entry made by the program itself (tools, benchmarks), after those
  // of the file.
  void Add(FontSetting entry) { entries_.push_back(std::move(entry)); }
  void Clear() { entries_.clear(); }

  // The system's fonts folder (program form, no trailing backslash; empty
  // when none), found on first use.
  const std::string& FontsFolder();
  void SetFontsFolder(std::string folder);

private:
  std::vector<FontSetting> entries_;
  std::string fontsFolder_;
  bool fontsFolderKnown_ = false;
};
