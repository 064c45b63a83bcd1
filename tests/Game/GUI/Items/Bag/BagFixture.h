#pragma once
// What the bag's suite shares, on the item window fixture: the form manager
// making the real bag, a mouse manager, the local player with two bag pages
// of 40, the Ctrl key as a test sets it, the seams' calls, the Lua events
// and the UI sounds as lines, and the frames sent read back as
// "<id> <fields>".
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Core/Env/KeyStateSource.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/ItemWindowBase.h"
#include "Game/GUI/Items/Package.h"
#include "Game/GUI/Notices/MessageBoxCL.h"
#include "Game/Input/MouseManagerCL.h"
#include "Game/Lua/LuaGameEvents.h"
#include "Game/Seams/ItemWindowSeam.h"
#include "Game/Seams/SeamCall.h"
#include "Game/Shell/GameGUIDataBridgeCL.h"
#include "GameBaseLib/CRoleProperty.h"
#include "GameBaseLib/Scene/CPlayerSelf.h"
#include "GameBaseLib/Scene/GameSence.h"
#include "Platform/Window/VirtualKey.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"

namespace bag {

// The game's item seam reaches the real service windows only; the
// recording form shows what the base and the bag hand the stand-ins made
// here.
struct RecordingItemSeam {
  ItemWindowSeam& game = Seams::ItemWindows();
  RecordingItemSeam() { Seams::InstallItemWindows(nullptr); }
  ~RecordingItemSeam() { Seams::InstallItemWindows(&game); }
};

// Item ids of the suite.
constexpr uint64_t kBoundArrows = 900001, kArrows = 900002, kSword = 900003, kStone = 900004;

// A window that takes bag items: its kind and free cell as a test sets them.
class TakerWindow : public RDWnd2DBaseCL, public ItemWindowBase {
public:
  static int32_t& NextKind() {
    static int32_t kind = 0;
    return kind;
  }
  explicit TakerWindow(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
    kind_ = NextKind();
    SetSizeM(200, 300);
  }
  int32_t GetEmptySlot() override { return emptySlot; }
  int32_t emptySlot = 4;
};

class CtrlKey : public IKeyStateSource {
public:
  int16_t GetKeyState(uint32_t vk) override { return vk == Wnd::kVkControl && down ? int16_t(0x8000) : int16_t(0); }
  bool down = false;
};

class SoundBridge : public GameGUIDataBridgeCL {
public:
  void PlayUISound(const std::string& path, int32_t) override { sounds.push_back(path); }
  std::vector<std::string> sounds;
};

class BagTest : public itemwnd::ItemWindowTest {
protected:
  void SetUp() override {
    ItemWindowTest::SetUp();
    RDSetGUIDataBridge(&sounds_);
    mouse_ = std::make_unique<MouseManagerCL>();
    InstallKeyStateSource(&ctrl_);
    MessageBoxCL::ResetCheckStatesForTest();
    GUIFormManager::GetInstance()->ResetForTest();
    GUIFormManager::GetInstance()->RegisterWindow<Package>(GUIFormWindow::Package);
    me_ = RDSmartPtr<CPlayerSelf>(GameSence::Instance()->NewPlayerSelf());
    ASSERT_TRUE(me_);
    me_->SetID(host_.playerId);
    GameSence::Instance()->SetPlayerSelf(me_.get());
    Prop().bagSizes[0] = 40;
    Prop().bagSizes[1] = 40;
    SetSeamCallSink([this](const std::string& line, bool quiet) {
      if (!quiet)
        calls_.push_back(line);
    });
    SetLuaEventObserver([this](int event, const LuaEventValue* values, int count) {
      std::string line = std::to_string(event);
      for (int i = 0; i < count; ++i)
        line += " " + std::to_string(values[i].bits());
      events_.push_back(line);
    });
  }
  void TearDown() override {
    SetLuaEventObserver(nullptr);
    SetSeamCallSink(nullptr);
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    ItemGUIDataStore::GetInstance()->ResetAll(true);
    for (int32_t i = 0; i < ItemGUIDataStore::kPackageCount; ++i)
      Record(i).lock = 0; // the marks outlive the bag
    ItemGUIDataStore::GetInstance()->GetStallGoodsList().clear();
    GameSence::Instance()->SetPlayerSelf(nullptr);
    me_ = nullptr;
    MessageBoxCL::ResetCheckStatesForTest();
    InstallKeyStateSource(nullptr);
    mouse_.reset();
    ItemWindowTest::TearDown();
  }

