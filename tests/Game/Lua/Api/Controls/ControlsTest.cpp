// The button, edit, static text and image methods as scripts call them.
#include "ControlFixture.h"

#include "Core/Pack/PackRecord.h"
#include "Core/Texture/InfoTexture.h"
#include "GUI/RecordingCanvas.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DStaticCL.h"

namespace luacontrols {
namespace {

// The test font, and three consecutive plain images from kFramesBase.
class FramesCanvas : public RecordingCanvas {
public:
  // The ids 1900000100 to 1900000102 have an image; 1900000103 has none, so a run of frames
  // starting at the base ends after three.
  static constexpr uint32_t kFramesBase = 1900000100;
  FramesCanvas() : RecordingCanvas(800, 600) {}
  // An id outside the range gets an empty pointer. For a frame, a new 16 x 16 texture is made on
  // every call and handed to the returned smart pointer.
  RDSmartPtr<ITexture> GetImageTexture(uint32_t id) override {
    if (!IsFrame(id))
      return {};
    auto* texture = new InfoTexture(PackRecord{}, this);
    texture->SetId(id);
    texture->SetWidth(16);
    texture->SetHeight(16);
    return RDSmartPtr<ITexture>(texture);
  }
  // Answers through the same range check as GetImageTexture, so an id reported as available also
  // yields a texture; the two must stay in agreement.
  int32_t IsImageAvailable(uint32_t id) override { return IsFrame(id) ? 1 : 0; }

private:
  static bool IsFrame(uint32_t id) { return id >= kFramesBase && id < kFramesBase + 3; }
};

class Controls : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    RDGetUIManager()->SetCanvas(&canvas_);
  }
  // The manager was given the address of canvas_, a member of this fixture, so it is reset here
  // while the canvas still exists.
  void TearDown() override {
    RDUIManagerCL::ResetForTest();
    ControlTest::TearDown();
  }
  FramesCanvas canvas_;
};

TEST_F(Controls, EditsTakeTextByTheirOwnRules) {
  struct Case {
    const char* snippet;
    const char* text;   // the content afterwards
    const char* number; // Lua_EditGetInt
  } cases[] = {
      {"UI:Lua_EditSetInt(-25)", "-25", "-25"},
      {"UI:Lua_EditSetBNumber(true); UI:Lua_EditSetInt(-25)", "", "0"},
      {"UI:Lua_EditSetBNumber(true); UI:Lua_EditSetTextM('0042')", "0042", "42"},
      {"UI:Lua_EditSetMaxCharNum(4); UI:Lua_EditSetTextM('abcdef')", "abcd", "0"},
      {"UI:Lua_EditSetMaxCharNum(4); UI:Lua_EditSetTextM('12ab')", "12ab", "12"},
      {"UI:Lua_EditSetMaxCharNum(0); UI:Lua_EditSetTextM('a long text past 128? no: no limit')",
       "a long text past 128? no: no limit", "0"},
      {"UI:Lua_EditSetTextM('keep'); UI:Lua_EditSetTextM('')", "", "0"},
      {"UI:Lua_EditSetCanEdit(false); UI:Lua_WndSetEnableM(false); UI:Lua_EditSetTextM('7 up')", "7 up", "7"},
  };
  // Each row gets a fresh edit, so a digits-only setting or a length limit from one row cannot
  // reach the next.
  for (const Case& c : cases) {
    auto* edit = new RDWnd2DEditCL("Edit", root_, 0, 0, 200, 20, 0);
    MakeCurrent(edit);
    ASSERT_EQ(Run(c.snippet), "") << c.snippet;
    // "and LuaRet" turns a successful call into the value it left; a refused call would show up as
    // "false" instead. Eval puts strings in single quotes.
    EXPECT_EQ(Call("Lua_EditGetTextM() and LuaRet"), "'" + std::string(c.text) + "'") << c.snippet;
    // The number is read from the leading digits: "12ab" gives 12, "0042" gives 42, and text with
    // no leading digits, or none at all, gives 0.
    EXPECT_EQ(Call("Lua_EditGetInt() and LuaRet"), c.number) << c.snippet;
    edit->Release();
  }

  auto* edit = new RDWnd2DEditCL("Edit", root_, 0, 0, 200, 20, 0);
  MakeCurrent(edit);
  // The old content goes to the history.
  edit->SetMaxHistoryNum(4);
  // The first call replaces the content of a fresh edit and leaves no entry; the second pushes out
  // 'first', which is then the whole history.
  Do("UI:Lua_EditSetTextM('first'); UI:Lua_EditSetTextM('second')");
  EXPECT_EQ(edit->GetHistory(), std::vector<std::string>{"first"});
  // The digits-only setting reads back as a number; the states stay.
  EXPECT_EQ(Call("Lua_EditGetBNumber() and LuaRet"), "0");
  Do("UI:Lua_EditSetBNumber(true)");
  EXPECT_EQ(Call("Lua_EditGetBNumber() and LuaRet"), "1");
  // Neither read-only nor disabled stops a script from setting text. The digits-only setting from
  // above is still on, so the text has to be digits.
  Do("UI:Lua_EditSetCanEdit(false); UI:Lua_WndSetEnableM(false); UI:Lua_EditSetTextM('12')");
  EXPECT_EQ(edit->GetTextM(), "12");
  EXPECT_EQ(edit->GetCanEdit(), 0);
  EXPECT_FALSE(edit->IsEnableM());
  EXPECT_EQ(Call("Lua_EditGetMaxCharNum() and LuaRet"), std::to_string(RDWnd2DEditCL::kDefaultMaxCharNum));
  Do("UI:Lua_EditSetIsPassWord(true); UI:Lua_EditSetTextColor(0xFF00FF00)");
  EXPECT_TRUE(edit->IsPassWord());
  EXPECT_EQ(edit->GetTextColorM(), 0xFF00FF00u);
  EXPECT_FALSE(LuaLogWritten());
}

