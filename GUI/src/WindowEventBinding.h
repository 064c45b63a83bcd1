#pragma once
// Binding a window's member functions to events of its controls, and the
// rule its button handlers share.
//
// WndEventCB(window, &Class::Handler) makes the callback that a binder
// (RDWnd2DBaseCL::AddLButtonUpCB and the others) stores on a control: it
// calls the handler on that window with the event. The callback keeps the
// window's handle beside its address and does nothing once the window is
// gone, so a control or box that outlives the window it calls (a message box
// bound to its asker) never reaches freed memory.
//
// ReleasedInsideSender(event): a left-button-up (1002 is raised on every
// release) counts as a press of the control only when the release point
// lies inside the control that sent it; an event without a sender counts.
// A press dragged off a button therefore does nothing.
//
// Game thread only.
#include <type_traits>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWndBaseCL.h"

template <class W, class C, class Event>
requires(std::is_base_of_v<C, W>&& std::is_base_of_v<RDWndBaseCL, W>) EventCallback
    WndEventCB(W* window, void (C::*handler)(Event)) {
  const uint32_t handle = window->GetHandle();
  RDWndBaseCL* const self = window;
  return [window, self, handle, handler](const EventDataD& event) {
    if (RDWndBaseCL::FromHandle(handle) == self)
      (static_cast<C*>(window)->*handler)(event);
  };
}

inline bool ReleasedInsideSender(const EventDataD& event) {
  return event.sender == nullptr || event.sender->PtInWindowM(event.p2, event.p3);
}
