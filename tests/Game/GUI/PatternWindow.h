#pragma once
// A game window built exactly in the pattern every game window follows, on
// the sample layout "PatternWindow" that gametool window-layouts writes
// (background "GUI_2", button "Close", item cell "Item0"): open sound,
// layout, size, construction flags, style 256, place from the position
// store (pixels, default 312, 234), children by name, bindings over member
// functions, a guarded cell; its destructor stores its place, plays the
// close sound and empties its form manager slot. The suite registers it for
// a form manager class and opens it from driver scripts.
#include <string>
#include <vector>

#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/WindowEventBinding.h"
#include "Game/Data/Tools.h"
#include "Game/Data/WindowPattern.h"
#include "Game/FormManager/GUIFormManager.h"
#include "Game/GUI/Items/DBLMessageBase.h"

class PatternWindow : public RDWnd2DBaseCL, public DBLMessageBase {
public:
  // What the windows heard: "press", "close button", "cell <name>".
  static std::vector<std::string>& Heard() {
    static std::vector<std::string> lines;
    return lines;
  }
  // The construction flags the next window is built with.
  static int32_t& NextFlags() {
    static int32_t flags = Tools::kWndDrag | Tools::kWndCloseByESC;
    return flags;
  }

  PatternWindow(GUIFormWindow cls) : RDWnd2DBaseCL("PatternWindow", RDGetDeskTop(), 0), cls_(cls) {
    WindowPattern::PlayOpenSound();
    LoadLayout("PatternWindow");
    CalSize();
    Tools::ModifyWndProperty(this, NextFlags(), 0, 0, 0, 0);
    SetStyleM(kStyleBringTop);
    WindowPattern::PlaceFromStore(this, 312, 234, 0);
    SetOnLButtonDown(WndEventCB(this, &PatternWindow::OnPress));
    if (auto* close = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Close")))
      close->AddLButtonUpCB(WndEventCB(this, &PatternWindow::OnCloseUp));
    if (auto* cell = dynamic_cast<RDWnd2DBaseCL*>(TryFindChildM("Item0")))
      cell->AddLButtonUpCB(WndEventCB(this, &PatternWindow::OnCellUp));
  }
  ~PatternWindow() override {
    WindowPattern::StorePlace(this);
    WindowPattern::PlayCloseSound();
    GUIFormManager::GetInstance()->Close(cls_);
  }
  void UpDatedataM() override {
    UpdateDblClickMark();
    RDWnd2DBaseCL::UpDatedataM();
  }
  void OnDblClick(EventDataD event) override { Heard().push_back("cell " + event.sender->GetNameM()); }

private:
  void OnPress(EventDataD) { Heard().push_back("press"); }
  void OnCloseUp(EventDataD event) {
    if (!ReleasedInsideSender(event))
      return;
    Heard().push_back("close button");
    GUIFormManager::GetInstance()->Close(cls_);
  }
  void OnCellUp(EventDataD event) {
    if (!IsCellBusy(event))
      OnDblClickEvent(event);
  }

  GUIFormWindow cls_;
};
