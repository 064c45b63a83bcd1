/*
 * Plays queued announcements through a four-phase cycle: fade in, unfold and hold, fold back, fade
 * out. Both timers enter OnTimer, which takes the next record from the queue, shows or hides the
 * window and hands the timer id to RunPhase; each phase answers to only one of the two timers.
 * Phase, alpha, frame and end time live in CAnnPlayDataMgr, and DrawM paints straight from them. A
 * click reaches OnClick, which follows a link if there is one and then has End force the last
 * phase.
 */
#include "Game/GUI/Notices/AnnPlayWnd.h"

#include "Core/Canvas/ICanvas.h"
#include "Core/Env/ClientEnvCL.h"
#include "Core/Log/CatchAll.h"
#include "Core/Util/LogicClock.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/CAnnPlayDataMgr.h"
#include "Game/GUI/Hud/GameMainInterface.h"
#include "Game/GUI/Hud/HudPanelLayout.h"
#include "Game/GUI/Notices/AnnReplayWnd.h"
#include "Game/GUI/Notices/AnnWindowSizes.h"
#include "Game/Seams/RoleWindowSeam.h"
#include "Platform/Window/InputMessage.h"

namespace {
constexpr uint32_t kAnnTitleStyle = 0x400000 | 0x100000;
constexpr uint32_t kAnnTextStyle = 0x40;
} // namespace

AnnPlayRichEdit::AnnPlayRichEdit(const std::string& name, RDWndBaseCL* parent, int32_t x, int32_t y, int32_t width,
                                 int32_t height)
    : RDWnd2DRichEditCL(name, parent, x, y, width, height, 0, 0) {}

// The hit test borrows the control's own press handling: LButtonDownM selects the item under the
// point, and the window counts as hit only if there is one. Merely testing a point therefore
// changes the selection.
bool AnnPlayRichEdit::PtInWindowM(int32_t x, int32_t y) {
  if (!RDWnd2DRichEditCL::PtInWindowM(x, y))
    return false;
  RDPoint point{x, y};
  LButtonDownM(0, &point);
  return GetSelectItem() != nullptr;
}

bool AnnPlayRichEdit::MouseMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  if (msg == Wnd::kMsgLButtonDown || msg == Wnd::kMsgRButtonDown) {
    RDPoint point = ChangeScreenToClientM(Wnd::SignedLowWord(lparam), Wnd::SignedHighWord(lparam));
    LButtonDownM(0, &point);
    // A press that selects no item stops here and never reaches the base class; other messages,
    // releases included, pass on unchanged.
    if (GetSelectItem() == nullptr)
      return true;
  }
  return RDWnd2DRichEditCL::MouseMessageM(hwnd, msg, wparam, lparam);
}

AnnPlayImage::AnnPlayImage(const std::string& name, RDWnd2DBaseCL* parent, int32_t x, int32_t y, int32_t width,
                           int32_t height)
    : RDWnd2DImageCL(name, parent, 0, 0, x, y, width, height, 0) {}

bool AnnPlayImage::MouseMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  if (msg != Wnd::kMsgLButtonDown && msg != Wnd::kMsgLButtonUp)
    return true;
  return RDWnd2DImageCL::MouseMessageM(hwnd, msg, wparam, lparam);
}

