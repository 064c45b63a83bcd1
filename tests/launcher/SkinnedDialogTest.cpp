// The skinned dialog base on the suite's display: what the back buffer
// holds after creation, the caption band, the button routines as a user's
// mouse drives them, where the download dialog goes, and the pictures the
// launcher carries.
#include "LauncherTestSupport.h"

#include <cairo.h>

#include "Platform/Dialog/SkinFont.h"
#include "Platform/Dialog/SkinImage.h"
#include "Platform/Os/ChildProcess.h"
#include "TestProgramFolder.h"
#include "launcher/ConfigDialogBase.h"
#include "launcher/DownLoadDlg.h"
#include "launcher/LauncherResources.h"
#include "launcher/PorticoDlg.h"

namespace {

using namespace launchertest;

// Builds a one-colour picture by painting a cairo surface, writing it as PNG into memory and
// decoding that again, so the tests get their pictures through SkinImage's own PNG reader.
std::unique_ptr<Dialog::SkinImage> Solid(int w, int h, uint32_t argb) {
  // The colour's alpha byte picks the channels: 0xFF204060 becomes an RGB24 surface, whose PNG has
  // no alpha channel, while anything below FF on top gives ARGB32 and a PNG that keeps it.
  const bool alpha = (argb >> 24) != 0xFF;
  cairo_surface_t* s = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(s);
  // SOURCE stores the colour with its alpha as given instead of blending it over what the surface
  // holds.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // Cairo wants components from 0 to 1 that are not premultiplied, so each byte is shifted out and
  // divided by 255: for 0xFF204060 red is 0x20 / 255.
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        (argb >> 24) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::vector<uint8_t> bytes;
  // Cairo hands over the PNG in several pieces, so the writer appends each one. It is a plain C
  // callback and can't capture, which is why the vector travels through the closure pointer.
  cairo_surface_write_to_png_stream(
      s,
      [](void* out, const unsigned char* data, unsigned int n) {
        auto* v = static_cast<std::vector<uint8_t>*>(out);
        v->insert(v->end(), data, data + n);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  cairo_surface_destroy(s);
  return Dialog::SkinImage::FromPng(bytes.data(), bytes.size());
}

// A dialog whose skin the test writes.
class TestDialog : public CConfigDialogBase {
public:
  // The function is only stored here. It runs when InitSkin is called, so whatever it captures by
  // reference must live until then.
  explicit TestDialog(std::function<void(TestDialog&)> skin, CConfigDialogBase* parent = nullptr)
      : CConfigDialogBase(parent), skin_(std::move(skin)) {}
  void InitSkin() override { skin_(*this); }
  // Records the id and does nothing else. The tests compare the whole list, so a command posted
  // twice shows up as well as a missing one.
  void OnCommand(uint32_t id) override { commands.push_back(id); }
  using CConfigDialogBase::m_background;
  using CConfigDialogBase::m_borderWidth;
  using CConfigDialogBase::m_buttons;
  using CConfigDialogBase::m_captionHeight;
  using CConfigDialogBase::m_centred;
  using CConfigDialogBase::m_defaultFont;
  using CConfigDialogBase::m_defaultTextColour;
  using CConfigDialogBase::m_imageItems;
  using CConfigDialogBase::m_textItems;
  using CConfigDialogBase::m_windowRect;
  std::vector<uint32_t> commands;

private:
  std::function<void(TestDialog&)> skin_;
};

// Lets the tests read what the download dialog's skin set.
class OpenDownLoadDlg : public CDownLoadDlg {
public:
  using CDownLoadDlg::CDownLoadDlg;
  using CDownLoadDlg::m_buttons;
  using CDownLoadDlg::m_imageItems;
  using CDownLoadDlg::m_textItems;
};

// Eight digits with leading zeros, so a failed comparison prints both colours as AARRGGBB rather
// than as decimal numbers.
std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", v);
  return text;
}

} // namespace

class SkinnedDialog : public ::testing::Test {
protected:
  void SetUp() override {
    if (!HasDisplay())
      GTEST_SKIP() << "runs on the suite's display (tests/xvfb-suite.sh)";
  }
  // Shows the dialog and waits until the display has it.
  static void ShowAndWait(CConfigDialogBase& d) {
    // An ASSERT that fails in here leaves only this helper; the calling test goes on. The short
    // run of the loop after mapping lets events that are still queued be handled before the test
    // sends its own.
    d.Window().Show();
    ASSERT_TRUE(RunLoopUntil([&] { return gtk_widget_get_mapped(d.Window().Widget()); }));
    RunLoopFor(50);
  }
};

TEST_F(SkinnedDialog, BackBufferHoldsFillBackgroundTextImagesAndButtons) {
  struct Case {
    uint32_t border;
    bool background;
  };
  // Border and background are crossed, so the border is checked over the plain fill as well as
  // over a picture.
  for (const Case c : {Case{0, false}, Case{4, false}, Case{0, true}, Case{4, true}}) {
    SCOPED_TRACE(std::to_string(c.border) + (c.background ? " with background" : ""));
    TestDialog d([&](TestDialog& t) {
      t.m_windowRect = {0, 0, 100, 60};
      t.m_centred = false;
      t.m_borderWidth = c.border;
      // The picture is only 2 by 2, yet the far corner is checked for its colour too: a background
      // has to cover the whole inside, whatever its own size.
      if (c.background)
        t.m_background = Solid(2, 2, 0xFF204060);
    });
    ASSERT_TRUE(d.Create());
    // The dialog is never shown in this test, so Create alone must have drawn the buffer.
    const Dialog::SkinSurface* back = d.BackBuffer();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), 100);
    EXPECT_EQ(back->Height(), 60);
    const uint32_t inside = c.background ? 0xFF204060 : 0xFF8080C8;
    // With a border of 4 in a 100 by 60 window, the inside reaches from (4, 0) to (95, 55). The
    // black samples lie just outside it: (3, 30) on the left, (96, 30) on the right and (50, 56)
    // at the bottom.
    const int b = static_cast<int>(c.border);
    EXPECT_EQ(Hex(back->Pixel(b, 0)), Hex(inside)); // the top edge has no border
    EXPECT_EQ(Hex(back->Pixel(99 - b, 59 - b)), Hex(inside));
    if (b > 0) {
      EXPECT_EQ(Hex(back->Pixel(b - 1, 30)), "FF000000");
      EXPECT_EQ(Hex(back->Pixel(100 - b, 30)), "FF000000");
      EXPECT_EQ(Hex(back->Pixel(50, 60 - b)), "FF000000");
    }
  }

  // Text runs on one line; image items plain, keyed and blended; buttons.
  TestDialog d([](TestDialog& t) {
    t.m_windowRect = {0, 0, 300, 100};
    t.m_centred = false;
    t.m_borderWidth = 0;
    t.m_background = Solid(1, 1, 0xFFFFFFFF);
    t.m_defaultFont = std::make_unique<Dialog::SkinFont>("宋体", 12, true);
    t.m_defaultTextColour = 0xFFFF0000;
    TextItem runs;
    runs.x = 5;
    runs.y = 5;
    // The first run's colour has a zero alpha byte and gives way to the default red. The second
    // has alpha 1, which counts as a colour of its own: black so thin that it leaves no visible
    // trace but still takes up its width.
    runs.runs = {{"默认", 0x00FFFFFF}, {"几乎透明", 0x01000000}, {"绿色", 0xFF00FF00}};
    t.m_textItems.push_back(std::move(runs));
    ImageItem plain;
    plain.image = Solid(4, 4, 0xFF0000FF);
    plain.left = 10, plain.top = 40, plain.right = 30, plain.bottom = 60;
    t.m_imageItems.push_back(std::move(plain));
    ImageItem keyed; // the key colour, 0x00BBGGRR, is this picture's colour
    keyed.image = Solid(4, 4, 0xFF123456);
    keyed.colourKey = 1;
    // Read from the low byte up this is red 0x12, green 0x34, blue 0x56, which is the picture's
    // 0x123456.
    keyed.colourWord = 0xFF563412;
    keyed.left = 40, keyed.top = 40, keyed.right = 60, keyed.bottom = 60;
    t.m_imageItems.push_back(std::move(keyed));
    ImageItem blended;
    blended.image = Solid(4, 4, 0xFF000000);
    blended.constantAlpha = 1;
    // Here the top byte of the same field is the constant alpha: 0x80 is 128 of 255, so black over
    // white leaves 255 - 128 = 127, the 7F expected below.
    blended.colourWord = 0x80000000;
    blended.left = 70, blended.top = 40, blended.right = 90, blended.bottom = 60;
    t.m_imageItems.push_back(std::move(blended));
    ImageButton button;
    button.normal = Solid(2, 2, 0xFFC0C000);
    button.rect = {100, 40, 120, 60};
    t.m_buttons.push_back(std::move(button));
  });
  ASSERT_TRUE(d.Create());
  const Dialog::SkinSurface& back = *d.BackBuffer();
  // Must be the same face, size and weight as the dialog's default font, because the measured
  // widths tell where each run begins: at 5, 5 + w1 and 5 + w1 + w2.
  Dialog::SkinFont font("宋体", 12, true);
  const int w1 = font.MeasureText("默认"), w2 = font.MeasureText("几乎透明"), w3 = font.MeasureText("绿色");
  // Counts matching pixels in the columns from x0 up to but not including x1. The 30 rows take in
  // the text line at y = 5 and end above the pictures at y = 40.
  auto count = [&](int x0, int x1, auto pred) {
    int n = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = x0; x < x1; ++x)
        n += pred(back.Pixel(x, y));
    return n;
  };
  // White has full red too, so it is the low green that tells ink from background. Smoothed glyph
  // edges that are mostly white don't count.
  auto reddish = [](uint32_t p) { return ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x80; };
  auto greenish = [](uint32_t p) { return ((p >> 8) & 0xFF) > 0xC0 && ((p >> 16) & 0xFF) < 0x80; };
  // Allows for the ink of alpha 1: black at 1/255 over white gives FEFEFE, which still passes as
  // white.
  auto notWhite = [](uint32_t p) { return (p & 0xFFFFFF) < 0xFDFDFD; };
  EXPECT_GT(count(5, 5 + w1, reddish), 10);                      // the default colour
  EXPECT_EQ(count(5 + w1, 5 + w1 + w2, notWhite), 0);            // all but invisible
  EXPECT_GT(count(5 + w1 + w2, 5 + w1 + w2 + w3, greenish), 10); // after the others
  EXPECT_EQ(Hex(back.Pixel(20, 50)), "FF0000FF");
  EXPECT_EQ(Hex(back.Pixel(50, 50)), "FFFFFFFF"); // key colour left out
  EXPECT_EQ(Hex(back.Pixel(80, 50)), "FF7F7F7F"); // half black over white
  EXPECT_EQ(Hex(back.Pixel(110, 50)), "FFC0C000");

  // No font of its own and no default font: skipped.
  TestDialog plainText([](TestDialog& t) {
    t.m_windowRect = {0, 0, 100, 30};
    t.m_centred = false;
    t.m_borderWidth = 0;
    t.m_background = Solid(1, 1, 0xFFFFFFFF);
    TextItem none;
    // Opaque black, so text drawn in spite of the missing font would change some of the white
    // pixels checked below.
    none.runs = {{"无字体", 0xFF000000}};
    t.m_textItems.push_back(std::move(none));
  });
  ASSERT_TRUE(plainText.Create());
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(plainText.BackBuffer()->Pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
}

