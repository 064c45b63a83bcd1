// The UI manager's two factories of the layout loader: property records and
// controls by UIType.
#include "Core/Log/CatchAll.h"
#include "GUI/src/GameGUIDataBridge.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DButtonCL.h"
#include "GUI/src/RDWnd2DCheckCL.h"
#include "GUI/src/RDWnd2DComboBoxCL.h"
#include "GUI/src/RDWnd2DEditCL.h"
#include "GUI/src/RDWnd2DImageCL.h"
#include "GUI/src/RDWnd2DListBoxCL.h"
#include "GUI/src/RDWnd2DRadioCL.h"
#include "GUI/src/RDWnd2DRichEditCL.h"
#include "GUI/src/RDWnd2DScrollBarVCL.h"
#include "GUI/src/RDWnd2DStaticCL.h"
#include "GUI/src/RDWnd2DTreeCtrlCL.h"
#include "GUI/src/UIWndProperty.h"

// Picks the record class that can hold the type's extra fields: 3, 5, 8, 9 and 10 get a derived
// record, the other known types the plain one. An unknown number such as 0 or 14 gives null, so a
// caller has to check before filling the record in.
std::unique_ptr<UIWndProperty> RDUIManagerCL::CreateProperty(int32_t type) {
  std::unique_ptr<UIWndProperty> record;
  switch (type) {
  case 3: record = std::make_unique<CheckBox_UIWndProperty>(); break;
  case 5: record = std::make_unique<ComboBox_UIWndProperty>(); break;
  case 8: record = std::make_unique<Static_UIWndProperty>(); break;
  case 9:
  case 10: {
    auto bar = std::make_unique<ScrollBar_UIWndProperty>();
    // Type 9 is stored as kind 0 and type 10 as kind 1. CreateControl does not read kind; it tests
    // UIType again.
    bar->kind = type == 10 ? 1 : 0;
    record = std::move(bar);
    break;
  }
  case 1:
  case 2:
  case 4:
  case 6:
  case 7:
  case 11:
  case 12:
  case 13: record = std::make_unique<UIWndProperty>(); break;
  default: return nullptr;
  }
  // CreateControl switches on this number, so a record has to carry it whichever class was made
  // above.
  record->UIType = type;
  return record;
}

// Returns a control made with new and keeps no pointer to it here. The result is null for a null
// record, an unknown type, or a type that needs a 2D parent when the parent is not one.
RDWndBaseCL* RDUIManagerCL::CreateControl(UIWndProperty* record, RDWndBaseCL* parent) {
  RD_TRY
  if (record == nullptr)
    return nullptr;
  const UIWndProperty& r = *record;
  // Null both for a null parent and for one that is not 2D. Types 1, 2, 3, 7, 9 and 10 then make
  // nothing, while the others receive parent just as it was passed.
  auto* parent2D = dynamic_cast<RDWnd2DBaseCL*>(parent);
  const auto image = static_cast<uint32_t>(r.ImageID);
  const auto style = static_cast<uint32_t>(r.AlignType);
  switch (r.UIType) {
  case 1:
    return parent2D
               ? new RDWnd2DImageCL(r.UIID, parent2D, image, int32_t(0xFFFFFFFF), r.PosX, r.PosY, r.SizeX, r.SizeY, 0)
               : nullptr;
  case 2:
    return parent2D ? new RDWnd2DButtonCL(r.UIID, parent2D, image, r.PosX, r.PosY, r.SizeX, r.SizeY, style) : nullptr;
  case 3: {
    // A plain record marked as type 3 fails this cast, and the check box then gets an empty title.
    const auto* check = dynamic_cast<const CheckBox_UIWndProperty*>(record);
    return parent2D ? new RDWnd2DCheckCL(r.UIID, parent2D, image, check ? check->Title : std::string(), r.PosX, r.PosY,
                                         style)
                    : nullptr;
  }
  case 4: return new RDWnd2DEditCL(r.UIID, parent, r.PosX, r.PosY, r.SizeX, r.SizeY, style);
  case 5: {
    // The button type is read from the layout and not used by the field.
    const auto* combo = dynamic_cast<const ComboBox_UIWndProperty*>(record);
    // A record of another class falls back to the length that a freshly made
    // ComboBox_UIWndProperty has.
    const int32_t length = combo ? combo->Length : ComboBox_UIWndProperty().Length;
    return new RDWnd2DComboBoxCL(r.UIID, parent, image, r.PosX, r.PosY, r.SizeX, r.SizeY, length, 0, style);
  }
  case 6: return new RDWnd2DListBoxCL(r.UIID, parent, r.PosX, r.PosY, r.SizeX, r.SizeY, style);
  case 7: return parent2D ? new RDWnd2DRadioCL(r.UIID, parent2D, r.PosX, r.PosY, image, style) : nullptr;
  case 8: {
    const auto* text = dynamic_cast<const Static_UIWndProperty*>(record);
    // Stands in when the record is not a Static_UIWndProperty, so text and colour come from the
    // class defaults.
    const Static_UIWndProperty defaults;
    const Static_UIWndProperty& t = text ? *text : defaults;
    return new RDWnd2DStaticCL(r.UIID, parent, t.Text, t.TextColour, r.PosX, r.PosY, r.SizeX, r.SizeY);
  }
  case 9:
  case 10: {
    const auto* bar = dynamic_cast<const ScrollBar_UIWndProperty*>(record);
    const ScrollBar_UIWndProperty defaults;
    const ScrollBar_UIWndProperty& b = bar ? *bar : defaults;
    // SizeX is handed over but SizeY is not. The last argument is true for type 10 and false for
    // type 9.
    return parent2D ? new RDWnd2DScrollBarVCL(r.UIID, parent2D, static_cast<uint32_t>(b.ImageUp),
                                              static_cast<uint32_t>(b.ImageDown), static_cast<uint32_t>(b.ImageThumb),
                                              image, r.PosX, r.PosY, r.SizeX, style, r.UIType == 10)
                    : nullptr;
  }
  case 11: return new RDWnd2DTreeCtrlCL(r.UIID, r.PosX, r.PosY, r.SizeX, r.SizeY, parent);
  case 12: return new RDWnd2DRichEditCL(r.UIID, parent, r.PosX, r.PosY, r.SizeX, r.SizeY, style, 0);
  // Custom controls are made by the data bridge, which is given the position but no size or style
  // from the record.
  case 13: return RDGetGUIDataBridge()->CreateCustomCtrl(r.UIID, parent, image, 0xFFFFFFFFu, r.PosX, r.PosY, 0);
  default: return nullptr;
  }
  RD_CATCH("RDUIManagerCL::CreateControl")
}
