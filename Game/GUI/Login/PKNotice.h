#pragma once
// The free-combat notice: a modal box ("PKNotic" layout: confirm button
// "Btn", check box "CheckBox", rich edit "Edit") that the first server
// selection of a run puts over itself. The box starts ticked; confirming
// ticked sets the client environment's free-combat flag (the notice does not
// come again in the run), confirming cleared posts WM_DESTROY to the active
// window, which ends the program. Clearing the box shows the button's quit
// images (1900010028) at once, ticking it again the agreeing ones
// (1900001124). Not held by the form manager: it lives on the desktop until
// its button closes it. Game thread only.
#include <string>

#include "GUI/src/RDWnd2DBaseCL.h"

class PKNotice : public RDWnd2DBaseCL {
public:
  static constexpr uint32_t kAgreeImage = 1900001124;
  static constexpr uint32_t kQuitImage = 1900010028;

  explicit PKNotice(const std::string& name);
  ~PKNotice() override;

  // Closed, it stops taking the input at once (it leaves the modal stack).
  void CloseM() override;

  void OnConfirm(EventDataD event);
  void OnAgreeChange(EventDataD event);
  bool IsAgreed() const { return agreed_; }

private:
  bool agreed_ = true;
};
