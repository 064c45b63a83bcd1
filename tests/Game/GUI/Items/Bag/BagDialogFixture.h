#pragma once
// The bag's fixture for the windows that deal with other players beside the
// bag (the trade, the stalls): a user folder for the tables the suite
// writes, a canvas that knows the windows' pictures by size, the game's
// windows and the recording state seam, and the server's notices through
// the real handlers. A suite's SetUp sizes its windows' pictures, loads its
// tables and calls InstallWindows; its TearDown ends with this one's.
#include <initializer_list>
#include <memory>
#include <string>

#include "Game/Forwarders/StateForwarder.h"
#include "Game/GUI/Seams/GameWindowSeam.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "data/Table/TableHolders.h"
#include "tests/Game/GUI/Items/Bag/BagFixture.h"
#include "tests/Game/GUI/Quest/Windows/QuestWindowFixture.h"
#include "tests/Game/GameToServer/WireBytes.h"
#include "tests/TestUserFolder.h"
#include "tools/TableCommands.h"

namespace bag {

class BagDialogTest : public BagTest {
protected:
  void SetUp() override {
    user_ = std::make_unique<TestUserFolder>();
    BagTest::SetUp();
    RDGetUIManager()->SetCanvas(&solid_);
  }
  void TearDown() override {
    if (windows_) {
      Seams::InstallState(previousState_);
      windows_.reset();
    }
    DestroyTable(TableId::Prompt);
    DestroyTable(TableId::Item); // the item fixture reads its own rows again
    BagTest::TearDown();
    user_.reset();
  }
  // The game's windows, and the state seam recording what they ask.
  void InstallWindows() {
    windows_ = std::make_unique<GameWindows>();
    previousState_ = &Seams::State();
    Seams::InstallState(&state_);
  }
  // A table read from its JSON rows as the game reads its files.
  void LoadTable(TableId id, const std::string& json) {
    const std::string folder = Os::ToSystemPath(user_->Path() + "\\db");
    GameTools::WriteTableFiles(json, folder, "xml");
    DestroyTable(id);
    ASSERT_TRUE(CreateTable(id));
    GameTools::ReadTableFile(folder + "/" + GetTableSpec(id).xmlBase + ".xml", *GetTable(id));
  }
  // The prompt table with a text "p<code>" for each code.
  void LoadPrompts(std::initializer_list<int> codes) {
    std::string prompts;
    for (const int code : codes)
      prompts += std::string(prompts.empty() ? "" : ",") + "{\"Type\":3,\"Content\":\"p" + std::to_string(code) +
                 "\",\"Code\":" + std::to_string(code) + "}";
    LoadTable(TableId::Prompt, "{\"Prompt\":[" + prompts + "]}");
  }
  static void Receive(const WireBytes& w) {
    ProtocolRouter router(ProtocolRouter::GameHandlers());
    router.Dispatch(w.bytes().data(), int(w.size()));
  }
  static void Press(RDWndBaseCL* window, const std::string& child, int event = 1002) {
    auto* control = window != nullptr ? dynamic_cast<RDWnd2DBaseCL*>(window->TryFindChildM(child)) : nullptr;
    ASSERT_NE(control, nullptr) << child;
    const RDSize size = control->GetSizeM();
    control->RaiseEventM(event, EventDataD(control, 0, size.width / 2, size.height / 2));
  }
  // Frames updated and drawn: windows fade in and out as they draw.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      RDGuiUpDatedataM();
      solid_.Clear();
      RDGuiRender(&solid_);
    }
  }
  // The text of the newest prompt box ("" when none is open).
  static std::string Prompt() {
    MessageBoxCL* box = Box();
    return box != nullptr ? box->GetMessageText() : "";
  }
  static void ClosePrompts() {
    while (MessageBoxCL* box = Box())
      box->CloseM();
  }

  questwnd::QuestCanvas solid_;
  std::unique_ptr<TestUserFolder> user_;
  std::unique_ptr<GameWindows> windows_;
  StateForwarder state_;
  StateSeam* previousState_ = nullptr;
  // The frames Requests has read.
  size_t seen_ = 0;
};

} // namespace bag
