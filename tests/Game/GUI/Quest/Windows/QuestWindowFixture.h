/*
 * Drives the quest windows with posted mouse messages, against a recording net manager and a quest
 * file written anew for each test. SetUp puts the canvas, the net manager and the seams in place
 * before it registers the forms, so a window opened by a test finds them all. A test then calls
 * OpenBook or OpenDialog, works the window with Click or Wheel, and reads the outcome from the
 * sent frames, the noted link clicks or the noted Lua events. TearDown takes the observer and the
 * seams out again, because they point into the fixture object.
 */
#pragma once
// What the quest window suites share: the item-window fixture with the
// quest book and the accept and finish dialog made by the form manager,
// the window-manager forwarder and the game's role-window seam (its link
// clicks noted), the elder's and the hermit's placements and quest
// bindings, and a set of quests read from a ".q" file the quest file
// writer wrote.
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/RDWnd2DTreeCtrlCL.h"
#include "Game/Data/Stores/QuestData.h"
#include "Game/Data/Stores/QuestDefinitionTable.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/Forwarders/WindowManagerForwarder.h"
#include "Game/GUI/Quest/QuestDlg.h"
#include "Game/GUI/Quest/TaskOperationDlg.h"
#include "Game/GUI/Seams/GameRoleWindowSeam.h"
#include "Game/Lua/LuaGameEvents.h"
#include "data/Table/ShopRecords.h"
#include "data/Table/TableHolders.h"
#include "data/Table/WorldPlaceRecords.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tools/QuestFileWriter.h"

namespace questwnd {

// 301 "Wolf hunt" (main, elder gives and takes it, next 302 from the
// elder), 302 "Boar hunt" (side, no successor), 303 "Herbs" (other, from
// the hermit), 304 of type 7, 305 hidden, 306 (main, next 303 from the
// hermit).
constexpr uint16_t kWolves = 301, kBoars = 302, kHerbs = 303, kOdd = 304, kHidden = 305, kToHermit = 306;

// The socket manager, counting the session steps too.
class CountingNetManager : public RecordingNetManager {
public:
  // Reads no network input and returns false; a test compares the count before and after a click
  // to see how often the session was stepped.
  bool Pump(uint32_t) override {
    ++pumps;
    return false;
  }
  int pumps = 0;
};

// The game's role seam, noting the rich edit and owner of each link click.
class NotingRoleSeam : public GameRoleWindowSeam {
public:
  void HyperLinkHelper_OnLinkClick(RDWnd2DRichEditCL* edit, RDWndBaseCL* window) override {
    // The link is noted and not run. The edit's name is kept as a string, so it outlives the
    // window, and a null edit is noted as an empty name.
    clicks.push_back({edit != nullptr ? edit->GetNameM() : std::string(), window});
  }
  struct Click {
    std::string edit;
    // Not owned: good for comparing with a window that is still open, not for keeping after it is
    // released.
    RDWndBaseCL* owner;
  };
  std::vector<Click> clicks;
};

// The item canvas with pictures that take clicks over their whole area (a
// button or image hit-tests its picture).
class SolidTexture : public InfoTexture {
public:
  using InfoTexture::InfoTexture;
  bool HitTest(int32_t x, int32_t y) override { return IsPointIn(x, y); }
  // The right and bottom edges lie outside: in a 32 by 32 picture (31, 31) hits and (32, 32)
  // misses.
  bool IsPointIn(int32_t x, int32_t y) override { return x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight(); }
};
// Asks the item canvas for a picture and hands out a solid one with the same id and size. The
// layout pictures must therefore have their sizes entered in `sizes`, as SetUp does, or the
// buttons have no proper area to click.
class QuestCanvas : public itemwnd::ItemCanvas {
public:
  RDSmartPtr<ITexture> GetImageTexture(uint32_t id) override {
    RDSmartPtr<ITexture> info = ItemCanvas::GetImageTexture(id);
    // An id the item canvas has no picture for stays without one.
    if (!info)
      return info;
    // The empty pack record means no pixels are behind the texture; only the id and the size set
    // below count. The smart pointer returned takes ownership.
    auto* texture = new SolidTexture(PackRecord{}, this);
    texture->SetId(id);
    texture->SetWidth(uint32_t(info->GetWidth()));
    texture->SetHeight(uint32_t(info->GetHeight()));
    return RDSmartPtr<ITexture>(texture);
  }
};

class QuestWindowTest : public itemwnd::ItemWindowTest {
protected:
  // The order matters: the base fixture builds the game first, then its canvas and net manager are
  // replaced by the ones here. The last loop enters a size for each picture of an image run, so a
  // run with first 100 and count 3 fills 100, 101 and 102.
  void SetUp() override {
    ItemWindowTest::SetUp();
    RDGetUIManager()->SetCanvas(&solid_);
    AddRows();
    CNetMgr::GetInstance()->SetNetManagerForTest(&counting_);
    Seams::InstallWindowManager(&windows_);
    Seams::InstallRoleWindows(&roles_);
    GUIFormManager::GetInstance()->RegisterWindow<QuestDlg>(GUIFormWindow::QuestDlg);
    GUIFormManager::GetInstance()->RegisterWindow<TaskOperationDlg>(GUIFormWindow::TaskOperationDlg);
    // The observer captures this fixture, so TearDown has to remove it before the object goes.
    // Events other than the book's opening and closing are dropped, which keeps luaEvents short
    // enough to compare whole.
    SetLuaEventObserver([this](int event, const LuaEventValue*, int) {
      if (event == LuaEvent::kQuestDlgShown || event == LuaEvent::kQuestDlgClosed)
        luaEvents.push_back(event);
    });
    QuestData::GetInstance()->ResetForTest();
    WriteQuests();
    // The pictures of the four layouts, in their sizes.
    for (const char* name : {"QuestDlg", "TaskDisplayArea", "TaskOperationDlg", "TaskOpDisplayArea"})
      if (const GameTools::WindowDescription* window = GameTools::FindGameWindow(name))
        for (const GameTools::WindowImageDescription& image : window->images)
          for (int32_t i = 0; i < image.count; ++i)
            solid_.sizes[image.first + uint32_t(i)] = {image.width, image.height};
  }
  void TearDown() override {
    SetLuaEventObserver(nullptr);
    // The windows go while the seams are still installed and the quest definitions still loaded,
    // since a closing window may use both.
    RDUIManagerCL::ResetForTest();
    GUIFormManager::GetInstance()->ClearCreators();
    Seams::InstallRoleWindows(nullptr);
    Seams::InstallWindowManager(nullptr);
    QuestData::GetInstance()->ResetForTest();
    QuestDefinitionTable::Instance()->Clear();
    std::error_code ignored;
    // The error code overload keeps a failed removal from throwing out of TearDown.
    std::filesystem::remove(TestFile(), ignored);
    ItemWindowTest::TearDown();
  }

