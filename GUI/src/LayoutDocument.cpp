#include "GUI/src/LayoutDocument.h"

#include <tinyxml.h>

#include <strings.h>
#include <algorithm>
#include <cstdio>

#include "Core/Base/FileCloser.h"
#include "GUI/src/RDUIManagerCL.h"
#include "GUI/src/RDWnd2DBaseCL.h"
#include "GUI/src/UIWndProperty.h"
#include "Platform/Os/SystemPath.h"
#include "Platform/Os/XmlNesting.h"

namespace LayoutDocument {
namespace {

bool IsIn(const std::vector<RDWndBaseCL*>& list, const RDWndBaseCL* wnd) {
  return std::find(list.begin(), list.end(), wnd) != list.end();
}

} // namespace

bool LoadFile(const std::string& path, TiXmlDocument& doc) {
  UniqueFile file(Os::OpenFile(path, "rb"));
  // Layouts are GB2312: the bytes are kept as they are, never taken for UTF-8.
  return file && Os::XmlFileNestingWithin(file.get()) && doc.LoadFile(file.get(), TIXML_ENCODING_LEGACY);
}

bool ParseText(const std::string& text, TiXmlDocument& doc) {
  const bool declared = text.size() >= 5 && strncasecmp(text.c_str(), "<?xml", 5) == 0;
  const std::string full = declared ? text : std::string(kDeclaration) + text;
  if (!Os::XmlNestingWithin(full))
    return false;
  // TinyXML reads up to the first NUL; a text with one inside is cut there.
  doc.Parse(full.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  return !doc.Error();
}

const TiXmlElement* WindowElement(const TiXmlDocument& doc) {
  const TiXmlNode* root = doc.FirstChild("Root");
  const TiXmlElement* rootElement = root != nullptr ? root->ToElement() : nullptr;
  return rootElement != nullptr ? rootElement->FirstChildElement() : nullptr;
}

int32_t ElementType(const TiXmlElement& element) { return UIWndProperty::IntAttribute(element, "UIType"); }

bool ApplyWindowElement(const TiXmlElement& element, RDWnd2DBaseCL& window) {
  const int32_t type = ElementType(element);
  if (type == -1)
    return false;
  std::unique_ptr<UIWndProperty> record = RDGetUIManager()->CreateProperty(type);
  if (!record)
    return true;
  record->ReadElement(element);
  window.SetImageID(static_cast<uint32_t>(record->ImageID));
  window.SetPosM(record->PosX, record->PosY);
  return true;
}

bool BuildControls(const TiXmlElement& windowElement, RDWndBaseCL& window) {
  for (const TiXmlElement* e = windowElement.FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    const int32_t type = ElementType(*e);
    if (type == -1)
      return false;
    std::unique_ptr<UIWndProperty> record = RDGetUIManager()->CreateProperty(type);
    if (!record)
      continue;
    record->ReadElement(*e);
    RDWndBaseCL* control = RDGetUIManager()->CreateControl(record.get(), &window);
    if (control == nullptr)
      continue;
    // A control whose name the window already has is refused: dead and in
    // neither list, it belongs to whoever made it, which is this loader.
    if (!control->IsAliveM() && !IsIn(window.GetChildListM(), control) &&
        !IsIn(window.GetPendingChildList(), control)) {
      control->Release();
      continue;
    }
    control->SetPropertyM(record.get());
  }
  return true;
}

} // namespace LayoutDocument
