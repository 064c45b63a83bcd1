// The prize wheels on the item window fixture with the game's windows: both
// forms opened and filled by 3:30 through the real handler, the spin run by
// the 50 ms window timer on the fixture's logic clock, the prize animation
// drawn to its end, buttons pressed as a release inside them raises it and
// the form requests (3:31) read back from the recording socket manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Util/LogicClock.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/Data/WndPosMgr.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/TurnMagicBox.h"
#include "Game/GUI/Seams/GameWindowSeam.h"
#include "Game/GameToServer/ProtocolRouter.h"
#include "tests/Game/GUI/Items/Cells/ItemWindowFixture.h"
#include "tests/Game/GUI/Quest/Windows/QuestWindowFixture.h"
#include "tests/Game/GameToServer/WireBytes.h"

namespace magicbox {

constexpr uint16_t kPotion = 19, kSword = 20;
constexpr uint32_t kPotionIcon = 1001, kSwordIcon = 1002;

class TurnMagicBox : public itemwnd::ItemWindowTest {
protected:
  void SetUp() override {
    ItemWindowTest::SetUp();
    // The layout's pictures in their sizes, taking clicks where they stand;
    // the prize animation's frames are counted by the pictures that exist.
    RDGetUIManager()->SetCanvas(&solid_);
    if (const GameTools::WindowDescription* window = GameTools::FindGameWindow("TurnMagicBox"))
      for (const GameTools::WindowImageDescription& image : window->images)
        for (int32_t i = 0; i < image.count; ++i)
          solid_.sizes[image.first + uint32_t(i)] = {image.width, image.height};
    GUIFormManager::GetInstance()->ResetForTest();
    windows_ = std::make_unique<GameWindows>();
  }
  void TearDown() override {
    GUIFormManager::GetInstance()->ResetForTest();
    RDUIManagerCL::ResetForTest();
    windows_.reset();
    ItemWindowTest::TearDown();
  }

  static void Receive(const WireBytes& w) {
    ProtocolRouter router(ProtocolRouter::GameHandlers());
    router.Dispatch(w.bytes().data(), int(w.size()));
  }
  static void Open(const std::string& form, const std::string& data) {
    WireBytes w = WireBytes().header(3, 30).str(form).u16(data.size());
    for (char c : data)
      w.u8(uint8_t(c));
    Receive(w);
  }
  static void OpenGods(const std::string& data) { Open(GodsMagicBox::kFormName, data); }
  static ::GodsMagicBox* Gods() { return GUIFormManager::GetInstance()->GetGodsMagicBox(); }
  static ::LuckyMagicBox* Lucky() { return GUIFormManager::GetInstance()->GetLuckyMagicBox(); }
  static RDWnd2DBaseCL* Child(::TurnMagicBox* box, const std::string& name) {
    return box != nullptr ? dynamic_cast<RDWnd2DBaseCL*>(box->TryFindChildM(name)) : nullptr;
  }
  static void Press(::TurnMagicBox* box, const std::string& name) {
    RDWnd2DBaseCL* child = Child(box, name);
    ASSERT_NE(child, nullptr) << name;
    child->RaiseEventM(1002, EventDataD(child, 0, 1, 1));
  }
  static std::string Buttons(::TurnMagicBox* box) {
    std::string out;
    for (const char* name : {"ContinueGuess", "NextGuess", "GetItem"}) {
      RDWnd2DBaseCL* child = Child(box, name);
      out += child == nullptr ? '-' : child->IsEnableM() ? '1' : '0';
    }
    return out;
  }
  static uint32_t LightAlpha(::TurnMagicBox* box, int32_t i) {
    auto* light = dynamic_cast<RDWnd2DImageCL*>(Child(box, "Light" + std::to_string(i)));
    return light != nullptr ? light->GetColor() >> 24 : 999;
  }
  // One logic step 51 ms later (the timer fires once its 50 ms have passed).
  static void Step() {
    SetLogicClock(GetLogicClock() + 51);
    RDGuiUpDatedataM();
  }
  static void Frame() {
    RDGetUIManager()->RenderM(RDGetUIManager()->GetCanvas());
    Step();
  }
  // The form requests sent since the last call: "form kind code" per
  // request, for requests of function "main" with one value.
  std::vector<std::string> Requests() {
    std::vector<std::string> out;
    for (; seen_ < net_.frames.size(); ++seen_) {
      const std::vector<uint8_t>& f = net_.frames[seen_];
      if (f.size() < 8 || (f[6] | f[7] << 8) != 31)
        continue;
      size_t at = 8;
      const auto text = [&f, &at]() {
        if (at + 2 > f.size())
          return std::string("<cut>");
        const size_t n = size_t(f[at] | f[at + 1] << 8);
        at += 2;
        if (at + n > f.size())
          return std::string("<cut>");
        std::string s(f.begin() + long(at), f.begin() + long(at + n));
        at += n;
        return s;
      };
      const std::string form = text();
      const std::string function = text();
      if (function != "main" || at + 3 > f.size() || (f[at] | f[at + 1] << 8) != 1) {
        out.push_back("other");
        continue;
      }
      at += 2;
      const int kind = f[at++];
      const std::string value = text();
      std::string codes;
      for (unsigned char c : value)
        codes += (codes.empty() ? "" : ",") + std::to_string(c);
      out.push_back((form == GodsMagicBox::kFormName    ? "gods"
                     : form == LuckyMagicBox::kFormName ? "lucky"
                                                        : "?") +
                    std::string(" ") + std::to_string(kind) + " " + codes);
    }
    return out;
  }
  // Each wheel record as "template:count:icon" ("-" when empty, "taken"
  // for the taken mark), records 1 to 8.
  static std::string Wheel(::TurnMagicBox* box) {
    std::string out;
    for (int32_t i = 1; i <= ::TurnMagicBox::kSlots; ++i) {
      const ItemGUIDataCL& r = box->Record(i);
      out += i > 1 ? " " : "";
      if (r.IconID == ::TurnMagicBox::kTakenImage && r.ObjID == 0)
        out += "taken";
      else if (r.ObjID == 0 && r.IconID == 0)
        out += "-";
      else
        out += std::to_string(r.ObjID) + ":" + std::to_string(r.Count) + ":" + std::to_string(r.IconID);
    }
    return out;
  }
  // Closed, faded out and released.
  static void Drop(const char* name) {
    for (int i = 0; i < 200 && RDGetDeskTop()->TryFindChildM(name) != nullptr; ++i)
      Frame();
  }

