// The four notice windows: the system list's lifetime and lines, the wear
// notice's colours, the loudspeaker's markup and lifetime, and the rolling
// announcement's lines, heights and alphas.
#include <gtest/gtest.h>

#include "Core/Canvas/TestTexture.h"
#include "Core/Texture/IAnimTexture.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/Data/Tools.h"
#include "Game/GUI/Chat/SpeakerWindow.h"
#include "Game/GUI/Hud/EquimentNoticWindow.h"
#include "Game/GUI/Notices/ActAnnRollWindow.h"
#include "Game/GUI/Notices/Boxes/NoticeBoxFixture.h"
#include "Game/Seams/WindowManagerSeam.h"
#include "data/Setting/GameSettingMgr.h"

namespace noticebox {
namespace {

using SysMsgWindowTest = NoticeBoxTest;

TEST_F(SysMsgWindowTest, KeepsSixLinesForFiveSecondsAndLetsClicksThrough) {
  SysMsgWindow* list = SysList();
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->IsMsgEnableM());
  At(1000);
  for (int i = 1; i <= 7; ++i)
    Tools::AddSysMsg("line " + std::to_string(i));
  EXPECT_EQ(SysTexts(), (std::vector<std::string>{"line 2", "line 3", "line 4", "line 5", "line 6", "line 7"}));

  TextLog canvas;
  list->DrawPostM(&canvas);
  ASSERT_EQ(canvas.texts.size(), 6u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(canvas.texts[i].x, 0);
    // Lines are stacked 13 pixels apart from the top, so the third stands at 26.
    EXPECT_EQ(canvas.texts[i].y, int32_t(13 * i));
    EXPECT_EQ(canvas.texts[i].colour, 0xFF158615u);
  }

