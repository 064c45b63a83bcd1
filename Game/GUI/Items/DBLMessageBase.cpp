#include "Game/GUI/Items/DBLMessageBase.h"

#include "Core/Util/LogicClock.h"
#include "GUI/src/RDWndBaseCL.h"

namespace {

// The remembered sender, when it is still the window of its handle.
RDWndBaseCL* LiveSender(const EventDataD& click, uint32_t handle) {
  if (click.sender == nullptr)
    return nullptr;
  return RDWndBaseCL::FromHandle(handle) == click.sender ? click.sender : nullptr;
}

} // namespace

DBLMessageBase::DBLMessageBase() = default;
DBLMessageBase::~DBLMessageBase() = default;

bool DBLMessageBase::IsCellBusy(const EventDataD& event) {
  return event.sender != nullptr && event.sender->GetUserFlagM();
}

void DBLMessageBase::OnDblClickEvent(EventDataD event) {
  lastClick_ = event;
  senderHandle_ = event.sender != nullptr ? event.sender->GetHandle() : 0;
  clickTime_ = GetLogicClock();
  pending_ = 1;
  if (event.sender != nullptr)
    event.sender->SetUserFlagM(true);
  OnDblClick(lastClick_);
}

void DBLMessageBase::UpdateDblClickMark() {
  RDWndBaseCL* sender = LiveSender(lastClick_, senderHandle_);
  if (pending_ == 1) {
    if (GetLogicClock() - clickTime_ <= kGuardMs)
      return;
    if (sender != nullptr && sender->GetUserFlagM()) {
      sender->SetUserFlagM(false);
      pending_ = 0;
    }
    return;
  }
  if (sender != nullptr)
    sender->SetUserFlagM(false);
}
