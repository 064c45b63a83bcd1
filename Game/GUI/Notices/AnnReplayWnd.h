#pragma once
// The announcement replay button of the heads-up display (layout
// "AnnReplayWnd"). The layout's "AnnReplayBtn" gives the shared replay size
// (AnnWindowSizes) and is hidden; an animated button "AnnReplayBtnEx" of six
// frames from its normal picture takes its place. Released on the button, a
// played record (state 1) is played once more (state 2); the window hides
// itself on every release. A layout without the button leaves the shared
// size as it was and has nothing to click. A missing layout throws from the
// constructor (int 0). Game thread only.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class RDWnd2DAniButtonCL;

class AnnReplayWnd : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kReplayFrames = 6;

  AnnReplayWnd(const std::string& name, RDWnd2DBaseCL* parent);
  ~AnnReplayWnd() override;

  bool OnShowM(bool visible) override;
  void OnReplay(EventDataD event);
  RDWnd2DAniButtonCL* GetReplayButton() const { return replayBtn_; }

private:
  RDWnd2DAniButtonCL* replayBtn_ = nullptr;
};