  // Added at 1000: shown at 6000, gone at 6001; a later line stays.
  At(3000);
  list->AddMsg("late");
  At(6000);
  list->UpDatedataM();
  EXPECT_EQ(SysTexts().size(), 7u - 1);
  At(6001);
  list->UpDatedataM();
  EXPECT_EQ(SysTexts(), std::vector<std::string>{"late"});
}

// A numbered message goes through the prompt table, where the fixture gives 1504 type 2, and the
// seam call adds its text directly. Both end up in the same list in the order they came.
TEST_F(SysMsgWindowTest, NumberedMessagesOfTypeTwoAndTheGlobalLineLandHere) {
  Tools::ShowMessage(1504, nullptr);
  Seams::WindowManager().SysMsgWindow_AddMsg(SysList(), "global");
  EXPECT_EQ(SysTexts(), (std::vector<std::string>{"系统提示", "global"}));
}

using EquipmentNotice = NoticeBoxTest;

TEST_F(EquipmentNotice, ColoursByMaximumAndSkipsTheHealthy) {
  struct Case {
    uint32_t dur, maxDur;
    uint32_t colour;
  };
  const uint32_t crit = EquimentNoticWindow::kCriticalColour, warn = EquimentNoticWindow::kWarningColour;
  // The edges fall differently for the two maxima. Of 8000, 1000 is still critical and 1600 still
  // a warning; of 9000, 900 is already a warning and 1800 already has no colour. Colour 0 means
  // that the item is not drawn.
  const Case cases[] = {
      {1000, 8000, crit}, {1001, 8000, warn}, {1600, 8000, warn}, {1601, 8000, 0}, {0, 100, crit},
      {899, 9000, crit},  {900, 9000, warn},  {1799, 9000, warn}, {1800, 9000, 0}, {9000, 9000, 0},
  };
  std::list<EquipWearRecord> list;
  std::vector<uint32_t> drawn;
  for (const Case& c : cases) {
    EquipWearRecord r;
    r.name = "甲";
    r.dur = c.dur;
    r.maxDur = c.maxDur;
    EXPECT_EQ(EquimentNoticWindow::ColourOf(r), c.colour) << c.dur << " / " << c.maxDur;
    list.push_back(r);
    if (c.colour != 0)
      drawn.push_back(c.colour);
  }
  EquipWearRecord hunger;
  hunger.name = "名";
  hunger.dur = 5;
  hunger.maxDur = 100;
  // The flag marks the record as hunger, which puts an extra word before the numbers. With 5 of
  // 100 it is drawn in the critical colour, like a worn item.
  hunger.flag = 1;
  list.push_back(hunger);
  drawn.push_back(crit);
  GameItemData::GetInstance()->SetEquipWearListForTest(list);

  GameBasicSetting* settings = CGameSettingMgr::Instance()->GetBasicSetting();
  ASSERT_NE(settings, nullptr);
  // Entry 6 of the basic settings switches the notice on. With it off, the same list draws
  // nothing, as checked further down.
  settings->m_BasicSettingData[6] = true;
  EquimentNoticWindow* notice = Hud()->GetEquimentNoticWindow();
  TextLog canvas;
  notice->DrawPostM(&canvas);
  ASSERT_EQ(canvas.texts.size(), drawn.size());
  for (size_t i = 0; i < drawn.size(); ++i) {
    // Rows are numbered by what is drawn, not by place in the list, so a healthy item leaves no
    // gap. Seven coloured cases and the hunger line make eight rows, the last at 14 * 7 = 98.
    EXPECT_EQ(canvas.texts[i].y, int32_t(14 * i));
    EXPECT_EQ(canvas.texts[i].colour, drawn[i]);
  }
  EXPECT_EQ(canvas.texts[0].text, "甲 1000 / 8000");
  EXPECT_EQ(canvas.texts.back().text, "名 饥饿度 5 / 100");

  settings->m_BasicSettingData[6] = false;
  canvas.texts.clear();
  notice->DrawPostM(&canvas);
  EXPECT_TRUE(canvas.texts.empty());
  // The settings and the item data are shared objects that outlive the test, so the notice is left
  // switched on and the list emptied for whatever runs next.
  settings->m_BasicSettingData[6] = true;
  GameItemData::GetInstance()->SetEquipWearListForTest({});
}

TEST_F(EquipmentNotice, ALongNameIsCutAtAWholeCharacter) {
  EquipWearRecord r;
  // The name alone uses up the room in the line. The second wide character no longer fits whole,
  // so it is dropped altogether instead of leaving half of its bytes, and the durability numbers
  // do not appear either.
  r.name = std::string(252, 'a') + "剑剑";
  r.dur = 1;
  r.maxDur = 100;
  const std::string line = EquimentNoticWindow::LineOf(r);
  EXPECT_EQ(line, std::string(252, 'a') + "剑");
}

using SpeakerWindowTest = NoticeBoxTest;

TEST_F(SpeakerWindowTest, MarkupIsTakenOut) {
  // An item link is replaced by its STR value, and other marks between two # signs vanish, known
  // or not. An unclosed mark swallows the rest of the text, yet an unclosed item link still shows
  // its name. The lone byte B0 at the end is the first half of a wide character and is cut off.
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"甲: #ITEMLINK<STR:剑,OWERGUID:1,ITEMGUID:2>#好", "甲: 剑好"},
      {"a#COLOR<1>#b#X#c", "abc"},
      {"ab\xB0", "ab"},
      {"a#never closed", "a"},
      {"#ITEMLINK<STR:盾", "盾"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SpeakerWindow::StripMarkup(c.text), c.shown) << c.text;
}

TEST_F(SpeakerWindowTest, TheChatStoresLineShowsForFifteenSecondsWrappedAtThreeHundred) {
  SpeakerWindow* speaker = Hud()->GetSpeakerWindow();
  At(1000);
  // Each byte is 6 pixels wide in the fixed font, so 300 pixels hold 50 letters and the other 10
  // go to a second line, 14 pixels below the first at 10 + 14 = 24.
  Seams::WindowManager().SpeakerWindow_ShowSpeakerText(Hud(), std::string(60, 'x'));
  EXPECT_TRUE(speaker->IsFlashing());
  TextLog canvas;
  speaker->DrawPostM(&canvas);
  ASSERT_EQ(canvas.texts.size(), 2u);
  EXPECT_EQ(canvas.texts[0].text, std::string(50, 'x'));
  EXPECT_EQ(canvas.texts[0].x, 10);
  EXPECT_EQ(canvas.texts[0].y, 10);
  EXPECT_EQ(canvas.texts[1].y, 24);
  EXPECT_EQ(canvas.texts[1].colour, 0xFFFEE24Eu);

  // A second message restarts the lifetime.
  At(11000);
  speaker->SetSpeakerText("again");
  // Counted from the second message, 11000 + 15000 = 26000 is the last moment at which the text is
  // kept. Had the lifetime not restarted, it would have ended just after 16000.
  At(26000);
  speaker->UpDatedataM();
  EXPECT_EQ(speaker->GetShownText(), "again");
  At(26001);
  speaker->UpDatedataM();
  EXPECT_EQ(speaker->GetShownText(), "");
  canvas.texts.clear();
  speaker->DrawPostM(&canvas);
  EXPECT_TRUE(canvas.texts.empty());
}

