/*
 * Replaces the layout's plain button with an animated one and turns a release on it into a state
 * change in the announcement record that CAnnPlayDataMgr holds. The constructor does the swap and
 * publishes the button's size; OnReplay only flips the record's state and hides the window, so the
 * playing itself is left to whoever reads that record.
 */
#include "Game/GUI/Notices/AnnReplayWnd.h"

#include "Core/Log/CatchAll.h"
#include "GUI/src/RDWnd2DAniButtonCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/CAnnPlayDataMgr.h"
#include "Game/GUI/Hud/HudPanelLayout.h"
#include "Game/GUI/Notices/AnnWindowSizes.h"

AnnReplayWnd::AnnReplayWnd(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "AnnReplayWnd");
  auto* button = dynamic_cast<RDWnd2DButtonCL*>(TryFindChildM("AnnReplayBtn"));
  // replayBtn_ stays null on this path, so users of GetReplayButton must check it.
  if (button == nullptr)
    return;
  const RDPoint at = button->GetPosM();
  const RDSize size = button->GetSizeM();
  AnnWindowSizes::Get().replayWidth = size.width;
  AnnWindowSizes::Get().replayHeight = size.height;
  button->SetVisibleM(false);
  // A normal-state image of 0 means none is set; the button's own image is then the first frame.
  const uint32_t first = button->GetStateImage(RDWnd2DButtonCL::kNormal) != 0
                             ? button->GetStateImage(RDWnd2DButtonCL::kNormal)
                             : button->GetImageID();
  replayBtn_ = new RDWnd2DAniButtonCL("AnnReplayBtnEx", this, button->GetImageID(), at.x, at.y, size.width, size.height,
                                      0, first);
  replayBtn_->SetFrameCount(kReplayFrames);
  replayBtn_->AddLButtonUpCB(WndEventCB(this, &AnnReplayWnd::OnReplay));
}

AnnReplayWnd::~AnnReplayWnd() = default;

bool AnnReplayWnd::OnShowM(bool visible) {
  SetMsgEnableM(visible ? 1 : 0);
  return false;
}

void AnnReplayWnd::OnReplay(EventDataD event) {
  RD_TRY
  if (!ReleasedInsideSender(event))
    return;
  AnnRecord& record = CAnnPlayDataMgr::GetInstance()->current;
  if (record.state == AnnRecord::kPlayed)
    record.state = AnnRecord::kPlaying;
  SetVisibleM(false);
  RD_CATCH("AnnReplayWnd::OnReplay")
}