  SRoleProp& Prop() { return me_->GetProperty()->GetProp(); }
  // An own item in bag cell `cell` (site cell + 22).
  void Put(uint64_t id, uint16_t templateId, int32_t cell, uint16_t count = 1, uint8_t bind = 0) {
    ItemEntity e = Entity(id, templateId, uint16_t(cell + Package::kFirstSite));
    e.Count = count;
    e.Bind = bind;
    GameItemData::GetInstance()->AddItem(e);
  }
  // The bag records from the items, and the bag re-bound when open.
  void Refresh() {
    GameItemData::GetInstance()->UpdataPackge();
    if (Package* bag = Bag())
      bag->RefreshAll();
  }
  Package* Open() {
    GUIFormManager::GetInstance()->ShowPackage();
    return Bag();
  }
  Package* Bag() { return GUIFormManager::GetInstance()->GetPackage(); }
  ItemGUIDataCL& Record(int32_t index) { return ItemGUIDataStore::GetInstance()->GetPackageSlots()[index]; }
  ItemGUIDataCL& Carried() { return mouse_->GetMouseItemData(); }
  void Click(int32_t n) { Bag()->OnCellClick(EventDataD(Bag()->GetCell(n), 0, 1, 1)); }
  void RightClick(int32_t n) { Bag()->OnCellRButtonUp(EventDataD(Bag()->GetCell(n), 0, 1, 1)); }
  // A maker for a form manager class whose window takes items of the kind.
  static void RegisterTaker(GUIFormWindow cls, int32_t kind) {
    GUIFormManager::Maker maker;
    maker.make = [kind](const std::string& name) -> RDWnd2DBaseCL* {
      TakerWindow::NextKind() = kind;
      return new TakerWindow(name);
    };
    maker.typed = [](RDWnd2DBaseCL* wnd) -> void* { return dynamic_cast<TakerWindow*>(wnd); };
    GUIFormManager::GetInstance()->RegisterCreator(cls, std::move(maker));
  }
  static TakerWindow* Taker(GUIFormWindow cls) {
    return dynamic_cast<TakerWindow*>(GUIFormManager::GetInstance()->Get(cls));
  }

  // The game-server frames sent: "<id>" then each field after the header
  // in order, as numbers (the layouts of 36, 42, 44, 93 and 103).
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const std::vector<uint8_t>& f : net_.frames) {
      if (f.size() < 8)
        continue;
      const uint16_t id = uint16_t(f[6] | f[7] << 8);
      const auto u64 = [&f](size_t at) {
        uint64_t v = 0;
        std::memcpy(&v, f.data() + at, 8);
        return std::to_string(v);
      };
      std::string line = std::to_string(id);
      if (id == 36 && f.size() >= 18)
        line += " " + u64(8) + " " + std::to_string(f[16] | f[17] << 8);
      else if (id == 42 && f.size() >= 24)
        line += " " + u64(8) + " " + u64(16);
      else if (id == 44 && f.size() >= 9)
        line += " " + std::to_string(f[8]);
      else if (id == 93 && f.size() >= 17)
        line += " " + std::to_string(f[8]) + " " + u64(9);
      out.push_back(line);
    }
    return out;
  }
  static std::string Move(uint64_t id, int32_t site) { return "36 " + std::to_string(id) + " " + std::to_string(site); }
  // The top message box on the desktop, null when none is open.
  static MessageBoxCL* Box() {
    // A new box waits among the desktop's pending children until the next
    // frame; a name taken by a closing box gets a suffix.
    MessageBoxCL* found = nullptr;
    for (int n = 1; n < 10; ++n) {
      const std::string name = n == 1 ? "MessageBox" : "MessageBox_" + std::to_string(n);
      if (auto* box = dynamic_cast<MessageBoxCL*>(RDGetDeskTop()->FindChildM(name)); box != nullptr && box->IsAliveM())
        found = box;
    }
    return found;
  }
  bool Called(const std::string& line) const {
    for (const std::string& c : calls_)
      if (c == line)
        return true;
    return false;
  }

  SoundBridge sounds_;
  CtrlKey ctrl_;
  std::unique_ptr<MouseManagerCL> mouse_;
  RDSmartPtr<CPlayerSelf> me_;
  std::vector<std::string> calls_;
  std::vector<std::string> events_;
};

} // namespace bag