TEST_F(Controls, ImagesButtonsAndStaticTexts) {
  // One image serves all rows below, and its state carries over from row to row. The row with an
  // empty snippet therefore reads the alpha of 128 set by the row before it.
  auto* image = new RDWnd2DImageCL("Image", root_, 0, 0, 0, 0, 40, 40, 0);
  MakeCurrent(image);
  struct Case {
    const char* snippet;
    const char* call;
    const char* ret;
  } cases[] = {
      {"UI:Lua_ImageSetColor(0xFF204060); UI:Lua_ImageSetAlpha(300)", "Lua_ImageGetColor() and LuaRet",
       "740311136"}, // 0x2C204060
      {"UI:Lua_ImageSetColor(0xFF204060); UI:Lua_ImageSetAlpha(128)", "Lua_ImageGetColor() and LuaRet",
       "2149597280"}, // 0x80204060
      {"", "Lua_ImageGetAlpha() and LuaRet", "128"},
      {"UI:Lua_ImageSetImageID(1900000001)", "Lua_ImageGetImageID() and LuaRet", "1900000001"},
      {"UI:Lua_ImageSetAroundImage(1, 2, 3, 4, 5, 6, 7, 8, 9)", "Lua_ImageGetImageID() and LuaRet", "0"},
  };
  // Only the low byte of the alpha counts, and it replaces the top byte of the colour: 300 is
  // 0x12C, so 0x2C goes over 0xFF and 0xFF204060 becomes 0x2C204060.
  for (const Case& c : cases) {
    ASSERT_EQ(Run(c.snippet), "") << c.snippet;
    EXPECT_EQ(Call(c.call), c.ret) << c.snippet;
  }
  // The last row left the image in frame mode with a plain image id of 0, which is the state these
  // checks start from.
  EXPECT_EQ(image->GetDrawMode(), RDWnd2DImageCL::kFrame);
  EXPECT_EQ(image->GetHitMode(), 0);
  Do("UI:Lua_ImageSetCheckPoint(2); UI:Lua_ImageSetParam(-4); UI:Lua_ImageSetFitSize(true)");
  EXPECT_EQ(image->GetHitMode(), 2);
  EXPECT_EQ(image->GetParam(), -4);
  // Stepping through the consecutive images on the logic clock, then back
  // to the first.
  Do("UI:Lua_ImageSetImageID(" + std::to_string(FramesCanvas::kFramesBase) + ")");
  Do("UI:Lua_ImageSetAnimateEnable(true, 100)");
  EXPECT_EQ(image->GetDrawMode(), RDWnd2DImageCL::kAnimation);
  std::vector<int32_t> frames;
  // An image lasts six steps, since 5 * 17 = 85 ms is short of 100 and 6 * 17 = 102 is not.
  // Eighteen steps thus take in the changes at steps 6, 12 and 18, the last one back to frame 0.
  for (int i = 0; i < 18; ++i) {
    Step();
    image->DrawM(&canvas_);
    frames.push_back(image->GetCurrentFrame());
  }
  EXPECT_EQ(frames, (std::vector<int32_t>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 0}));
  // The animation moves only the current frame; the image id stays at the first of the run.
  EXPECT_EQ(image->GetImageID(), FramesCanvas::kFramesBase);
  Do("UI:Lua_ImageSetAnimateEnable(false, 100)");
  EXPECT_EQ(image->GetDrawMode(), RDWnd2DImageCL::kPlain);

  auto* button = new RDWnd2DButtonCL("Button", root_, 0, 0, 0, 30, 20, 0);
  MakeCurrent(button);
  EXPECT_EQ(Call("Lua_ButtonGetIsActivePageBtn() and LuaRet"), "false");
  Do("UI:Lua_ButtonSetIsActivePageBtn(true)");
  EXPECT_EQ(Call("Lua_ButtonGetIsActivePageBtn() and LuaRet"), "true");
  EXPECT_EQ(Call("Lua_ButtonSetImageID(1900000002)"), "true");
  EXPECT_EQ(button->GetImageID(), 1900000002u);
  EXPECT_EQ(Call("Lua_ButtonSetShine(true)"), "true");
  EXPECT_EQ(Call("Lua_ButtonSetShine(false)"), "true");

  auto* text = new RDWnd2DStaticCL("Static", root_, "old", 0xFF00FF00, 0, 0, 200, 40);
  MakeCurrent(text);
  EXPECT_EQ(Call("Lua_StaticSetText('#COLORCOLOR_RED#new')"), "true");
  std::string all;
  // The colour mark in the text is taken as markup, so only "new" remains, and the earlier "old"
  // is replaced rather than added to.
  text->GetAllText(all);
  EXPECT_EQ(all, "new");
  EXPECT_FALSE(LuaLogWritten());
}

} // namespace
} // namespace luacontrols
