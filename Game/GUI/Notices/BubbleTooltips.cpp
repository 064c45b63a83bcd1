/*
 * Shows timed image bubbles, each driven by its own queue of tick times. The container makes the
 * items hidden; after that QueueShowing only adds a time, and OnTimer alone shows, hides and drops
 * entries.
 */
#include "Game/GUI/Notices/BubbleTooltips.h"

#include <cstdio>

#include "Core/Canvas/ICanvas.h"
#include "Core/Log/CatchAll.h"
#include "GUI/src/RDUIManagerCL.h"
#include "Game/GUI/BackImage.h"
#include "Game/GUI/Hud/HudPanelLayout.h"
#include "Platform/Os/Tick.h"

BubbleImageWindow::BubbleImageWindow(const std::string& name, RDWnd2DBaseCL* parent) : RDWnd2DBaseCL(name, parent, 0) {
  DeclareToolkitUpdate(typeid(BubbleImageWindow));
}

bool BubbleImageWindow::DrawM(ICanvas* canvas) {
  RD_TRY
  DrawBackImage(canvas, imageId_);
  return RDWnd2DBaseCL::DrawM(canvas);
  RD_CATCH("BubbleImageWindow::DrawM")
}

void BubbleImageWindow::SetImageID(uint32_t id) {
  RD_TRY
  imageId_ = ApplyBackImage(*this, id);
  // The id was refused, so the size that KeepLayoutSize recorded comes back.
  if (imageId_ == 0)
    SetSizeM(layoutSize_.width, layoutSize_.height);
  RD_CATCH("BubbleImageWindow::SetImageID")
}

BubbleTooltips::BubbleTooltips(const std::string& name, RDWnd2DBaseCL* parent) : BubbleImageWindow(name, parent) {
  LoadHudPanelLayout(this, "BubbleTooltips");
  for (int32_t i = 0; i < kItemCount; ++i) {
    char itemName[32];
    std::snprintf(itemName, sizeof itemName, "BubbleTooltipsItem%d", int(i));
    m_Items[i] = new BubbleTooltipsItem(itemName, this);
    m_Items[i]->SetPosM(0, 15 * i);
    m_Items[i]->SetVisibleM(false);
  }
  CalSize();
  // Must follow CalSize, because it records the size the window has at this moment.
  KeepLayoutSize();
  UpDatedataM();
}

BubbleTooltips::~BubbleTooltips() = default;

BubbleTooltipsItem::BubbleTooltipsItem(const std::string& name, RDWnd2DBaseCL* parent)
    : BubbleImageWindow(name, parent) {
  // Stored as it is: the item keeps its own size.
  imageId_ = kBubbleImage;
  AddTimer(uint32_t(reinterpret_cast<uintptr_t>(this)), kTickMs, [this](uint32_t) { OnTimer(); });
  CalSize();
  KeepLayoutSize();
  UpDatedataM();
}

BubbleTooltipsItem::~BubbleTooltipsItem() = default;

// With showings queued at 0 and 500, the tick at 3000 drops the first and restarts the second from
// 3000, so it runs until 6000.
void BubbleTooltipsItem::QueueShowing() { m_ShowQueue.push_back(Os::GetTickCount()); }

void BubbleTooltipsItem::OnTimer() {
  RD_TRY
  if (m_ShowQueue.empty())
    return;
  const uint32_t now = Os::GetTickCount();
  // The unsigned difference survives the tick counter's wrap: front 4294967000 and now 704 give
  // 1000, still showing.
  if (now - m_ShowQueue.front() < kShowMs) {
    SetVisibleM(true);
    return;
  }
  m_ShowQueue.pop_front();
  // The next showing runs its full time from the end of this one.
  if (!m_ShowQueue.empty())
    m_ShowQueue.front() = now;
  SetVisibleM(false);
  RD_CATCH("BubbleTooltipsItem::OnTimer")
}
