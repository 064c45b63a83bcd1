#pragma once
// Event ids of the toolkit's windows and controls. Mouse events carry the
// mouse message's key-state flags and the point in the receiving window's
// client coordinates; the state events carry the new value. Ids from
// kGameFirst up belong to game windows.
#include <cstdint>

namespace GuiEvent {

constexpr int32_t kLButtonDown = 1001;
constexpr int32_t kLButtonUp = 1002;
constexpr int32_t kLButtonClick = 1003;
constexpr int32_t kLButtonDblClk = 1004;
constexpr int32_t kRButtonDown = 1005;
constexpr int32_t kRButtonUp = 1006;
constexpr int32_t kRButtonClick = 1007;
constexpr int32_t kRButtonDblClk = 1008;
constexpr int32_t kMouseMove = 1009;
constexpr int32_t kMouseWheel = 1010;
constexpr int32_t kMouseIn = 1011;
constexpr int32_t kMouseOut = 1012;
constexpr int32_t kShow = 1013;         // p1: visible (0 or 1)
constexpr int32_t kRenderEnable = 1014; // p1: render enable
constexpr int32_t kEnable = 1015;       // p1: enabled
constexpr int32_t kActive = 1016;       // p1: active
constexpr int32_t kMoved = 1017;        // the window or an ancestor moved
constexpr int32_t kKeyDown = 1019;      // p1: virtual key code
constexpr int32_t kKeyUp = 1020;        // p1: virtual key code
constexpr int32_t kClose = 1022;        // the window was closed
constexpr int32_t kTipInit = 1100;      // p1: handle of the tooltip being filled
constexpr int32_t kCheckToggle = 1200;
constexpr int32_t kComboSelect = 1300;
constexpr int32_t kEditEnter = 1500;
constexpr int32_t kEditChange = 1501;
constexpr int32_t kEditReadOnlyDown = 1502;
constexpr int32_t kEditMouseIn = 1503;
constexpr int32_t kEditMouseOut = 1504;
constexpr int32_t kEditDown = 1505;
constexpr int32_t kEditUp = 1506;
constexpr int32_t kItemDblClk = 1600;
constexpr int32_t kListRowClick = 1700;
constexpr int32_t kListTopRow = 1701;
constexpr int32_t kMenuChoose = 1800;
constexpr int32_t kRichEnter = 2000;
constexpr int32_t kRichScroll = 2002;
constexpr int32_t kScrollPos = 2100;
constexpr int32_t kTreeToggle = 2200;
constexpr int32_t kTreeScroll = 2201;
constexpr int32_t kGameFirst = 4000;
constexpr int32_t kMsgBoxOK = 4001;     // the game's message box: the confirming button
constexpr int32_t kMsgBoxCancel = 4002; // the cancelling button

// The button events a disabled window drops (1001 to 1008).
constexpr bool IsMouseButtonEvent(int32_t id) { return id >= kLButtonDown && id <= kRButtonDblClk; }

} // namespace GuiEvent
