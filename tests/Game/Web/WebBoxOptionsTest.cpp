// A web box's options, UI types and copies, without windows: flag words
// add up without case, the rest stays in order, only registered tokens name
// a callback, and a UI type without its skin falls back to type 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Seams/WebBoxCallbacks.h"
#include "Game/Web/GWebBox.h"
#include "Platform/Browser/ScrollBarSize.h"

namespace {

void IgnoreBoxEvent(int, int, const std::string&, const std::string&) {}
bool BothSkins(int uiType) { return uiType == 0 || uiType == 1; }
bool OnlySkinZero(int uiType) { return uiType == 0; }

class WebBoxOptions : public ::testing::Test {
protected:
  // The query is static, shared by every box, so one left set would decide UI types in the tests
  // that follow.
  void TearDown() override { GWebBox::SetSkinLoadedQuery(nullptr); }

  // Constructs a box and parses its options at once, with no window made. The UI type depends on
  // the skin query, so a test that needs skins sets the query before calling this.
  static GWebBox Parsed(const std::string& options) {
    WebBoxParam param;
    param.name = "box";
    param.options = options;
    GWebBox box(1, param, true);
    box.ParseParam();
    return box;
  }
};

TEST_F(WebBoxOptions, FlagWordsAddUpAndTheRestStays) {
  struct Case {
    std::string options;
    uint32_t browserFlags, boxFlags;
    std::string rest;
  };
  // Separators inside the kept text survive, trailing ones do not: "foo||bar" stays as it is,
  // "a|||" becomes "a", and "x|NoFind|" loses its flag word and ends as "x".
  const std::vector<Case> cases = {
      {"noborder|NOBORDER", GWebBox::kNoBorder, 0, ""},
      {"foo||bar", 0, 0, "foo||bar"},
      {"AutoResize|NoCtxMenu|WebBoxNoMove|x", GWebBox::kAutoResize | GWebBox::kNoCtxMenu, GWebBox::kWebBoxNoMove, "x"},
      {"x|NoFind|", GWebBox::kNoFind, 0, "x"},
      {" NoFind|NoFindX|y z", 0, 0, " NoFind|NoFindX|y z"}, // words match whole, blanks kept
      {"", 0, 0, ""},
      {"a|||", 0, 0, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const GWebBox box = Parsed(c.options);
    EXPECT_EQ(box.BrowserFlags(), c.browserFlags);
    EXPECT_EQ(box.BoxFlags(), c.boxFlags);
    EXPECT_EQ(box.Options(), c.rest);
  }
  struct Word {
    const char* word;
    uint32_t browserFlag, boxFlag;
  };
  // Plain numbers instead of the enumerators, so a renumbered flag fails here. Browser and box
  // flags are separate sets of bits, which is why both start at 1.
  const std::vector<Word> words = {
      {"AutoResize", 1, 0},    {"NoBorder", 2, 0},     {"NoScrollBar", 4, 0},   {"NoCtxMenu", 8, 0},
      {"NoErrBox", 16, 0},     {"NoAlert", 32, 0},     {"NoNewWnd", 64, 0},     {"NoFind", 128, 0},
      {"NoPgSetup", 256, 0},   {"NoPrint", 512, 0},    {"NoDownFile", 1024, 0}, {"NewWndGWeb", 2048, 0},
      {"ResizeOnce", 4096, 0}, {"WebBoxNoMove", 0, 1}, {"WebBoxNoMini", 0, 2},  {"WebBoxNoClose", 0, 4},
  };
  uint32_t allBrowser = 0, allBox = 0;
  std::string all;
  for (const Word& w : words) {
    SCOPED_TRACE(w.word);
    // The leading word shows that a flag is taken out together with its separator: "keep|NoFind"
    // leaves "keep".
    const GWebBox box = Parsed(std::string("keep|") + w.word);
    EXPECT_EQ(box.BrowserFlags(), w.browserFlag);
    EXPECT_EQ(box.BoxFlags(), w.boxFlag);
    EXPECT_EQ(box.Options(), "keep");
    allBrowser |= w.browserFlag;
    allBox |= w.boxFlag;
    all += std::string(w.word) + "|";
  }
  // All words together must keep their bits apart: the browser flags add up to 8191 (1 to 4096)
  // and the box flags to 7.
  const GWebBox box = Parsed(all);
  EXPECT_EQ(box.BrowserFlags(), allBrowser);
  EXPECT_EQ(box.BoxFlags(), allBox);
  EXPECT_EQ(box.Options(), "");
}

TEST_F(WebBoxOptions, OnlyARegisteredTokenNamesACallback) {
  const std::string token = WebBoxCallbacks::Register(&IgnoreBoxEvent);
  EXPECT_EQ(Parsed("EventCallBack=" + token).Callback(), &IgnoreBoxEvent);
  EXPECT_EQ(Parsed("a|eventcallback=" + token + "|b").Callback(), &IgnoreBoxEvent);
  EXPECT_EQ(Parsed("a|eventcallback=" + token + "|b").Options(), "a|b");
  // A number is no code address; nothing else names one either.
  for (const std::string& value : {std::string(), std::string("0x0"), std::string("abc"), std::string("4198400"),
                                   token + "0", std::string("wbcb0"), std::string("wbcb99999999999999999")}) {
    SCOPED_TRACE(value);
    // The word is taken out of the options even when its value names no callback, so a bad token
    // does not remain as text. A registered token with a digit added is refused too: the whole
    // value has to match.
    const GWebBox box = Parsed("EventCallBack=" + value);
    EXPECT_EQ(box.Callback(), nullptr);
    EXPECT_EQ(box.Options(), "");
  }
  // Works on the option text alone and drops the word whatever its value or case. The empty field
  // between the two callback words stays, hence "a||b".
  EXPECT_EQ(WebBoxCallbacks::WithoutCallback("a|EventCallBack=" + token + "||EVENTCALLBACK=1|b"), "a||b");
}

TEST_F(WebBoxOptions, UITypesAndTheirMetrics) {
  const GWebBox::Metrics type0{25, 8, 8, 44, 8, 11, 8, true};
  const GWebBox::Metrics type1{30, 14, 14, 49, 14, 20, 17, false};
  struct Case {
    GWebBox::SkinLoadedQuery skins;
    std::string options;
    int uiType;
    GWebBox::Metrics metrics;
  };
  // Hexadecimal is read like decimal. An empty, non-numeric, negative or unknown value gives type
  // 0 even with both skins loaded.
  const std::vector<Case> cases = {
      {&BothSkins, "uitype=1", 1, type1},    {&BothSkins, "UIType=1", 1, type1},
      {&BothSkins, "UIType=0x1", 1, type1},  {&BothSkins, "UIType=", 0, type0},
      {&BothSkins, "UIType=abc", 0, type0},  {&BothSkins, "UIType=-3", 0, type0},
      {&BothSkins, "UIType=7", 0, type0},    {&BothSkins, "UIType=1|UIType=0", 0, type0}, // the last word holds
      {&OnlySkinZero, "UIType=1", 0, type0},                                              // type 1 without its skin
      {nullptr, "UIType=1", 0, type0},                                                    // no skins at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    // Has to come before the parse, which settles the UI type.
    GWebBox::SetSkinLoadedQuery(c.skins);
    const GWebBox box = Parsed(c.options);
    EXPECT_EQ(box.UIType(), c.uiType);
    EXPECT_EQ(box.FrameMetrics(), c.metrics);
    // The scroll bar size comes from the platform and is the same for both directions and both UI
    // types.
    EXPECT_EQ(box.VScrollWidth(), Browser::ScrollBarWidth());
    EXPECT_EQ(box.HScrollHeight(), Browser::ScrollBarWidth());
  }
}

TEST_F(WebBoxOptions, ACopyTakesTheDataAndNoWindow) {
  GWebBox::SetSkinLoadedQuery(&BothSkins);
  const std::string token = WebBoxCallbacks::Register(&IgnoreBoxEvent);
  WebBoxParam param;
  param.name = "注册帐号";
  param.url = "http://127.0.0.1/r";
  param.width = 400;
  param.height = 300;
  param.options = "NoCtxMenu|WebBoxNoMini|EventCallBack=" + token + "|UIType=1|z";
  GWebBox box(7, param, true);
  box.ParseParam();
  // Gives the box its page rectangle before the copy is made, so the copy has one to take over.
  box.OnSize(400, 300);
  const GWebBox copy(box);
  EXPECT_EQ(copy.Id(), 7);
  EXPECT_EQ(copy.Name(), param.name);
  EXPECT_EQ(copy.Options(), "z");
  EXPECT_EQ(copy.BrowserFlags(), uint32_t(GWebBox::kNoCtxMenu));
  EXPECT_EQ(copy.BoxFlags(), uint32_t(GWebBox::kWebBoxNoMini));
  EXPECT_EQ(copy.Callback(), &IgnoreBoxEvent);
  EXPECT_EQ(copy.UIType(), 1);
  // Type 1 metrics at 400 by 300: left 14, top 49, right 400 - 14 = 386, bottom 300 - 14 = 286.
  EXPECT_EQ(copy.BrowserRect(), (Dialog::SkinRect{14, 49, 386, 286}));
  EXPECT_FALSE(copy.Exists());
  // The address is empty although the parameters hold a URL: it tells where a browser is, not what
  // was asked for.
  EXPECT_EQ(copy.Address(), "");
}

TEST_F(WebBoxOptions, WithoutWindowsNothingMovesAndNothingIsReported) {
  // ParseParam is not called here, so the rectangles below show that a box has type 0 metrics from
  // the start.
  GWebBox box(1, WebBoxParam{}, true);
  box.OnSize(200, 100);
  const Dialog::SkinRect before = box.BrowserRect();
  // 200 - 8 = 192 and 100 - 8 = 92, below a top edge of 44.
  EXPECT_EQ(before, (Dialog::SkinRect{8, 44, 192, 92}));
  // A zero or negative size changes nothing; a host smaller than its frame
  // leaves the page an empty rectangle.
  box.OnSize(0, 300);
  // One bad dimension rejects the whole call, so the valid 300 beside it is not taken either.
  box.OnSize(300, -1);
  EXPECT_EQ(box.BrowserRect(), before);
  box.OnSize(10, 10);
  // 10 - 8 = 2 would put right and bottom before left and top. They are held at 8 and 44, so the
  // rectangle is empty and never inverted.
  EXPECT_EQ(box.BrowserRect(), (Dialog::SkinRect{8, 44, 8, 44}));
  // Answers 1 even with no window to move, so the result does not prove a move. The width stays
  // the 10 last accepted by OnSize.
  EXPECT_EQ(box.MoveWindow(0, 0, 500, 500), 1);
  EXPECT_EQ(box.Width(), 10);
  // Unlike MoveWindow, these calls answer 0 when there is no window or browser to act on.
  EXPECT_EQ(box.AutoSizeWindow(300, 200), 0);
  EXPECT_EQ(box.ResizeWebBrowser(0, 0, 10, 10), 0);
  EXPECT_EQ(box.Navigate(""), 0);
  EXPECT_EQ(box.CloseWebBrowser(), 0);
}

} // namespace