TEST_F(SkinnedDialog, CaptionBandLeavesOutBothBounds) {
  TestDialog d([](TestDialog& t) { t.m_captionHeight = 30; });
  struct Case {
    int y, hit;
  };
  // A row belongs to the band only when it is greater than 0 and less than the height: for 30 that
  // is 1 to 29, with 0 and 30 left to the client area.
  for (const Case c : {Case{-1, HTCLIENT}, Case{0, HTCLIENT}, Case{1, HTCAPTION}, Case{29, HTCAPTION},
                       Case{30, HTCLIENT}, Case{31, HTCLIENT}})
    EXPECT_EQ(d.OnNcHitTest(5, c.y), c.hit) << c.y;
  // The game list's band is 50 high; the download strip drags everywhere.
  CPorticoDlg main;
  // Called directly, without Create: the hit test needs the values the skin sets, but no window.
  main.InitSkin();
  for (const Case c : {Case{0, HTCLIENT}, Case{1, HTCAPTION}, Case{49, HTCAPTION}, Case{50, HTCLIENT}})
    EXPECT_EQ(main.OnNcHitTest(300, c.y), c.hit) << c.y;
  CDownLoadDlg strip(nullptr);
  EXPECT_EQ(strip.OnNcHitTest(300, 100), HTCAPTION);
}

