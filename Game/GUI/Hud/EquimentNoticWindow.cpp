/*
 * Draws warning lines for worn items that are wearing out. On each draw DrawPostM stops if the
 * option is off, lets Refresh bring the cached lines up to date, then draws the cached entries
 * that have a colour. Refresh compares the item store's wear list with the copy in seen_ and
 * rebuilds the copy on a difference, so colour and text are worked out once per change.
 */
#include "Game/GUI/Hud/EquimentNoticWindow.h"

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/BoundedFormat.h"
#include "Core/Log/CatchAll.h"
#include "Game/Data/Items/GameItemData.h"
#include "Game/GUI/Hud/HudPanelLayout.h"
#include "data/Setting/GameSettingMgr.h"

EquimentNoticWindow::EquimentNoticWindow(const std::string& name, RDWnd2DBaseCL* parent)
    : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "EquimentNoticWindow");
}

EquimentNoticWindow::~EquimentNoticWindow() = default;

uint32_t EquimentNoticWindow::ColourOf(const EquipWearRecord& record) {
  if (record.maxDur <= kSmallMaximum) {
    if (record.dur <= 1000)
      return kCriticalColour;
    return record.dur <= 1600 ? kWarningColour : 0;
  }
  // A maximum of 10000 gives critical below 1000, a warning from 1000 to 1999 and no line from
  // 2000. The divisions drop the remainder.
  if (record.dur < record.maxDur / 10)
    return kCriticalColour;
  return record.dur < record.maxDur / 5 ? kWarningColour : 0;
}

std::string EquimentNoticWindow::LineOf(const EquipWearRecord& record) {
  char line[kLineBytes];
  FormatLine(record, line);
  return line;
}

void EquimentNoticWindow::FormatLine(const EquipWearRecord& record, char (&line)[kLineBytes]) {
  // The name comes from the server: the buffer bounds it, and a cut never
  // leaves half a character.
  FormatBounded(line, sizeof line, record.flag != 0 ? "%s 饥饿度 %d / %d" : "%s %d / %d", record.name.c_str(),
                static_cast<int>(record.dur), static_cast<int>(record.maxDur));
}

void EquimentNoticWindow::Refresh() {
  const std::list<EquipWearRecord>& list = GameItemData::GetInstance()->GetEquipWearList();
  // Equal sizes are tested first, so s cannot run past seen_ while r walks the list.
  bool same = list.size() == seen_.size();
  auto s = seen_.begin();
  for (auto r = list.begin(); same && r != list.end(); ++r, ++s)
    same = r->itemId == s->itemId && r->dur == s->dur && r->maxDur == s->maxDur && r->flag == s->flag &&
           r->name == s->name;
  if (same)
    return;
  seen_.clear();
  char line[kLineBytes];
  for (const EquipWearRecord& r : list) {
    // Entries without a colour are kept too; without them the comparison would fail on every draw.
    Seen entry{r.itemId, r.dur, r.maxDur, r.flag, r.name, ColourOf(r), std::string()};
    if (entry.colour != 0) {
      FormatLine(r, line);
      entry.line = line;
    }
    seen_.push_back(std::move(entry));
  }
}

void EquimentNoticWindow::DrawPostM(ICanvas* canvas) {
  RD_TRY
  RDWnd2DBaseCL::DrawPostM(canvas);
  if (canvas == nullptr)
    return;
  // Missing settings, or a list too short to hold the option, count as on.
  if (const GameBasicSetting* settings = CGameSettingMgr::Instance()->GetBasicSetting())
    if (kShowOption < settings->m_BasicSettingData.size() && !settings->m_BasicSettingData[kShowOption])
      return;
  Refresh();
  int32_t y = 0;
  for (const Seen& s : seen_) {
    if (s.colour == 0)
      continue;
    canvas->DrawText(0, y, s.line.c_str(), s.colour);
    y += kLinePitch;
  }
  canvas->SpriteFlush();
  RD_CATCH("EquimentNoticWindow::DrawPostM")
}
