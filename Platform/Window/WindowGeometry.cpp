/*
 * Grows a client rectangle by the frame on each side: left 100 with a frame of 8 becomes 92.
 */
#include "Platform/Window/WindowGeometry.h"

namespace Wnd {

Rect AdjustRectForStyle(const Rect& client, WindowStyle style, const FrameExtents& captionedFrame) noexcept {
  if (style == WindowStyle::Popup)
    return client;
  return {client.left - captionedFrame.left, client.top - captionedFrame.top, client.right + captionedFrame.right,
          client.bottom + captionedFrame.bottom};
}

} // namespace Wnd