  static std::filesystem::path TestFile() {
    return std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "TestQuestLayout.txt";
  }

  template <size_t N>
  static void SetText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    // Copies at most N - 1 bytes, so the zero fill leaves a terminator even when the text is too
    // long: a field of 4 given "elder" holds "eld".
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
  }
  // Builds one zeroed record of type R, lets `fill` set the fields that matter and gives the
  // buffer to the table, which owns it from then on. R must be the record type that belongs to
  // `id`, because the bytes are cast without a check.
  template <class R, class Fill>
  static void Row(TableId id, Fill fill) {
    auto bytes = std::make_unique<uint8_t[]>(sizeof(R));
    std::memset(bytes.get(), 0, sizeof(R));
    fill(*reinterpret_cast<R*>(bytes.get()));
    CreateTable(id);
    GetTable(id)->Insert(std::move(bytes));
  }
  static void AddRows() {
    // The tables can outlive a single test, so the elder's placement marks the rows as already
    // added; without this check a later test would insert them twice.
    if (CDBManager::Instance()->FindNpcGen("elder") != nullptr)
      return;
    const auto place = [](const char* key, int32_t x, int32_t y) {
      Row<NpcGenRecord>(TableId::NpcGen, [&](NpcGenRecord& n) {
        SetText(n.KeyName, key);
        SetText(n.map_name, "town");
        n.x = x;
        n.y = y;
      });
    };
    place("elder", 8, 11);
    place("hermit", 3, 4);
    const auto bind = [](uint16_t quest, const char* npc, uint8_t accept, uint8_t accomplish) {
      Row<NpcQuestBindingRecord>(TableId::NpcQuestBinding, [&](NpcQuestBindingRecord& b) {
        b.QuestId = quest;
        SetText(b.NpcKeyName, npc);
        b.Accept = accept;
        b.Accomplish = accomplish;
      });
    };
    bind(kWolves, "elder", 1, 1);
    bind(kBoars, "elder", 1, 1);
    bind(kHerbs, "hermit", 1, 1);
    // The errand is given and taken by the elder, while its successor, the herbs, belongs to the
    // hermit; this pair makes the walk to another NPC testable. Quests 304 and 305 get no binding.
    bind(kToHermit, "elder", 1, 1);
  }