  questwnd::QuestCanvas solid_;
  std::unique_ptr<GameWindows> windows_;
  size_t seen_ = 0;
};

TEST_F(TurnMagicBox, ReadsPrizesTakenSlotsAndWinner) {
  const std::string sword = std::to_string(kSword) + ":1:" + std::to_string(ItemGUIDataCL::kMissingIcon);
  const std::string potion2 = std::to_string(kPotion) + ":2:" + std::to_string(kPotionIcon);
  struct Case {
    const char* data;
    std::string wheel;
    int32_t winner;
  } cases[] = {
      {"elixir[2],sword[1],\n3,5,7\n0\n0", potion2 + " " + sword + " taken - taken - - -", 7},
      // The first line without its last comma reads alike.
      {"elixir[2],sword[1]\n3,5,7\n0\n0", potion2 + " " + sword + " taken - taken - - -", 7},
      // Empty parts keep their places; an unknown key leaves its slot empty.
      {",sword[1],,ghost[4],elixir[2]\n8\n0\n0", "- " + sword + " - - " + potion2 + " - - -", 8},
      // Missing lines count as empty.
      {"elixir[2]\n2", potion2 + " - - - - - - -", 2},
  };
  for (const Case& c : cases) {
    OpenGods(c.data);
    ::GodsMagicBox* box = Gods();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Wheel(box), c.wheel) << c.data;
    EXPECT_EQ(box->GetWinner(), c.winner) << c.data;
    EXPECT_FALSE(box->IsTiming()) << c.data;
    EXPECT_EQ(box->Record(0).ObjID, 0) << c.data;
    EXPECT_EQ(Buttons(box), "111") << c.data;
  }
  // Once the canvas has it, the sword's cell shows the table's icon.
  OpenGods("sword[1]\n8\n0\n0");
  Step();
  EXPECT_EQ(Gods()->Record(1).IconID, kSwordIcon);
}

TEST_F(TurnMagicBox, WithoutTheItemTableOnlyTheButtonsComeBack) {
  OpenGods("elixir[2]\n1\n0\n1");
  ::GodsMagicBox* box = Gods();
  ASSERT_NE(box, nullptr);
  Press(box, "ContinueGuess");
  EXPECT_EQ(Buttons(box), "000");
  CDBManager::Instance()->UnloadTables();
  OpenGods("sword[3]\n2\n1\n1");
  EXPECT_EQ(Buttons(box), "111");
  EXPECT_FALSE(box->IsTiming());
  EXPECT_EQ(box->Record(0).ObjID, kPotion); // the earlier form's, untouched
  EXPECT_EQ(Wheel(box), "taken - - - - - - -");
}