TEST_F(SkinnedDialog, ButtonsPostOnceOnAReleaseOverTheSameButton) {
  // Three colours that can't be confused, so a single pixel of the back buffer tells which picture
  // a button shows.
  constexpr uint32_t kNormal = 0xFF0000C0, kHover = 0xFFC0C000, kPressed = 0xFFC00000;
  TestDialog d([&](TestDialog& t) {
    t.m_windowRect = {200, 200, 400, 260};
    t.m_centred = false;
    // The window is 60 high, so the band covers all the buttons and leaves a strip below it, where
    // the last presses check that nothing drags.
    t.m_captionHeight = 50;
    const Dialog::SkinRect rects[] = {{10, 10, 30, 30}, {40, 10, 60, 30}, {70, 10, 90, 30}};
    for (int i = 0; i < 3; ++i) {
      ImageButton b;
      b.normal = Solid(2, 2, kNormal);
      b.hover = i == 2 ? nullptr : Solid(2, 2, kHover); // the third has no hover picture
      b.pressed = Solid(2, 2, kPressed);
      b.rect = rects[i];
      // The dialog is its own target: a click comes back as WM_COMMAND and ends in OnCommand with
      // 7, 8 or 9, depending on the button.
      b.target = &t;
      b.message = WM_COMMAND;
      b.wParam = 7 + static_cast<uint32_t>(i);
      t.m_buttons.push_back(std::move(b));
    }
  });
  ASSERT_TRUE(d.Create());
  ShowAndWait(d);
  RequestLog requests;
  // Watching starts before the first mouse event, so the later count of zero drags covers the
  // presses on buttons, which lie inside the band.
  requests.Watch(d.Window());
  // Row 20 runs through the middle of all three buttons; x = 15, 45 and 75 pick the first, second
  // and third.
  auto colourAt = [&](int x) { return Hex(d.BackBuffer()->Pixel(x, 20)); };

  // Down and up on the first button: pressed, then posted exactly once.
  SendMouse(d.Window(), GDK_MOTION_NOTIFY, 15, 15);
  EXPECT_EQ(colourAt(15), Hex(kHover));
  SendMouse(d.Window(), GDK_BUTTON_PRESS, 15, 15);
  EXPECT_EQ(colourAt(15), Hex(kPressed));
  // Released one pixel away from the press: what counts is the same button, not the same point.
  SendMouse(d.Window(), GDK_BUTTON_RELEASE, 16, 16);
  EXPECT_EQ(colourAt(15), Hex(kNormal));
  // The command is posted, not called directly, so it arrives only when the loop runs. The wait
  // also gives a wrong second one time to show.
  RunLoopFor(100);
  EXPECT_EQ(d.commands, (std::vector<uint32_t>{7}));
  EXPECT_FALSE(d.IsHot());

  // Down on the first, up over the second: nothing posted, the hover moves.
  SendMouse(d.Window(), GDK_BUTTON_PRESS, 15, 15);
  SendMouse(d.Window(), GDK_MOTION_NOTIFY, 45, 15); // held: nothing changes
  EXPECT_EQ(colourAt(15), Hex(kPressed));
  SendMouse(d.Window(), GDK_BUTTON_RELEASE, 45, 15);
  EXPECT_EQ(colourAt(15), Hex(kNormal));
  EXPECT_EQ(colourAt(45), Hex(kHover));
  EXPECT_TRUE(d.IsHot());
  EXPECT_FALSE(d.IsPressed());
  // Counted from 0, so this is the second button.
  EXPECT_EQ(d.CurrentButton(), 1);
  // Off every button: the hover goes.
  SendMouse(d.Window(), GDK_MOTION_NOTIFY, 150, 45);
  EXPECT_EQ(colourAt(45), Hex(kNormal));
  EXPECT_FALSE(d.IsHot());
  // A button without a hover picture keeps what it showed.
  SendMouse(d.Window(), GDK_MOTION_NOTIFY, 75, 15);
  EXPECT_TRUE(d.IsHot());
  EXPECT_EQ(colourAt(75), Hex(kNormal));
  SendMouse(d.Window(), GDK_MOTION_NOTIFY, 150, 45);
  RunLoopFor(100);
  EXPECT_EQ(d.commands, (std::vector<uint32_t>{7}));

  // A press in the band drags, unless it is on a button.
  EXPECT_EQ(requests.Count(Dialog::WindowRequest::Drag), 0);
  // Right of the last button, which ends at 90, and within the band, since 20 lies between 0 and
  // 50.
  SendMouse(d.Window(), GDK_BUTTON_PRESS, 150, 20);
  SendMouse(d.Window(), GDK_BUTTON_RELEASE, 150, 20);
  EXPECT_EQ(requests.Count(Dialog::WindowRequest::Drag), 1);
  SendMouse(d.Window(), GDK_BUTTON_PRESS, 150, 55); // below the band
  SendMouse(d.Window(), GDK_BUTTON_RELEASE, 150, 55);
  EXPECT_EQ(requests.Count(Dialog::WindowRequest::Drag), 1);
  RunLoopFor(100);
  EXPECT_EQ(d.commands, (std::vector<uint32_t>{7}));
  d.DestroyWindow();
}

