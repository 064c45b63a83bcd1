#include "Core/CanvasSupport/InstallCanvasSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/CanvasImageSupport.h"
#include "Core/Canvas/CanvasSurfaceSupport.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Log/RDLogCL.h"
#include "Platform/Os/SystemPath.h"

namespace {

// The lines of the process log that say a canvas started without support.
std::vector<std::string> MissingSupportLines() {
  std::string text;
  if (std::FILE* f = Os::OpenFile(Os::ExecutableDirectory() + "\\OALog.txt", "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
      text.append(buffer, n);
    std::fclose(f);
  }
  std::vector<std::string> lines;
  for (size_t at = text.find("canvas: no support"); at != std::string::npos;
       at = text.find("canvas: no support", at + 1))
    lines.push_back(text.substr(at, text.find('\n', at) - at));
  return lines;
}

// A canvas made before the program installed its support says, in one
// line, what it will not draw; after the one call, a canvas has every
// library's side and says nothing.
TEST(InstallCanvasSupport, OneCallServesTheCanvasAndACanvasWithoutSaysSo) {
  SetCanvasImageSupportFactory(nullptr);
  SetCanvasFontLoader(nullptr);
  SetCanvasSurfaceSupportFactory(nullptr);
  SetCanvasShaderSource(nullptr);
  RDLogCL::Instance()->LogF("support test"); // the run's log is open (a new run starts it anew)
  const size_t before = MissingSupportLines().size();
  {
    DXCanvas bare(nullptr, 0, 800, 600, 0, 0);
    bare.Init(0);
    EXPECT_EQ(bare.GetImageSupport(), nullptr);
    EXPECT_EQ(bare.GetSurfaceSupport(), nullptr);
  }
  const std::vector<std::string> lines = MissingSupportLines();
  ASSERT_EQ(lines.size(), before + 1);
  EXPECT_NE(lines.back().find("textures fonts surfaces shaders"), std::string::npos) << lines.back();

  InstallCanvasSupport();
  EXPECT_NE(GetCanvasImageSupportFactory(), nullptr);
  EXPECT_NE(GetCanvasFontLoader(), nullptr);
  EXPECT_NE(GetCanvasSurfaceSupportFactory(), nullptr);
  EXPECT_NE(GetCanvasShaderSource(), nullptr);
  EXPECT_NE(GetCanvasDeviceGoneHook(), nullptr);
  {
    DXCanvas served(nullptr, 0, 800, 600, 0, 0);
    served.Init(0);
    EXPECT_NE(served.GetImageSupport(), nullptr);
    EXPECT_NE(served.GetSurfaceSupport(), nullptr);
  }
  EXPECT_EQ(MissingSupportLines().size(), before + 1);

  // One library left out: only it is named.
  SetCanvasFontLoader(nullptr);
  {
    DXCanvas fontless(nullptr, 0, 800, 600, 0, 0);
    fontless.Init(0);
  }
  ASSERT_EQ(MissingSupportLines().size(), before + 2);
  EXPECT_NE(MissingSupportLines().back().find("for fonts;"), std::string::npos) << MissingSupportLines().back();
  InstallCanvasSupport();
}

} // namespace
