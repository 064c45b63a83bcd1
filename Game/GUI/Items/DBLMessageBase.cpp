/*
 * Marks a clicked cell busy, runs the window's action at once and lifts the mark again from the
 * per-frame update; OnDblClickEvent does not test the mark itself, so a caller that wants repeated
 * clicks refused has to ask IsCellBusy first.
 */
#include "Game/GUI/Items/DBLMessageBase.h"

#include <algorithm>

#include "Core/Util/LogicClock.h"
#include "GUI/src/RDWndBaseCL.h"

DBLMessageBase::DBLMessageBase() = default;
DBLMessageBase::~DBLMessageBase() = default;

bool DBLMessageBase::IsCellBusy(const EventDataD& event) {
  return event.sender != nullptr && event.sender->GetUserFlagM();
}

void DBLMessageBase::OnDblClickEvent(EventDataD event) {
  lastClick_ = event;
  if (event.sender != nullptr) {
    const uint32_t handle = event.sender->GetHandle();
    const uint32_t now = GetLogicClock();
    auto it =
        std::find_if(marked_.begin(), marked_.end(), [handle](const MarkedCell& c) { return c.handle == handle; });
    if (it != marked_.end())
      it->clickTime = now;
    else
      marked_.push_back({handle, now});
    event.sender->SetUserFlagM(true);
  }
  OnDblClick(lastClick_);
}

void DBLMessageBase::UpdateDblClickMark() {
  if (marked_.empty())
    return;
  const uint32_t now = GetLogicClock();
  std::erase_if(marked_, [now](const MarkedCell& cell) {
    RDWndBaseCL* wnd = RDWndBaseCL::FromHandle(cell.handle);
    if (wnd == nullptr)
      return true;
    // Exactly 300 ms still counts as fresh: a click at 1000 keeps its mark at 1300 and loses it at
    // 1301.
    if (now - cell.clickTime <= kGuardMs)
      return false;
    if (wnd->GetUserFlagM())
      wnd->SetUserFlagM(false);
    return true;
  });
}