TEST_F(SkinnedDialog, DownloadDialogSitsCentredOnItsParent) {
  TestProgramFolder folder;
  TestDialog parent([](TestDialog& t) {
    // The size of picture 400, written as position plus size.
    t.m_windowRect = {100, 50, 100 + 591, 50 + 601};
    t.m_centred = false;
  });
  ASSERT_TRUE(parent.Create());
  ShowAndWait(parent);
  ASSERT_EQ(parent.Window().ScreenRect(), (Dialog::SkinRect{100, 50, 691, 651}));
  {
    // The strip is 539 by 125, so it starts (591 - 539) / 2 = 26 right of and (601 - 125) / 2 =
    // 238 below the parent's corner, and ends at 565 and 363 from it.
    OpenDownLoadDlg d(&parent);
    ASSERT_TRUE(d.Create()); // no address: it has ended, the window stays
    EXPECT_TRUE(d.HasEnded());
    // (L + (PW - w) / 2, T + (PH - h) / 2, L + (PW + w) / 2, T + (PH + h) / 2)
    EXPECT_EQ(d.WindowRect(), (Dialog::SkinRect{100 + 26, 50 + 238, 100 + 565, 50 + 363}));
    ShowAndWait(d);
    EXPECT_EQ(d.Window().ScreenRect(), d.WindowRect());
    EXPECT_TRUE(gtk_window_get_skip_taskbar_hint(GTK_WINDOW(d.Window().Widget())));
    // Its skin: the track, the title, the close button.
    ASSERT_EQ(d.m_imageItems.size(), 1u);
    const ImageItem& track = d.m_imageItems[0];
    // 454 by 14, exactly the size of pictures 411 and 412 in the table further down.
    EXPECT_EQ((Dialog::SkinRect{track.left, track.top, track.right, track.bottom}),
              (Dialog::SkinRect{42, 55, 496, 69}));
    ASSERT_EQ(d.m_textItems.size(), 1u);
    EXPECT_EQ(d.m_textItems[0].runs[0].text, "正在加载登录器");
    EXPECT_EQ(d.m_textItems[0].x, 32);
    EXPECT_EQ(d.m_textItems[0].y, 18);
    ASSERT_EQ(d.m_buttons.size(), 1u);
    EXPECT_EQ(d.m_buttons[0].rect, (Dialog::SkinRect{505, 5, 533, 32}));
    EXPECT_EQ(d.m_buttons[0].message, WM_SYSCOMMAND);
    EXPECT_EQ(d.m_buttons[0].wParam, SC_CLOSE);
    const auto close = LoadPngResource(413);
    // The button starts at (505, 5), so (519, 18) in the window is (14, 13) in the picture.
    // Picture 413 has an alpha channel, so this compares equal only where it is opaque, as its
    // middle has to be.
    EXPECT_EQ(d.BackBuffer()->Pixel(519, 18), close->Pixel(14, 13) | 0xFF000000u);
    // The title starts at (32, 18); its ink is told from the strip's background by pixels with
    // both strong red and very strong blue.
    int titleInk = 0;
    for (int y = 18; y < 34; ++y)
      for (int x = 32; x < 140; ++x) {
        const uint32_t p = d.BackBuffer()->Pixel(x, y);
        titleInk += ((p >> 16) & 0xFF) > 0x80 && (p & 0xFF) > 0xE0;
      }
    EXPECT_GT(titleInk, 20);
  }
  // Without a parent: centred on the screen's work area.
  OpenDownLoadDlg alone(nullptr);
  ASSERT_TRUE(alone.Create());
  const Dialog::SkinRect area = Dialog::SkinWindow::WorkArea();
  // Both halves are rounded down separately, and the order matters for odd sizes: on an area 1920
  // wide this gives 960 - 269 = 691, while (1920 - 539) / 2 would give 690.
  const int left = (area.left + area.right) / 2 - 539 / 2, top = (area.top + area.bottom) / 2 - 125 / 2;
  EXPECT_EQ(alone.WindowRect(), (Dialog::SkinRect{left, top, left + 539, top + 125}));
  parent.DestroyWindow();
}

