#pragma once
// One buff icon: the buff's picture, its stack count and the time left,
// with a tooltip filled by the script function "tipLayoutFunctionBuff" and
// a right click that asks the game server to cancel the buff (3:71). Its
// owner (the own portrait, a team member's portrait) makes it as a child
// from the layout "BuffInfo" whatever its name, places it, feeds it the
// buff's entry every frame and closes it when the buff is gone.
//
// BuffInfoImage is the icon's picture: it lets the mouse through (so a
// click reaches the scene beneath) except while a mouse move is handled, so
// the tooltip shows on hover; clicks reach it only while it is clickable.
//
// A missing layout throws from the constructor (int 0). Game thread only.
#include <climits>
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/RDWnd2DImageCL.h"

class RDWnd2DEditCL;
struct BuffRecord;
struct RoleBuffEntry;

class BuffInfoImage : public RDWnd2DImageCL {
public:
  BuffInfoImage(const std::string& name, RDWnd2DBaseCL* parent, uint32_t imageId, int32_t x, int32_t y, int32_t width,
                int32_t height);

  bool PtInWindowM(int32_t x, int32_t y) override;
  bool MouseMessageM(Wnd::MainWindow* hwnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) override;

  void SetClickable(int32_t clickable) { clickable_ = clickable; }
  int32_t GetClickable() const { return clickable_; }
  bool IsPassThrough() const { return passThrough_; }

private:
  bool passThrough_ = true;
  int32_t clickable_ = 0;
};

class BuffInfo : public RDWnd2DBaseCL {
public:
  static constexpr const char* kTipFunction = "tipLayoutFunctionBuff";

  BuffInfo(const std::string& name, RDWnd2DBaseCL* parent);
  ~BuffInfo() override;

  // Answers false while the icon takes no mouse.
  bool PtInWindowM(int32_t x, int32_t y) override;

  // Shows the entry (buff id, stack count, duration in s, start on the
  // logic clock in ms: words 0 to 3, the only ones read, so an owner may
  // compare those alone); an id the Buff table lacks changes nothing.
  void SetBuff(const RoleBuffEntry& entry);
  // The same with the entry's Buff row looked up already (null: nothing
  // changes).
  void SetBuff(const RoleBuffEntry& entry, const BuffRecord* row);
  void SetCanCancel(int32_t canCancel) { canCancel_ = canCancel; }
  // The icon and its picture take clicks (not 0) or let them through.
  void SetMouseEnable(int32_t enable);
  // The picture takes the size; the count moves to its lower right corner
  // and the time below it.
  void SetIconSize(int32_t width, int32_t height);
  void SetInUse(int32_t inUse) { inUse_ = inUse; }
  int32_t GetInUse() const { return inUse_; }
  int32_t GetBuffId() const { return buffId_; }
  int32_t GetCanCancel() const { return canCancel_; }
  int32_t GetMouseEnable() const { return mouseEnabled_; }
  // The logic clock at which the time text of the last SetBuff would next
  // change; false when it never would (a permanent buff, a time run out, no
  // time text), so that an owner need not feed the same entry every frame.
  bool GetNextTimeChange(uint32_t* at) const {
    *at = nextTimeChange_;
    return hasNextTimeChange_;
  }

  // Right button up on the picture: 3:71 with the buff id, only while the
  // buff may be cancelled and an id is shown.
  void OnCancel(EventDataD event);
  // The tooltip's "BUFFID" is the shown buff's id.
  void OnShowTip(EventDataD event);

private:
  void SetTimeText(const char* text);
  static void Show(RDWnd2DBaseCL* control);

  BuffInfoImage* image_ = nullptr;
  RDWnd2DEditCL* count_ = nullptr;
  RDWnd2DEditCL* time_ = nullptr;
  int32_t canCancel_ = 1;
  int32_t inUse_ = 1;
  int32_t buffId_ = 0;
  int32_t mouseEnabled_ = 0;
  // What the edits show, so that a frame that changes nothing writes
  // nothing.
  int32_t shownCount_ = INT32_MIN;
  char shownTime_[16] = {};
  int64_t shownSeconds_ = -1; // the seconds shownTime_ was made from
  uint32_t nextTimeChange_ = 0;
  bool hasNextTimeChange_ = false;
};
