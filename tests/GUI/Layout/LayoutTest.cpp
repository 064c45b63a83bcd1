// Layout files and texts: the property records, the two factories of the UI
// manager, every way a load ends, where layout files are looked for, the
// order in which window and control take their attributes, and the showcase
// window of gui-shot built from its layout.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/Log/BoundedFormat.h"
#include "GUI/src/LayoutDocument.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DItemCtrl.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DRadioCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/RDWnd2DStaticCL.h"
#include "GUI/src/RDWnd2DTreeCtrlCL.h"
#include "GUI/src/UIWndProperty.h"
#include "LayoutFixture.h"
#include "Platform/Window/MessageBox.h"
#include "tools/GuiShot.h"
#include "tools/LayoutWriter.h"

namespace {

using GameTools::LayoutWriter;
using Attrs = LayoutWriter::Attributes;

// Type 13 through the toolkit's default (an item slot), with every call
// recorded; controls and windows of the probe kind log their setters.
class LayoutBridge : public RecordingBridge {
public:
  // Logs the call before choosing who builds the control, so a test sees the same record whether a
  // probe or the toolkit's default slot is made. A set makeProbe replaces the default completely
  // and is not given the colour or the style.
  RDWndBaseCL* CreateCustomCtrl(const std::string& name, RDWndBaseCL* parent, uint32_t imageId, uint32_t colour,
                                int32_t x, int32_t y, uint32_t style) override {
    calls.push_back("CreateCustomCtrl " + name);
    if (makeProbe)
      return makeProbe(name, parent, imageId, x, y);
    return GameGUIDataBridge::CreateCustomCtrl(name, parent, imageId, colour, x, y, style);
  }
  // Empty unless a test sets it, and an empty function tests as false, so the default path is
  // taken.
  std::function<RDWndBaseCL*(const std::string&, RDWndBaseCL*, uint32_t, int32_t, int32_t)> makeProbe;
};

// One log shared by both probe classes, so calls on a window and on its controls stand in the
// order they happened. Being static it outlives a test, which is why SetUp clears it.
std::vector<std::string>& SetterLog() {
  static std::vector<std::string> log;
  return log;
}

// Logs each setter and then passes it on, so the slot still behaves as a real one. While the base
// constructor runs, virtual calls do not reach these overrides, so a position or image handed to
// the constructor leaves no entry; an entry means a setter was called on the finished control.
class ProbeSlot : public RDWnd2DItemCtrl {
public:
  using RDWnd2DItemCtrl::RDWnd2DItemCtrl;
  void SetPosM(int32_t x, int32_t y) override {
    SetterLog().push_back(GetNameM() + " SetPosM " + std::to_string(x) + "," + std::to_string(y));
    RDWnd2DItemCtrl::SetPosM(x, y);
  }
  void SetImageID(uint32_t id) override {
    SetterLog().push_back(GetNameM() + " SetImageID " + std::to_string(id));
    RDWnd2DItemCtrl::SetImageID(id);
  }
};

// Stands for the window a layout is loaded into. Its entries start with a fixed "window" instead
// of the name, which keeps them apart from the controls' entries.
class ProbeWindow : public RDWnd2DBaseCL {
public:
  ProbeWindow(const std::string& name, RDWndBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {}
  void SetPosM(int32_t x, int32_t y) override {
    SetterLog().push_back("window SetPosM " + std::to_string(x) + "," + std::to_string(y));
    RDWnd2DBaseCL::SetPosM(x, y);
  }
  // Unlike the position, the id is logged and not passed on, so the id need not exist in a pack
  // and no image can give the window a size.
  void SetImageID(uint32_t id) override { SetterLog().push_back("window SetImageID " + std::to_string(id)); }
};

// Puts UIType and UIID first and then the extra attributes in the order given. Values are plain
// text, so a test can leave attributes out or write numbers that a typed record could not hold,
// such as 99999999999.
Attrs Element(int32_t type, const std::string& id, Attrs more = {}) {
  Attrs a{{"UIType", std::to_string(type)}, {"UIID", id}};
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

class Layout : public LayoutTestBase {
protected:
  // The base goes first because folder_ is read here. This bridge then takes the place of the one
  // the base uses, with its layout folder set to ui below the test folder, and is in place before
  // Open runs.
  void SetUp() override {
    LayoutTestBase::SetUp();
    RDSetGUIDataBridge(&layoutBridge_);
    layoutBridge_.layoutPath = folder_.Path() + "\\ui\\";
    SetterLog().clear();
    Open();
  }
  // The sink must go because a test's sink may hold a reference to a local of that test. The
  // bridge is a member of this fixture, so the global pointer to it is reset before the fixture is
  // destroyed.
  void TearDown() override {
    Wnd::ClearMessageBoxSink();
    LayoutTestBase::TearDown();
    RDSetGUIDataBridge(nullptr);
  }
  RDWnd2DBaseCL* NewWindow(const std::string& name = "form") { return new RDWnd2DBaseCL(name, Desktop(), 0); }
  // Reads the pending list before the regular one, since the tests look at children right after a
  // load, without a Step in between. A nameless control shows up as an empty string.
  static std::vector<std::string> ChildNames(RDWndBaseCL* wnd) {
    std::vector<std::string> out;
    for (RDWndBaseCL* c : wnd->GetPendingChildList())
      out.push_back(c->GetNameM());
    for (RDWndBaseCL* c : wnd->GetChildListM())
      out.push_back(c->GetNameM());
    return out;
  }
  // Returns the calls so far and leaves the list empty. Tests also call it just before a load and
  // ignore the result, so that earlier calls do not count.
  std::vector<std::string> TakeBridgeCalls() { return std::exchange(layoutBridge_.calls, {}); }

  LayoutBridge layoutBridge_;
};

// Covers the records alone, with no window: writing and reading back, missing attributes, number
// parsing, and the factory that picks a record class from a type number.
TEST_F(Layout, RecordsReadWhatTheyWriteAndEachKindItsOwnAttributes) {
  UIWndProperty plain;
  plain.ImageID = 1900110036;
  plain.PosX = -3;
  plain.SizeY = 44;
  plain.UIType = 12;
  plain.UIID = "名字";
  plain.UIHint = "提示";
  plain.AlignType = 7;
  CheckBox_UIWndProperty check;
  check.Title = "选中";
  ComboBox_UIWndProperty combo;
  combo.Length = 90;
  combo.ButtonType = "x";
  ScrollBar_UIWndProperty bar;
  bar.ImageUp = 1;
  // Has to come back by way of Length: the reader of this kind ignores SizeX, as the sized element
  // below shows with 500 against 90.
  bar.SizeX = 77;
  bar.kind = 1;
  Static_UIWndProperty text;
  // Pairs a filled record with a new one of the same class, because ReadElement is called on an
  // existing object and the comparison needs matching kinds.
  struct RoundTrip {
    const UIWndProperty* written;
    std::unique_ptr<UIWndProperty> fresh;
  };
  RoundTrip trips[] = {{&plain, std::make_unique<UIWndProperty>()},
                       {&check, std::make_unique<CheckBox_UIWndProperty>()},
                       {&combo, std::make_unique<ComboBox_UIWndProperty>()},
                       {&bar, std::make_unique<ScrollBar_UIWndProperty>()},
                       {&text, std::make_unique<Static_UIWndProperty>()}};
  for (RoundTrip& t : trips) {
    const UIWndProperty& r = *t.written;
    TiXmlElement e("e");
    // Goes through real XML attributes, so names and text forms must agree between the writer and
    // ReadElement; a name spelled differently on one side would lose the value and fail the
    // comparison.
    for (const auto& [k, v] : GameTools::AttributesOf(r))
      e.SetAttribute(k.c_str(), v.c_str());
    t.fresh->ReadElement(e);
    EXPECT_TRUE(*t.fresh == r) << typeid(r).name();
    EXPECT_TRUE(*r.Clone() == r);
    // The plain record has the same kind as the default one, so here its values must make the
    // difference. The static record had no value set above, so its row leans on the kind being
    // compared too.
    EXPECT_FALSE(*r.Clone() == UIWndProperty()) << "another kind or other values";
  }

  // Missing attributes: integers 0 (even where the record starts otherwise),
  // texts empty.
  TiXmlElement bare("e");
  // A new record may start with sizes other than 0; reading must overwrite them even when the
  // attribute is absent, not keep them.
  ComboBox_UIWndProperty c2;
  c2.ReadElement(bare);
  EXPECT_EQ(c2.SizeX, 0);
  EXPECT_EQ(c2.SizeY, 0);
  EXPECT_EQ(c2.Length, 0);
  EXPECT_EQ(c2.ButtonType, "");
  EXPECT_EQ(c2.UIID, "");
  EXPECT_EQ(c2.UIHint, "");
  CheckBox_UIWndProperty k2;
  k2.ReadElement(bare);
  EXPECT_EQ(k2.Title, "");
  // The scroll bar takes Length as its length and reads no size.
  TiXmlElement sized("e");
  sized.SetAttribute("SizeX", "500");
  sized.SetAttribute("SizeY", "500");
  sized.SetAttribute("Length", "90");
  ScrollBar_UIWndProperty b2;
  b2.ReadElement(sized);
  EXPECT_EQ(b2.SizeX, 90);
  EXPECT_EQ(b2.SizeY, 20);
  // Numbers as atoi reads them.
  struct Case {
    const char* text;
    int32_t value;
  };
  // Leading space is skipped and reading stops at the first character that is no digit: " 42px"
  // gives 42 and "0x10" stops at the x with 0. Values too large for 32 bits are held at the
  // nearest limit. The lowest value is written as a subtraction because 2147483648 alone does not
  // fit an int.
  for (const Case c : {Case{" 42px", 42}, Case{"-7", -7}, Case{"+5", 5}, Case{"x1", 0}, Case{"0x10", 0},
                       Case{"99999999999", 2147483647}, Case{"-99999999999", int32_t(-2147483647 - 1)}}) {
    TiXmlElement e("e");
    e.SetAttribute("PosX", c.text);
    EXPECT_EQ(UIWndProperty::IntAttribute(e, "PosX"), c.value) << c.text;
  }

  // The property factory: a record of the kind, typed.
  struct Kind {
    int32_t type;
    const char* kind; // "" for none
  };
  // Types 1 to 13 each give a record; 0, 14 and -1 are the neighbours outside that range and give
  // null.
  for (const Kind k :
       {Kind{1, "plain"}, Kind{2, "plain"}, Kind{3, "check"}, Kind{4, "plain"}, Kind{5, "combo"}, Kind{6, "plain"},
        Kind{7, "plain"}, Kind{8, "static"}, Kind{9, "bar"}, Kind{10, "bar"}, Kind{11, "plain"}, Kind{12, "plain"},
        Kind{13, "plain"}, Kind{0, ""}, Kind{14, ""}, Kind{-1, ""}}) {
    std::unique_ptr<UIWndProperty> r = Manager()->CreateProperty(k.type);
    // An empty kind marks a type that must give no record; the loop moves on before the null
    // pointer could be used.
    if (*k.kind == 0) {
      EXPECT_FALSE(r) << k.type;
      continue;
    }
    ASSERT_TRUE(r) << k.type;
    EXPECT_EQ(r->UIType, k.type);
    // The four derived kinds are tried in turn and "plain" is what remains, so a record of some
    // further derived class would also count as plain.
    const std::string kind = dynamic_cast<CheckBox_UIWndProperty*>(r.get())    ? "check"
                             : dynamic_cast<ComboBox_UIWndProperty*>(r.get())  ? "combo"
                             : dynamic_cast<Static_UIWndProperty*>(r.get())    ? "static"
                             : dynamic_cast<ScrollBar_UIWndProperty*>(r.get()) ? "bar"
                                                                               : "plain";
    EXPECT_EQ(kind, k.kind) << k.type;
    if (auto* bar = dynamic_cast<ScrollBar_UIWndProperty*>(r.get())) {
      // Types 9 and 10 share one class and differ in this field. Type 10 stores 1, and a bar of
      // that type with Length 90 comes out 16 wide and 90 high in a later test.
      EXPECT_EQ(bar->kind, k.type == 10 ? 1 : 0);
    }
  }
}

// Loads the whole showcase from text, then finds each control by its UIID and compares class and
// size. A control of the wrong class under the right name fails here too.
TEST_F(Layout, TheShowcaseBuildsEveryControlOfTheToolkit) {
  RDWnd2DBaseCL* form = NewWindow();
  ASSERT_TRUE(form->LoadLayOutString(GameTools::ShowcaseLayout().Text()));
  GameTools::FillShowcase(*form);
  struct Case {
    const char* id;
    bool made;
    RDSize size;
    // The lambdas in the table capture nothing, so they convert to this plain function pointer.
    bool (*kind)(RDWndBaseCL*);
  };
  // A size of {0, 0} means the size is not compared, as for "check" and "radio"; the test below
  // looks at the width alone.
  const Case cases[] = {
      {"image", true, {36, 36}, [](RDWndBaseCL* w) { return dynamic_cast<RDWnd2DImageCL*>(w) != nullptr; }},
      {"button", true, {60, 20}, [](RDWndBaseCL* w) { return dynamic_cast<RDWnd2DButtonCL*>(w) != nullptr; }},
      {"shine", true, {60, 20}, [](RDWndBaseCL* w) { return dynamic_cast<RDWnd2DButtonCL*>(w) != nullptr; }},
      {"check", true, {0, 0}, [](RDWndBaseCL* w) { return dynamic_cast<RDWnd2DCheckCL*>(w) != nullptr; }},
      {"edit", true, {200, 24}, [](RDWndBaseCL* w) { return dynamic_cast<RDWnd2DEditCL*>(w) != nullptr; }},
      {"radio", true, {0, 0}, [](RDWndBaseCL* w) { return dynamic_cast<RDWnd2DRadioCL*>(w) != nullptr; }},
      {"static", true, {200, 20}, [](RDWndBaseCL* w) { return dynamic_cast<RDWnd2DStaticCL*>(w) != nullptr; }},
      {"hscroll", true, {200, 16}, [](RDWndBaseCL* w) { return dynamic_cast<RDWnd2DScrollBarVCL*>(w) != nullptr; }},
      {"vscroll", true, {16, 140}, [](RDWndBaseCL* w) { return dynamic_cast<RDWnd2DScrollBarVCL*>(w) != nullptr; }},
      {"rich", true, {300, 120}, [](RDWndBaseCL* w) { return dynamic_cast<RDWnd2DRichEditCL*>(w) != nullptr; }},
      {"slot", true, {36, 36}, [](RDWndBaseCL* w) { return dynamic_cast<RDWnd2DItemCtrl*>(w) != nullptr; }},
      {"combo", true, {150, 20}, [](RDWndBaseCL* w) { return dynamic_cast<RDWnd2DComboBoxCL*>(w) != nullptr; }},
      {"list", true, {200, 120}, [](RDWndBaseCL* w) { return dynamic_cast<RDWnd2DListBoxCL*>(w) != nullptr; }},
      {"tree", true, {200, 150}, [](RDWndBaseCL* w) { return dynamic_cast<RDWnd2DTreeCtrlCL*>(w) != nullptr; }},
  };
  for (const Case& c : cases) {
    RDWndBaseCL* w = form->FindChildM(c.id);
    EXPECT_EQ(w != nullptr, c.made) << c.id;
    // EXPECT does not stop the test, so a missing control has to be skipped here before it is
    // used.
    if (w == nullptr || !c.made)
      continue;
    EXPECT_TRUE(c.kind(w)) << c.id;
    if (c.size.width != 0) {
      EXPECT_EQ(static_cast<RDWnd2DBaseCL*>(w)->GetSizeM(), c.size) << c.id;
    }
  }
  EXPECT_EQ(static_cast<RDWnd2DCheckCL*>(form->FindChildM("check"))->GetCheckValue(), 1);
  EXPECT_TRUE(static_cast<RDWnd2DBaseCL*>(form->FindChildM("image"))->IsTipEnabled());
  // Looking at the last call shows that the bridge is told after the controls are built. For a
  // layout given as text it gets the window's name; for one loaded from a file it gets the path.
  EXPECT_EQ(TakeBridgeCalls().back(), "OnLoadLayOut form");
}

// Separates three outcomes: elements that are passed over while the load succeeds, a type that
// stops the load midway, and text that cannot be parsed. Failure is reported by throwing an int,
// not by returning false.
TEST_F(Layout, EmptyRootsUnknownTypesAndBrokenElements) {
  // A Root without elements: nothing built, the bridge told, true.
  RDWnd2DBaseCL* form = NewWindow();
  TakeBridgeCalls();
  EXPECT_TRUE(form->LoadLayOutString(LayoutWriter().Text()));
  EXPECT_TRUE(ChildNames(form).empty());
  EXPECT_EQ(TakeBridgeCalls(), std::vector<std::string>{"OnLoadLayOut form"});

  // Type 0, no type and unknown types are skipped.
  LayoutWriter skipped(UIWndProperty{});
  // A missing UIType reads as 0, so "none" takes the same way as "zero". None of the three keeps
  // "kept" from being built after them.
  skipped.AddRaw(Element(0, "zero")).AddRaw({{"UIID", "none"}}).AddRaw(Element(99, "unknown"));
  skipped.AddRaw(Element(1, "kept", {{"ImageID", std::to_string(ids::kSlot)}}));
  RDWnd2DBaseCL* second = NewWindow("second");
  EXPECT_TRUE(second->LoadLayOutString(skipped.Text()));
  EXPECT_EQ(ChildNames(second), std::vector<std::string>{"kept"});

  // UIType -1 ends the load; what came before stays. From a file the same.
  LayoutWriter broken(UIWndProperty{});
  // The element after the bad one shows that the load stops there, and "before" shows that nothing
  // is rolled back: a caller that catches the int has a partly filled window.
  broken.AddRaw(Element(1, "before")).AddRaw(Element(-1, "bad")).AddRaw(Element(1, "after"));
  RDWnd2DBaseCL* third = NewWindow("third");
  EXPECT_THROW(third->LoadLayOutString(broken.Text()), int);
  EXPECT_EQ(ChildNames(third), std::vector<std::string>{"before"});
  // Written to the bridge's folder, which is where LoadLayout("broken") looks first, adding .lay
  // to the name.
  ASSERT_TRUE(broken.Write(folder_.Path() + "\\ui\\broken.lay"));
  RDWnd2DBaseCL* fourth = NewWindow("fourth");
  TakeBridgeCalls();
  EXPECT_THROW(fourth->LoadLayout("broken"), int);
  EXPECT_EQ(ChildNames(fourth), std::vector<std::string>{"before"});
  EXPECT_EQ(TakeBridgeCalls(), std::vector<std::string>{"GetLayoutPath"}) << "the bridge is not told";
  // A window element of type -1 builds nothing.
  LayoutWriter badWindow;
  // The window element's own type is checked before its children, so the valid child is not built
  // either.
  badWindow.Window(Element(-1, "w")).AddRaw(Element(1, "child"));
  RDWnd2DBaseCL* fifth = NewWindow("fifth");
  EXPECT_THROW(fifth->LoadLayOutString(badWindow.Text()), int);
  EXPECT_TRUE(ChildNames(fifth).empty());

  // Texts that are empty or not XML.
  std::string deep = "<Root>";
  // One hundred thousand open elements, none of them closed. A reader that calls itself once per
  // level would need stack for each, so this has to end in the ordinary int failure and not in a
  // stack overflow.
  for (int i = 0; i < 100000; ++i)
    deep += "<W UIType=\"2\">";
  for (const std::string& text : {std::string(), std::string("<Root><Window"),
                                  std::string("<?xml version=\"1.0\"?><Root><a></b></Root>"), deep}) {
    // The same form takes all these failures and is used again below, where its only child is
    // "one"; so none of the failed loads left a control in it.
    EXPECT_THROW(form->LoadLayOutString(text), int) << text;
  }
  // Elements other than the first under Root and deeper ones are not read.
  EXPECT_TRUE(form->LoadLayOutString(
      "<Root><W UIType=\"2\"><C UIType=\"1\" UIID=\"one\"><D UIType=\"1\" UIID=\"deep\"/></C></W>"
      "<W UIType=\"2\"><C UIType=\"1\" UIID=\"other\"/></W></Root>"));
  EXPECT_EQ(ChildNames(form), std::vector<std::string>{"one"});
}

// One layout carries all the cases, so the child list shows both what was built and that a refused
// control does not end the load.
TEST_F(Layout, ControlsTakeTheirRecordsAndANameTakenTwiceIsRefusedAndReleased) {
  LayoutWriter layout(UIWndProperty{});
  // Shared by position in the list, not by kind: these four images go to the bar, while the sizes
  // added before them are decoys that a bar must ignore in favour of Length.
  const Attrs images{{"ImageID", std::to_string(ids::kScrollTrack)},
                     {"ImageUp", std::to_string(ids::kScrollUp)},
                     {"ImageDown", std::to_string(ids::kScrollDown)},
                     {"ImageThumb", std::to_string(ids::kScrollThumb)}};
  Attrs barAttrs{{"SizeX", "500"}, {"SizeY", "500"}, {"Length", "90"}};
  barAttrs.insert(barAttrs.end(), images.begin(), images.end());
  layout.AddRaw(Element(10, "bar", barAttrs));
  layout.AddRaw(Element(1, "same", {{"ImageID", std::to_string(ids::kSlot)}, {"PosX", "1"}}));
  // Same UIID as the image before it, but another type and another PosX, so the checks below can
  // tell which of the two stayed.
  layout.AddRaw(Element(2, "same", {{"ImageID", std::to_string(ids::kButton)}, {"PosX", "2"}}));
  layout.AddRaw(Element(5, "combo", {{"SizeY", "20"}, {"Length", "80"}}));
  layout.AddRaw(Element(3, "check", {{"ImageID", std::to_string(ids::kCheckBox)}, {"UIHint", "提示文字"}}));
  layout.AddRaw(Element(1, "", {}));
  RDWnd2DBaseCL* form = NewWindow();
  // Taken after the window exists, so the difference counts just what the load creates and keeps.
  const size_t live = HandleRegistry::Instance().LiveCount();
  ASSERT_TRUE(form->LoadLayOutString(layout.Text()));
  // bar (with its three buttons), one "same", the combo (edit, button and
  // list), check, the nameless image.
  EXPECT_EQ(HandleRegistry::Instance().LiveCount(), live + 5 + 3 + 3) << "the refused control was released";
  EXPECT_EQ(ChildNames(form), (std::vector<std::string>{"bar", "same", "combo", "check", ""}));
  auto* combo = dynamic_cast<RDWnd2DComboBoxCL*>(form->FindChildM("combo"));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetSizeM().width, 0) << "no SizeX: 0 wide, not the record's 60";
  auto* bar = dynamic_cast<RDWnd2DScrollBarVCL*>(form->FindChildM("bar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetSizeM(), (RDSize{16, 90})) << "Length, not the size";
  auto* same = dynamic_cast<RDWnd2DImageCL*>(form->FindChildM("same"));
  ASSERT_NE(same, nullptr) << "the first one stays";
  EXPECT_EQ(same->GetPosM().x, 1);
  // GB2312 hints survive, read from a file as from a text.
  ASSERT_TRUE(layout.Write(folder_.Path() + "\\ui\\hint.lay"));
  // A second window, loaded from the file, so both routes can be compared on the same hint text.
  RDWnd2DBaseCL* fromFile = NewWindow("file");
  fromFile->LoadLayout("hint");
  for (RDWnd2DBaseCL* w : {form, fromFile}) {
    auto* check = static_cast<RDWnd2DBaseCL*>(w->FindChildM("check"));
    EXPECT_EQ(check->GetHintLines(), std::vector<std::string>{"提示文字"});
  }
}

// The setter log gives the order of calls. The first half uses the 2D window's loader, the second
// the base class's loader on the same layout.
TEST_F(Layout, WindowAndControlsApplyImageAndPositionInTheirOrders) {
  // The slot gets position and image in its constructor already, so the loader's later setter
  // calls are repeats, and the log shows just those. The cast relies on the parents in this test
  // being 2D windows.
  layoutBridge_.makeProbe = [](const std::string& name, RDWndBaseCL* parent, uint32_t image, int32_t x, int32_t y) {
    return new ProbeSlot(name, static_cast<RDWnd2DBaseCL*>(parent), image, -1, x, y, 0);
  };
  LayoutWriter layout;
  layout.Window(Element(2, "ignored", {{"ImageID", "5"}, {"PosX", "7"}, {"PosY", "8"}, {"SizeX", "300"}}));
  layout.AddRaw(Element(13, "withImage", {{"ImageID", std::to_string(ids::kSlot)}, {"PosX", "30"}, {"PosY", "40"}}));
  layout.AddRaw(Element(13, "noImage", {{"PosX", "50"}, {"PosY", "60"}, {"UIHint", "h"}}));
  auto* form = new ProbeWindow("form", Desktop());
  ASSERT_TRUE(form->LoadLayOutString(layout.Text()));
  // The window takes its image before its position, a control its position before its image.
  // "noImage" has no entry: without an ImageID neither setter is called, and its 50,60 comes from
  // the constructor alone.
  EXPECT_EQ(SetterLog(),
            (std::vector<std::string>{"window SetImageID 5", "window SetPosM 7,8", "withImage SetPosM 30,40",
                                      "withImage SetImageID " + std::to_string(ids::kSlot)}));
  EXPECT_EQ(form->GetSizeM(), (RDSize{0, 0})) << "the window element's size is not applied";
  EXPECT_EQ(form->GetNameM(), "form");
  auto* noImage = static_cast<RDWnd2DBaseCL*>(form->FindChildM("noImage"));
  EXPECT_EQ(noImage->GetPosM(), (RDPoint{50, 60})) << "from the constructor";
  EXPECT_EQ(noImage->GetHintLines(), std::vector<std::string>{"h"});
  EXPECT_EQ(noImage->GetSizeM(), (RDSize{33, 32})) << "no image in any pack";

  // The plain window loader applies nothing of the window element and does
  // not tell the bridge.
  ASSERT_TRUE(layout.Write(folder_.Path() + "\\plain.lay"));
  RDWndBaseCL plain("plain", nullptr, 0);
  SetterLog().clear();
  TakeBridgeCalls();
  auto* holder = new ProbeWindow("holder", Desktop());
  // The qualified name switches off virtual dispatch, so the base loader runs although the object
  // is a ProbeWindow. It is given a full path, so no folder is asked for.
  EXPECT_TRUE(static_cast<RDWndBaseCL*>(holder)->RDWndBaseCL::LoadLayOut(folder_.Path() + "\\plain.lay"));
  EXPECT_EQ(ChildNames(holder), (std::vector<std::string>{"withImage", "noImage"}));
  // The first entry belongs to a control, which shows that the window's image 5 and position 7,8
  // were not applied this time.
  EXPECT_EQ(SetterLog().front(), "withImage SetPosM 30,40");
  EXPECT_EQ(TakeBridgeCalls(), (std::vector<std::string>{"CreateCustomCtrl withImage", "CreateCustomCtrl noImage"}));
  EXPECT_THROW(plain.LoadLayOut(folder_.Path() + "\\missing.lay"), int);
}

// Each file holds a single control whose name tells which folder the file came from, so the child
// list shows which of the candidates was read.
TEST_F(Layout, FilesAreLookedForInTheBridgesFolderThenInGUILayout) {
  std::vector<std::string> boxes;
  // The sink receives the boxes as text, so the test can count and compare them. It holds a
  // reference to the local vector, and TearDown removes it.
  Wnd::SetMessageBoxSink([&](std::string_view text, std::string_view caption) {
    boxes.push_back(std::string(caption) + ": " + std::string(text));
  });
  auto layoutWith = [](const char* id) {
    return LayoutWriter(UIWndProperty{}).AddRaw(Element(1, id, {{"ImageID", std::to_string(ids::kSlot)}}));
  };
  // "bag" exists in GUILayout alone and tests the fallback; "both" exists in the two folders and
  // tests which goes first.
  ASSERT_TRUE(layoutWith("fromGuiLayout").Write(folder_.Path() + "\\GUILayout\\bag.lay"));
  ASSERT_TRUE(layoutWith("fromGuiLayout").Write(folder_.Path() + "\\GUILayout\\both.lay"));
  ASSERT_TRUE(layoutWith("fromBridge").Write(folder_.Path() + "\\ui\\both.lay"));
  struct Case {
    const char* name;
    const char* child;
  };
  for (const Case c : {Case{"bag", "fromGuiLayout"}, Case{"both", "fromBridge"}}) {
    RDWnd2DBaseCL* form = NewWindow(c.name);
    TakeBridgeCalls();
    form->LoadLayout(c.name);
    EXPECT_EQ(ChildNames(form), std::vector<std::string>{c.child}) << c.name;
    const std::vector<std::string> calls = TakeBridgeCalls();
    EXPECT_EQ(calls.front(), "GetLayoutPath");
    // The std::string makes this compare characters; two char pointers would compare addresses.
    // The bridge is told the path of the file that was really used, not the one first tried.
    EXPECT_EQ(calls.back(), c.name == std::string("bag") ? "OnLoadLayOut " + folder_.Path() + "\\GUILayout\\bag.lay"
                                                         : "OnLoadLayOut " + folder_.Path() + "\\ui\\both.lay");
  }
  EXPECT_TRUE(boxes.empty());
  // A folder of the file's name in the bridge's folder is no file.
  std::filesystem::create_directories(folder_.System("ui/bag.lay"));
  RDWnd2DBaseCL* again = NewWindow("again");
  again->LoadLayout("bag");
  EXPECT_EQ(ChildNames(again), std::vector<std::string>{"fromGuiLayout"});

  // Missing everywhere: a box, the log, and the load fails.
  RDWnd2DBaseCL* form = NewWindow("missing");
  EXPECT_THROW(form->LoadLayout("nowhere"), int);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Warnning: " + folder_.Path() + "\\GUILayout\\nowhere.lay " +
                          "文件不存在，请确保更新到最新版本或者尝试资源修复");
  // A long name is cut to 255 bytes, never inside a character; a % in it is
  // text, not a format.
  std::string name = "%s%n";
  // In UTF-8 each round adds two characters of three bytes: from 4 bytes, 50 rounds give 304, and
  // the x makes 305. The message is therefore over 255 bytes before the folder is counted, and the
  // cut falls among multi-byte characters.
  while (name.size() < 300)
    name += "背包";
  name += "x";
  EXPECT_THROW(form->LoadLayout(name), int);
  ASSERT_EQ(boxes.size(), 2u);
  const std::string text = boxes[1].substr(std::strlen("Warnning: "));
  EXPECT_LE(text.size(), 255u);
  // If the text ended in half a character, the length for a clean cut would be shorter than the
  // text itself.
  EXPECT_EQ(SafeCutLength(text.data(), text.size()), text.size());
  EXPECT_NE(text.find("%s%n"), std::string::npos);

  // A file the reader cannot take fails the load.
  FILE* f = Os::OpenFile(folder_.Path() + "\\ui\\junk.lay", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("<Root><Window", f);
  std::fclose(f);
  EXPECT_THROW(form->LoadLayout("junk"), int);
  // Still two: the box is for a file that is not found, while a file that is found but cannot be
  // parsed fails with the int alone.
  EXPECT_EQ(boxes.size(), 2u);
}

// The version number shows where the declaration came from: 7 and 8 are the text's own, kept even
// with the odd letter case of "XmL", and 1.0 is the added one. In the last case it must stand
// before the comment, since the first node is the one examined.
TEST_F(Layout, ADeclarationIsAddedOnlyWhenTheTextLacksOne) {
  struct Case {
    const char* text;
    const char* version;
  };
  for (const Case c : {Case{"<?XmL version=\"7\" ?><Root/>", "7"}, Case{"<?xml version=\"8\"?><Root/>", "8"},
                       Case{"<Root/>", "1.0"}, Case{"<!-- c --><Root/>", "1.0"}}) {
    TiXmlDocument doc;
    ASSERT_TRUE(LayoutDocument::ParseText(c.text, doc)) << c.text;
    const TiXmlDeclaration* d = doc.FirstChild() ? doc.FirstChild()->ToDeclaration() : nullptr;
    ASSERT_NE(d, nullptr) << c.text;
    EXPECT_STREQ(d->Version(), c.version) << c.text;
  }
}

// Each value in range, the sums on screen not: positions and sizes are held
// within +-2^24, and the built window updates and draws.
TEST_F(Layout, PositionsAndSizesAreHeldWhereScreenSumsStayInRange) {
  // 2^24 is 16777216. The 32-bit maximum is one less than 128 times that, so up to 127 held values
  // can be added without overflow, which leaves room for nested positions plus sizes.
  constexpr int32_t kLimit = 1 << 24;
  LayoutWriter layout;
  layout.Window(Element(2, "w", {{"PosX", "2147483647"}, {"PosY", "-2147483648"}}));
  layout.AddRaw(Element(5, "combo", {{"SizeX", "90"}, {"SizeY", "2147483647"}, {"Length", "2147483647"}}));
  // A negative width is held at the lower limit and not raised to 0, so drawing code can meet
  // negative sizes.
  layout.AddRaw(Element(4, "edit", {{"PosY", "-2147483648"}, {"SizeX", "-2147483648"}, {"SizeY", "20"}}));
  layout.AddRaw(Element(10, "bar",
                        {{"ImageID", std::to_string(ids::kScrollTrack)},
                         {"ImageUp", std::to_string(ids::kScrollUp)},
                         {"ImageDown", std::to_string(ids::kScrollDown)},
                         {"ImageThumb", std::to_string(ids::kScrollThumb)},
                         {"PosX", "-2147483648"},
                         {"Length", "2147483647"}}));
  RDWnd2DBaseCL* form = NewWindow();
  ASSERT_TRUE(form->LoadLayOutString(layout.Text()));
  EXPECT_EQ(form->GetPosM(), (RDPoint{kLimit, -kLimit}));
  auto* edit = static_cast<RDWnd2DBaseCL*>(form->FindChildM("edit"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetPosM().y, -kLimit);
  EXPECT_EQ(edit->GetSizeM().width, -kLimit);
  auto* combo = static_cast<RDWnd2DBaseCL*>(form->FindChildM("combo"));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetSizeM().height, kLimit);
  auto* bar = dynamic_cast<RDWnd2DScrollBarVCL*>(form->FindChildM("bar"));
  ASSERT_NE(bar, nullptr);
  // For the bar the held value is Length, since that is where its size comes from.
  EXPECT_EQ(bar->GetFullLength(), kLimit);
  // Nothing is compared after this. The update and the drawing have to get through with a window,
  // an edit, a combo and a bar that all sit at the limits.
  Step();
  Frame();
}

} // namespace
