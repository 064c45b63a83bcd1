#pragma once
// The game started in process (hidden main window, recording canvas, fake
// tick) with a Cursor folder written by gametool's writer (normal.ani of two
// frames of 6/60 s, every other file of one frame), in game and with the
// local player 4242; message boxes recorded through the window manager's
// seam, frames sent recorded under the real session manager and router,
// web boxes answered by the test.
#include "Game/Shell/Start/ShellFixture.h"

#include <set>

#include "Game/Data/ItemStoreTestSupport.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Items/ItemGUIDataStore.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Seams/WebViewSeam.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Window/Cursor.h"
#include "Platform/Window/InputMessage.h"
#include "tools/AniCursorWriter.h"

class MouseScreens : public WindowManagerForm {
public:
  MessageBoxCL* MessageBoxCL_MessageBoxCL(const std::string& layout, int32_t type, int32_t buttons) override {
    boxes.push_back(layout + " " + std::to_string(type) + " " + std::to_string(buttons));
    return reinterpret_cast<MessageBoxCL*>(&token_);
  }
  void MessageBoxCL_SetMessageText(MessageBoxCL*, const std::string& text) override { boxes.back() += " " + text; }
  std::vector<std::string> boxes;

private:
  char token_ = 0;
};

class MouseWebBoxes : public WebViewForm {
public:
  bool GWebBoxMgr_IsWebBoxAtPoint(int32_t x, int32_t y) override { return x >= 0 && x < 50 && y >= 0 && y < 50; }
};

class MouseTest : public ShellTest {
protected:
  static constexpr uint64_t kPlayer = 4242;

  void SetUp() override {
    ShellTest::SetUp();
    Seams::InstallWindowManager(&screens);
    Seams::InstallWebView(&webBoxes);
  }
  void TearDown() override {
    CNetMgr::GetInstance()->SetNetManagerForTest(nullptr);
    GameItemData::GetInstance()->ResetData();
    ItemGUIDataStore::GetInstance()->ClearData();
    ShellTest::TearDown();
    Seams::InstallWindowManager(nullptr);
    Seams::InstallWebView(nullptr);
  }

  // The cursor files, except those named in `skip`; a file of `broken`
  // holds the first half of a valid file.
  void WriteCursors(const std::set<std::string>& skip = {}, const std::set<std::string>& broken = {}) {
    for (const char* name : MouseManagerCL::kCursorFiles) {
      if (!name || skip.count(name))
        continue;
      GameTools::AniCursorOptions options;
      options.size = 8;
      if (std::string(name) == "normal.ani") {
        options.frames = 2;
        options.rate = 6;
      }
      std::vector<uint8_t> bytes = GameTools::EncodeAniCursor(options);
      if (broken.count(name))
        bytes.resize(bytes.size() / 2);
      WriteFile(std::string("Cursor/") + name, std::string(bytes.begin(), bytes.end()));
    }
  }

  // Item template 5 (icon 1001): the refresh fills cells of known templates.
  void StartInGame() {
    Write();
    const TableSpec& items = GetTableSpec(TableId::Item);
    WriteFile(std::string("db/") + items.xmlBase + ".xml",
              GameTools::TableXmlText(items, GameTools::ParseTableRows(items, R"([{"Id": 5, "Icon": 1001}])")));
    if (!cursorsWritten)
      WriteCursors();
    ASSERT_TRUE(StartClient());
    window = MainWindowGlobals().window.get();
    ClientEnvCL::Instance().inGame = 1;
    ResourceDownloadMgr::Instance()->StopThreads();
    mouse = MouseManagerCL::GetInstance();
    ASSERT_NE(mouse, nullptr);
    GameSence::Instance()->GetPlayerSelf()->SetID(kPlayer);
    CNetMgr::GetInstance()->SetNetManagerForTest(&net);
    seamCalls.clear();
  }

  intptr_t Send(uint32_t msg, uintptr_t wparam, int32_t x, int32_t y) {
    return MainWndProc(*window, msg, wparam, Wnd::MakePointParam(x, y));
  }

  // An own item in the item store, and the slot record a cell would show.
  ItemGUIDataCL OwnItem(uint64_t id, uint16_t pos, uint8_t bind = 0) {
    auto record = std::make_unique<ItemEntity>();
    record->ItemGUID = id;
    record->OwnerID = kPlayer;
    record->Pos = pos;
    record->Bind = bind;
    record->TemplateID = 5;
    GameItemData::GetInstance()->AddItem(*record);
    ItemGUIDataCL cell;
    cell.ItemGUID = id;
    cell.Pos = pos;
    cell.Kind = 1;
    cell.IconID = 1001;
    cell.ObjID = 5;
    return cell;
  }

  size_t Calls(const std::string& line) const { return size_t(std::count(seamCalls.begin(), seamCalls.end(), line)); }

  MouseScreens screens;
  MouseWebBoxes webBoxes;
  RecordingNetManager net;
  Wnd::MainWindow* window = nullptr;
  MouseManagerCL* mouse = nullptr;
  bool cursorsWritten = false;
};