// The loudspeaker's effect: four frames, the counter set by the test.
class EffectTexture : public TestTexture, public IAnimTexture {
public:
  EffectTexture() : TestTexture(SpeakerWindow::kEffectImage) {}
  // The texture is its own animation, so the counter that the speaker reads and sets is the one
  // the test changes directly.
  IAnimTexture* GetAnimTexture() override { return this; }
  int32_t GetFrameCounter() override { return counter; }
  void SetFrameCounter(int32_t c) override { counter = c; }
  int32_t GetFrameCount() override { return 4; }
  int32_t GetFrameInterval() override { return 100; }
  void SetFrameInterval(int32_t) override {}
  // Single frames are not provided; the caller's pointer comes back untouched.
  RDSmartPtr<ITexture>& GetFrame(RDSmartPtr<ITexture>& out, int32_t) override { return out; }
  int32_t counter = 0;
};

class EffectCanvas : public TextLog {
public:
  EffectCanvas() : effect(new EffectTexture()) {}
  // Only the effect's id yields a texture and others get a null one, so every draw counted on the
  // effect comes from the effect itself.
  RDSmartPtr<ITexture> GetTexture(uint32_t id) override {
    return id == SpeakerWindow::kEffectImage ? RDSmartPtr<ITexture>(effect.get()) : RDSmartPtr<ITexture>();
  }
  // Pushes and pops go into one list, so a test can compare their order as well as their values.
  void PushRenderState(uint32_t state, uint32_t value) override {
    states.push_back(std::to_string(state) + "=" + std::to_string(value));
  }
  void PopRenderState(uint32_t state) override { states.push_back("pop " + std::to_string(state)); }
  RDSmartPtr<EffectTexture> effect;
  std::vector<std::string> states;
};

TEST_F(SpeakerWindowTest, TheEffectPlaysOnceAddedAndASecondMessageDoesNotRewindIt) {
  SpeakerWindow* speaker = Hud()->GetSpeakerWindow();
  EffectCanvas canvas;
  speaker->SetSpeakerText("first");
  speaker->DrawPostM(&canvas);
  // Both render states are put back after the draw, the last one pushed being the first popped, so
  // nothing drawn later inherits them.
  EXPECT_EQ(canvas.states, (std::vector<std::string>{"19=2", "20=2", "pop 20", "pop 19"}));
  ASSERT_FALSE(canvas.effect->draws.empty());
  EXPECT_EQ(canvas.effect->draws[0].x, 0);
  EXPECT_EQ(canvas.effect->draws[0].y, -40);
  // Frame 2 is in the middle of the effect. If a new message restarted the effect, the counter
  // would be back at 0 after the next draw.
  canvas.effect->counter = 2;
  speaker->SetSpeakerText("second");
  speaker->DrawPostM(&canvas);
  EXPECT_TRUE(speaker->IsFlashing());
  EXPECT_EQ(canvas.effect->counter, 2);
  // At its last frame it ends and rests at the first.
  canvas.effect->counter = 3;
  speaker->DrawPostM(&canvas);
  EXPECT_FALSE(speaker->IsFlashing());
  EXPECT_EQ(canvas.effect->counter, 0);
  const size_t draws = canvas.effect->draws.size();
  speaker->DrawPostM(&canvas);
  EXPECT_EQ(canvas.effect->draws.size(), draws);
}

using ActAnnRollWindowTest = NoticeBoxTest;

