/*
 * Builds a layout document from attribute lists and prints it with TinyXML. A property record
 * becomes such a list by writing itself into a scratch element, so records and raw lists share one
 * path from there on. The window and its controls are merely collected until Text assembles the
 * tree, and Write stores that same text.
 */
#include "tools/LayoutWriter.h"

#include <tinyxml.h>

#include <cstdio>

#include "Core/Base/FileCloser.h"
#include "Core/Base/FileHelpers.h"
#include "GUI/src/UIWndProperty.h"
#include "Platform/Os/SystemPath.h"

namespace GameTools {
namespace {

TiXmlElement MakeElement(const char* name, const LayoutWriter::Attributes& attributes) {
  TiXmlElement element(name);
  // SetAttribute replaces the value of a name already present, so a key listed twice keeps its
  // first place and its last value.
  for (const auto& [key, value] : attributes)
    element.SetAttribute(key.c_str(), value.c_str());
  return element;
}

} // namespace

LayoutWriter::Attributes AttributesOf(const UIWndProperty& record) {
  TiXmlElement element("e");
  record.WriteElement(element);
  LayoutWriter::Attributes out;
  for (const TiXmlAttribute* a = element.FirstAttribute(); a != nullptr; a = a->Next())
    out.emplace_back(a->Name(), a->Value());
  return out;
}

LayoutWriter::LayoutWriter(const UIWndProperty& window) { Window(AttributesOf(window)); }

LayoutWriter& LayoutWriter::Window(const Attributes& attributes) {
  hasWindow_ = true;
  window_ = attributes;
  return *this;
}

LayoutWriter& LayoutWriter::Add(const UIWndProperty& control) { return AddRaw(AttributesOf(control)); }

LayoutWriter& LayoutWriter::AddRaw(const Attributes& attributes) {
  controls_.push_back(attributes);
  return *this;
}

std::string LayoutWriter::Text() const {
  TiXmlDocument doc;
  doc.InsertEndChild(TiXmlDeclaration("1.0", "GB2312", "yes"));
  TiXmlElement root("Root");
  // Controls are children of the window element, so without a window they do not appear and Root
  // stays empty.
  if (hasWindow_) {
    TiXmlElement window = MakeElement("Window", window_);
    for (const Attributes& control : controls_)
      window.InsertEndChild(MakeElement("Control", control));
    root.InsertEndChild(window);
  }
  doc.InsertEndChild(root);
  TiXmlPrinter printer;
  doc.Accept(&printer);
  return printer.Str();
}

bool LayoutWriter::Write(const std::string& programPath) const {
  CreateDirectories(programPath, true);
  const std::string text = Text();
  UniqueFile file(Os::OpenFile(programPath, "wb"));
  // The flush pushes buffered bytes out here, so a write error such as a full disk still turns the
  // result false.
  return file && std::fwrite(text.data(), 1, text.size(), file.get()) == text.size() && std::fflush(file.get()) == 0;
}

} // namespace GameTools