AnnPlayWnd::AnnPlayWnd(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  LoadHudPanelLayout(this, "AnnPlayWnd");
  MoveTempChildLstToChildLst();
  if ((title_ = dynamic_cast<RDWnd2DEditCL*>(TryFindChildM("TitleEdit"))) != nullptr) {
    title_->AddStyleM(kAnnTitleStyle);
    title_->SetTextColor(kTitleColour);
    title_->SetFontIDM("SIMLI");
    title_->SetEnableM(false);
    title_->SetMsgEnableM(0);
    title_->SetMaxCharNum(kTitleChars);
    title_->SetVisibleM(false);
  }
  // The layout's control is swapped for the subclass with its own mouse rules. Position and size
  // are read before the old control is closed, so the new one takes exactly its place.
  if (auto* old = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("AnnDescRichEdit"))) {
    const RDPoint at = old->GetPosM();
    const RDSize size = old->GetSizeM();
    old->CloseM();
    desc_ = new AnnPlayRichEdit("AnnDescRichEdit", this, at.x, at.y, size.width, size.height);
    ChangeChildWnd(old, desc_);
    desc_->SetStyleM(kAnnTextStyle);
    desc_->SetEnable(false);
    desc_->SetVisibleM(false);
    desc_->SetOnLButtonDown(WndEventCB(this, &AnnPlayWnd::OnClick));
  }
  if (auto* old = dynamic_cast<RDWnd2DImageCL*>(TryFindChildM("GUI_2"))) {
    const uint32_t id = old->GetImageID();
    // A picture id of 4105 would give 5 frames and base 4100, so frame 3 is image 4103. An id
    // ending in 0 gives 0 frames, which RunPhase treats as 1.
    frameCount_ = static_cast<int32_t>(id % 10);
    imageBase_ = id - static_cast<uint32_t>(frameCount_);
    if (ICanvas* canvas = RDGetUICanvas())
      if (RDSmartPtr<ITexture> texture = canvas->GetTexture(id)) {
        AnnWindowSizes& sizes = AnnWindowSizes::Get();
        sizes.playWidth = texture->GetWidth();
        sizes.playHeight = texture->GetHeight();
      }
    const RDPoint at = old->GetPosM();
    const RDSize size = old->GetSizeM();
    old->CloseM();
    auto* picture = new AnnPlayImage("GUI_2", this, at.x, at.y, size.width, size.height);
    ChangeChildWnd(old, picture);
    picture->SetCheckPoint(0);
    // The control keeps no picture of its own, as DrawM paints the frames; it stays as the click
    // area. Its size is set after the id is cleared, so the layout's size is the one that stands.
    picture->SetImageID(0);
    picture->SetSizeM(size.width, size.height);
    picture->SetOnLButtonDown(WndEventCB(this, &AnnPlayWnd::OnClick));
  }
  AddTimer(kFadeTimer, kFadeInterval, [this](uint32_t id) { OnTimer(id); });
  AddTimer(kFrameTimer, kFrameInterval, [this](uint32_t id) { OnTimer(id); });
  // A display rebuilt in the middle of an announcement shows it again.
  CAnnPlayDataMgr* ann = CAnnPlayDataMgr::GetInstance();
  // RunPhase fills the text only when it passes from phase 0 to 1, so a window created during
  // phase 1 has to do it here. One created during phase 0 still gets its text in the normal way.
  if (ann->phase == 1 && ann->endTick != 0) {
    FillText();
    ShowText(true);
  }
}

AnnPlayWnd::~AnnPlayWnd() = default;

bool AnnPlayWnd::DrawM(ICanvas* canvas) {
  RD_TRY
  if (canvas != nullptr && imageBase_ != 0 && IsVisibleM()) {
    const CAnnPlayDataMgr* ann = CAnnPlayDataMgr::GetInstance();
    const int32_t frame = ann->slidePos;
    // Alpha counts only on frame 1, the frame on which both fades run: 128 gives 0x80FFFFFF. The
    // unfolded frames are drawn opaque.
    const uint32_t colour = frame == 1 ? (static_cast<uint32_t>(ann->alpha & 0xFF) << 24) | 0xFFFFFFu : 0xFFFFFFFFu;
    canvas->DrawImageEx(0, 0, imageBase_ + static_cast<uint32_t>(frame), colour, 0);
  }
  return true;
  RD_CATCH("AnnPlayWnd::DrawM")
}

// Messages are switched with visibility, so the hidden player does not take clicks.
bool AnnPlayWnd::OnShowM(bool visible) {
  SetMsgEnableM(visible ? 1 : 0);
  return false;
}

void AnnPlayWnd::FillText() {
  const AnnRecord& record = CAnnPlayDataMgr::GetInstance()->current;
  if (title_ != nullptr)
    title_->SetTextM(record.title);
  if (desc_ != nullptr) {
    desc_->Clear();
    const uint32_t previous = desc_->GetCurrentColour();
    desc_->SetDefaultTextColor(kTextColour);
    desc_->AppendString(record.text.c_str());
    desc_->SetDefaultTextColor(previous);
  }
}

void AnnPlayWnd::ClearText() {
  if (title_ != nullptr)
    title_->SetTextM("");
  if (desc_ != nullptr)
    desc_->Clear();
  ShowText(false);
}

void AnnPlayWnd::ShowText(bool shown) {
  if (title_ != nullptr)
    title_->SetVisibleM(shown);
  if (desc_ != nullptr)
    desc_->SetVisibleM(shown);
}