TEST_F(TurnMagicBox, ScheduleSlowsDownOverTheLastThird) {
  OpenGods("elixir[1]\n3\n0\n0");
  ::GodsMagicBox* box = Gods();
  ASSERT_NE(box, nullptr);
  box->BuildSpinSchedule(8);
  const std::vector<int32_t>& s = box->GetSchedule();
  ASSERT_EQ(s.size(), 67u);
  // Worked out by hand in single precision: c = 19 / 67 x 3.
  const std::pair<size_t, int32_t> expected[] = {{0, 0},  {1, 11}, {2, 7},  {3, 5},  {11, 1},
                                                 {44, 1}, {56, 2}, {64, 6}, {65, 9}, {66, 15}};
  for (const auto& [i, value] : expected)
    EXPECT_EQ(s[i], value) << i;
  // No spin to a winner of none, nor of nonsense rounds.
  box->BuildSpinSchedule(-1);
  EXPECT_TRUE(box->GetSchedule().empty());
  box->BuildSpinSchedule(0x7FFFFFFF);
  EXPECT_TRUE(box->GetSchedule().empty());
}

TEST_F(TurnMagicBox, SpinStopsOnTheWinnerThenTheAnimationClaimsThePrize) {
  OpenGods("elixir[2],sword[1],\n3,5,2\n1\n0");
  ::GodsMagicBox* box = Gods();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Buttons(box), "000");
  EXPECT_TRUE(box->IsTiming());
  const size_t steps = box->GetSchedule().size();
  ASSERT_GE(steps, 2u + 8 * 8);
  ASSERT_LE(steps, 2u + 8 * 11);
  EXPECT_EQ((steps - 2) % 8, 0u);
  for (int32_t i = 1; i <= 8; ++i)
    EXPECT_EQ(LightAlpha(box, i), 0u) << i;

  // The first step comes at the first tick; the light then runs around.
  Step();
  EXPECT_EQ(box->GetLitPosition(), 1);
  EXPECT_EQ(LightAlpha(box, 1), 255u);
  int32_t lit = 1, left = 0, moves = 0;
  bool faded = false;
  for (int i = 0; i < 5000 && box->GetStep() < steps; ++i) {
    Step();
    if (box->GetLitPosition() != lit) {
      EXPECT_EQ(box->GetLitPosition(), lit % 8 + 1);
      left = lit;
      lit = box->GetLitPosition();
      ++moves;
    } else if (left != 0) {
      // The light left a frame ago has faded by 20.
      faded = faded || LightAlpha(box, left) == 255u - 20u;
      EXPECT_EQ(LightAlpha(box, lit), 255u);
    }
  }
  EXPECT_TRUE(faded);
  EXPECT_EQ(size_t(moves + 1), steps);
  EXPECT_EQ(box->GetLitPosition(), 2);
  EXPECT_EQ(box->Record(0).ObjID, 0);

  // The tick after the last step: the prize moves, the animation plays.
  Step();
  EXPECT_FALSE(box->IsTiming());
  RDWnd2DBaseCL* magic = Child(box, "BoxMagic");
  ASSERT_NE(magic, nullptr);
  EXPECT_TRUE(magic->IsVisibleM());
  EXPECT_EQ(box->Record(0).ObjID, kSword);
  EXPECT_EQ(box->Record(0).Count, 1u);
  EXPECT_EQ(box->Record(1).ObjID, kPotion);
  EXPECT_EQ(box->Record(2).IconID, ::TurnMagicBox::kTakenImage);
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(Buttons(box), "000");

  // Its last frame claims the prize and gives the buttons back.
  for (int i = 0; i < 200 && magic->IsVisibleM(); ++i)
    Frame();
  EXPECT_FALSE(magic->IsVisibleM());
  EXPECT_EQ(Requests(), std::vector<std::string>{"gods 1 3"});
  EXPECT_EQ(Buttons(box), "111");
  EXPECT_EQ(box->Record(0).ObjID, 0);
  // Every light fades out to nothing.
  for (int i = 0; i < 20; ++i)
    Step();
  for (int32_t i = 1; i <= 8; ++i)
    EXPECT_EQ(LightAlpha(box, i), 0u) << i;
}

