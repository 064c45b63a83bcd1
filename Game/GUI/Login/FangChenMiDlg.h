#pragma once
// The play-time notice the game server asks for (its show-form message
// "防沉迷表单"): text and pictures are all its layout's ("FangChenMiDlg"),
// shown where the layout puts it; only its "Close" button closes it (not
// ESC). The form manager holds at most one. A missing layout throws from
// the constructor (int 0). Game thread only.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class FangChenMiDlg : public RDWnd2DBaseCL {
public:
  explicit FangChenMiDlg(const std::string& name);
  ~FangChenMiDlg() override;

  void OnClose(EventDataD event);
};
