#pragma once
// The bubble tooltips above the bottom right corner: three timed bubbles
// ("BubbleTooltipsItem0" to "2" at (0, 0), (0, 15), (0, 30)), each an image
// window that shows for kShowMs per queued showing and then hides. A panel
// of the heads-up display, made by GameMainInterface with itself as parent,
// from the layout "BubbleTooltips"; it sizes itself to its visible children.
//
// Each item keeps a queue of showings (tick times in ms, Os::GetTickCount);
// its 100 ms timer (on the logic clock) shows the item while less than
// kShowMs have passed since the front entry, else drops that entry, starts
// the next from now and hides the item for that tick. An empty queue leaves
// the item as it was. Nothing in the game queues showings yet.
//
// A missing layout throws from the constructor (int 0). Game thread only.
#include <cstdint>
#include <deque>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class BubbleTooltipsItem;

// What the bubbles and their container share: an image drawn at the window's
// place before its children. SetImageID keeps an id only when the canvas has
// that image, and the window then takes the image's size; otherwise the id
// becomes 0 and the window takes back the size it had when made.
class BubbleImageWindow : public RDWnd2DBaseCL {
public:
  BubbleImageWindow(const std::string& name, RDWnd2DBaseCL* parent);
  bool DrawM(ICanvas* canvas) override;
  void SetImageID(uint32_t id) override;
  uint32_t GetImageID() const { return imageId_; }

protected:
  // The size SetImageID falls back to.
  void KeepLayoutSize() { layoutSize_ = GetSizeM(); }
  uint32_t imageId_ = 0;

private:
  RDSize layoutSize_{0, 0};
};

class BubbleTooltips : public BubbleImageWindow {
public:
  static constexpr int32_t kItemCount = 3;

  BubbleTooltips(const std::string& name, RDWnd2DBaseCL* parent);
  ~BubbleTooltips() override;

  BubbleTooltipsItem* GetItem(int32_t index) const {
    return index >= 0 && index < kItemCount ? m_Items[index] : nullptr;
  }

private:
  BubbleTooltipsItem* m_Items[kItemCount] = {};
};

class BubbleTooltipsItem : public BubbleImageWindow {
public:
  static constexpr uint32_t kBubbleImage = 1901101072;
  static constexpr int32_t kTickMs = 100;
  static constexpr uint32_t kShowMs = 3000;

  BubbleTooltipsItem(const std::string& name, RDWnd2DBaseCL* parent);
  ~BubbleTooltipsItem() override;

  // Queues a showing that starts now (or when those before it have run).
  void QueueShowing();
  // The bubble's clock, run every kTickMs.
  void OnTimer();
  size_t GetQueuedCount() const { return m_ShowQueue.size(); }

private:
  std::deque<uint32_t> m_ShowQueue;
};
