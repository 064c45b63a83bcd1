/*
 * Keeps the pointer to the installed item window seam and falls back to one lasting logging form
 * while it is null. The form's slot control operation is written by hand here.
 */
#include "Game/Seams/ItemWindowSeam.h"

#include "GUI/src/GameGUIDataBridge.h"

namespace {
ItemWindowSeam* g_itemWindowSeam = nullptr;
} // namespace

ItemWindowSeam& Seams::ItemWindows() {
  static ItemWindowForm form;
  return g_itemWindowSeam ? *g_itemWindowSeam : form;
}

void Seams::InstallItemWindows(ItemWindowSeam* seam) { g_itemWindowSeam = seam; }

RDWndBaseCL* ItemWindowForm::RDItemCtrlCL_RDItemCtrlCL(const std::string& name, RDWndBaseCL* parent, uint32_t imageId,
                                                       uint32_t colour, int32_t x, int32_t y, uint32_t style) {
  // Only reports the call: with the pointer type as its result, SeamCall would answer null, while
  // the layout needs a real control, made below.
  SeamCall<void>("RDItemCtrlCL::RDItemCtrlCL", false, name, parent, imageId, colour, x, y, style);
  // The toolkit's own slot control, as its bridge makes it by default.
  GameGUIDataBridge toolkitDefaults;
  return toolkitDefaults.CreateCustomCtrl(name, parent, imageId, colour, x, y, style);
}
