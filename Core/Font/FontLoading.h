#pragma once
// Making the canvas's fonts from the font settings: every entry becomes a
// game-side font and the interpreter's copy of the same name.
//
// A FreeType entry's file is "\Font\<FontName>" under the program folder,
// else "<fonts folder>\<FontName>", else a system font file of that name in
// any folder fontconfig knows, else (for the Chinese font files of Windows,
// "simli.ttf", "simsun.ttc") the face that stands in for that name. File
// names that would leave those folders
// ("..", separators) are refused. A file that cannot be found or read is
// reported once per font through the failure notice ("字体文件加载失败") and
// the font is not made.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Canvas/IRDFont.h"
#include "Core/Thread/RDSmartPtr.h"

class DXCanvas;
struct FontSetting;
class FontSettings;

// Makes every canvas from now on load its fonts through this library.
void InstallFontSupport();

// What the user is told when a font file is missing; the default writes the
// text to the log. The game shell installs its message box.
using FontFailureNotice = void (*)(const char* text);
void SetFontFailureNotice(FontFailureNotice notice) noexcept;

// The canvas's font loading with the process's settings (Load is called).
void LoadCanvasFonts(DXCanvas& canvas, std::vector<RDSmartPtr<IRDFont>>& gameFonts);
// The same with given settings (already loaded).
void LoadCanvasFontsFrom(FontSettings& settings, DXCanvas& canvas, std::vector<RDSmartPtr<IRDFont>>& gameFonts);

// The bytes of a FreeType entry's font file; null when none can be read.
std::shared_ptr<const std::vector<uint8_t>> ReadFontFile(FontSettings& settings, const std::string& fileName,
                                                         std::string* foundPath = nullptr);
