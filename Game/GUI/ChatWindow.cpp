/*
 * Takes the scroll bar's track image once, right after the layout is loaded, so that hiding the
 * track later by setting image 0 does not lose it.
 */
#include "Game/GUI/ChatWindow.h"

#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "Game/GUI/HudPanelLayout.h"

namespace {
constexpr const char* kChatScrollName = "ChatScroll";
}

ChatWindow::ChatWindow(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "ChatWindow");
  if (auto* scroll = dynamic_cast<RDWnd2DScrollBarVCL*>(TryFindChildM(kChatScrollName)))
    m_ScrollTrackImage = scroll->GetTrackImage();
}

ChatWindow::~ChatWindow() = default;

void ChatWindow::ShowScrollTrack(bool show) {
  // Looked up by name on each call; a missing bar is skipped.
  if (auto* scroll = dynamic_cast<RDWnd2DScrollBarVCL*>(TryFindChildM(kChatScrollName)))
    scroll->SetTrackImage(show ? m_ScrollTrackImage : 0);
}
