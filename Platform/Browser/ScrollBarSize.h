#pragma once
// The room a page's scroll bar takes beside the page in a web view: the
// toolkit's classic scroll bar width, or 0 when scroll bars overlay the page
// (the toolkit's default; GTK_OVERLAY_SCROLLING=0 turns it off).
namespace Browser {

// Any thread: what the web thread measured when it started (0 before).
int ScrollBarWidth() noexcept;

// The toolkit's thread, once the toolkit has started: measures and keeps it.
void MeasureScrollBars();

} // namespace Browser
