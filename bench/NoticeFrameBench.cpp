// One frame of the four notice windows full (six system lines, ten wear
// records, a 250-byte loudspeaker text, eight rolling lines) drawn by the
// windows, against the same pre-cut lines drawn straight at the same
// canvas. Prints "ratio: X" = straight time / windows time (higher is
// better) and the microseconds per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchSmoke.h"
#include "Core/Base/FileHelpers.h"
#include "Core/Canvas/CanvasFontSupport.h"
#include "Core/Canvas/CommandBuffer.h"
#include "Core/Canvas/CommandBufferManager.h"
#include "Core/Canvas/DXCanvas.h"
#include "Core/Font/RDCutString.h"
#include "Core/Util/LogicClock.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/GUI/Chat/SpeakerWindow.h"
#include "Game/GUI/Hud/EquimentNoticWindow.h"
#include "Game/GUI/Notices/ActAnnRollWindow.h"
#include "Game/GUI/Notices/SysMsgWindow.h"
#include "MedianReporter.h"
#include "Platform/Os/SystemPath.h"
#include "data/Setting/GameSettingMgr.h"
#include "tests/GUI/CanvasTestSupport.h"
#include "tools/GameWindowLayouts.h"

namespace {

std::string BenchFolder() { return Os::ExecutableDirectory() + "\\notice-frame-bench"; }

// A recording canvas (its draw commands go into a command buffer, emptied
// after each frame) with the fixed font as its only one; the texts drawn
// are folded into a sum as well.
class SumCanvas : public DXCanvas {
public:
  // The font loader hook is set only around LoadFonts and cleared straight after, so a canvas made
  // later doesn't inherit the test font. SelectFont comes last because "system" can be selected
  // only once the fonts are loaded.
  SumCanvas() : DXCanvas(nullptr, 0, 1024, 768, 0, 0) {
    SetCanvasFontLoader([](DXCanvas&, std::vector<RDSmartPtr<IRDFont>>& fonts) {
      fonts.push_back(RDSmartPtr<IRDFont>(new TestFont()));
    });
    Init(0);
    SetCullEnabled(0);
    LoadFonts();
    SetCanvasFontLoader(nullptr);
    SelectFont("system");
  }
  void DrawText(int32_t x, int32_t y, const char* text, uint32_t colour) override {
    sum += uint32_t(x) * 31u + uint32_t(y) + colour + static_cast<uint8_t>(text[0]);
    ++texts;
    DXCanvas::DrawText(x, y, text, colour);
  }
  void EndOfFrame() { GetCommandBufferManager()->CurrentBuffer()->Reset(); }
  TestFont font;
  uint32_t sum = 0;
  int texts = 0;
};

// Owns its text, so drawing a line again needs no formatting or wrapping.
struct Line {
  int32_t x, y;
  std::string text;
  uint32_t colour;
};

struct Notices {
  SysMsgWindow* sys = nullptr;
  EquimentNoticWindow* wear = nullptr;
  SpeakerWindow* speaker = nullptr;
  ActAnnRollWindow* roll = nullptr;
  std::vector<Line> straight;
};

// Builds the windows and the pre-cut lines once, on the first call, and returns the same set
// afterwards. main makes that first call through WindowsFrame, after the layouts are written and
// before the timing, so no benchmark pays for the setup.
Notices& Windows() {
  static Notices n = [] {
    Notices w;
    w.sys = new SysMsgWindow("SysMsgWindow", nullptr);
    w.wear = new EquimentNoticWindow("EquimentNoticWindow", nullptr);
    w.speaker = new SpeakerWindow("SpeakerWindow", nullptr);
    w.roll = new ActAnnRollWindow("ActAnnRollWindow", nullptr);
    // The clock is fixed before a line is added and nothing here moves it on, so lines aged by
    // this clock stay the same from frame to frame.
    SetLogicClock(1000);
    for (int i = 0; i < 6; ++i)
      w.sys->AddMsg(("system line " + std::to_string(i) + " about the state of the world").c_str());
    std::list<EquipWearRecord> wear;
    // Durability runs from 0 to 900 out of 8000, and only the last record carries the flag.
    for (int i = 0; i < 10; ++i) {
      EquipWearRecord r;
      r.itemId = uint64_t(i + 1);
      r.name = "item " + std::to_string(i);
      r.dur = uint32_t(100 * i);
      r.maxDur = 8000;
      r.flag = i == 9 ? 1 : 0;
      wear.push_back(r);
    }
    GameItemData::GetInstance()->SetEquipWearListForTest(wear);
    if (GameBasicSetting* settings = CGameSettingMgr::Instance()->GetBasicSetting())
      settings->m_BasicSettingData[EquimentNoticWindow::kShowOption] = true;
    // The 8-byte prefix and 49 words of 5 bytes make 253 bytes, the first length not below 250;
    // the resize then cuts the last word to "wo".
    std::string speech = "caller: ";
    while (speech.size() < 250)
      speech += "word ";
    speech.resize(250);
    w.speaker->SetSpeakerText(speech.c_str());
    for (int i = 0; i < 8; ++i)
      w.roll->AddRollText("announcement " + std::to_string(i));
    // What the windows draw, cut and formatted beforehand.
    SumCanvas probe;
    // Lines sit 13 pixels apart, so the sixth starts at y = 65.
    for (size_t i = 0; i < w.sys->GetLines().size(); ++i)
      w.straight.push_back({0, int32_t(13 * i), w.sys->GetLines()[i].text, SysMsgWindow::kLineColour});
    int32_t y = 0;
    // A record whose colour is 0 is left out and y doesn't advance for it, so the next drawn
    // record closes the gap.
    for (const EquipWearRecord& r : GameItemData::GetInstance()->GetEquipWearList())
      if (const uint32_t colour = EquimentNoticWindow::ColourOf(r); colour != 0) {
        w.straight.push_back({0, y, EquimentNoticWindow::LineOf(r), colour});
        y += EquimentNoticWindow::kLinePitch;
      }
    y = SpeakerWindow::kOriginY;
    // Wrapped with the same font class the canvases load, so that the breaks fall where the window
    // puts them.
    for (const std::string& line :
         RDWrapText(&probe.font, w.speaker->GetShownText().c_str(), SpeakerWindow::kWrapWidth)) {
      w.straight.push_back({SpeakerWindow::kOriginX, y, line, SpeakerWindow::kTextColour});
      y += SpeakerWindow::kLinePitch;
    }
    // The shift binds tighter than the OR: the text colour keeps its low 24 bits and the line's
    // alpha becomes the top byte, so alpha 0x80 gives 0x80 followed by the colour. Position and
    // alpha are those of this moment, so the roll window must not move between frames.
    for (const auto& line : w.roll->GetLines())
      w.straight.push_back(
          {line.x, line.y, line.text, (ActAnnRollWindow::kTextColour & 0xFFFFFFu) | uint32_t(line.alpha) << 24});
    return w;
  }();
  return n;
}

void WindowsFrame(SumCanvas& canvas) {
  Notices& w = Windows();
  w.sys->DrawPostM(&canvas);
  w.wear->DrawPostM(&canvas);
  w.speaker->DrawPostM(&canvas);
  w.roll->DrawPostM(&canvas);
  canvas.EndOfFrame();
}

void StraightFrame(SumCanvas& canvas) {
  const std::vector<Line>& lines = Windows().straight;
  for (const Line& line : lines)
    canvas.DrawText(line.x, line.y, line.text.c_str(), line.colour);
  // One flush for each of the four window draws in WindowsFrame.
  for (int i = 0; i < 4; ++i)
    canvas.SpriteFlush();
  canvas.EndOfFrame();
}

void BM_StraightLines(benchmark::State& state) {
  SumCanvas canvas;
  for (auto _ : state) {
    StraightFrame(canvas);
    benchmark::DoNotOptimize(canvas.sum);
  }
}

void BM_NoticeWindows(benchmark::State& state) {
  SumCanvas canvas;
  for (auto _ : state) {
    WindowsFrame(canvas);
    benchmark::DoNotOptimize(canvas.sum);
  }
}

BENCHMARK(BM_StraightLines)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(5));
BENCHMARK(BM_NoticeWindows)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(5));

} // namespace

