/*
 * Builds a disabled rich edit whose text is replaced as a whole, from the constructor, from code
 * or from a property record.
 */
#include "GUI/src/RDWnd2DStaticCL.h"

#include "Core/Log/CatchAll.h"
#include "GUI/src/UIWndProperty.h"

RDWnd2DStaticCL::RDWnd2DStaticCL(const std::string& name, RDWndBaseCL* parent, const std::string& text, uint32_t colour,
                                 int32_t x, int32_t y, int32_t width, int32_t height)
    : RDWnd2DRichEditCL(name, parent, x, y, width, height, 0, 0) {
  RD_TRY
  DeclareToolkitUpdate(typeid(RDWnd2DStaticCL));
  // Set ahead of SetText, so that the first text is appended with this colour already the default.
  SetDefaultTextColor(colour);
  SetEnable(false);
  SetText(text);
  RD_CATCH("RDWnd2DStaticCL::RDWnd2DStaticCL")
}

void RDWnd2DStaticCL::SetText(const std::string& text) {
  RD_TRY
  Clear();
  AppendString(text.c_str());
  RD_CATCH("RDWnd2DStaticCL::SetText")
}

void RDWnd2DStaticCL::SetPropertyM(UIWndProperty* property) {
  RD_TRY
  RDWnd2DRichEditCL::SetPropertyM(property);
  if (property == nullptr)
    return;
  SetSizeM(property->SizeX, property->SizeY);
  const auto* element = dynamic_cast<const Static_UIWndProperty*>(property);
  // A record of another type still sets the size above, but clears the text.
  SetText(element != nullptr ? element->Text : std::string());
  RD_CATCH("RDWnd2DStaticCL::SetPropertyM")
}
