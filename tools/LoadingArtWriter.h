#pragma once
// The loading screen's pictures below a program folder ("GUIRes\Start\"):
// five backgrounds StartBack0-4.jpg (1024 x 768, shades of blue), the bar's
// back ProgressBack.tga, the green bar ProgressBar.jpg, the bar's end
// effect ProgressEffect.tga and the logo QuillonBack.tga (1024 x 768).
#include <cstdint>
#include <string>

namespace GameTools {

struct LoadingArtOptions {
  int32_t barWidth = 1000;
  int32_t barHeight = 20;
};

// False when a file cannot be written.
bool WriteLoadingArt(const std::string& programFolder, const LoadingArtOptions& options = {});

// Colours of the pictures, for tests that read pixels back.
uint32_t LoadingBackgroundColour(int index);
constexpr uint32_t kLoadingBarColour = 0xFF20C040u;
constexpr uint32_t kLoadingBarBackColour = 0xFF202020u;

} // namespace GameTools