TEST(SkinPictures, CarriedWithTheirSizesAndChannelsAsTheToolDrawsThem) {
  struct Case {
    int id, width, height;
    bool alpha;
  };
  const Case cases[] = {{128, 32, 32, true},  {400, 591, 601, false}, {401, 24, 23, false}, {402, 24, 23, false},
                        {403, 24, 23, false}, {404, 24, 23, false},   {405, 24, 23, false}, {406, 24, 23, false},
                        {407, 60, 23, false}, {408, 60, 23, false},   {409, 60, 23, false}, {410, 539, 125, true},
                        {411, 454, 14, true}, {412, 454, 14, true},   {413, 28, 27, true},  {414, 28, 27, true},
                        {415, 28, 27, true}};
  TestProgramFolder folder;
  const fs::path drawn = folder.System("drawn");
  // The tool draws the pictures afresh into the scratch folder, one file per id, for the
  // comparison below.
  ASSERT_EQ(Os::RunProgram({BuiltProgramsDir() + "/tools/gametool", "launcher-skin", drawn.string()}), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const auto image = LoadPngResource(c.id);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), c.width);
    EXPECT_EQ(image->Height(), c.height);
    EXPECT_EQ(image->HasAlpha(), c.alpha);
    // What the program carries is what the tool draws.
    const auto again =
        Dialog::SkinImage::FromPngFile(Os::FromSystemPath((drawn / (std::to_string(c.id) + ".png")).string()));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->Width(), c.width);
    // Decoded pixels are compared, alpha included, not the files' bytes, so a different PNG
    // compression doesn't matter. Counting gives one failure per picture instead of one per pixel.
    int differing = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        differing += image->Pixel(x, y) != again->Pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
  // The ids just outside the run 400 to 415: an unknown one gives no image and no bytes.
  EXPECT_FALSE(LoadPngResource(399));
  EXPECT_TRUE(PngResourceBytes(416).empty());
  // Without a folder to draw into the tool refuses with exit code 2.
  EXPECT_EQ(Os::RunProgram({BuiltProgramsDir() + "/tools/gametool", "launcher-skin"}), 2);
}