// Returns true in just one place, the end of phase 3, which is where OnTimer closes the record. A
// call from the timer that the current phase does not use changes nothing.
bool AnnPlayWnd::RunPhase(uint32_t id) {
  CAnnPlayDataMgr* ann = CAnnPlayDataMgr::GetInstance();
  const int32_t frames = frameCount_ < 1 ? 1 : frameCount_;
  switch (ann->phase) {
  case 0:
    if (id != kFadeTimer)
      return false;
    if (ann->alpha >= 255) {
      // The time starts when the fade-in ends, so the unfolding counts towards the duration: with
      // 5 frames, about 4 × 50 = 200 ms of it.
      ann->endTick = GetLogicClock() + ann->current.duration;
      FillText();
      ann->phase = 1;
    } else {
      ann->alpha = std::min(255, ann->alpha + kAlphaStep);
    }
    return false;
  case 1:
    if (id != kFrameTimer)
      return false;
    ann->slidePos = std::min(frames, ann->slidePos + 1);
    // The end time is tested only once the picture is fully open, so even a very short duration
    // unfolds completely before it folds back.
    if (ann->slidePos >= frames) {
      // Compared as a signed difference: the clock wraps after 49 days.
      if (static_cast<int32_t>(ann->endTick - GetLogicClock()) < 0) {
        ann->endTick = 0;
        ClearText();
        ann->phase = 2;
      } else {
        ShowText(true);
      }
    }
    return false;
  case 2:
    if (id != kFrameTimer)
      return false;
    if (ann->slidePos <= 1) {
      ann->slidePos = 1;
      ann->phase = 3;
    } else {
      --ann->slidePos;
    }
    return false;
  case 3:
    if (id != kFadeTimer)
      return false;
    if (ann->alpha <= 0) {
      // Phase 0 with alpha 0 is the state OnTimer requires before it takes the next record, so
      // both must be restored here.
      ann->alpha = 0;
      ann->slidePos = 1;
      ann->phase = 0;
      return true;
    }
    ann->alpha = std::max(0, ann->alpha - kAlphaStep);
    return false;
  default: ann->phase = 0; return false;
  }
}

void AnnPlayWnd::OnTimer(uint32_t id) {
  RD_TRY
  if (desc_ != nullptr)
    desc_->Invalidate();
  CAnnPlayDataMgr* ann = CAnnPlayDataMgr::GetInstance();
  std::list<AnnRecord>& queue = ann->GetQueue();
  if (queue.empty() && ann->current.state != AnnRecord::kPlaying) {
    SetVisibleM(false);
    return;
  }
  // A new record is taken only at the start of a cycle. If the queue is empty here, current was
  // already marked as playing without coming from it in this step; replayFlag notes that for the
  // end of the run.
  if (id == kFadeTimer && ann->phase == 0 && ann->alpha == 0) {
    if (queue.empty()) {
      ann->replayFlag = 1;
    } else if (ann->current.state != AnnRecord::kPlaying) {
      ann->current = queue.front();
      queue.pop_front();
      ann->current.state = AnnRecord::kPlaying;
    }
  }
  // A record that arrives meanwhile clears the flag, so the run ends like an ordinary one.
  if (!queue.empty())
    ann->replayFlag = 0;
  if (ann->current.state != AnnRecord::kPlaying)
    return;
  if (!IsVisibleM())
    SetVisibleM(true);
  if (!RunPhase(id))
    return;
  // A flagged run leaves current at kNone and skips the replay window below.
  if (ann->replayFlag != 0) {
    ann->current.state = AnnRecord::kNone;
    ann->replayFlag = 0;
    return;
  }
  ann->current.state = AnnRecord::kPlayed;
  // The replay window is offered only after the last queued record, and only while compactBar is
  // 0. This window itself is hidden by the next timer call, which finds the queue empty and
  // nothing playing.
  if (queue.empty())
    if (auto* hud = dynamic_cast<GameMainInterface*>(GetParentM()))
      if (AnnReplayWnd* replay = hud->GetAnnReplayWnd())
        replay->SetVisibleM(ClientEnvCL::Instance().compactBar == 0);
  RD_CATCH("AnnPlayWnd::OnTimer")
}

void AnnPlayWnd::OnClick(EventDataD event) {
  RD_TRY
  if (!IsVisibleM())
    return;
  // Text and picture share this handler, so the sender decides whether a link is looked up. The
  // link has to run before End, whose ClearText empties the control that item came from.
  if (desc_ != nullptr && event.sender == desc_) {
    const RDWnd2DRichEditCL::RenderItem* item = desc_->GetClickItem();
    if (item != nullptr && item->kind == RDWnd2DRichEditCL::kKindUiLink && item->data != nullptr)
      Seams::RoleWindows().HyperLinkHelper_OnUILinkClick(*item->data);
  }
  End();
  RD_CATCH("AnnPlayWnd::OnClick")
}

void AnnPlayWnd::End() {
  RD_TRY
  CAnnPlayDataMgr* ann = CAnnPlayDataMgr::GetInstance();
  // Phase 3 with alpha 0 makes the OnTimer call below take the finished branch at once, so the
  // record is closed just as after a real fade-out. It must be the fade timer's id, since phase 3
  // ignores the other. If more records wait, a later fade tick takes the next and shows the window
  // again.
  ann->phase = 3;
  ann->alpha = 0;
  OnTimer(kFadeTimer);
  ann->endTick = 0;
  ClearText();
  SetVisibleM(false);
  RD_CATCH("AnnPlayWnd::End")
}
