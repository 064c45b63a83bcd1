// The shell folder's pictures: the toolkit's own and the game windows' share
// the packs of "resource2", and every one of them can be read back.
#include "tools/ShellFolder.h"

#include <gtest/gtest.h>

#include "Core/Pack/PackRecord.h"
#include "Core/PackIndex/ReadPack.h"
#include "TestProgramFolder.h"
#include "tools/GameWindowLayouts.h"
#include "tools/GuiImagesWriter.h"

namespace {

TEST(ShellFolderImages, TheToolkitsAndTheWindowsPicturesAllReadBack) {
  TestProgramFolder folder;
  GameTools::WriteShellFolder(folder.System().string(), GameTools::ShellFolderOptions{});
  ReadPack packs(false);
  packs.Init(folder.Path() + "\\resource2");
  for (const auto& list : {GameTools::GuiFixedImages(), GameTools::GameWindowImages()})
    for (const GameTools::GuiImage& image : list)
      EXPECT_NE(packs.FindPackRecord(image.id), nullptr) << image.id;
}

} // namespace
