#pragma once
// The chat panel of the heads-up display (layout "ChatWindow"), made anew by
// GameMainInterface at each layout switch. So far it keeps the track image
// its layout gave the scroll bar "ChatScroll", so that the simple layout can
// take the track away and the traditional one put it back. A missing layout
// throws from the constructor (int 0). Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class ChatWindow : public RDWnd2DBaseCL {
public:
  ChatWindow(const std::string& name, RDWnd2DBaseCL* parent);
  ~ChatWindow() override;

  // True: the scroll bar's track image as the layout gave it; false: none.
  // Nothing without a scroll bar.
  void ShowScrollTrack(bool show);
  uint32_t GetScrollTrackImage() const { return m_ScrollTrackImage; }

private:
  uint32_t m_ScrollTrackImage = 0;
};
