// The shell folder: the toolkit's own pictures, the game windows' and the
// chat faces' share the packs of "resource2", and every one of them can be read back; the
// world's folder loads every table without a complaint.
#include "tools/ShellFolder.h"

#include <gtest/gtest.h>

#include "Core/Pack/PackRecord.h"
#include "Core/PackIndex/ReadPack.h"
#include "Platform/Window/MessageBox.h"
#include "TestProgramFolder.h"
#include "data/DBManager/DBManager.h"
#include "tools/GameWindowLayouts.h"
#include "tools/GuiImagesWriter.h"
#include "tools/LookupFiles.h"

namespace {

TEST(ShellFolderImages, TheToolkitsAndTheWindowsPicturesAllReadBack) {
  TestProgramFolder folder;
  GameTools::WriteShellFolder(folder.System().string(), GameTools::ShellFolderOptions{});
  ReadPack packs(false);
  packs.Init(folder.Path() + "\\resource2");
  for (const auto& list :
       {GameTools::GuiFixedImages(), GameTools::GameWindowImages(), GameTools::ShellFolderChatFacePictures()})
    for (const GameTools::GuiImage& image : list)
      EXPECT_NE(packs.FindPackRecord(image.id), nullptr) << image.id;
}

TEST(ShellFolderTables, TheWorldsFolderLoadsEveryTable) {
  TestProgramFolder folder;
  GameTools::ShellFolderOptions options;
  options.world = true;
  GameTools::WriteShellFolder(folder.System().string(), options);
  std::vector<std::string> boxes;
  Wnd::SetMessageBoxSink([&](std::string_view text, std::string_view) { boxes.emplace_back(text); });
  CDBManager manager;
  manager.SetDBDir(folder.Path() + "\\db");
  manager.LoadAll();
  Wnd::ClearMessageBoxSink();
  EXPECT_EQ(boxes, std::vector<std::string>{});
  EXPECT_NE(manager.FindItem(1), nullptr);
}

} // namespace