TEST_F(TurnMagicBox, WithoutSpinThePrizeShowsAtOnceAndGetItemClaimsIt) {
  OpenGods("elixir[2],sword[1],\n3,5,1\n0\n1");
  ::GodsMagicBox* box = Gods();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->IsTiming());
  EXPECT_EQ(box->Record(0).ObjID, kPotion);
  EXPECT_EQ(box->Record(0).Count, 2u);
  EXPECT_EQ(box->Record(0).IconID, kPotionIcon);
  EXPECT_EQ(Wheel(box), "taken " + std::to_string(kSword) + ":1:" + std::to_string(ItemGUIDataCL::kMissingIcon) +
                            " taken - taken - - -");
  Press(box, "GetItem");
  EXPECT_EQ(Requests(), std::vector<std::string>{"gods 1 3"});
  EXPECT_EQ(box->Record(0).ObjID, 0);
  EXPECT_EQ(box->Record(0).Open, 1u);
  // Nothing left to claim: nothing sent.
  Press(box, "GetItem");
  EXPECT_TRUE(Requests().empty());
  // Without the reward flag the winner's slot keeps its prize.
  OpenGods("elixir[2],sword[1],\n2\n0\n0");
  EXPECT_EQ(box->Record(0).ObjID, 0);
  EXPECT_EQ(box->Record(2).ObjID, kSword);
}

TEST_F(TurnMagicBox, ButtonsSendTheirActionsAndCloseClaimsThePrize) {
  Open(LuckyMagicBox::kFormName, "elixir[2],sword[1],\n2\n0\n0");
  ::LuckyMagicBox* box = Lucky();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Gods(), nullptr);
  Press(box, "ContinueGuess");
  EXPECT_EQ(Buttons(box), "000");
  EXPECT_EQ(Requests(), std::vector<std::string>{"lucky 1 1"});
  // A second form message refills the open window.
  Open(LuckyMagicBox::kFormName, "sword[4]\n1\n0\n1");
  EXPECT_EQ(Lucky(), box);
  EXPECT_EQ(Buttons(box), "111");
  EXPECT_EQ(box->Record(0).ObjID, kSword);
  EXPECT_EQ(box->Record(0).Count, 4u);
  EXPECT_EQ(Wheel(box), "taken - - - - - - -");
  Press(box, "NextGuess");
  EXPECT_EQ(Buttons(box), "000");
  EXPECT_EQ(Requests(), std::vector<std::string>{"lucky 1 2"});
  Press(box, "Close");
  Drop("LuckyMagicBox");
  EXPECT_EQ(Lucky(), nullptr);
  EXPECT_EQ(Requests(), std::vector<std::string>{"lucky 1 3"});
  // Closed with nothing in the reward cell: nothing sent.
  OpenGods("elixir[1]\n1\n0\n0");
  GUIFormManager::GetInstance()->CloseGodsMagicBox();
  Drop("GodsMagicBox");
  EXPECT_EQ(Gods(), nullptr);
  EXPECT_TRUE(Requests().empty());
}

TEST_F(TurnMagicBox, DragsOnlyFromTheTitleArea) {
  OpenGods("elixir[1]\n1\n0\n0");
  ::GodsMagicBox* box = Gods();
  ASSERT_NE(box, nullptr);
  RDWnd2DBaseCL* title = Child(box, "TitleRect");
  ASSERT_NE(title, nullptr);
  const auto mouse = [](uint32_t msg, int32_t x, int32_t y, uintptr_t flags) {
    RDPostMessageGUI(nullptr, msg, flags, Wnd::MakePointParam(x, y));
    RDGuiUpDatedataM();
  };
  const auto drag = [&](int32_t x, int32_t y) {
    mouse(Wnd::kMsgMouseMove, x, y, 0);
    mouse(Wnd::kMsgLButtonDown, x, y, Wnd::kMkLButton);
    mouse(Wnd::kMsgMouseMove, x + 30, y + 20, Wnd::kMkLButton);
    mouse(Wnd::kMsgLButtonUp, x + 30, y + 20, 0);
  };
  RDGuiUpDatedataM();
  const RDPoint start = box->GetPosM();
  // The frame below the title: the window stays.
  const RDPoint cell = Child(box, "Item0")->GetPosM();
  drag(start.x + cell.x - 6, start.y + cell.y - 6);
  EXPECT_EQ(box->GetPosM().x, start.x);
  EXPECT_EQ(box->GetPosM().y, start.y);
  // The title: the window follows.
  drag(start.x + title->GetPosM().x + 40, start.y + title->GetPosM().y + 10);
  EXPECT_EQ(box->GetPosM().x, start.x + 30);
  EXPECT_EQ(box->GetPosM().y, start.y + 20);
  // Without a title area nothing drags it.
  const RDPoint inTitle{title->GetPosM().x + 40, title->GetPosM().y + 10};
  EXPECT_TRUE(box->IsPointCanDragWindowM(inTitle));
  title->SetNameM("Renamed");
  EXPECT_FALSE(box->IsPointCanDragWindowM(inTitle));
}

