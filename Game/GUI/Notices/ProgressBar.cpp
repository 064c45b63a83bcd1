/*
 * Shows elapsed time as a filling bar and a percentage. Start notes the clock and the duration,
 * and each UpDatedataM works out the fraction from them afresh, so progress depends on time and
 * not on the number of frames.
 */
#include "Game/GUI/Notices/ProgressBar.h"

#include <cstdio>

#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "Game/GUI/LogicalScreen.h"

namespace {
constexpr uint32_t kProgressTextStyle = 0x400000;
} // namespace

ProgressBar::ProgressBar(const std::string& name) : RDWnd2DBaseCL(name, RDGetDeskTop(), 0) {
  LoadLayout("ProgressBar");
  CalSize();
  for (const char* child : {"Edit", "ProgressText"})
    if (RDWndBaseCL* text = TryFindChildM(child)) {
      text->SetEnableM(false);
      text->SetStyleM(kProgressTextStyle);
    }
  const LogicalScreen screen = LogicalScreen::Get();
  // Centred across, with the top edge at 68 % of the height: on 1024 x 768 a bar 200 wide lands at
  // 412, 522.
  SetPosM(static_cast<int32_t>(0.5 * screen.width - width_ / 2.0), static_cast<int32_t>(0.68 * screen.height));
}

ProgressBar::~ProgressBar() = default;

void ProgressBar::Start(uint32_t durationMs) {
  startTime_ = GetLogicClock();
  duration_ = durationMs;
  fraction_ = 0.0f;
}

void ProgressBar::SetText(const char* text) {
  if (RDWndBaseCL* caption = TryFindChildM("ProgressText"))
    caption->SetTextM(text != nullptr ? text : "");
}

void ProgressBar::UpDatedataM() {
  RD_TRY
  // A duration of 0 has nothing to wait for: the bar is full.
  double fraction = 1.0;
  // With a duration of 3000 and 750 elapsed the fraction is 0.25. The clamp below holds it at 1
  // once the time is over.
  if (duration_ != 0)
    fraction = static_cast<double>(GetLogicClock() - startTime_) / static_cast<double>(duration_);
  fraction_ = static_cast<float>(fraction < 0.0 ? 0.0 : (fraction > 1.0 ? 1.0 : fraction));
  if (auto* bar = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("GUI_3")))
    bar->SetShowRate(0.0f, fraction_, 0.0f, 1.0f);
  const int32_t percent = static_cast<int32_t>(fraction_ * 100.0f);
  // The text is rewritten only when the whole percentage changes. shownPercent_ starts at -1, so
  // the first 0 % is written too.
  if (percent != shownPercent_)
    if (RDWndBaseCL* edit = TryFindChildM("Edit")) {
      char text[16];
      std::snprintf(text, sizeof text, "%d%%", percent);
      edit->SetTextM(text);
      shownPercent_ = percent;
    }
  RDWnd2DBaseCL::UpDatedataM();
  RD_CATCH("ProgressBar::UpDatedataM")
}
