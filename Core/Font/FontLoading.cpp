#include "Core/Font/FontLoading.h"

#include <atomic>
#include <cstdio>

#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/CanvasDraw.h"
#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Font/DXFontCL.h"
#include "Core/Font/FTFontCL.h"
#include "Core/Font/FontSettings.h"
#include "Core/Log/RDLogCL.h"
#include "Platform/Fonts/FontFaces.h"
#include "Platform/Os/FileSystem.h"
#include "Platform/Os/SystemPath.h"

namespace {

void LogNotice(const char* text) { RDLogCL::Instance()->LogF("%s", text); }

std::atomic<FontFailureNotice> g_notice{&LogNotice};

// A file name from the settings names a file inside the folder it is
// looked for in: no separators, no drive, not "." or "..".
bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..")
    return false;
  for (size_t i = 0; i < name.size(); i += Os::GbkCharLength(name, i)) {
    const char c = name[i];
    if (c == '\\' || c == '/' || c == ':')
      return false;
  }
  return true;
}

std::shared_ptr<const std::vector<uint8_t>> ReadAll(const std::string& programPath) {
  auto bytes = Os::ReadWholeFile(programPath);
  if (!bytes)
    return nullptr;
  return std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
}

// The font of an entry for one side; null when it cannot be made.
RDSmartPtr<IRDFont> MakeFont(const FontSetting& s, DXCanvas& canvas, bool gameSide,
                             const std::shared_ptr<const std::vector<uint8_t>>& file) {
  void* window = canvas.GetDeviceParams().window;
  if (s.FontType == 0) {
    auto* face = new DXFontCL();
    RDSmartPtr<IRDFont> font(face);
    face->SetMeasureOnly(gameSide);
    if (!font->Create(&canvas, s.FontUseName.c_str(), s.FontName.c_str(), 0, s.FontWidth, s.FontHeight, s.FontWeight,
                      window, s.UseMono != 0))
      return {};
    font->SetGrow(s.FontGrow != 0);
    return font;
  }
  auto* ft = new FTFontCL(&canvas, s.FontGrow != 0, gameSide);
  RDSmartPtr<IRDFont> font(ft);
  ft->HoldFileData(file);
  const void* bytes = file && !file->empty() ? file->data() : nullptr;
  const uint32_t size = file ? uint32_t(file->size()) : 0;
  if (!font->Create(&canvas, s.FontUseName.c_str(), bytes, size, s.FontWidth, s.FontHeight, s.FontWeight, window,
                    s.UseMono != 0))
    return {};
  font->SetGrow(s.FontGrow != 0);
  return font;
}

} // namespace

void SetFontFailureNotice(FontFailureNotice notice) noexcept { g_notice = notice ? notice : &LogNotice; }

std::shared_ptr<const std::vector<uint8_t>> ReadFontFile(FontSettings& settings, const std::string& fileName,
                                                         std::string* foundPath) {
  if (!IsPlainFileName(fileName))
    return nullptr;
  std::vector<std::string> candidates{GetExePath() + "\\Font\\" + fileName};
  if (!settings.FontsFolder().empty())
    candidates.push_back(settings.FontsFolder() + "\\" + fileName);
  // System fonts live in folders below the fonts folder.
  if (std::string system = Gfx::FindSystemFontFile(fileName); !system.empty())
    candidates.push_back(std::move(system));
  // The Chinese font files of Windows ("simli.ttf") are not on this system:
  // the face that stands in for their name is used instead.
  if (const std::string stem = fileName.substr(0, fileName.rfind('.')); Gfx::IsChineseFaceKey(stem)) {
    const auto chain = Gfx::FindFaceChain(stem);
    if (!chain.empty() && chain.front().index == 0)
      candidates.push_back(chain.front().path);
  }
  for (const std::string& path : candidates) {
    if (auto bytes = ReadAll(path)) {
      if (foundPath)
        *foundPath = path;
      return bytes;
    }
  }
  return nullptr;
}

void LoadCanvasFontsFrom(FontSettings& settings, DXCanvas& canvas, std::vector<RDSmartPtr<IRDFont>>& gameFonts) {
  // The list being made is the one to look in: the game thread's fonts are
  // its own until the canvas hands these over.
  auto known = [&gameFonts](const char* name) {
    for (auto& f : gameFonts)
      if (f && f->IsName(name))
        return true;
    return false;
  };
  for (const FontSetting& s : settings.Entries()) {
    if (known(s.FontUseName.c_str()))
      continue;
    if (s.FontType != 0 && s.FontType != 1)
      continue;
    std::shared_ptr<const std::vector<uint8_t>> file;
    if (s.FontType == 1) {
      file = ReadFontFile(settings, s.FontName);
      if (!file || file->empty()) {
        g_notice.load()("字体文件加载失败");
        file.reset();
      }
    }
    RDSmartPtr<IRDFont> game = MakeFont(s, canvas, true, file);
    if (!game)
      continue;
    gameFonts.push_back(game);
    if (CanvasDraw* draw = canvas.GetCanvasDraw())
      if (RDSmartPtr<IRDFont> drawn = MakeFont(s, canvas, false, file))
        draw->AddFont(drawn);
  }
}

void LoadCanvasFonts(DXCanvas& canvas, std::vector<RDSmartPtr<IRDFont>>& gameFonts) {
  FontSettings& settings = FontSettings::Instance();
  settings.Load();
  LoadCanvasFontsFrom(settings, canvas, gameFonts);
}

void InstallFontSupport() { SetCanvasFontLoader(&LoadCanvasFonts); }
