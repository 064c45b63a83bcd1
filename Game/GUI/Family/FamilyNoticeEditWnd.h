#pragma once
// The family notice editor (layout "FamilyNoticeEditWnd"): the family's
// notice as the family store holds it, in a multi-line edit ("NoticeRE",
// at most kNoticeChars) that has the keyboard; "ConfirmBtn" sends the text
// to the chat centre (2:44) and closes, "CloseBtn" and "CancelBtn" close.
// The family window shows a new notice only when the centre sends it back.
//
// A text longer than the message's field (kNoticeBytes before its NUL)
// leaves cut at a whole character, with a log line; the length sent counts
// what leaves and its NUL.
//
// Made by the form manager ("FamilyNoticeEditWnd"); its destructor stores
// its place and frees the slot. Game thread only; failures follow the
// catch-all convention ("FamilyNoticeEditWnd::<operation>").
#include <cstdint>
#include <string>

#include "GUI/src/EventDataD.h"
#include "GUI/src/RDWnd2DBaseCL.h"

class RDWnd2DEditCL;

class FamilyNoticeEditWnd : public RDWnd2DBaseCL {
public:
  static constexpr int32_t kNoticeChars = 900;
  static constexpr size_t kNoticeBytes = 1279;

  explicit FamilyNoticeEditWnd(const std::string& name);
  ~FamilyNoticeEditWnd() override;

  RDWnd2DEditCL* GetNoticeEdit() const { return notice_; }

  void ConfirmBtn_OnLButtonUp(EventDataD event);
  void CloseBtn_OnLButtonUp(EventDataD event);

private:
  RDWnd2DEditCL* notice_ = nullptr;
};