TEST_F(ActAnnRollWindowTest, ALongTextKeepsTwoLinesStackedBelowTheStart) {
  ActAnnRollWindow* roll = Hud()->GetActAnnRollWindow();
  // Three widths of the roll in 6-pixel bytes: 96 bytes fit a line.
  Seams::WindowManager().ActAnnRollWindow_AddAnnounce(roll, 0, 0, std::string(290, 'a'));
  const auto& lines = roll->GetLines();
  // The 290 letters would fill three lines of 96 and leave 2 over, but only the first two lines
  // are kept and the rest is dropped. They start at 88 and 101.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, std::string(96, 'a'));
  EXPECT_EQ(lines[1].text, std::string(96, 'a'));
  EXPECT_EQ(lines[0].x, 2);
  EXPECT_EQ(lines[0].y, 100 - 12);
  EXPECT_EQ(lines[1].y, 100 - 12 + 13);
  EXPECT_EQ(lines[0].alpha, 0);
}

TEST_F(ActAnnRollWindowTest, AFullRollMakesRoomForANewAnnouncement) {
  ActAnnRollWindow* roll = Hud()->GetActAnnRollWindow();
  for (int i = 0; i < 8; ++i)
    roll->AddRollText("n" + std::to_string(i));
  ASSERT_EQ(roll->GetLines().size(), 8u);
  // The places of the six lines that will survive are noted beforehand, because adding the new
  // text both removes lines and moves the rest. The 100 letters need two lines, 96 and 4, so "n0"
  // and "n1" have to go.
  std::vector<int32_t> before;
  for (size_t i = 2; i < 8; ++i)
    before.push_back(roll->GetLines()[i].y);
  roll->AddRollText(std::string(100, 'b'));
  const auto& lines = roll->GetLines();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0].text, "n2");
  // Up two line heights, and one timer step.
  for (size_t i = 0; i < 6; ++i)
    EXPECT_EQ(lines[i].y, before[i] - 24 - 1) << i;
  // Survivors move up 12 pixels for each line removed, but a new line is placed 13 below the one
  // before it.
  EXPECT_EQ(lines[6].y, lines[5].y + 13);
  EXPECT_EQ(lines[7].text, std::string(4, 'b'));
}

TEST_F(ActAnnRollWindowTest, ALineFadesInRisesAndFadesOut) {
  ActAnnRollWindow* roll = Hud()->GetActAnnRollWindow();
  roll->OnAnnounceMsg("hello");
  // Each timer step raises the line by one pixel. From 80 up to 60 it gains 13 alpha a step: 70
  // gives 10 * 13 = 130, and 60 would give 260 but is held at 255. Above 20 it loses 13 a step: 10
  // gives 255 - 130 = 125.
  const struct {
    int32_t y, alpha;
  } table[] = {{85, 0},   {80, 0},   {79, 13},  {70, 130}, {61, 247}, {60, 255},
               {40, 255}, {20, 255}, {19, 242}, {10, 125}, {1, 8}};
  for (const auto& row : table) {
    // The check for an empty roll comes first, because a line that reaches the top is removed and
    // there would be no first element to read.
    while (!roll->GetLines().empty() && roll->GetLines()[0].y > row.y)
      roll->OnTimer(0);
    ASSERT_EQ(roll->GetLines().size(), 1u) << row.y;
    EXPECT_EQ(roll->GetLines()[0].alpha, row.alpha) << row.y;
  }
  TextLog canvas;
  roll->DrawPostM(&canvas);
  ASSERT_EQ(canvas.texts.size(), 1u);
  // The line's alpha of 8 becomes the top byte of the text colour. One more step takes it from 1
  // to 0, where it is removed.
  EXPECT_EQ(canvas.texts[0].colour, 0x08FEE24Eu);
  roll->OnTimer(0);
  EXPECT_TRUE(roll->GetLines().empty());
}

TEST_F(ActAnnRollWindowTest, APictureSizesTheWindowOnlyWhenTheCanvasHasIt) {
  ActAnnRollWindow* roll = Hud()->GetActAnnRollWindow();
  const RDSize before = roll->GetSizeM();
  // The loudspeaker strip's picture: 400 x 24.
  roll->SetImageID(1991000120);
  EXPECT_EQ(roll->GetImageID(), 1991000120u);
  EXPECT_EQ(roll->GetSizeM().width, 400);
  // An id without a picture is not kept: it reads back as 0, and the window returns to the size it
  // had before the first picture.
  roll->SetImageID(123456789);
  EXPECT_EQ(roll->GetImageID(), 0u);
  EXPECT_EQ(roll->GetSizeM().width, before.width);
  EXPECT_EQ(roll->GetSizeM().height, before.height);
}

} // namespace
} // namespace noticebox
