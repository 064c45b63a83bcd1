#include "tools/LoadingArtWriter.h"

#include <vector>

#include "Core/Base/FileHelpers.h"
#include "Platform/Render/Device.h"
#include "Platform/Render/ImageDecode.h"
#include "tools/LooseImageWriter.h"
#include "tools/MpkWriter.h"

namespace GameTools {
namespace {

bool WriteTgaFile(const std::string& path, uint16_t w, uint16_t h, uint32_t argb) {
  const std::vector<uint8_t> bytes = EncodeTga(w, h, std::vector<uint32_t>(size_t(w) * h, argb));
  return MpkWriter::WriteFile(path, bytes);
}

bool WriteJpgFile(Gfx::Device& device, const std::string& path, uint32_t w, uint32_t h, uint32_t argb) {
  Gfx::TexturePtr texture;
  if (device.CreateTexture(w, h, 1, 0, Gfx::Format::A8R8G8B8, Gfx::Pool::Managed, texture) != Gfx::kOk)
    return false;
  // One word per pixel, w * h in all, is what the texture fill reads through the bare pointer.
  const std::vector<uint32_t> pixels(size_t(w) * h, argb);
  return Gfx::FillTextureFromArgb(*texture, pixels.data()) &&
         Gfx::SaveTextureToFile(path, Gfx::ImageFileType::Jpg, *texture);
}

} // namespace

// Only green changes with the index: 0 gives 0xFF0020C0 and 4 gives 0xFF0060C0. From index 14 on
// the sum passes 0xFF and would carry into red.
uint32_t LoadingBackgroundColour(int index) { return 0xFF000000u | uint32_t(0x20 + 0x10 * index) << 8 | 0xC0u; }

bool WriteLoadingArt(const std::string& programFolder, const LoadingArtOptions& options) {
  const std::string folder = programFolder + "\\GUIRes\\Start";
  if (!CreateDirectories(folder, false))
    return false;
  std::unique_ptr<Gfx::Device> device = Gfx::Device::CreateOffline(Gfx::PresentParams{});
  if (!device)
    return false;
  for (int i = 0; i < 5; ++i)
    if (!WriteJpgFile(*device, folder + "\\StartBack" + std::to_string(i) + ".jpg", 1024, 768,
                      LoadingBackgroundColour(i)))
      return false;
  const uint16_t bw = uint16_t(options.barWidth), bh = uint16_t(options.barHeight);
  // The back is 10 pixels larger than the bar each way, so the default 1000 x 20 bar gets a 1010 x
  // 30 back.
  return WriteJpgFile(*device, folder + "\\ProgressBar.jpg", bw, bh, kLoadingBarColour) &&
         WriteTgaFile(folder + "\\ProgressBack.tga", uint16_t(bw + 10), uint16_t(bh + 10), kLoadingBarBackColour) &&
         WriteTgaFile(folder + "\\ProgressEffect.tga", 32, 32, 0xC0FFFFA0u) &&
         WriteTgaFile(folder + "\\QuillonBack.tga", 1024, 768, 0xFF8060A0u);
}

} // namespace GameTools
