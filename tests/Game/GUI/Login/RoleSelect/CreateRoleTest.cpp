// Role creation: its first state, the arrows, the sex and the palette, the
// job text, and the create request on the road with its answer.
#include "Game/GUI/Login/RoleSelect/RoleRoadFixture.h"

#include <filesystem>
#include <fstream>

#include "Game/Data/ProhibitWordFilter.h"
#include "Platform/Os/TextCodec.h"

namespace roleroad {
namespace {

// Takes the role creation window through two runs: alone, reading its choices and picture ids back
// after each press, and over a gate session, from the role selection through the create request to
// the answer that brings a new selection. Presses go straight to the widgets as events. The
// prohibited words sit in one instance shared by the tests, so they are dropped before and after
// each one, and a test that needs words writes the file first.
class CreateRoleRoad : public RoleRoadTest {
protected:
  void SetUp() override {
    RoleRoadTest::SetUp();
    ProhibitWordFilter::Instance().ResetForTest();
  }
  void TearDown() override {
    ProhibitWordFilter::Instance().ResetForTest();
    RoleRoadTest::TearDown();
  }
  static ::CreateRole* Creation() { return GUIFormManager::GetInstance()->GetCreateRole(); }
  // Raises the release on the widget itself, with no mouse position or hit test, so its size on
  // screen does not matter. wnd must not be null.
  static void Press(RDWndBaseCL* wnd) { wnd->RaiseEventM(GuiEvent::kLButtonUp, EventDataD(nullptr, 0, 0, 0)); }
};

// One window serves the whole test, so the order counts: face 1 and hair style 4 left by the
// arrows decide the picture ids after the sex change, and colour 15 left by the third pick is what
// the refused picks must keep.
TEST_F(CreateRoleRoad, StartsAsAWarriorAndTheChoicesWrapAndTint) {
  GUIFormManager::GetInstance()->ShowCreateRole();
  ::CreateRole* creation = Creation();
  ASSERT_NE(creation, nullptr);
  EXPECT_EQ(creation->GetJob(), 1);
  EXPECT_EQ(creation->GetSex(), 1);
  EXPECT_EQ(creation->GetFace(), 0);
  EXPECT_EQ(creation->GetHairStyle(), 3);
  EXPECT_EQ(creation->GetHairColorIndex(), 0);
  EXPECT_EQ(creation->GetHairColor(), 0xFFC1C1D9u);
  EXPECT_TRUE(Child<RDWnd2DCheckCL>(creation, "CheckMale")->GetCheckM());
  EXPECT_FALSE(Child<RDWnd2DCheckCL>(creation, "CheckFamale")->GetCheckM());
  // The flag reads backwards: the chosen job's button is the one that is not selected.
  for (const char* job : {"RoleZhanshi", "RoleFashi", "RoleDaoshi"})
    EXPECT_EQ(Child<RDWnd2DButtonCL>(creation, job)->IsSelected(), std::string(job) != "RoleZhanshi") << job;
  EXPECT_EQ(Child<RDWnd2DImageCL>(creation, "FaceImage")->GetImageID(), 1989900000u);
  EXPECT_EQ(Child<RDWnd2DImageCL>(creation, "HairFaceImage1")->GetImageID(), 1924000004u);
  // No action picture on this canvas: the grey figure, no effect.
  EXPECT_EQ(Child<RDWnd2DImageCL>(creation, "RoleImage")->GetImageID(), 1900010010u);
  EXPECT_FALSE(creation->IsActionPlaying());
  EXPECT_EQ(Child<RDWnd2DImageCL>(creation, "RoleEffect")->GetImageID(), 0u);

  // Each row holds the state after its press, starting from face 0 and hair 3. Faces run 0 to 3
  // and styles 0 to 4, so FaceLeft from 0 gives 3 and HairRight from 4 gives 0.
  struct Arrow {
    const char* button;
    int face, hair;
  } arrows[] = {{"FaceLeft", 3, 3},  {"FaceRight", 0, 3}, {"HairRight", 0, 4},
                {"HairRight", 0, 0}, {"HairLeft", 0, 4},  {"FaceRight", 1, 4}};
  for (const Arrow& a : arrows) {
    Press(Child(creation, a.button));
    EXPECT_EQ(creation->GetFace(), a.face) << a.button;
    EXPECT_EQ(creation->GetHairStyle(), a.hair) << a.button;
  }
  EXPECT_EQ(Child<RDWnd2DImageCL>(creation, "FaceImage")->GetImageID(), 1989900001u);

  // The sex already chosen rebuilds the pictures without the voice.
  const int voice = ClientEnvCL::Instance().roleVoiceSound;
  // Cleared first, so that the id coming back proves the pictures were rebuilt.
  Child<RDWnd2DImageCL>(creation, "FaceImage")->SetImageID(0);
  Press(Child(creation, "CheckMale"));
  EXPECT_EQ(Child<RDWnd2DImageCL>(creation, "FaceImage")->GetImageID(), 1989900001u);
  EXPECT_EQ(ClientEnvCL::Instance().roleVoiceSound, voice);
  Press(Child(creation, "CheckFamale"));
  EXPECT_EQ(creation->GetSex(), 2);
  EXPECT_FALSE(Child<RDWnd2DCheckCL>(creation, "CheckMale")->GetCheckM());
  // The face is kept across the change of sex; the female id lies 5000 above the male one.
  EXPECT_EQ(Child<RDWnd2DImageCL>(creation, "FaceImage")->GetImageID(), 1989905001u);
  EXPECT_EQ(Child<RDWnd2DImageCL>(creation, "HairFaceImage0")->GetImageID(), 1924007050u);
  EXPECT_EQ(Child<RDWnd2DImageCL>(creation, "HairFaceImage1")->GetImageID(), 1924007055u);
  EXPECT_EQ(Child<RDWnd2DImageCL>(creation, "RoleImage")->GetImageID(), 1900010011u);

  // The palette: 7 x 4 cells of the picture's size; outside the grid, or
  // on a picture too small for it, nothing changes.
  struct Pick {
    // A cell is the picture's size divided by 7 and 4 in whole pixels, and the index is row * 7 +
    // column. At 140 x 80 a cell is 20 x 20, so (25, 45) is column 1, row 2: 15. A width of 145
    // still gives 20, so x = 142 lies past the seventh column; a width of 6 gives 0 and is
    // refused.
    int32_t x, y, width, height;
    bool taken;
    int index;
    uint32_t colour;
  } picks[] = {
      {130, 70, 140, 80, true, 27, 0xFF38003D}, {0, 0, 140, 80, true, 0, 0xFFC1C1D9},
      {25, 45, 140, 80, true, 15, 0xFFBB2121},  {140, 10, 140, 80, false, 15, 0xFFBB2121},
      {10, 85, 140, 80, false, 15, 0xFFBB2121}, {142, 10, 145, 80, false, 15, 0xFFBB2121},
      {3, 2, 6, 3, false, 15, 0xFFBB2121},      {-1, 2, 140, 80, false, 15, 0xFFBB2121},
  };
  for (const Pick& p : picks) {
    EXPECT_EQ(creation->PickHairColor(p.x, p.y, p.width, p.height), p.taken) << p.x << "," << p.y;
    EXPECT_EQ(creation->GetHairColorIndex(), p.index);
    EXPECT_EQ(Child<RDWnd2DImageCL>(creation, "HairFaceImage1")->GetColor(), p.colour);
  }
  // A click without the palette picture on the canvas changes nothing.
  creation->OnHairColor(EventDataD(nullptr, 0, 1, 1));
  EXPECT_EQ(creation->GetHairColorIndex(), 15);

  Press(Child(creation, "RoleFashi"));
  EXPECT_EQ(creation->GetJob(), 2);
  EXPECT_FALSE(Child<RDWnd2DButtonCL>(creation, "RoleFashi")->IsSelected());
  EXPECT_TRUE(Child<RDWnd2DButtonCL>(creation, "RoleZhanshi")->IsSelected());
}

TEST_F(CreateRoleRoad, CreateSendsTheChoicesAndItsAnswerBringsANewSelection) {
  // The empty Chat element is needed: a file without one does not load, and then no name would be
  // refused.
  Write(Program("setting\\ProhibitWord.xml"),
        Os::Utf8FromGbk("<ProhibitWord><Account><AccountWord>GM</AccountWord></Account><Chat/></ProhibitWord>"));
  // The answer 1:4 waits for two create requests, so creation is still open when the second one
  // leaves.
  StartGate("send 1:10 f1=0 f3=1" + RoleText(0, 101, "Ann", 11, 0, 1, 1) +
            "\nexpect 1:3 60000\nexpect 1:3 60000\nsend 1:4 f1=0\n");
  ASSERT_TRUE(LogIn());
  ASSERT_TRUE(
      RunUntil([] { return Selection() != nullptr && GUIFormManager::GetInstance()->GetLoginGUI() == nullptr; }));
  ClientEnvCL::Instance().InitOverrideDirs();
  Press(Child(Selection(), "CreateRole1"));
  EXPECT_EQ(Selection(), nullptr);
  ::CreateRole* creation = Creation();
  ASSERT_NE(creation, nullptr);
  // Counted now, so that the new selection's own list request shows as exactly one more.
  const size_t listRequests = Sent(1, 9).size();

  // An empty name and one holding an account word: the box, nothing sent.
  for (const char* name : {"", "xGMx"}) {
    Child<RDWnd2DEditCL>(creation, "RoleName")->SetTextM(name);
    Press(Child(creation, "Create"));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{::CreateRole::kBadName}) << name;
    // Closed and stepped away, so that the next name finds only its own box.
    TopBox()->CloseM();
    Step();
  }
  Press(Child(creation, "RoleFashi"));
  Press(Child(creation, "CheckFamale"));
  // Picked by coordinates, because a click finds no palette picture without a canvas. This is
  // column 6, row 3: 27.
  ASSERT_TRUE(creation->PickHairColor(130, 70, 140, 80));
  Child<RDWnd2DEditCL>(creation, "RoleName")->SetTextM("Hero");
  Press(Child(creation, "Create"));
  Press(Child(creation, "Create"));
  ASSERT_TRUE(RunUntil([&] { return Sent(1, 3).size() == 2; }));
  // After the name's length and bytes come the choices: the two 2s are job and sex, 3 is the hair
  // style left as it started, 27 the picked colour. As this is the first request on record, the
  // refused names sent none.
  const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 0,  0, 4, 0, 'H', 'e', 'r', 'o', 0, 0, 0,
                                         0, 0, 0, 0, 2, 3, 27, 2, 0, 0, 0,   0,   0,   0,   0, 0};
  EXPECT_EQ(Sent(1, 3)[0], expected);
  EXPECT_EQ(Sent(1, 3)[1], expected);
  // 1:4 with 0: creation closes, a new selection asks for the list.
  ASSERT_TRUE(RunUntil([] { return Creation() == nullptr && Selection() != nullptr; }));
  ASSERT_TRUE(RunUntil([&] { return Sent(1, 9).size() == listRequests + 1; }));
  // The script has no second list to send, so the new selection is still waiting.
  EXPECT_NE(Selection()->GetWaitBox(), nullptr);
}

} // namespace
} // namespace roleroad