int main(int argc, char** argv) {
  SetProgramFolder(BenchFolder());
  std::string unknown;
  if (!GameTools::WriteGameWindowLayouts(BenchFolder() + "\\GUILayout",
                                         {"SysMsgWindow", "EquimentNoticWindow", "SpeakerWindow", "ActAnnRollWindow"},
                                         &unknown)) {
    std::printf("the panels' layouts cannot be written %s\n", unknown.c_str());
    return 1;
  }
  // Both frames must draw the same texts before they are timed.
  SumCanvas a, b;
  WindowsFrame(a);
  StraightFrame(b);
  // The straight lines are taken from the windows' own contents, so a window that came up empty
  // would be missing on both sides and the totals would still agree. The minimum of 24 texts
  // guards against that; the loudspeaker's lines come on top of it.
  if (a.texts != b.texts || a.sum != b.sum || a.texts < 6 + 10 + 8) {
    std::printf("the windows draw %d texts (sum %u), the straight frame %d (sum %u)\n", a.texts, a.sum, b.texts, b.sum);
    return 1;
  }
  MedianReporter reporter;
  RunWithMedians(&argc, argv, reporter);
  if (const double ratio = reporter.Ratio("BM_StraightLines", "BM_NoticeWindows"); ratio > 0) {
    std::printf("ratio: %.2f\n", ratio);
    // Time is in nanoseconds, so 12300 prints as 12.30 us.
    std::printf("frame: %.2f us\n", reporter.Time("BM_NoticeWindows") / 1000.0);
  }
  return reporter.AnyFailed() ? 1 : 0;
}
