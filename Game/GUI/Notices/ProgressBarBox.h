#pragma once
// The modal wait box of the role selection ("等待服务器回应"): a text in
// "BoxEdit", centred on the canvas, on top of the UI manager's pop-up dialog
// stack, so that nothing under it takes input. It has no timeout of its
// own: it stays until the role selection closes it or its parent closes.
// Built on the layout "ProgressBarBox". Game thread only.
#include <cstdint>
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class ProgressBarBox : public RDWnd2DBaseCL {
public:
  ProgressBarBox(const std::string& name, RDWnd2DBaseCL* parent);
  ~ProgressBarBox() override;

  void UpDatedataM() override;
  void CloseM() override;
  // Appends the text (display markup) to "BoxEdit".
  void SetText(const std::string& text);

private:
  uint32_t duration_ = 0;
  uint32_t startTime_ = 0;
};