  static GameTools::QuestFileQuest Quest(int id, const char* name, int type, int next) {
    GameTools::QuestFileQuest q;
    q.id = id;
    q.name = name;
    q.type = type;
    q.next_id = next;
    q.description = std::string(name) + " text";
    // The three texts differ so that a test can tell from the description which mode the dialog is
    // in.
    q.dialogue = {{"brief", "await", "finish"}};
    q.tracker = {{"Kill them", "Done"}};
    // The 50 is the amount the dialog tests expect in CoinEdit.
    q.rewards = {{100, 0, 0, 0, 50, 0}};
    return q;
  }
  void WriteQuests() {
    std::vector<GameTools::QuestFileQuest> quests = {
        Quest(kWolves, "Wolf hunt", 1, kBoars), Quest(kBoars, "Boar hunt", 2, 0),
        Quest(kHerbs, "Herbs", 3, 0),           Quest(kOdd, "Odd", 7, 0),
        Quest(kHidden, "Hidden", 1, 0),         Quest(kToHermit, "Errand", 1, kHerbs)};
    // Index 4 is kHidden, so the order of the list above must be kept or this line changed with
    // it.
    quests[4].visible = 0;
    const std::filesystem::path file =
        std::filesystem::path(Os::ToSystemPath(Os::ExecutableDirectory())) / "quest-windows" / "quests.q";
    GameTools::WriteQuestFile(file.string(), quests);
    QuestDefinitionTable::Create();
    // Clears what an earlier test loaded or edited before the file is read.
    QuestDefinitionTable::Instance()->Clear();
    ASSERT_TRUE(QuestDefinitionTable::Instance()->LoadFile(Os::FromSystemPath(file.string())));
    ASSERT_TRUE(QuestDefinitionTable::Instance()->Contains(kWolves));
    // The reward items by id (the fixture's Item rows have no key names).
    QuestDefinitionTable::Instance()->Get(kWolves).optionals = {{5, 1, 0}, {6, 1, 0}};
  }
  static QuestDefinition& Def(uint16_t id) { return QuestDefinitionTable::Instance()->Get(id); }

  static GUIFormManager* Forms() { return GUIFormManager::GetInstance(); }
  QuestDlg* OpenBook() {
    Forms()->ShowQuestDlg();
    RDGuiUpDatedataM();
    return Forms()->GetQuestDlg();
  }
  // Sets the quest through the installed role seam and not on the dialog directly, then runs one
  // update so the layout is ready for clicks. Returns null if the form manager made no dialog.
  TaskOperationDlg* OpenDialog(uint16_t quest, int32_t mode) {
    Forms()->ShowTaskOperationDlg();
    TaskOperationDlg* dialog = Forms()->GetTaskOperationDlg();
    // The dialog is given the address of the table's own definition, so the table must not be
    // cleared while the dialog is open.
    if (dialog != nullptr)
      Seams::RoleWindows().TaskOperationDlg_SetQuest(dialog, &Def(quest), mode);
    RDGuiUpDatedataM();
    return dialog;
  }
  // Closed, faded out and released.
  static void Drop(const char* name) {
    // Stops as soon as the desktop has no child of that name; the limit of 200 frames keeps a
    // window that never goes from hanging the test.
    for (int i = 0; i < 200 && RDGetDeskTop()->TryFindChildM(name) != nullptr; ++i) {
      RDGetUIManager()->RenderM(RDGetUIManager()->GetCanvas());
      RDGuiUpDatedataM();
    }
  }