TEST_F(TurnMagicBox, EachWindowKeepsItsPlaceByName) {
  WndPosMgr::GetInstance()->SetMainWndSize(1024, 768);
  OpenGods("elixir[1]\n1\n0\n0");
  Open(LuckyMagicBox::kFormName, "elixir[1]\n1\n0\n0");
  ASSERT_NE(Gods(), nullptr);
  ASSERT_NE(Lucky(), nullptr);
  Gods()->SetPosM(111, 122);
  Lucky()->SetPosM(333, 244);
  GUIFormManager::GetInstance()->CloseGodsMagicBox();
  GUIFormManager::GetInstance()->CloseLuckyMagicBox();
  Drop("GodsMagicBox");
  Drop("LuckyMagicBox");
  ASSERT_EQ(Gods(), nullptr);
  OpenGods("elixir[1]\n1\n0\n0");
  Open(LuckyMagicBox::kFormName, "elixir[1]\n1\n0\n0");
  ASSERT_NE(Gods(), nullptr);
  ASSERT_NE(Lucky(), nullptr);
  // The store keeps places in whole percent of the main window.
  EXPECT_NEAR(Gods()->GetPosM().x, 111, 1024 / 100);
  EXPECT_NEAR(Gods()->GetPosM().y, 122, 768 / 100);
  EXPECT_NEAR(Lucky()->GetPosM().x, 333, 1024 / 100);
  EXPECT_NEAR(Lucky()->GetPosM().y, 244, 768 / 100);
}

TEST_F(TurnMagicBox, HostileNumbersNeverReachBeyondTheWheel) {
  struct Case {
    std::string data;
    std::string wheel;
  } cases[] = {
      // Taken numbers outside 1-8 are ignored; a winner outside them means
      // no spin and no prize.
      {"elixir[1],elixir[1]\n0,9,-1,x,4294967295,2\n1\n1", "19:1:1001 19:1:1001 - - - - - -"},
      {"elixir[1]\n1,9\n1\n1", "taken - - - - - - -"},
      {"elixir[1]\n1,0\n1\n1", "taken - - - - - - -"},
      {"elixir[1]\n-1\n1\n1", "19:1:1001 - - - - - - -"},
      {"elixir[1]\nx\n1\n1", "19:1:1001 - - - - - - -"},
      {"elixir[1]\n4294967295\n1\n1", "19:1:1001 - - - - - - -"},
      {"elixir[1]\n2147483647\n1\n1", "19:1:1001 - - - - - - -"},
  };
  for (const Case& c : cases) {
    OpenGods(c.data);
    ::GodsMagicBox* box = Gods();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Wheel(box), c.wheel) << c.data;
    const bool valid = box->GetWinner() >= 1 && box->GetWinner() <= 8;
    EXPECT_EQ(box->IsTiming(), valid) << c.data;
    EXPECT_EQ(box->Record(0).ObjID, 0) << c.data;
  }
  // Nine and more prizes: the first eight count.
  std::string many;
  for (int i = 0; i < 12; ++i)
    many += "elixir[" + std::to_string(i + 1) + "],";
  OpenGods(many + "\n3\n0\n1");
  EXPECT_EQ(Gods()->Record(8).Count, 8u);
  EXPECT_EQ(Gods()->Record(0).Count, 3u);
  // The longest text the notice carries.
  std::string longest(4096, 'k');
  for (size_t i = 0; i < longest.size(); i += 7)
    longest[i] = ",[]\n9"[i % 5];
  OpenGods(longest);
  ASSERT_NE(Gods(), nullptr);
  for (int i = 0; i < 3; ++i)
    Frame();
}

} // namespace magicbox