  // Adds up position and view offset from the control to the root. A control at y 20, in an area
  // at y 30 scrolled by -10, in a window at y 100, comes out at 140, so clicks still land after
  // scrolling.
  static RDPoint ScreenOf(RDWnd2DBaseCL* wnd) {
    RDPoint at{0, 0};
    for (RDWndBaseCL* w = wnd; w != nullptr; w = w->GetParentM())
      if (auto* w2 = dynamic_cast<RDWnd2DBaseCL*>(w)) {
        at.x += w2->GetPosM().x + w2->GetViewOffset().x;
        at.y += w2->GetPosM().y + w2->GetViewOffset().y;
      }
    return at;
  }
  static void Mouse(uint32_t msg, int32_t x, int32_t y, uintptr_t flags = 0) {
    RDPostMessageGUI(nullptr, msg, flags, Wnd::MakePointParam(x, y));
  }
  // Posts move, press and release at the control's centre. A failed assertion here leaves only
  // this helper, not the calling test.
  static void Click(RDWndBaseCL* control) {
    auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(control);
    ASSERT_NE(wnd, nullptr);
    // Brings pending layout changes into effect before the position is read.
    RDGuiUpDatedataM();
    const RDPoint at = ScreenOf(wnd);
    const RDSize size = wnd->GetSizeM();
    const int32_t x = at.x + size.width / 2, y = at.y + size.height / 2;
    Mouse(Wnd::kMsgMouseMove, x, y);
    Mouse(Wnd::kMsgLButtonDown, x, y, Wnd::kMkLButton);
    Mouse(Wnd::kMsgLButtonUp, x, y);
  }
  // One wheel notch over the control (negative: towards the user).
  static void Wheel(RDWndBaseCL* control, int32_t delta) {
    auto* wnd = dynamic_cast<RDWnd2DBaseCL*>(control);
    ASSERT_NE(wnd, nullptr);
    RDGuiUpDatedataM();
    const RDPoint at = ScreenOf(wnd);
    const RDSize size = wnd->GetSizeM();
    // The move puts the mouse over the control before the wheel message arrives.
    Mouse(Wnd::kMsgMouseMove, at.x + size.width / 2, at.y + size.height / 2);
    // The notch travels as a signed 16-bit value in the high word: -120 becomes 0xFF88, then
    // 0xFF880000. The cast through uint16_t keeps the sign from spreading into higher bits.
    RDPostMessageGUI(nullptr, Wnd::kMsgMouseWheel, uintptr_t(uint32_t(uint16_t(int16_t(delta))) << 16),
                     Wnd::MakePointParam(at.x + size.width / 2, at.y + size.height / 2));
  }

  // The game-server frames sent, of one id: the fields after the header as
  // 16-bit words.
  std::vector<std::vector<uint16_t>> Sent(uint16_t id) const {
    std::vector<std::vector<uint16_t>> out;
    for (const auto& f : counting_.frames)
      if (f.size() >= 8 && (f[4] | f[5] << 8) == 3 && (f[6] | f[7] << 8) == id) {
        std::vector<uint16_t> words;
        // A field of 2D 01 reads as 301; an odd last byte is left out.
        for (size_t at = 8; at + 1 < f.size(); at += 2)
          words.push_back(uint16_t(f[at] | f[at + 1] << 8));
        out.push_back(words);
      }
    return out;
  }

  QuestCanvas solid_;
  CountingNetManager counting_;
  WindowManagerForwarder windows_;
  NotingRoleSeam roles_;
  std::vector<int> luaEvents;
};

// The child of that name (a path of names for grandchildren).
inline RDWndBaseCL* Child(RDWndBaseCL* window, const char* name) {
  return window != nullptr ? window->TryFindChildM(name) : nullptr;
}
// False for a missing child as well as a hidden one, so a false result alone does not prove that
// the child exists.
inline bool Shown(RDWndBaseCL* window, const char* name) {
  RDWndBaseCL* child = Child(window, name);
  return child != nullptr && child->IsVisibleM();
}
inline RDPoint At(RDWndBaseCL* window, const char* name) {
  auto* child = dynamic_cast<RDWnd2DBaseCL*>(Child(window, name));
  // (-1, -1) stands for a child that is missing or is not a 2D window.
  return child != nullptr ? child->GetPosM() : RDPoint{-1, -1};
}

} // namespace questwnd
